// Numbers of new documents: the increment of a number text, and the next free number of a
// document kind within a calendar year. The database has no unique index on the numbers; the
// uniqueness within a year rests on NextNumber alone.
#pragma once

#include <QDate>
#include <QString>
#include <optional>

class Database;

// The number plus one. The numeric part is the leading run of digits 0-9 and the rest is the
// suffix; width, leading zeros and suffix are kept, and a run of nines carries over ("0099" ->
// "0100", "999" -> "1000", "15/А" -> "16/А"). A text that does not begin with a digit counts as
// 0 followed by the whole text as suffix ("А-15" -> "1А-15").
QString IncNumber(const QString& number);
