#include "reference/ProductCatalogue.h"

#include "common/Prompt.h"
#include "nutrition/VitaminColumns.h"
#include "reference/ListPrint.h"
#include "reference/ReferenceRowModel.h"
#include "sheets/ExcelBorders.h"
#include "sheets/PageLayout.h"
#include "sheets/RowPages.h"
#include "sheets/Worksheet.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <QHash>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

QString storageLife(const QVariant& time, const QVariant& period)
{
    static const QStringList words { u"час."_s, u"сут."_s, u"нед."_s, u"мес."_s, u"г."_s };
    const int p = period.toInt();
    return ReferenceRowModel::cellText(time) + u" "_s + (p >= 1 && p <= 5 ? words.at(p - 1) : QString());
}

QString roundingRule(const QVariant& rule)
{
    static const QStringList words { u"целых (1)"_s, u"десятых (1,5)"_s, u"сотых (1,55)"_s, u"тысячных (1,555)"_s };
    const int r = rule.toInt();
    return r >= 1 && r <= 4 ? words.at(r - 1) : QString();
}

struct Vitamin {
    qint64 id = 0;
    QString caption;
};

// Breaks the catalogue's rows 4 to `lastRow` into pages so that a group that fits a page is never split.
// A group's name stands in the merge of its rows, which a printing program draws once, over the whole
// merge: a merge running over a page's edge would draw it in that page's repeated captions. So a group
// longer than a page has its merge split at each page's edge, each part carrying the name.
void breakByGroups(sheets::Worksheet& sheet, int lastRow, int lastColumn)
{
    sheets::RowPages pages;
    pages.first = 4;
    pages.last = lastRow;
    pages.width = lastColumn;
    pages.room = sheets::PageRoom(sheet, lastColumn);
    pages.blockEnd = [&](int row) {
        const auto merge = sheet.mergeAt(row, 1);
        return merge && merge->top == row ? merge->bottom : row;
    };
    sheets::BreakRowsDown(sheet, pages);
    for (const int end : sheet.pageSetup().rowBreaks) {
        const auto merge = sheet.mergeAt(end, 1);
        if (!merge || merge->bottom <= end)
            continue;
        const QVariant name = sheet.value(merge->top, 1);
        sheet.unmerge(*merge);
        if (merge->top < end)
            sheet.merge({ merge->top, 1, end, 1 });
        sheet.setValue(end + 1, 1, name);
        if (end + 1 < merge->bottom)
            sheet.merge({ end + 1, 1, merge->bottom, 1 });
    }
}

} // namespace

bool FillProductCatalogue(Database& db, Prompt& prompt, sheets::Worksheet& sheet, std::optional<qint64> group)
{
    const bool all = !group;
    const int n = 1; // the catalogue is numbered
    const int first = all ? 2 + n : 1 + n; // the first field column
    constexpr int Fields = 11;
    if (all)
        sheet.setValue(1, 1, u"Продукты"_s);

    QList<Vitamin> vitamins;
    if (!Sql::forEachRow(
            db, u"SELECT id, shname FROM vitamin WHERE ispcard = -1 ORDER BY id"_s, {}, [&](const QSqlQuery& q) {
                vitamins.append({ q.value(0).toLongLong(), VitaminCaption(q.value(1).toString()) });
            }))
        return false;
    // Every content at once: a lookup per cell would cost a query per product and vitamin. The first
    // row of a pair counts; a row with no quantity leaves its cell empty.
    QHash<QPair<qint64, qint64>, QVariant> contents;
    if (!Sql::forEachRow(db, u"SELECT id_product, id_vitamin, quantity FROM vitamin_quantity ORDER BY id"_s, {},
            [&](const QSqlQuery& q) {
                const QPair<qint64, qint64> key { q.value(0).toLongLong(), q.value(1).toLongLong() };
                if (!contents.contains(key))
                    contents.insert(key, q.value(2));
            }))
        return false;

    QString sql = u"SELECT p.id, p.pname, e.ename, p.schif, p.protein, p.fat, p.carbohyd, p.calories, p.time_storage, "
                  u"p.time_period, p.rule_okr, p.procNe, p.plpris, pg.id, pg.pname FROM products p, product_group pg, "
                  u"ed_izmer e WHERE e.id = p.id_ed_izmer AND pg.id = p.id_product_group"_s;
    QVariantList params;
    if (all) {
        sql += u" ORDER BY pg.pname, pg.id, p.pname"_s;
    } else {
        sql += u" AND p.id_product_group = ? ORDER BY pg.id, p.pname"_s;
        params << *group;
    }
    struct Product {
        qint64 id = 0, group = 0;
        QString groupName;
        QVariantList fields;
    };
    QList<Product> products;
    if (!Sql::forEachRow(db, sql, params, [&](const QSqlQuery& q) {
            Product p;
            p.id = q.value(0).toLongLong();
            p.group = q.value(13).toLongLong();
            p.groupName = q.value(14).toString();
            for (int i = 1; i <= 7; ++i)
                p.fields << q.value(i);
            p.fields << storageLife(q.value(8), q.value(9)) << roundingRule(q.value(10)) << q.value(11) << q.value(12);
            products << p;
        }))
        return false;

    const int last = first + Fields - 1 + static_cast<int>(vitamins.size());
    if (!products.isEmpty())
        for (int v = 0; v < vitamins.size(); ++v)
            sheet.setValue(3, first + Fields + v, QString(u'\'' + vitamins.at(v).caption));

    qint64 currentGroup = -1;
    int groupRow = 0;
    int count = 0;
    const QString progressHead = u"Напечатан продукт "_s;
    const QString progressTail = u" из "_s + QString::number(products.size());
    for (const Product& p : products) {
        ++count;
        const int row = count + 3;
        if (all) {
            if (p.group != currentGroup) {
                currentGroup = p.group;
                groupRow = row;
                WriteListText(sheet, row, 1, p.groupName, false);
            } else {
                sheet.merge({ groupRow, 1, row, 1 });
            }
        }
        sheet.setValue(row, first - 1, count);
        for (int k = 0; k < Fields; ++k) {
            const QVariant& value = p.fields.at(k);
            // Name, unit, code, storage life and rule are texts: a code such as 007 keeps its zeros.
            const bool number = k >= 3 && k != 7 && k != 8;
            const QString text = ReferenceRowModel::cellText(value);
            if (k == Fields - 1) // the planned price, printed by the list prints' rule
                WriteListFigure(sheet, row, first + k, text, ListFigureOf(u"plpris"_s));
            else
                WriteListText(sheet, row, first + k, text, number);
        }
        for (int v = 0; v < vitamins.size(); ++v) {
            const auto found = contents.constFind({ p.id, vitamins.at(v).id });
            if (found == contents.constEnd())
                sheet.setValue(row, first + Fields + v, 0.0);
            else if (!found->isNull())
                sheet.setValue(row, first + Fields + v, found->toDouble());
        }
        // After every product; the text is the only work, the count of products is known already.
        prompt.status(progressHead + QString::number(count) + progressTail);
    }

    if (count > 0) {
        sheets::ExcelBorders(sheet, { 3, 1, 3, last });
        sheets::ExcelBorders(sheet, { 4, 1, count + 3, last });
        // The names fit their columns; the figures keep the template's widths, made for their captions
        // wrapped, and a vitamin's column is as wide as its caption.
        sheet.autoFitColumns(1, first);
        // The group, the number and the name repeat on every page across: names of 200 characters leave them at
        // most half a page, each name wrapping within its column and its row raised for its lines.
        sheets::KeepColumnsWithinPage(sheet, 1, first, 0.5);
        sheets::WrapCutTexts(sheet, 4, count + 3);
        // A group's name stands in the merge of its products' rows, which the fit leaves alone: it wraps
        // there rather than being cut at the column's edge.
        if (all) {
            sheet.setWrap({ 4, 1, count + 3, 1 }, true);
            sheet.setVerticalAlignment({ 4, 1, count + 3, 1 }, sheets::VAlign::Center);
        }
        for (int c = first + Fields; c <= last; ++c)
            sheet.widenToFit(3, c);
        // The captions read whole: wrapped between words, a column as wide as its caption's longest word.
        sheets::FitCaptions(sheet, { 3, 1, 3, last });
        // Many vitamins do not fit a page at a readable size: they run over pages across, the group, the
        // number and the name repeated on each. LibreOffice draws the columns a little wider than their
        // characters make them: they are laid out for a tenth above the readable scale.
        sheets::LayOutPagesAcross(sheet, 1, last, 1, first, sheets::ReadableScale * 1.1);
        sheet.merge({ 1, 1, 1, last });
        sheet.setHorizontalAlignment({ 1, 1, 1, last }, sheets::HAlign::Center);
        sheet.setVerticalAlignment({ 1, 1, 1, last }, sheets::VAlign::Center);
        if (all)
            breakByGroups(sheet, count + 3, last);
    }
    sheet.setBold(sheets::Range::cell(1, 1), true);
    sheet.setFontSize(sheets::Range::cell(1, 1), all ? 14 : 12);
    return true;
}
