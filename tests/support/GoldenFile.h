// Golden files: a printed form's workbook written out as text and compared with a reviewed copy kept
// beside the tests, so that a change of the form's layout shows as a readable difference of lines.
// To accept a change, run the test with EDOKRON_UPDATE_GOLDEN=1: it writes the file anew; review its
// diff before committing it.
#pragma once

#include <QString>
#include <gtest/gtest.h>

namespace sheets {
class Workbook;
}

// Every sheet in order: "== <name>", then each filled cell row by row as "B3: <the text it shows>"
// (" [b]" after the address when bold, "=<formula>" for a formula), then its merges ("merge A1:F1").
QString DumpWorkbook(const sheets::Workbook& book);

// Compares `actual` with the golden file `relativePath` under tests/ (e.g. "reference/golden/x.txt").
// A difference fails with the lines that differ, "-" the golden file's and "+" the actual ones.
::testing::AssertionResult MatchesGolden(const QString& actual, const QString& relativePath);
