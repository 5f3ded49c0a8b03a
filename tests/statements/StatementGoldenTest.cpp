// The statements' workbooks on the small month of StatementsFixture, cell by cell against reviewed
// copies in golden/: a change of a form's layout or of its figures shows as a readable difference.
#include "StatementsFixture.h"
#include "sheets/Workbook.h"
#include "sheets/XlsxReader.h"
#include "statements/AccumulativePrint.h"
#include "statements/BalanceStatement.h"
#include "statements/MaterialBook.h"
#include "statements/StockJournal.h"
#include "statements/TurnoverStatement.h"
#include "support/GoldenFile.h"

#include <functional>

namespace {

using StatementGoldenTest = StatementsTest;

TEST_F(StatementGoldenTest, EachStatementOfTheMonthPrintsAsItsReviewedCopy)
{
    // The forms print the day they are made on.
    env.session().clock = [] { return QDate(2026, 4, 2); };
    TurnoverRequest turnover;
    turnover.scope = { march1, march31, std::nullopt, std::nullopt };
    const StoreProductRequest ofStore { { march1, march31, store, std::nullopt } };
    AccumulativeRequest expenses;
    expenses.from = march1;
    expenses.to = march31;
    expenses.store = store;
    const struct {
        const char* file;
        std::function<QString()> print;
    } cases[] = {
        { "Оборотная ведомость", [&] { return PrintTurnoverStatement(env.session(), turnover); } },
        { "Оборотная ведомость 0504035", [&] { return PrintTurnoverOkud(env.session(), turnover); } },
        { "Журнал движения продуктов", [&] { return PrintStockJournal(env.session(), ofStore); } },
        { "Книга учета материальных ценностей 0504042", [&] { return PrintMaterialBook(env.session(), ofStore); } },
        { "Ведомость остатков ОП-16", [&] { return PrintBalanceStatement(env.session(), ofStore); } },
        { "Накопительная ведомость расхода",
            [&] {
                return PrintAccumulativeStatement(env.session(), expenses, AccumulativeForm::Plain, u"Основной"_s);
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = c.print();
        ASSERT_FALSE(path.isEmpty());
        const auto book = sheets::readXlsx(path);
        ASSERT_TRUE(book);
        EXPECT_TRUE(
            MatchesGolden(DumpWorkbook(*book), u"statements/golden/"_s + QString::fromUtf8(c.file) + u".txt"_s));
    }
}

} // namespace
