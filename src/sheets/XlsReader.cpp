#include "sheets/XlsReader.h"

#include "sheets/BiffReader.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"

#include <QDate>
#include <QFile>
#include <freexl.h>

namespace sheets {

namespace {

// Closes the file whatever way the reading ends.
struct Handle {
    const void* h = nullptr;
    ~Handle()
    {
        if (h)
            freexl_close(h);
    }
};

std::unique_ptr<Workbook> readWithFreeXl(const QString& path, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = path + QStringLiteral(": ") + why;
        return std::unique_ptr<Workbook>();
    };
    Handle file;
    // FreeXL answers "done" without a handle for a book it takes for a damaged one.
    if (freexl_open(QFile::encodeName(path).constData(), &file.h) != FREEXL_OK || !file.h)
        return fail(QStringLiteral("это не книга Excel 97-2003"));
    unsigned int sheets = 0;
    if (freexl_get_info(file.h, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        return fail(QStringLiteral("в книге нет листов"));
    auto book = std::make_unique<Workbook>(Workbook::Empty {});
    for (unsigned short s = 0; s < sheets; ++s) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(file.h, s, &name) != FREEXL_OK
            || freexl_select_active_worksheet(file.h, s) != FREEXL_OK)
            return fail(QStringLiteral("лист не читается"));
        Worksheet* sheet = book->addSheet(QString::fromUtf8(name));
        if (!sheet)
            sheet = book->addSheet(QStringLiteral("Лист%1").arg(s + 1));
        if (!sheet)
            return fail(QStringLiteral("лист не читается"));
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_worksheet_dimensions(file.h, &rows, &columns) != FREEXL_OK)
            return fail(QStringLiteral("лист не читается"));
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue cell;
                if (freexl_get_cell_value(file.h, r, c, &cell) != FREEXL_OK)
                    return fail(QStringLiteral("ячейка не читается"));
                Cell* target = nullptr;
                QVariant value;
                switch (cell.type) {
                case FREEXL_CELL_INT:
                    value = static_cast<double>(cell.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    value = cell.value.double_value;
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_TIME:
                    value = QString::fromUtf8(cell.value.text_value);
                    break;
                case FREEXL_CELL_DATE:
                    value = QDate::fromString(QString::fromUtf8(cell.value.text_value), Qt::ISODate);
                    break;
                case FREEXL_CELL_DATETIME:
                    value = QDateTime::fromString(
                        QString::fromUtf8(cell.value.text_value), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                    break;
                default:
                    break;
                }
                if (!value.isValid())
                    continue;
                const int row = static_cast<int>(r) + 1;
                // Dates take their date format as a typed date would; a text stays the text it is.
                if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime) {
                    sheet->setValue(row, c + 1, value);
                } else if ((target = sheet->editCell(row, c + 1))) {
                    target->value = value;
                }
            }
        }
    }
    return book;
}

} // namespace

std::unique_ptr<Workbook> readXls(const QString& path, QString* error)
{
    // The program's own reading first: it keeps the number formats and reads the books FreeXL refuses
    // (cells holding an empty text). A BIFF8 book it refuses is damaged and stays refused: FreeXL reads
    // past its buffers on such books. FreeXL reads only the formats older than Excel 97.
    QString why;
    bool olderFormat = false;
    if (auto book = readBiff8(path, &why, &olderFormat))
        return book;
    if (!olderFormat) {
        if (error)
            *error = why;
        return nullptr;
    }
    QString older;
    if (auto book = readWithFreeXl(path, &older))
        return book;
    if (error)
        *error = why;
    return nullptr;
}

} // namespace sheets
