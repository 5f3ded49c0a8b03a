// The workbook model that stands for the spreadsheet application in the printed forms: sheets by
// name, a shared table of cell formats, and the computed results of formulas.
#pragma once

#include "sheets/SheetTypes.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

namespace sheets {

class Worksheet;

class Workbook {
public:
    // A new workbook holds one sheet, "Лист1", in the default font.
    Workbook();
    // With no sheet at all (the reader adds them).
    struct Empty { };
    explicit Workbook(Empty);
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    int sheetCount() const { return static_cast<int>(m_sheets.size()); }
    Worksheet& sheet(int index) const { return *m_sheets.at(static_cast<size_t>(index)); }
    // By name, without regard to letter case; null when there is none.
    Worksheet* sheet(const QString& name) const;
    int indexOf(const QString& name) const;

    // Adds a sheet at the end; null when the name is not a valid, unused sheet name.
    Worksheet* addSheet(const QString& name);
    // False when there is no such sheet or it is the last one.
    [[nodiscard]] bool removeSheet(const QString& name);
    // A copy of the sheet placed after it, named "<name> (2)" (or the next free number) unless a name is given.
    Worksheet* copySheet(const QString& name, const QString& newName = {});
    // A sheet of the rows `rows` and the columns `columns` of the sheet `name` (as numbered there; every other
    // row and column left out), placed after it under `newName`: their cells, formats, heights and widths, the
    // merges cut to them (one left a single cell goes), the page setup with its print titles and breaks on
    // them; as copying the sheet and deleting every other row and column would leave it, at the cost of what
    // it keeps. Its formulas go on reading the cells they read on the source: a reference without a sheet's
    // name is given the source's. Null when there is no such sheet or the new name is invalid or used.
    // The cells of the columns from `takeFrom` on (0: none) are moved, not copied, and left blank on the
    // source: for a source about to lose those columns, whose copies would be thrown away.
    Worksheet* copySheetPart(
        const QString& name, const QString& newName, std::vector<int> rows, std::vector<int> columns, int takeFrom = 0);
    // Renames a sheet; references to it follow. False for an invalid or used name.
    [[nodiscard]] bool renameSheet(const QString& oldName, const QString& newName);
    // At most 31 characters, none of : \ / ? * [ ], not empty, not starting or ending with an apostrophe.
    static bool validSheetName(const QString& name);

    // The active sheet (the one selected; the first after creation).
    Worksheet& activeSheet() const { return sheet(m_active); }
    int activeIndex() const { return m_active; }
    [[nodiscard]] bool selectSheet(const QString& name);

    QString defaultFontName() const { return m_fontName; }
    double defaultFontSize() const { return m_fontSize; }
    void setDefaultFont(const QString& name, double size);

    // The table of formats cells refer to; index 0 is the default format.
    int intern(const CellFormat& format);
    const CellFormat& style(int index) const { return m_styles.at(static_cast<size_t>(index)); }
    int styleCount() const { return static_cast<int>(m_styles.size()); }

    // The computed result of a cell's formula (or its value when it has none): a number, a text, or
    // nullopt when the formula cannot be computed (an unknown function, an error, a circular reference).
    std::optional<QVariant> computed(const Worksheet& sheet, int row, int column) const;

private:
    friend class Worksheet;

    // A sheet name as names are compared: without regard to letter case.
    static QString nameKey(const QString& name);

    std::vector<std::unique_ptr<Worksheet>> m_sheets;
    // The sheets by nameKey, so that a book of many sheets is built and searched without comparing
    // each name with every other.
    QHash<QString, Worksheet*> m_byName;
    std::vector<CellFormat> m_styles;
    QHash<CellFormat, int> m_styleIndex;
    int m_active = 0;
    QString m_fontName = QStringLiteral("Calibri");
    double m_fontSize = 11;
};

} // namespace sheets
