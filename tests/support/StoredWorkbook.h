// Workbooks written by hand (.xlsx), cell by cell as the file stores them: a number cell's stored text
// with the number format it is shown in, a text cell, a switch cell. The program's own writer rounds a
// number to what its format shows; these keep what a spreadsheet program keeps (2.5 shown "3"), and
// values none would write into a number cell ("5,5", "0x10").
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct StoredCell {
    enum class Type { None, Number, Text, Switch };
    Type type = Type::None;
    // A number or switch cell's stored text, or a text cell's text.
    QString stored;
    // A number cell's number format; empty for General.
    QString format;
};

[[nodiscard]] StoredCell NumberCell(const QString& stored, const QString& format = {});
[[nodiscard]] StoredCell TextCell(const QString& text);
[[nodiscard]] StoredCell SwitchCell(bool on);

// Writes the rows (from row 1 of a sheet named `sheetName`) to `path`; false when it cannot be written.
[[nodiscard]] bool WriteStoredWorkbook(
    const QString& path, const QString& sheetName, const QList<QList<StoredCell>>& rows);
