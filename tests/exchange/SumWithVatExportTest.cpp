// A lot's sum with value added tax, typed through the record card with the tax on, is stored as money
// and reaches the accounting export as such: 2,5 x 10,01 at 20 % is 30,04, not the text '30,036' that
// the sums read as 30 and the export as 0.
#include "exchange/AccountingExport.h"

#include "recordcard/CardLoader.h"
#include "recordcard/CardModel.h"
#include "recordcard/FieldEvents.h"
#include "recordcard/RecordSaveService.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/StoreFixture.h"

#include <QDir>
#include <QFile>
#include <QTime>
#include <gtest/gtest.h>
#include <pugixml.hpp>

using namespace Qt::StringLiterals;

namespace {

class SumWithVatExportTest : public ::testing::Test, public StoreFixture {
protected:
    SumWithVatExportTest()
    {
        // The tables are emptied before the inserts so that one currency row and one row with the
        // 20 % rate remain. The checks are non-fatal because GoogleTest does not allow ASSERT in a
        // constructor.
        for (const QString& sql : { u"DELETE FROM valuta"_s, u"DELETE FROM inf"_s,
                 u"INSERT INTO valuta (namev, shnamev, status) VALUES ('Рубль', 'руб.', -1)"_s,
                 u"INSERT INTO inf (idlu, NDS, NDS_PR) VALUES (1, -1, 20)"_s })
            EXPECT_TRUE(Sql::execute(*db, sql)) << sql.toStdString();
    }

    // The card of a new line of `mode`, its product, unit, quantity and price typed and left as a person
    // does, its sale-by date and store chosen, then saved.
    void saveLine(WindowState mode, qint64 document)
    {
        CardRequest r;
        r.CurrentWindowState = mode;
        r.DocumentId = document;
        r.LotCardFromStockList = mode == WindowState::StockLots;
        CardModel m;
        ASSERT_EQ(LoadCard(env.session(), r, m), CardLoadStatus::Loaded);
        choose(m, 0, milk);
        choose(m, 1, kg);
        // The text is typed and then the field is left, quantity before price, so both are in
        // place when the sums are checked below.
        for (const auto& [field, text] : { std::pair { 2, u"2,5"_s }, std::pair { 3, u"10,01"_s } }) {
            FieldEvents::textChanged(m, field, text);
            static_cast<void>(FieldEvents::textLeft(env.session(), m, field));
        }
        // 2,5 x 10,01 is 25,025, shown rounded to 25,03.
        ASSERT_EQ(m.fields[4].text(), u"25,03"_s);
        // The tax is taken on the rounded sum: 25,03 x 1,2 is 30,036, which gives 30,04. From the
        // unrounded 25,025 it would be 30,03, so this line fixes the order of rounding.
        ASSERT_EQ(m.fields[5].text(), u"30,04"_s);
        m.setValue(m.FieldIndex(u"Дата выработки"_s), QDate(2026, 3, 1));
        m.setValue(m.FieldIndex(u"Реализовать до"_s), QDate(2026, 4, 1));
        choose(m, m.FieldIndex(u"Склад"_s), store);
        // Only the stock lot's card has its delivery date and time set here; the receipt line is
        // tied to a document instead.
        if (mode == WindowState::StockLots) {
            m.setValue(m.FieldIndex(u"Дата поставки"_s), QDate(2026, 3, 2));
            m.setValue(m.FieldIndex(u"Время поставки"_s), QTime(9, 0));
        }
        const SaveOutcome out = RecordSaveService(env.session()).save(m);
        ASSERT_TRUE(out.saved) << env.prompt().messageTexts().join(u'\n').toStdString();
    }
    void choose(CardModel& m, int index, qint64 key)
    {
        // The event takes the item's position in the list, not its key, so the key is looked up
        // first. A key that is not in the list is reported as a failure and the field stays as it
        // was.
        const auto& items = m.fields[index].items;
        for (int p = 0; p < items.size(); ++p)
            if (items[p].data == key) {
                FieldEvents::comboClicked(env.session(), m, index, p);
                return;
            }
        ADD_FAILURE() << "no item " << key << " in field " << index;
    }
};

TEST_F(SumWithVatExportTest, TheSumWithTaxIsStoredAsMoneyAndExported)
{
    const qint64 document = receipt(QDate(2026, 3, 2), true);
    for (const WindowState mode : { WindowState::Receipts, WindowState::StockLots }) {
        SCOPED_TRACE(static_cast<int>(mode));
        EXPECT_TRUE(Sql::execute(*db, u"DELETE FROM storage"_s));
        saveLine(mode, mode == WindowState::Receipts ? document : 0);
        // typeof shows how SQLite holds the value itself, so a sum kept as text would show up here
        // even if it looked right. The sum() checks that adding up gives the same money.
        const QList<QVariantList> stored = rows(u"SELECT typeof(sum_NDS), sum_NDS, sum(sum_NDS) FROM storage"_s);
        ASSERT_EQ(stored.size(), 1);
        EXPECT_EQ(stored[0][0].toString(), u"real"_s);
        EXPECT_DOUBLE_EQ(stored[0][1].toDouble(), 30.04);
        EXPECT_DOUBLE_EQ(stored[0][2].toDouble(), 30.04);
    }

    // The loop ends with a stock lot that has no document, so the table is cleared and a receipt
    // line saved again for the export to find.
    EXPECT_TRUE(Sql::execute(*db, u"DELETE FROM storage"_s));
    saveLine(WindowState::Receipts, document);
    ExportParameters parameters;
    // The period spans the whole of March and so takes in the receipt of 2 March.
    parameters.from = QDate(2026, 3, 1);
    parameters.to = QDate(2026, 3, 31);
    const QString path = QDir(env.session().folder.path()).filePath(u"export.xml"_s);
    const AccountingExportResult result = WriteAccountingExport(env.session(), parameters, path);
    ASSERT_TRUE(result.written) << result.error.toStdString();
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(QFile::encodeName(path).constData()));
    // In pugixml a missing child is an empty node whose text is "", so an absent element fails the
    // comparisons below and does not crash.
    const pugi::xml_node line = doc.child("export").child("receipt").child("line");
    EXPECT_STREQ(line.child_value("sum"), "25.03");
    EXPECT_STREQ(line.child_value("sumWithVat"), "30.04");
}

} // namespace
