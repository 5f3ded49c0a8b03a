// The analysis window on the standard data: each analysis opened through the window opener, its
// period dialog, its row choices and its printout.
#include "analysis/ui/frmRashod.h"
#include "analysis/AnalysisPeriod.h"
#include "analysis/ui/FrmParAnaliz.h"
#include "openings/AnalysisOpening.h"
#include "runstate/Settings.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/StandardDatabase.h"
#include "support/TestEnvironment.h"
#include "widgets/ui/WindowOpener.h"
#include "widgets/ui/WindowStatus.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Opens analysis windows through a real WindowOpener over the standard data and checks what they
// show, how they react and what they print. The fixture opens the database, finds one menu type
// and registers the analysis window; each test then gets its window from open(), which passes that
// menu type through the session for the length of the call only. Tests drive the window by its own
// methods and widgets, and read the results back from its list models, the scripted prompt, the
// settings folder or the database.
class frmRashodTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = &OpenStandardDatabase(env);
        menu = id(u"SELECT id FROM type_menu WHERE tname = 'ОВД'"_s);
        // id() gives 0 when the row is absent, so a missing menu type stops here and not later in
        // a window opened for menu 0.
        ASSERT_GT(menu, 0);
        env.settings().setValue(Settings::Main, u"OpenPrintedForms"_s, false);
        RegisterAnalysisWindow(opener);
        area.resize(1200, 800);
        // isVisible() is true only while all parents are shown, so the button check and the mouse
        // click need the area on screen.
        area.show();
    }
    // First column of the first row; a failed query, an empty result and a NULL all give 0.
    qint64 id(const QString& sql, const QVariantList& params = {})
    {
        auto q = Sql::select(*db, sql, params);
        return q && q->next() ? q->value(0).toLongLong() : 0;
    }
    // Opens the analysis chosen by the code for the fixture's menu type; null if the opener gave
    // no such window.
    frmRashod* open(WindowState code)
    {
        env.session().CurrentWindowState = code;
        const AnalysisOpening opening { menu, 0 };
        // The session points at a local of this function. The rollback puts the former pointer
        // back on return, so a window must have taken what it needs from the opening by then.
        const QScopedValueRollback<const AnalysisOpening*> exchange(env.session().AnalysisExchange, &opening);
        auto* sub = qobject_cast<QMdiSubWindow*>(opener.OpenTableWindow());
        QApplication::processEvents();
        return sub ? qobject_cast<frmRashod*>(sub->widget()) : nullptr;
    }
    // Display texts of one column, top-level rows only, in the order shown.
    static QStringList column(QTreeView* list, int c)
    {
        QStringList texts;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            texts.append(list->model()->index(r, c).data().toString());
        return texts;
    }

    // Members are destroyed in reverse order: env comes first so that the session outlives the
    // opener, the area and the windows in it.
    TestEnvironment env;
    Database* db = nullptr;
    QMdiArea area;
    WindowOpener opener { env.session(), &area };
    qint64 menu = 0;
};

TEST_F(frmRashodTest, EachAnalysisOpensANewWindowOfItsOwn)
{
    struct Case {
        WindowState code;
        QString caption;
        bool parameters;
    } cases[] = {
        { WindowState::NutrientAnalysis, u"Анализ плана-меню \"ОВД\" на соответствие нормам питания"_s, true },
        { WindowState::DistributionAnalysis, u"Анализ распределения пищевых веществ и энергии плана-меню \"ОВД\""_s,
            true },
        { WindowState::RepeatsAnalysis, u"Анализ плана-меню \"ОВД\" на повтор блюд в разрезе 3х дней"_s, false },
        { WindowState::ProductsAnalysis, u"Анализ продуктов в разрезе блюд плана-меню \"ОВД\""_s, false },
    };
    for (const Case& c : cases) {
        frmRashod* w = open(c.code);
        ASSERT_NE(w, nullptr);
        // Only the start is compared, since the title may go on after the caption.
        EXPECT_TRUE(w->windowTitle().startsWith(c.caption)) << w->windowTitle().toStdString();
        EXPECT_EQ(w->parametersButton()->isVisible(), c.parameters);
        EXPECT_GT(w->mainList()->model()->rowCount(), 0) << c.caption.toStdString();
        EXPECT_GT(w->detailList()->model()->rowCount(), 0) << c.caption.toStdString();
    }
    // A second analysis of a kind stands beside the first.
    ASSERT_NE(open(WindowState::RepeatsAnalysis), nullptr);
    // The loop closes nothing: four windows from the cases and one more make 5.
    EXPECT_EQ(area.subWindowList().size(), 5);
}

TEST_F(frmRashodTest, NormsComparisonByTheChosenDay)
{
    frmRashod* w = open(WindowState::NutrientAnalysis);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(column(w->mainList(), 0).contains(u"Итог"_s));
    QComboBox* days = w->selector();
    ASSERT_GT(days->count(), 1);
    // The last entry stands for every day and carries -1 in place of a day's own value.
    EXPECT_EQ(days->itemData(days->count() - 1).toLongLong(), -1);
    // The first day: no day rows; every day: each day heads its part.
    EXPECT_FALSE(column(w->detailList(), 0).contains(days->itemText(1)));
    days->setCurrentIndex(days->count() - 1);
    const QStringList all = column(w->detailList(), 0);
    EXPECT_TRUE(all.contains(days->itemText(0)) && all.contains(days->itemText(1)));
    // Another analysis opened since then does not change what this window analyses.
    const AnalysisOpening another { menu + 1000, 0 };
    env.session().AnalysisExchange = &another;
    w->ref();
    // Cleared by hand, because the pointer leads to a local of this test.
    env.session().AnalysisExchange = nullptr;
    EXPECT_EQ(w->menuType(), menu);
    EXPECT_TRUE(column(w->mainList(), 0).contains(u"Итог"_s));
}

TEST_F(frmRashodTest, ParametersRestrictThePeriodAndItsDays)
{
    frmRashod* w = open(WindowState::NutrientAnalysis);
    ASSERT_NE(w, nullptr);
    FrmParAnaliz dialog(env.session(), menu);
    ASSERT_TRUE(dialog.loaded());
    dialog.wholeCycle()->setChecked(false);
    const int dayCount = dialog.dayCombo()->count();
    ASSERT_GE(dayCount, 5);
    // Set before the day moves: afterwards the box would cut 4 down to its maximum of 3, and the
    // return to one would go untested.
    dialog.countBox()->setValue(4);
    // From the fifth day only the days up to the last remain; a count beyond them starts from one.
    dialog.dayCombo()->setCurrentIndex(dayCount - 3);
    EXPECT_EQ(dialog.countBox()->maximum(), 3);
    EXPECT_EQ(dialog.countBox()->value(), 1);
    dialog.countBox()->setValue(2);
    dialog.OkClicked();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // AnalysisDays is given no dialog, so the two days show that OkClicked stored the period for
    // later readers.
    const auto days = AnalysisDays(*db, menu);
    ASSERT_TRUE(days.has_value());
    EXPECT_EQ(days->days.size(), 2);
    // The window was filled before the period changed and did not open this dialog itself, so it
    // is told directly.
    w->periodChanged();
    EXPECT_EQ(w->selector()->count(), 3) << "the two days and every day of the period";
    EXPECT_EQ(w->selector()->itemText(2), u"Все дни по настройкам"_s);
    EXPECT_TRUE(w->periodLabel()->text().endsWith(u" на количество дней равное 2."_s))
        << w->periodLabel()->text().toStdString();
}

TEST_F(frmRashodTest, ChosenProductListsItsDishes)
{
    frmRashod* w = open(WindowState::ProductsAnalysis);
    ASSERT_NE(w, nullptr);
    const int rows = w->mainList()->model()->rowCount();
    ASSERT_GT(rows, 1);
    const QStringList first = column(w->detailList(), 1);
    // Rows count from zero; with more than one row the last differs from the first, so the dish
    // list has to change.
    w->Spr_ItemClick(rows - 1);
    EXPECT_NE(column(w->detailList(), 1), first);
    EXPECT_EQ(
        w->mainList()->model()->index(rows - 1, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
}

TEST_F(frmRashodTest, PrintSavesTheComparisonAfterItsQuestion)
{
    frmRashod* w = open(WindowState::NutrientAnalysis);
    ASSERT_NE(w, nullptr);
    env.prompt().answer(Prompt::Answer::No, u"Печатать Анализ \"План-меню\"?"_s);
    w->print();
    // Looks in both folders anew at each call; a folder that does not exist simply lists nothing.
    const auto saved = [&] {
        return QDir(env.folder()).entryList({ u"*.xlsx"_s }, QDir::Files)
            + QDir(env.file(u"Документы"_s)).entryList({ u"*.xlsx"_s }, QDir::Files);
    };
    EXPECT_TRUE(saved().isEmpty());
    env.prompt().answer(Prompt::Answer::Yes, u"Печатать Анализ \"План-меню\"?"_s);
    w->print();
    // Nothing was saved after the refusal, so the single file comes from this second print.
    EXPECT_EQ(saved().size(), 1) << env.prompt().messageTexts().join(u'\n').toStdString();
}

} // namespace

namespace {

// A row clicked, or reached with the arrow keys, is told in the status line with the number of rows.
TEST_F(frmRashodTest, TheChosenRowIsToldInTheStatusLine)
{
    frmRashod* w = open(WindowState::ProductsAnalysis);
    ASSERT_NE(w, nullptr);
    QTreeView* list = w->mainList();
    const int rows = list->model()->rowCount();
    ASSERT_GT(rows, 2);
    // Rows are told from one, so model row 1 of 40 reads "Строка: 2. Всего строк: 40. ", with the
    // space at the end.
    const auto told = [rows](int row) { return u"Строка: %1. Всего строк: %2. "_s.arg(row).arg(rows); };
    const QModelIndex second = list->model()->index(1, 0);
    // The click goes to viewport coordinates, and a row scrolled out of sight would be missed.
    list->scrollTo(second);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(second).center());
    EXPECT_EQ(env.prompt().statuses.last(), told(2));
    // The window keeps its own status text beside the one sent to the prompt; both must agree.
    EXPECT_EQ(WindowStatus(w), told(2));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(env.prompt().statuses.last(), told(3));
    // Two steps up from the third row, 3 to 2 to 1; only the last text is compared.
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(env.prompt().statuses.last(), told(1));
    EXPECT_EQ(WindowStatus(w), told(1));
}

} // namespace
