// A database file damaged as a drive damages one, for tests of the doors that must not take it.
#pragma once

#include <QString>

// Zeroes the page where the rows of `table` start (its tree's root) in the database file at `path`,
// which nothing may have open; false when it cannot.
[[nodiscard]] bool ZeroRootPage(const QString& path, const QString& table);

// Zeroes page `page` (counted from 1) of the database file at `path`, read from the file alone (its
// header gives the page size); false when it cannot.
[[nodiscard]] bool ZeroPage(const QString& path, qint64 page);
