// The day-menu journal's command that shows a day menu's product needs beside the stock, and that
// window's OK: the stock list or the receipts offered first while a needed product has no stock,
// otherwise a draft expense shown in the document editor.
#include "analysis/ui/frmRashod.h"
#include "documents/ui/DocumentWindows.h"
#include "documents/ui/frmPFSch.h"
#include "reference/ui/ReferenceCommands.h"
#include "reference/ui/frmSprav.h"
#include "runstate/Session.h"
#include "sql/Sql.h"
#include "support/ScriptedPrompt.h"
#include "support/StoreFixture.h"
#include "support/ui/WidgetLookup.h"
#include "widgets/ui/WindowOpener.h"

#include <QAction>
#include <QApplication>
#include <QLocale>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class DayMenuProductsCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        main.setCentralWidget(area);
        main.resize(1200, 800);
        main.show();
        f.env.session().clock = [] { return QDate(2026, 12, 10); };
        RegisterReferenceWindow(opener);
        InstallReferenceCommands(&opener);
        RegisterDocumentWindows(opener);
        // The analysis window's module brings the command; until it is registered there is none.
        InstallRowEditor(RowEditor::DayMenuProducts, {});
        menu = f.dayMenu(QDate(2026, 12, 10), 10, 4);
        // Potato in stock, milk short, eggs none at all.
        f.lot(f.potato, 5, {}, 0, 10, QDate(2026, 12, 1));
        f.lot(f.milk, 0.5, {}, 0, 10, QDate(2026, 12, 1));
    }
    void TearDown() override
    {
        frmSprav::setCommandHandler({});
        frmSprav::setListEventHandler({});
        InstallRowEditor(RowEditor::DayMenuProducts, {});
        for (QMdiSubWindow* sub : area->subWindowList())
            delete sub;
    }

    frmSprav* openJournal()
    {
        f.env.session().CurrentWindowState = WindowState::DayMenus;
        auto* sub = qobject_cast<QMdiSubWindow*>(opener.OpenTableWindow());
        QApplication::processEvents();
        return sub ? qobject_cast<frmSprav*>(sub->widget()) : nullptr;
    }
    static bool selectRow(QTreeView* list, qint64 key)
    {
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            list->setCurrentIndex(index);
            if (SelectedRowKey(list) == key)
                return true;
        }
        return false;
    }
    // When a modal window of type T is up, hands it to `act` (once).
    template <typename T> void onModal(std::function<void(T&)> act) { ::onModal<T>(&main, std::move(act)); }
    int expenseDocuments() { return f.value(u"SELECT count(*) FROM expence_docum"_s).toInt(); }

    StoreFixture f;
    QMainWindow main;
    QMdiArea* area = new QMdiArea(&main);
    WindowOpener opener { f.env.session(), area };
    qint64 menu = 0;
};

TEST_F(DayMenuProductsCommandTest, TheCommandActsOnlyOnceTheAnalysisWindowIsThere)
{
    frmSprav* journal = openJournal();
    ASSERT_TRUE(journal);
    const QAction* button = journal->toolbar()->findChild<QAction*>(u"keyRashod"_s);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), u"Расход продуктов питания"_s);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(journal->toolbarCommand(u"keyRashod"_s));

    RegisterAnalysisWindow(opener);
    journal->updateCommandStates();
    EXPECT_TRUE(button->isEnabled());
    // Nothing chosen: said, and no window opens.
    journal->mainList()->clearSelection();
    journal->mainList()->setCurrentIndex({});
    EXPECT_TRUE(journal->toolbarCommand(u"keyRashod"_s));
    EXPECT_EQ(f.env.prompt().messageTexts().last(),
        u"Нет документов для выполнения данной функции. Сначала выберите документ."_s);
}

// The chosen day menu's needs open in their own modal window; with eggs out of stock its OK offers the
// stock list ("Да") or the receipts ("Нет") instead of issuing, or goes back to the window ("Отмена").
TEST_F(DayMenuProductsCommandTest, AShortageOffersTheStockListOrTheReceiptsBeforeIssuing)
{
    RegisterAnalysisWindow(opener);
    struct Case {
        Prompt::Answer answer;
        std::optional<WindowState> opened;
    } cases[] = {
        { Prompt::Answer::Yes, WindowState::StockLots },
        { Prompt::Answer::No, WindowState::Receipts },
        { Prompt::Answer::Cancel, std::nullopt },
    };
    frmSprav* journal = openJournal();
    ASSERT_TRUE(journal);
    for (const Case& c : cases) {
        ASSERT_TRUE(selectRow(journal->mainList(), menu));
        std::optional<WindowState> opened;
        bool stayed = false;
        int rows = 0;
        QString caption;
        onModal<frmRashod>([&](frmRashod& window) {
            caption = window.windowTitle();
            rows = window.mainList()->model()->rowCount();
            EXPECT_EQ(window.dayMenu(), menu);
            EXPECT_EQ(window.date(), QDate(2026, 12, 10));
            f.env.prompt().answer(c.answer, u"На складе нет наименований продуктов!"_s);
            if (c.opened) {
                onModal<frmSprav>([&](frmSprav& list) {
                    opened = list.windowState();
                    list.window()->close();
                });
            }
            QPointer<frmRashod> guard(&window);
            window.Ok_Click();
            stayed = guard && guard->isVisible();
            if (guard)
                guard->close();
        });
        ASSERT_TRUE(journal->toolbarCommand(u"keyRashod"_s));
        EXPECT_EQ(caption, u"Расход продуктов питания"_s);
        EXPECT_EQ(rows, 6);
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(stayed, !c.opened.has_value());
        EXPECT_EQ(expenseDocuments(), 0) << "nothing is issued while a product has no stock";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(f.env.session().CurrentWindowState, WindowState::DayMenus);
    }
    // Once the analysis has closed, the stock list asked for elsewhere opens beside the others again.
    QTimer::singleShot(0, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    f.env.session().CurrentWindowState = WindowState::StockLots;
    EXPECT_NE(opener.OpenTableWindow(), nullptr) << "opened modally";
}

// With every needed product in stock, OK issues the needs into a new draft expense and shows it.
TEST_F(DayMenuProductsCommandTest, WithStockTheNeedsAreIssuedAndTheDraftShown)
{
    RegisterAnalysisWindow(opener);
    f.lot(f.egg, 20, {}, 0, 10, QDate(2026, 12, 1));
    frmSprav* journal = openJournal();
    ASSERT_TRUE(journal);
    ASSERT_TRUE(selectRow(journal->mainList(), menu));
    qint64 shown = -1;
    onModal<frmRashod>([&](frmRashod& window) {
        onModal<frmPFSch>([&](frmPFSch& document) {
            shown = document.documentId();
            document.close();
        });
        QPointer<frmRashod> guard(&window);
        window.Ok_Click();
        if (guard && guard->isVisible()) {
            ADD_FAILURE() << "the window stays open after issuing";
            guard->close();
        }
    });
    ASSERT_TRUE(journal->toolbarCommand(u"keyRashod"_s));
    ASSERT_EQ(expenseDocuments(), 1);
    const qint64 document = f.value(u"SELECT id FROM expence_docum"_s).toLongLong();
    EXPECT_EQ(shown, document);
    EXPECT_EQ(f.value(u"SELECT status FROM expence_docum"_s).toInt(), 0) << "a draft until executed";
    EXPECT_EQ(f.value(u"SELECT count(DISTINCT s.id_product) FROM expense e JOIN storage s ON s.id = e.id_storage "
                      "WHERE e.id_expence_docum = ?"_s,
                   { document })
                  .toInt(),
        3);
}

} // namespace
