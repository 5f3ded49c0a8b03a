#include "sheets/XlsxWriter.h"

#include "sheets/FormulaEvaluator.h"
#include "sheets/NumberText.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

namespace sheets {

namespace {

uint8_t lineStyle(const Border& border)
{
    if (!border.present())
        return LXW_BORDER_NONE;
    return border.weight == LineWeight::Medium ? LXW_BORDER_MEDIUM : LXW_BORDER_THIN;
}

class Writer {
public:
    Writer(const Workbook& book, lxw_workbook* file)
        : m_book(book)
        , m_file(file)
    {
        m_formats.resize(static_cast<size_t>(book.styleCount()), nullptr);
        m_made.resize(static_cast<size_t>(book.styleCount()), false);
        m_ownFont = book.defaultFontName() != u"Calibri"_s || book.defaultFontSize() != 11;
    }

    bool run(QString* error)
    {
        std::vector<lxw_worksheet*> sheets;
        for (int i = 0; i < m_book.sheetCount(); ++i) {
            const Worksheet& sheet = m_book.sheet(i);
            lxw_worksheet* ws = workbook_add_worksheet(m_file, sheet.name().toUtf8().constData());
            if (!ws) {
                *error = u"the sheet name \"%1\" was refused"_s.arg(sheet.name());
                return false;
            }
            sheets.push_back(ws);
            if (!writeSheet(sheet, ws, error))
                return false;
        }
        worksheet_activate(sheets.at(static_cast<size_t>(m_book.activeIndex())));
        return true;
    }

private:
    lxw_format* format(int style)
    {
        const size_t i = static_cast<size_t>(style);
        if (m_made[i])
            return m_formats[i];
        m_made[i] = true;
        const CellFormat& f = m_book.style(style);
        if (f == CellFormat {} && !m_ownFont)
            return nullptr;
        lxw_format* out = workbook_add_format(m_file);
        const QString fontName = f.fontName.isEmpty() ? m_book.defaultFontName() : f.fontName;
        const double fontSize = f.fontSize > 0 ? f.fontSize : m_book.defaultFontSize();
        if (fontName != u"Calibri"_s)
            format_set_font_name(out, fontName.toUtf8().constData());
        if (fontSize != 11)
            format_set_font_size(out, fontSize);
        if (f.bold)
            format_set_bold(out);
        if (f.italic)
            format_set_italic(out);
        if (!f.numberFormat.isEmpty())
            format_set_num_format(out, f.numberFormat.toUtf8().constData());
        switch (f.horizontal) {
        case HAlign::Left:
            format_set_align(out, LXW_ALIGN_LEFT);
            break;
        case HAlign::Center:
            format_set_align(out, LXW_ALIGN_CENTER);
            break;
        case HAlign::Right:
            format_set_align(out, LXW_ALIGN_RIGHT);
            break;
        case HAlign::General:
            break;
        }
        if (f.vertical == VAlign::Top)
            format_set_align(out, LXW_ALIGN_VERTICAL_TOP);
        else if (f.vertical == VAlign::Center)
            format_set_align(out, LXW_ALIGN_VERTICAL_CENTER);
        if (f.orientation != 0)
            format_set_rotation(out, static_cast<int16_t>(f.orientation));
        if (f.wrap)
            format_set_text_wrap(out);
        format_set_left(out, lineStyle(f.left));
        format_set_top(out, lineStyle(f.top));
        format_set_bottom(out, lineStyle(f.bottom));
        format_set_right(out, lineStyle(f.right));
        if (f.diagonalDown.present() || f.diagonalUp.present()) {
            // The file keeps one line style for both diagonals.
            const Border& line = f.diagonalDown.present() ? f.diagonalDown : f.diagonalUp;
            format_set_diag_type(out,
                f.diagonalDown.present() && f.diagonalUp.present()
                    ? LXW_DIAGONAL_BORDER_UP_DOWN
                    : (f.diagonalDown.present() ? LXW_DIAGONAL_BORDER_DOWN : LXW_DIAGONAL_BORDER_UP));
            format_set_diag_border(out, lineStyle(line));
        }
        m_formats[i] = out;
        return out;
    }

    lxw_format* plainFormat()
    {
        if (lxw_format* f = format(0))
            return f;
        if (!m_plain)
            m_plain = workbook_add_format(m_file);
        return m_plain;
    }

    bool check(lxw_error result, const Worksheet& sheet, int row, int column, QString* error)
    {
        if (result == LXW_NO_ERROR)
            return true;
        *error = u"%1!%2: %3"_s.arg(sheet.name(), a1(row, column), QString::fromUtf8(lxw_strerror(result)));
        return false;
    }

    bool writeSheet(const Worksheet& sheet, lxw_worksheet* ws, QString* error)
    {
        for (const auto& [column, width] : sheet.columnWidths())
            worksheet_set_column(
                ws, static_cast<lxw_col_t>(column - 1), static_cast<lxw_col_t>(column - 1), width, nullptr);
        for (const auto& [row, height] : sheet.rowHeights())
            worksheet_set_row(ws, static_cast<lxw_row_t>(row - 1), height, nullptr);
        for (const Range& m : sheet.merges()) {
            const Cell* c = sheet.cell(m.top, m.left);
            const lxw_error result = worksheet_merge_range(ws, static_cast<lxw_row_t>(m.top - 1),
                static_cast<lxw_col_t>(m.left - 1), static_cast<lxw_row_t>(m.bottom - 1),
                static_cast<lxw_col_t>(m.right - 1), "", format(c ? c->style : 0));
            if (!check(result, sheet, m.top, m.left, error))
                return false;
            // The merge gave every cell of the range the top-left cell's format; cells of their own get it
            // back below, the others the plain one.
            for (int r = m.top; r <= m.bottom; ++r) {
                for (int col = m.left; col <= m.right; ++col) {
                    const Cell* own = sheet.cell(r, col);
                    if ((r != m.top || col != m.left) && (!own || (own->blank() && own->style == 0))
                        && !check(worksheet_write_blank(ws, static_cast<lxw_row_t>(r - 1),
                                      static_cast<lxw_col_t>(col - 1), plainFormat()),
                            sheet, r, col, error))
                        return false;
                }
            }
        }
        bool ok = true;
        sheet.forEachCell([&](int row, int column, const Cell& c) {
            if (ok)
                ok = writeCell(sheet, ws, row, column, c, error);
        });
        if (!ok)
            return false;
        const PageSetup& page = sheet.pageSetup();
        if (page.landscape)
            worksheet_set_landscape(ws);
        if (page.paperSize > 0)
            worksheet_set_paper(ws, static_cast<uint8_t>(page.paperSize));
        if (page.fitToPage)
            worksheet_fit_to_pages(ws, static_cast<uint16_t>(page.fitWidth), static_cast<uint16_t>(page.fitHeight));
        else if (page.scale != 100 && page.scale >= 10 && page.scale <= 400)
            worksheet_set_print_scale(ws, static_cast<uint16_t>(page.scale));
        worksheet_set_margins(ws, page.marginLeft, page.marginRight, page.marginTop, page.marginBottom);
        if (page.titleFirstRow > 0 && page.titleLastRow >= page.titleFirstRow)
            worksheet_repeat_rows(
                ws, static_cast<lxw_row_t>(page.titleFirstRow - 1), static_cast<lxw_row_t>(page.titleLastRow - 1));
        if (page.titleFirstColumn > 0 && page.titleLastColumn >= page.titleFirstColumn)
            worksheet_repeat_columns(ws, static_cast<lxw_col_t>(page.titleFirstColumn - 1),
                static_cast<lxw_col_t>(page.titleLastColumn - 1));
        return true;
    }

    bool writeCell(const Worksheet& sheet, lxw_worksheet* ws, int row, int column, const Cell& c, QString* error)
    {
        const auto r = static_cast<lxw_row_t>(row - 1);
        const auto col = static_cast<lxw_col_t>(column - 1);
        lxw_format* f = format(c.style);
        if (c.formula) {
            const QByteArray text = c.formula->english().toUtf8();
            const auto result = m_evaluator.value(sheet, row, column);
            if (!result) {
                // Without a result rather than with a wrong one: the reader computes it itself.
                qWarning().noquote() << "No result computed for" << sheet.name() + u'!' + a1(row, column)
                                     << c.formula->english();
                return check(
                    worksheet_write_formula_str(ws, r, col, text.constData(), f, ""), sheet, row, column, error);
            }
            if (result->typeId() == QMetaType::QString)
                return check(worksheet_write_formula_str(
                                 ws, r, col, text.constData(), f, result->toString().toUtf8().constData()),
                    sheet, row, column, error);
            return check(worksheet_write_formula_num(ws, r, col, text.constData(), f, result->toDouble()), sheet, row,
                column, error);
        }
        switch (c.value.typeId()) {
        case QMetaType::UnknownType:
            if (f)
                return check(worksheet_write_blank(ws, r, col, f), sheet, row, column, error);
            return true;
        case QMetaType::QString:
            return check(worksheet_write_string(ws, r, col, c.value.toString().toUtf8().constData(), f), sheet, row,
                column, error);
        case QMetaType::Bool:
            return check(worksheet_write_boolean(ws, r, col, c.value.toBool() ? 1 : 0, f), sheet, row, column, error);
        case QMetaType::QDate:
            return check(worksheet_write_number(ws, r, col, dateSerial(c.value.toDate().startOfDay()), f), sheet, row,
                column, error);
        case QMetaType::QDateTime:
            return check(
                worksheet_write_number(ws, r, col, dateSerial(c.value.toDateTime()), f), sheet, row, column, error);
        default:
            return check(worksheet_write_number(ws, r, col, c.value.toDouble(), f), sheet, row, column, error);
        }
    }

    const Workbook& m_book;
    lxw_workbook* m_file;
    FormulaEvaluator m_evaluator;
    std::vector<lxw_format*> m_formats;
    std::vector<bool> m_made;
    lxw_format* m_plain = nullptr;
    bool m_ownFont = false;
};

} // namespace

bool writeXlsx(const Workbook& book, const QString& path, QString* error)
{
    QString why;
    const QByteArray name = QFile::encodeName(path);
    lxw_workbook_options options {};
    options.use_zip64 = LXW_FALSE;
    lxw_workbook* file = workbook_new_opt(name.constData(), &options);
    if (!file) {
        if (error)
            *error = u"cannot create %1"_s.arg(path);
        return false;
    }
    const bool written = Writer(book, file).run(&why);
    const lxw_error closed = workbook_close(file);
    if (written && closed != LXW_NO_ERROR)
        why = u"%1: %2"_s.arg(path, QString::fromUtf8(lxw_strerror(closed)));
    if (!written || closed != LXW_NO_ERROR) {
        qWarning().noquote() << "Workbook not saved:" << why;
        if (error)
            *error = why;
        return false;
    }
    return true;
}

} // namespace sheets
