// The reference window on the offscreen platform: every book opens through the opener, the filter
// keeps its entry by key, an empty products book closes the recipes window after its fill, and
// only a signed-in administrator edits users.
#include "reference/ui/frmSprav.h"
#include "ReferenceWindowHost.h"
#include "openings/ListRowOpening.h"
#include "reference/ReferenceLayout.h"
#include "reference/ReferenceList.h"
#include "reference/ReferenceRowModel.h"
#include "reference/ui/ReferenceFindTarget.h"
#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "sql/TableRegistry.h"
#include "support/ReferenceData.h"
#include "support/ScriptedPrompt.h"
#include "support/TestEnvironment.h"
#include "support/ui/ListCutCheck.h"
#include "widgets/ui/DateField.h"
#include "widgets/ui/WindowOpener.h"
#include "widgets/ui/WindowSize.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QToolBar>
#include <QToolTip>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>

namespace {

QStringList g_warnings;

void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
        g_warnings << text;
}

QString s(const char* t)
{
    return QString::fromUtf8(t);
}

struct ReferenceWindowTest : ReferenceWindowHost {
    QtMessageHandler previous = nullptr;

    ReferenceWindowTest()
    {
        g_warnings.clear();
        previous = qInstallMessageHandler(collectWarnings);
    }
    ~ReferenceWindowTest() override { qInstallMessageHandler(previous); }
};

TEST_F(ReferenceWindowTest, EveryBookOpensWithoutAFailure)
{
    for (WindowState code : ReferenceCodes::all()) {
        SCOPED_TRACE(stateNumber(code));
        // The planned days of a type of menu without days are asked for as the list opens.
        if (code == WindowState::PlannedDays)
            env.prompt().answerInput(QStringLiteral("2"));
        frmSprav* window = open(code);
        ASSERT_TRUE(window);
        if (code == WindowState::PlannedDays) {
            EXPECT_EQ(window->mainList()->model()->rowCount(), 2);
        }
        EXPECT_EQ(window->windowTitle(), TableRegistry::TableListCaptions(code));
        EXPECT_EQ(window->mainList()->model()->columnCount(), window->lists().layout().main.columns.size());
        EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(env.prompt().messages.isEmpty());
        g_warnings.clear();
    }
    // A book found open is brought forward, not opened twice.
    const int open = area->subWindowList().size();
    this->open(WindowState::Products);
    EXPECT_EQ(area->subWindowList().size(), open);
}

TEST_F(ReferenceWindowTest, OpeningFillsTheListOnceWithTheFirstEntry)
{
    frmSprav* window = open(WindowState::Dishes);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->filterCombo()->currentText(), s("Вторые блюда"));
    window->filterCombo()->setCurrentIndex(window->filterCombo()->findText(s("Супы")));
    EXPECT_EQ(window->mainList()->model()->rowCount(), 3);
    // The first row is selected and its card shown below.
    EXPECT_EQ(window->mainList()->currentIndex().row(), 0);
    EXPECT_GT(window->detailList()->model()->rowCount(), 0);
}

TEST_F(ReferenceWindowTest, TheFilterKeepsItsEntryByKeyWhenTheListChanges)
{
    frmSprav* window = open(WindowState::Products);
    ASSERT_TRUE(window);
    window->filterCombo()->setCurrentIndex(window->filterCombo()->findText(s("Овощи")));
    EXPECT_EQ(window->mainList()->model()->rowCount(), 2);
    // A group that sorts before it is added: the window still shows the vegetables.
    InsertRow(*env.session().db(), s("product_group"), { { s("pname"), s("Бакалея") } });
    window->activate();
    EXPECT_EQ(window->filterCombo()->currentText(), s("Овощи"));
    EXPECT_EQ(window->mainList()->model()->rowCount(), 2);
}

// The detail list and the status line follow every change of the current row: a click, an arrow key
// or the program's own move (a search showing the row it found).
TEST_F(ReferenceWindowTest, DetailAndStatusFollowTheCurrentRow)
{
    frmSprav* window = open(WindowState::Dishes);
    ASSERT_TRUE(window);
    window->filterCombo()->setCurrentIndex(window->filterCombo()->findText(s("Супы")));
    ASSERT_EQ(window->mainList()->model()->rowCount(), 3);
    ReferenceList expected(env.session(), WindowState::Dishes);
    expected.filter.key = data.soups;
    ASSERT_TRUE(expected.refresh());
    const auto detailTexts = [](ReferenceRowModel& model) {
        QStringList texts;
        for (int r = 0; r < model.rowCount(); ++r)
            texts << model.row(r).cells.join(QLatin1Char('|'));
        return texts;
    };
    const auto shows = [&](int row) {
        EXPECT_EQ(window->mainList()->currentIndex().row(), row);
        ASSERT_NE(expected.fillDetail(row), ReferenceList::DetailResult::Failed);
        EXPECT_EQ(detailTexts(window->lists().detailModel()), detailTexts(expected.detailModel()));
        EXPECT_TRUE(env.prompt().statuses.last().startsWith(s("Строка: %1. Всего строк: 3.").arg(row + 1)))
            << env.prompt().statuses.last().toStdString();
    };
    ReferenceFindTarget(*window).showRow(3); // rows of a search count from 1
    shows(2);
    QTest::keyClick(window->mainList(), Qt::Key_Up);
    shows(1);
    ReferenceFindTarget(*window).showRow(1);
    shows(0);
}

// A book opens with its count in the status line, an empty one included.
TEST_F(ReferenceWindowTest, EveryBookOpensWithItsRowCount)
{
    for (WindowState code : { WindowState::RecipeCollections, WindowState::SeasonalLosses, WindowState::Receipts }) {
        SCOPED_TRACE(stateNumber(code));
        env.prompt().statuses.clear();
        frmSprav* window = open(code);
        ASSERT_TRUE(window);
        ASSERT_FALSE(env.prompt().statuses.isEmpty());
        const QString count = s("Строка: %1. Всего строк: %2. ")
                                  .arg(window->mainList()->currentIndex().row() + 1)
                                  .arg(window->mainList()->model()->rowCount());
        EXPECT_TRUE(env.prompt().statuses.last().startsWith(count)) << env.prompt().statuses.last().toStdString();
    }
}

// Captions too long for their column end in an ellipsis with the whole caption as the tool tip, and
// the last shown column takes the room left, the other columns keeping their shares.
// Switching between two lists, plain or maximised, the status line counts the one in front.
TEST_F(ReferenceWindowTest, StatusLineCountsTheWindowInFront)
{
    frmSprav* dishes = open(WindowState::Dishes);
    frmSprav* products = open(WindowState::Products);
    ASSERT_TRUE(dishes && products);
    const auto count = [](frmSprav* window) { return window->mainList()->model()->rowCount(); };
    ASSERT_NE(count(dishes), count(products));
    for (const bool maximised : { false, true }) {
        SCOPED_TRACE(maximised);
        if (maximised)
            area->activeSubWindow()->showMaximized();
        for (frmSprav* window : { dishes, products, dishes }) {
            area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(window->parentWidget()));
            QApplication::processEvents();
            EXPECT_TRUE(env.prompt().statuses.last().contains(s("Всего строк: %1. ").arg(count(window))))
                << env.prompt().statuses.last().toStdString();
        }
    }
    // Passing through one window to the next before the first has settled: the late activation of
    // the one passed neither takes the front back nor writes its count.
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(products->parentWidget()));
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(dishes->parentWidget()));
    QApplication::processEvents();
    EXPECT_EQ(area->currentSubWindow()->widget(), dishes);
    EXPECT_TRUE(env.prompt().statuses.last().contains(s("Всего строк: %1. ").arg(count(dishes))))
        << env.prompt().statuses.last().toStdString();
}

TEST_F(ReferenceWindowTest, CaptionsEllipsisAtTheRightAndTheLastColumnTakesTheRest)
{
    frmSprav* window = open(WindowState::Products);
    ASSERT_TRUE(window);
    QHeaderView* header = window->mainList()->header();
    EXPECT_TRUE(header->stretchLastSection());
    const QList<ColumnSpec>& columns = window->lists().layout().main.columns;
    for (int c = 0; c < columns.size(); ++c)
        EXPECT_EQ(header->model()->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString(), columns[c].caption);
    int lastShown = -1;
    int used = 0;
    for (int c = 0; c < header->count(); ++c)
        if (!header->isSectionHidden(c)) {
            lastShown = c;
            used += header->sectionSize(c);
        }
    ASSERT_GE(lastShown, 0);
    EXPECT_GE(used, window->mainList()->viewport()->width());
}

// A journal's period is typed as a document's date is: "01.11.2026" and "5.11.2026" are taken as typed
// and the journal shows the documents between them.
TEST_F(ReferenceWindowTest, AJournalsPeriodIsTakenAsTyped)
{
    ASSERT_TRUE(Sql::execute(*env.session().db(),
        s("INSERT INTO expence_docum (\"№docum\", ddate, status) VALUES ('1', '2026-11-02', 0), "
          "('2', '2026-11-06', 0)")));
    frmSprav* window = open(WindowState::Expenses);
    ASSERT_TRUE(window);
    for (const auto& [field, typed] :
        { std::pair { window->periodStart(), s("01.11.2026") }, std::pair { window->periodEnd(), s("5.11.2026") } }) {
        field->textEdit()->setFocus();
        field->textEdit()->selectAll();
        QTest::keyClicks(field->textEdit(), typed);
        QMetaObject::invokeMethod(field->textEdit(), "editingFinished");
    }
    QApplication::processEvents();
    EXPECT_EQ(window->periodStart()->date(), QDate(2026, 11, 1));
    EXPECT_EQ(window->periodEnd()->textEdit()->text(), s("05.11.2026"));
    EXPECT_EQ(window->mainList()->model()->rowCount(), 1);
}

// A journal first opens as wide as its columns need for their captions, within the screen: at 1600 by 900
// no caption of a journal is cut. A cell its column cuts shows its whole text as a tool tip; one that
// shows whole has none.
TEST_F(ReferenceWindowTest, JournalsOpenWideEnoughAndACutCellShowsWholeAsATip)
{
    const QSize screen = QSize(1600, 900) * 9 / 10;
    for (const WindowState code :
        { WindowState::DayMenus, WindowState::Expenses, WindowState::WriteOffs, WindowState::Orders }) {
        SCOPED_TRACE(stateNumber(code));
        frmSprav* window = open(code);
        ASSERT_TRUE(window);
        auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        ASSERT_TRUE(sub);
        const QSize opening = OpeningSize({}, {}, window->openingWanted(), screen);
        EXPECT_GT(opening.width(), 900) << "wider than the old fixed opening";
        sub->resize(opening + (sub->size() - window->size()));
        QApplication::processEvents();
        // The captions; a cell too long for its share shows whole as its tip (below).
        QStringList cutCaptions;
        for (const QString& line : QString::fromStdString(CutListTexts(*window->mainList())).split(u'\n'))
            if (line.startsWith(s("caption: ")))
                cutCaptions << line;
        EXPECT_EQ(cutCaptions, QStringList());
    }

    const QString longComment = s("Меню на праздничный день с заменой молока на кефир по просьбе родителей");
    for (const QString& comment : { longComment, s("Да") })
        InsertRow(*env.session().db(), s("day_menu"),
            { { s("ddate"), s("2026-03-09") }, { s("id_type_menu"), data.menuType }, { s("comment"), comment },
                { s("status"), 0 }, { s("nom"), 1 } });
    frmSprav* window = open(WindowState::DayMenus);
    ASSERT_TRUE(window);
    window->activate();
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    sub->resize(700, 400);
    QApplication::processEvents();
    QTreeView* list = window->mainList();
    int commentColumn = -1;
    for (int c = 0; c < list->model()->columnCount(); ++c)
        if (list->model()->headerData(c, Qt::Horizontal).toString() == s("Комментарий"))
            commentColumn = c;
    ASSERT_GE(commentColumn, 0);
    int shown = 0;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QModelIndex cell = list->model()->index(row, commentColumn);
        const QString text = cell.data().toString();
        if (text != longComment && text != s("Да"))
            continue;
        ++shown;
        SCOPED_TRACE(text.toStdString());
        const QPoint at = list->visualRect(cell).center();
        QHelpEvent tip(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &tip);
        if (text == longComment) {
            EXPECT_TRUE(QToolTip::isVisible());
            EXPECT_EQ(QToolTip::text(), longComment);
        } else {
            EXPECT_FALSE(QToolTip::isVisible() && QToolTip::text() == text);
        }
        QToolTip::hideText();
    }
    EXPECT_EQ(shown, 2);
}

// A book opened on a row (a recipe line's product) chooses the row's filter entry and selects the row,
// whether it opens afresh or is found open on another entry.
TEST_F(ReferenceWindowTest, ABookOpenedOnARowShowsThatRow)
{
    ListRowOpening row;
    row.RowKey = data.carrot;
    row.FilterKey = data.vegetables;
    const auto shown = [&] {
        QApplication::processEvents();
        auto* sub = qobject_cast<QMdiSubWindow*>(area->currentSubWindow());
        return sub ? qobject_cast<frmSprav*>(sub->widget()) : nullptr;
    };
    OpenListAtRow(env.session(), opener, WindowState::Products, row);
    frmSprav* window = shown();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->filterCombo()->currentData().toLongLong(), data.vegetables);
    EXPECT_EQ(window->mainList()->currentIndex().data(ReferenceRowModel::KeyRole).toLongLong(), data.carrot);

    window->filterCombo()->setCurrentIndex(window->filterCombo()->findData(QVariant::fromValue(data.dairy)));
    ASSERT_EQ(window->filterCombo()->currentData().toLongLong(), data.dairy);
    OpenListAtRow(env.session(), opener, WindowState::Products, row);
    EXPECT_EQ(shown(), window);
    EXPECT_EQ(window->filterCombo()->currentData().toLongLong(), data.vegetables);
    EXPECT_EQ(window->mainList()->currentIndex().data(ReferenceRowModel::KeyRole).toLongLong(), data.carrot);
}

// On the return to a product, while the window is opened again on it, a resize brings its row back as
// the selected one; afterwards a resize leaves the person's row alone.
TEST_F(ReferenceWindowTest, AResizeKeepsTheReturnRowSelectedWhileTheWindowOpensOnIt)
{
    frmSprav* window = open(WindowState::Products);
    ASSERT_TRUE(window);
    window->filterCombo()->setCurrentIndex(window->filterCombo()->findText(s("Овощи")));
    ReferenceRowModel& model = window->lists().mainModel();
    const int carrot = model.rowOfKey(data.carrot);
    ASSERT_GE(carrot, 0);
    const int other = carrot == 0 ? 1 : 0;
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_TRUE(sub);
    const auto moveAwayAndResize = [&] {
        window->mainList()->setCurrentIndex(window->mainList()->model()->index(other, 0));
        sub->resize(sub->width() - 40, sub->height() - 30);
        QApplication::processEvents();
    };

    window->mainList()->setCurrentIndex(window->mainList()->model()->index(other, 0));

    // The status line lets queued work run: once the activation has selected the row, a resize then.
    struct ResizingPrompt : ScriptedPrompt {
        std::function<void()> onStatus;
        void status(const QString& text) override
        {
            ScriptedPrompt::status(text);
            if (onStatus)
                onStatus();
        }
    } prompt;
    Prompt* const scripted = env.session().prompt;
    env.session().prompt = &prompt;
    ListRowOpening returnRow;
    returnRow.RowKey = data.carrot;
    returnRow.FilterKey = window->filterCombo()->currentData().toLongLong();
    bool resized = false;
    prompt.onStatus = [&] {
        if (resized || window->mainList()->currentIndex().row() != carrot)
            return;
        resized = true;
        moveAwayAndResize();
    };
    window->activateOnRow(returnRow);
    env.session().prompt = scripted;
    ASSERT_TRUE(resized);
    EXPECT_EQ(window->mainList()->currentIndex().row(), carrot);

    moveAwayAndResize();
    EXPECT_EQ(window->mainList()->currentIndex().row(), other);
}

TEST_F(ReferenceWindowTest, RecipesWithoutProductsTellAndCloseAfterTheFill)
{
    ASSERT_TRUE(Sql::execute(*env.session().db(), s("DELETE FROM products")));
    env.settings().setValue(Settings::User, s("DG4"), data.soups);
    QPointer<frmSprav> window = open(WindowState::Recipes);
    ASSERT_FALSE(env.prompt().messages.isEmpty());
    EXPECT_EQ(env.prompt().messages.first().text, s("Сначала заполните справочник продуктов."));
    for (int i = 0; i < 5 && window; ++i)
        QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(ReferenceWindowTest, OnlyASignedInAdministratorEditsUsers)
{
    frmSprav* window = open(WindowState::Users);
    ASSERT_TRUE(window);
    const auto enabled = [](frmSprav* w, const char* key) {
        QAction* action = w->toolbar()->findChild<QAction*>(QString::fromUtf8(key));
        return action && action->isEnabled();
    };
    EXPECT_FALSE(enabled(window, "keyAdd"));
    EXPECT_FALSE(enabled(window, "keyDel"));
    bool handled = false;
    frmSprav::setCommandHandler([&handled](frmSprav&, const QString&) { return handled = true; });
    EXPECT_FALSE(window->toolbarCommand(s("keyEdit")));
    EXPECT_FALSE(handled);
    for (QMdiSubWindow* sub : area->subWindowList())
        delete sub;

    env.session().signIn.SignedInUserRole = 0;
    window = open(WindowState::Users);
    ASSERT_TRUE(window);
    EXPECT_TRUE(enabled(window, "keyAdd"));
    EXPECT_TRUE(window->toolbarCommand(s("keyEdit")));
    EXPECT_TRUE(handled);
    frmSprav::setCommandHandler({});
}

TEST_F(ReferenceWindowTest, ToolbarFollowsTheCode)
{
    frmSprav* norms = open(WindowState::Norms);
    ASSERT_TRUE(norms);
    QStringList keys;
    for (QAction* a : norms->toolbar()->actions())
        keys << a->objectName();
    EXPECT_EQ(keys,
        QStringList({ s("keyAdd"), s("keyEdit"), s("keyCopy"), s("keyCopy1"), s("keyDel"), s("keyFi"), s("keySepAll"),
            s("keysAllN"), s("keyDelAll") }));
    EXPECT_EQ(norms->toolbar()->findChild<QAction*>(s("keyCopy1"))->toolTip(), s("Копировать все строки норм"));
    frmSprav* dishes = open(WindowState::Dishes);
    ASSERT_TRUE(dishes);
    QAction* find = dishes->toolbar()->findChild<QAction*>(s("keyFind"));
    ASSERT_TRUE(find);
    EXPECT_FALSE(find->isEnabled());
    QAction* print = dishes->toolbar()->findChild<QAction*>(s("PrintV"));
    ASSERT_TRUE(print && print->menu());
    EXPECT_EQ(print->menu()->actions().size(), 3);
    // Every button shows a picture from the icon theme and names its command in its tool tip, so
    // that long captions push no button out of the bar.
    for (frmSprav* window : { norms, dishes })
        for (QAction* a : window->toolbar()->actions()) {
            if (a->isSeparator() || !a->property("designEnabled").isValid())
                continue;
            EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
            EXPECT_FALSE(a->toolTip().isEmpty()) << a->objectName().toStdString();
        }
}

} // namespace
