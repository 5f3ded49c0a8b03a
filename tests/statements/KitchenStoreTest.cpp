// The store's lists and statements at a kitchen's size: hundreds of products named as a supplier's price
// list names them, all received on one day, and a busy month of lots. Each prints every name whole, its
// upright captions unbroken, its signatures with their rows and names, at a readable size.
#include "reference/StockPrintouts.h"
#include "reports/RejectionJournals.h"
#include "sheets/PageLayout.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "statements/AccumulativePrint.h"
#include "statements/BalanceStatement.h"
#include "statements/ComparisonStatement.h"
#include "statements/InventoryData.h"
#include "statements/InventoryPrint.h"
#include "statements/MaterialBook.h"
#include "statements/StockStatements.h"
#include "support/PrintedScale.h"
#include "support/ReferenceData.h"
#include "support/StoreFixture.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Names as a supplier's price list gives them: long, alike in their first words, told apart by their ends.
QString SupplierName(int n)
{
    static const QStringList kinds { u"Горошек зеленый быстрозамороженный"_s, u"Горох шлифованный колотый 1 сорт"_s,
        u"Филе минтая без кожи мороженое"_s, u"Крупа гречневая ядрица высший сорт"_s,
        u"Молоко питьевое ультрапастеризованное 3,2%"_s, u"Творог обезжиренный весовой"_s,
        u"Говядина бескостная охлажденная"_s, u"Капуста белокочанная свежая"_s };
    return kinds.at(n % kinds.size()) + u" (партия %1 кг, фасовка поставщика № %2)"_s.arg(3 + n % 5).arg(n);
}

class KitchenStore : public ::testing::Test, public StoreFixture {
protected:
    static inline const QDate Day { 2026, 12, 1 };

    KitchenStore()
    {
        EXPECT_TRUE(Sql::execute(*db,
            u"UPDATE INF SET Naim = 'Больница № 1', okpo = '12345678', struktur = 'Пищеблок', famMat = 'Сидорова', "
            u"ImMat = 'Анна', OtchMat = 'Петровна', famK = 'Сидорова', ImK = 'Анна', OtchK = 'Петровна', "
            u"famB = 'Кузнецова', ImB = 'Ольга', OtchB = 'Ивановна'"_s));
        supplier = InsertRow(*db, u"supplier"_s,
            { { u"sname"_s, u"Общество с ограниченной ответственностью «Агрокомплекс Северо-Запад»"_s } });
    }

    // `count` products of supplier's names (each with `tail` after it), each received on `Day` in one receipt,
    // a lot of each.
    void receiveAll(int count, const QString& tail = {})
    {
        const qint64 document = receipt(Day, true);
        EXPECT_TRUE(Sql::execute(
            *db, u"UPDATE receipt SET id_supplier = ?, \"№docum\" = 'П-1' WHERE id = ?"_s, { supplier, document }));
        for (int n = 0; n < count; ++n) {
            names << SupplierName(n) + tail;
            const qint64 product = InsertRow(
                *db, u"products"_s, { { u"pname"_s, names.last() }, { u"id_ed_izmer"_s, kg }, { u"rule_okr"_s, 3 } });
            products << product;
            const qint64 id = lot(product, 2 + n % 7, Day.addDays(10), document, 40 + n % 13);
            EXPECT_TRUE(Sql::execute(*db,
                u"UPDATE storage SET izg = 'Агрокомбинат «Приволжский»', nom_sert = 'Декларация ЕАЭС N RU Д-RU.РА01', "
                u"OrgOc = 'Соответствует' WHERE id = ?"_s,
                { id }));
        }
    }

    qint64 supplier = 0;
    QStringList names;
    QList<qint64> products;
};

// Every cell of the saved workbook holding one of `names` prints it whole in its own cell: it fits its
// column, or it wraps there with its row as tall as its lines.
void ExpectNamesWrapped(const QString& path, const QStringList& names, const char* form)
{
    const auto book = sheets::readXlsx(path);
    ASSERT_TRUE(book) << form;
    const sheets::Worksheet& sheet = book->activeSheet();
    const QSet<QString> wanted(names.cbegin(), names.cend());
    int seen = 0;
    sheet.forEachCell([&](int row, int column, const sheets::Cell&) {
        if (!wanted.contains(sheet.text(row, column)))
            return;
        ++seen;
        double room = 0;
        const auto merge = sheet.mergeAt(row, column);
        const sheets::Range r = merge.value_or(sheets::Range::cell(row, column));
        for (int c = r.left; c <= r.right; ++c)
            room += sheet.columnWidth(c);
        const bool fits = sheet.shownWidth(row, column) <= room;
        EXPECT_TRUE(fits || sheet.format(row, column).wrap) << form << ": row " << row << " cuts its name";
        if (!fits) {
            EXPECT_GE(sheet.rowHeight(r.bottom), 2 * 12) << form << ": row " << row << " too low for its name";
        }
    });
    EXPECT_GE(seen, names.size()) << form;
}

// What LibreOffice prints of every form: no word is cut, each name's words are shown.
void ExpectPrintedWhole(const QStringList& paths, const QStringList& forms, const QStringList& names)
{
    const auto printed = LibreOfficePrintedForms(paths);
    if (!printed)
        GTEST_SKIP() << "LibreOffice is not installed";
    ASSERT_EQ(printed->size(), paths.size());
    for (qsizetype f = 0; f < paths.size(); ++f) {
        const PrintedForm& form = printed->at(f);
        QSet<QString> shown;
        for (qsizetype p = 0; p < form.words.size(); ++p) {
            for (const PrintedWord& w : form.words.at(p).words)
                if (w.shown)
                    shown.insert(w.text);
            if (p < form.cut.size()) {
                EXPECT_TRUE(form.cut.at(p).isEmpty()) << forms.at(f).toStdString() << ", page " << p + 1 << " cuts "
                                                      << form.cut.at(p).join(u", "_s).toStdString();
            }
        }
        for (const QString& name : names)
            for (const QString& word : name.split(u' ', Qt::SkipEmptyParts))
                EXPECT_TRUE(shown.contains(word)) << forms.at(f).toStdString() << " does not show \""
                                                  << word.toStdString() << "\" of " << name.toStdString();
        EXPECT_GE(form.scale, sheets::ReadableScale - 0.005) << forms.at(f).toStdString();
        // The last page holds the last rows of the table with the total and the signatures, two at least.
        ASSERT_FALSE(form.pages.isEmpty());
        EXPECT_GE(form.pages.last().count(u"поставщика"_s), 2)
            << forms.at(f).toStdString() << ": " << form.pages.last().toStdString();
    }
}

TEST_F(KitchenStore, EveryListOfABigStorePrintsEachNameWholeInItsCell)
{
    receiveAll(406);
    const QDate date = Day.addDays(1);
    const auto rows = ReadInventoryRows(*db, store, date);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 406U);
    const std::vector<double> counts = BookCounts(*rows);
    const QStringList forms { u"inventory list"_s, u"comparison statement"_s, u"balances at a date"_s,
        u"stock list «Остатки»"_s };
    const QStringList paths { PrintInventoryList(env.session(), store, u"Основной"_s, date),
        PrintComparisonStatement(env.session(), u"Основной"_s, date, *rows, counts),
        PrintBalancesAtDate(env.session(), store, date),
        PrintStockBalances(env.session(), store, u"Основной"_s, date) };
    for (qsizetype f = 0; f < paths.size(); ++f) {
        ASSERT_FALSE(paths.at(f).isEmpty()) << forms.at(f).toStdString();
        ExpectNamesWrapped(paths.at(f), names, forms.at(f).toUtf8().constData());
    }
    // A few of the names on paper: the first page's and the last's.
    ExpectPrintedWhole(paths, forms, { names.first(), names.at(1), names.last() });
}

TEST_F(KitchenStore, TheReceiptStatementsPrintUprightNamesUnbroken)
{
    // Named as a price list names them in full: each name takes more lines than its figures' column holds.
    receiveAll(86, u", ГОСТ 33222-2015, изготовитель Агрокомбинат «Приволжский», Россия"_s);
    QStringList paths;
    QStringList forms;
    for (const AccumulativeForm form : { AccumulativeForm::Plain, AccumulativeForm::Okud }) {
        paths << PrintAccumulativeStatement(
            env.session(), { false, Day, Day.addDays(30), store, 0 }, form, u"Основной"_s);
        forms << (form == AccumulativeForm::Okud ? u"0504037"_s : u"receipt statement"_s);
        ASSERT_FALSE(paths.last().isEmpty()) << forms.last().toStdString();
    }
    const auto printed = LibreOfficePrintedForms(paths);
    if (!printed)
        GTEST_SKIP() << "LibreOffice is not installed";
    for (qsizetype f = 0; f < paths.size(); ++f) {
        QSet<QString> upright;
        for (const PrintedPage& page : printed->at(f).words)
            for (const PrintedWord& w : page.words) {
                if (!w.upright || !w.shown)
                    continue;
                upright.insert(w.text);
                // Within its column: no border drawn down through the word's box.
                for (const QLineF& line : page.lines) {
                    const bool down = std::abs(line.x1() - line.x2()) < 0.5;
                    const double top = std::min(line.y1(), line.y2());
                    const double bottom = std::max(line.y1(), line.y2());
                    EXPECT_FALSE(down && line.x1() > w.box.left() + 1 && line.x1() < w.box.right() - 1
                        && top < w.box.bottom() - 1 && bottom > w.box.top() + 1)
                        << forms.at(f).toStdString() << ": \"" << w.text.toStdString() << "\" runs over its column";
                }
            }
        // Every word of every name prints upright whole, none of them broken in two (a word of a few letters,
        // a number or a unit, is not told upright by its box).
        for (const QString& name : names)
            for (const QString& word : name.split(u' ', Qt::SkipEmptyParts)) {
                if (word.size() < 4)
                    continue;
                EXPECT_TRUE(upright.contains(word)) << forms.at(f).toStdString() << ": \"" << word.toStdString()
                                                    << "\" of " << name.toStdString() << " is not whole";
            }
        EXPECT_GE(printed->at(f).scale, sheets::ReadableScale - 0.005) << forms.at(f).toStdString();
    }
}

TEST_F(KitchenStore, TheBalancesOfABusyMonthSignWithTheWholeNameOnEveryBlockOfDates)
{
    // 86 products, received every second day of December.
    receiveAll(86);
    for (int day = 2; day < 31; day += 2) {
        const qint64 document = receipt(Day.addDays(day), true);
        for (int p = 0; p < products.size(); ++p)
            lot(products.at(p), 1 + p % 3, Day.addDays(40), document, 40 + p % 11);
    }
    const QString path = PrintBalanceStatement(env.session(), { { Day, Day.addDays(30), store, std::nullopt } });
    ASSERT_FALSE(path.isEmpty());
    const auto printed = LibreOfficePrintedForms({ path });
    if (!printed)
        GTEST_SKIP() << "LibreOffice is not installed";
    const PrintedForm& form = printed->front();
    int signed_ = 0;
    for (qsizetype p = 0; p < form.words.size(); ++p) {
        const PrintedPage& page = form.words.at(p);
        if (p < form.cut.size()) {
            EXPECT_TRUE(form.cut.at(p).isEmpty())
                << "page " << p + 1 << " cuts " << form.cut.at(p).join(u", "_s).toStdString();
        }
        bool role = false;
        bool surname = false;
        bool initials = false;
        for (const PrintedWord& w : page.words) {
            role = role || w.text == u"Материально"_s;
            surname = surname || (w.text == u"Сидорова"_s && w.shown);
            initials = initials || (w.text == u"А.П."_s && w.shown);
            // Within the page's printable width (its right margin at least a third of an inch).
            if (w.text == u"Сидорова"_s || w.text == u"А.П."_s) {
                EXPECT_LE(w.box.right(), page.size.width() - 24) << "page " << p + 1;
            }
        }
        if (role) {
            ++signed_;
            EXPECT_TRUE(surname && initials) << "page " << p + 1 << " signs without the whole name";
        }
    }
    EXPECT_GE(signed_, 1);
}

// The book of values keeps a card's total with its last movement and the signature with the last card,
// for any number of cards and of movements in a card.
TEST_F(KitchenStore, TheBookOfValuesNeverLeavesATotalOrTheSignatureAlone)
{
    const auto check = [&](const QString& path, const QString& what) {
        const auto book = sheets::readXlsx(path);
        ASSERT_TRUE(book) << what.toStdString();
        const sheets::Worksheet& sheet = book->activeSheet();
        const std::vector<int>& breaks = sheet.pageSetup().rowBreaks;
        const auto pageEnds = [&](int row) { return std::find(breaks.begin(), breaks.end(), row) != breaks.end(); };
        int lastTotal = 0;
        for (int row = 1; row <= sheet.lastRow(); ++row) {
            if (sheet.text(row, 1) != u"Итого за период"_s)
                continue;
            lastTotal = row;
            // The row above a total is a movement or the opening on the same page, never the captions.
            EXPECT_FALSE(pageEnds(row - 1) || sheet.text(row - 1, 1) == u"Дата"_s)
                << what.toStdString() << ": the total of row " << row << " stands alone";
        }
        ASSERT_GT(lastTotal, 0) << what.toStdString();
        EXPECT_TRUE(breaks.empty() || breaks.back() < lastTotal)
            << what.toStdString() << ": the signature stands on a page of its own";
    };
    // A week of lots of each product, for one card to a dozen.
    receiveAll(1);
    for (int n = 1; n <= 12; ++n) {
        if (n > 1)
            receiveAll(1);
        for (int day = 1; day < 7; ++day)
            lot(products.last(), 1, Day.addDays(40), receipt(Day.addDays(day), true), 40);
        check(PrintMaterialBook(env.session(), { { Day, Day.addDays(6), store, std::nullopt } }),
            u"%1 cards of a week"_s.arg(n));
    }
    // A card longer than a page: several lots a day of one product, to past where a page ends.
    for (int lots = 0; lots < 115; ++lots) {
        lot(products.first(), 1, Day.addDays(40), receipt(Day.addDays(lots % 6), true), 40);
        if ((lots >= 30 && lots < 60) || lots >= 95)
            check(PrintMaterialBook(env.session(), { { Day, Day.addDays(6), store, products.first() } }),
                u"a card of %1 movements"_s.arg(lots + 8));
    }
}

TEST_F(KitchenStore, ThePerishableJournalReadsForAnySizeOfStore)
{
    // 86 products, then 406: the second adds to the first day's receipts.
    for (const int added : { 86, 320 }) {
        receiveAll(added);
        const QString path = reports::PrintPerishableJournal(env.session(), Day, Day);
        ASSERT_FALSE(path.isEmpty());
        ExpectReadableOnA4({ path }, { u"perishable journal of %1 products"_s.arg(names.size()) });
    }
}

} // namespace
