#pragma once

#include <QString>

// The Windows profile functions over INI files in the Windows directory, which
// is the folder named by the environment variable WINDIR. The file is read
// afresh at every call, as those functions do; a missing file reads as one
// without keys. Names of sections and keys compare without regard to case, and
// so does the file name within the folder.
namespace WindowsProfile {

// Text values come through a buffer of this many characters; longer ones are cut.
inline constexpr int kBufferChars = 255;

// $WINDIR; empty when it is not set.
QString windowsDirectory();
// The path of fileName in the Windows directory (the existing file whose name
// matches ignoring case, else the name as given); empty without a Windows
// directory.
QString profilePath(const QString& fileName);

// The value of key in section, cut to kBufferChars; fallback when missing.
QString getString(const QString& section, const QString& key, const QString& fallback,
                  const QString& fileName);
// The whole number the value starts with (0 when it starts with none);
// fallback when the key is missing or empty.
int getInt(const QString& section, const QString& key, int fallback, const QString& fileName);

} // namespace WindowsProfile
