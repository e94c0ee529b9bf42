#pragma once

#include <QString>
#include <QVariant>

// Conversions with the rules of the host program's runtime, where the
// program's behaviour depends on them (a version text, a colour number, a
// yes/no setting).
namespace vb {

// The number a text starts with, after leading blanks: digits with an optional
// sign and decimal point; 0 when it starts with none ("8" -> 8, "7.5x" -> 7.5,
// "" -> 0).
double Val(const QString& text);

// A whole number (halves round to even); a text that is no number, or null,
// throws AppError type mismatch (13).
qint32 CLng(const QVariant& value);

// "True"/"False" in any case, or a number (non-zero is true); anything else
// throws AppError type mismatch (13).
bool CBool(const QString& text);

// The text of a value; null throws AppError invalid use of null (94).
QString CStr(const QVariant& value);

} // namespace vb
