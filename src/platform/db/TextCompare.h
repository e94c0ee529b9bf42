#pragma once

#include <QChar>
#include <QStringView>
#include <vector>

// How the host compares text: without regard to case, by Unicode case folding
// (as QString::compare with Qt::CaseInsensitive), in the same way in the engine
// and in row sets. Two texts are equal when their case-folded forms are; they
// are ordered first by their letters with accents set aside, so that "Ärzte"
// sorts among the A's and not after Z, and then by their case-folded forms.
namespace db::text {

// <0, 0, >0 as a comes before, equals or follows b.
int compare(QStringView a, QStringView b);

// The same order on UTF-8 bytes; plain ASCII is compared without decoding.
int compareUtf8(const char* a, int aBytes, const char* b, int bBytes);

// The primary letter of one UTF-16 unit: its case-folded base letter, 0 for a
// combining accent (ignored), or kDoubleS for a sharp s (compared as "ss").
inline constexpr char16_t kDoubleS = 1;
char16_t primaryUnit(char16_t unit);

// Appends the primary letters of t (see primaryUnit) to out; returns true when
// they differ from t's case-folded form, so that a tie needs the folded texts.
bool appendPrimary(QStringView t, std::vector<char16_t>& out);

// SQL LIKE: % any run of characters, _ one character, escape (when not null)
// makes the next pattern character literal. Case-blind as compare.
bool like(QStringView text, QStringView pattern, QChar escape = QChar());
// The same on UTF-8 bytes.
bool likeUtf8(const char* text, int textBytes, const char* pattern, int patternBytes,
              char32_t escape);

} // namespace db::text
