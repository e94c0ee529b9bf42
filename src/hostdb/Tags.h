#pragma once

#include <QString>

namespace General {

// A new record key: the 38-character registry form of a fresh GUID, braces
// and upper-case hexadecimal digits ("{8-4-4-4-12}"). Empty when no GUID could
// be made ("General.CreateGUID").
QString CreateGUID();

// The whole seconds from 1970-01-01 00:00:00 to the program clock's local date
// and time, as decimal text: local wall-clock time, no time-zone shift. A
// calibration record's tag ends with it ("General.get_Tag").
QString get_Tag();

} // namespace General
