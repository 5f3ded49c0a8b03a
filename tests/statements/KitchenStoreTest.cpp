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

    // `count` products of supplier's names, each received on `Day` in one receipt, a lot of each.
    void receiveAll(int count)
    {
        const qint64 document = receipt(Day, true);
        EXPECT_TRUE(Sql::execute(
            *db, u"UPDATE receipt SET id_supplier = ?, \"№docum\" = 'П-1' WHERE id = ?"_s, { supplier, document }));
        for (int n = 0; n < count; ++n) {
            names << SupplierName(n);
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
    receiveAll(86);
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
            for (const PrintedWord& w : page.words)
                if (w.upright && w.shown)
                    upright.insert(w.text);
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
