// The plan-menu window's analysis button and its menu on the standard data: each opens a new analysis
// window of its kind for the menu type chosen in the window, without asking for one, and the window's
// own refusals come before any analysis starts.
#include "analysis/ui/frmRashod.h"
#include "planmenu/ui/frmPM.h"
#include "runstate/Settings.h"
#include "sql/Database.h"
#include "sql/ListCodes.h"
#include "sql/Sql.h"
#include "support/ActionLogLines.h"
#include "support/StandardDatabase.h"
#include "support/TestEnvironment.h"
#include "widgets/ui/WindowOpener.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class PlanMenuLaunchersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = &OpenStandardDatabase(env);
        menu = id(u"SELECT id FROM type_menu WHERE tname = 'ОВД'"_s);
        ASSERT_GT(menu, 0);
        exec(u"UPDATE INF SET norms = -1"_s);
        // Listed before the analysed one: the keys take the chosen menu type, not the first.
        exec(u"INSERT INTO type_menu (tname, status) VALUES ('Аа', 2)"_s);
        // The window opens on the remembered menu type.
        const ListResult types = ListItems(db, ListCode::ListMenuTypes, ListFilters());
        for (qsizetype i = 0; i < types.items.size(); ++i) {
            if (types.items.at(i).data == menu)
                env.settings().setValue(Settings::User, u"DG6"_s, QString::number(i));
        }
        RegisterPlanMenuWindow(opener);
        RegisterAnalysisWindow(opener);
        area.resize(1200, 800);
        area.show();
        env.session().CurrentWindowState = WindowState::PlanMenu;
        auto* sub = qobject_cast<QMdiSubWindow*>(opener.OpenTableWindow());
        QApplication::processEvents();
        window = sub ? qobject_cast<frmPM*>(sub->widget()) : nullptr;
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->menuType(), menu);
        ASSERT_GT(window->menuTypeCombo()->currentIndex(), 0);
    }
    qint64 id(const QString& sql, const QVariantList& params = {})
    {
        auto q = Sql::select(*db, sql, params);
        return q && q->next() ? q->value(0).toLongLong() : 0;
    }
    void exec(const QString& sql) { ASSERT_TRUE(Sql::execute(*db, sql)) << sql.toStdString(); }
    // Runs the button (keyAn) or an item of its menu.
    void run(const QString& key)
    {
        if (key == u"keyAn"_s)
            static_cast<void>(window->toolbarCommand(key)); // a known key: always handled
        else
            window->action(key)->trigger();
        QApplication::processEvents();
    }
    QList<frmRashod*> analyses() const
    {
        QList<frmRashod*> found;
        for (QMdiSubWindow* sub : area.subWindowList()) {
            if (auto* w = qobject_cast<frmRashod*>(sub->widget()))
                found.append(w);
        }
        return found;
    }

    TestEnvironment env;
    Database* db = nullptr;
    QMdiArea area;
    WindowOpener opener { env.session(), &area };
    frmPM* window = nullptr;
    qint64 menu = 0;
};

TEST_F(PlanMenuLaunchersTest, EachKeyOpensItsAnalysisOfTheChosenMenuType)
{
    struct Case {
        const char16_t* key;
        WindowState code;
    } cases[] = {
        { u"keyAn", WindowState::NutrientAnalysis },
        { u"keyAnn", WindowState::NutrientAnalysis },
        { u"keyAnPr", WindowState::DistributionAnalysis },
        { u"keyAnPrPov", WindowState::RepeatsAnalysis },
        { u"keyAnProd", WindowState::ProductsAnalysis },
    };
    for (const Case& c : cases) {
        const QString key = QString::fromUtf16(c.key);
        EXPECT_TRUE(window->action(key)->isEnabled()) << key.toStdString();
        env.prompt().statuses.clear();
        const qsizetype before = analyses().size();
        // The window's own menu type: no choice is asked (an unexpected one fails the test).
        run(key);
        const QList<frmRashod*> after = analyses();
        ASSERT_EQ(after.size(), before + 1)
            << key.toStdString() << env.prompt().messageTexts().join(u'\n').toStdString();
        EXPECT_EQ(after.last()->windowState(), c.code) << key.toStdString();
        EXPECT_EQ(after.last()->menuType(), menu) << key.toStdString();
        EXPECT_TRUE(env.prompt().statuses.contains(u"Идет анализ плана-меню..."_s)) << key.toStdString();
    }
    EXPECT_TRUE(env.prompt().messages.isEmpty()) << env.prompt().messageTexts().join(u'\n').toStdString();
    EXPECT_TRUE(env.prompt().choices.empty());
    // Only a choice in the dialog is remembered for the next one.
    EXPECT_TRUE(env.settings().text(Settings::User, u"an"_s).isEmpty());
    const QStringList log = ActionLogLines(env.session());
    EXPECT_EQ(log.count(u"Окончание анализа ПМ"_s), 3);
    // The button logs its key, a menu item its text.
    EXPECT_EQ(log.filter(u"Кнопка тулбара keyAn ("_s).size(), 1);
    EXPECT_EQ(log.filter(u"Кнопка тулбара Анализ продуктов в разрезе блюд плана-меню ("_s).size(), 1);
}

TEST_F(PlanMenuLaunchersTest, TheWindowsRefusalsComeFirst)
{
    const QString normsOff = u"Выполнить анализ плана-меню на соответствие нормам питания невозможно, так как "
                             "отключен параметр \"Использовать справочник \"Нормы питания\" в настройках программы."_s;
    const QString byMealsOnly
        = u"Анализ распределения пищевых веществ и энергии можно выполнить только для плана-меню по приемам пищи!"_s;
    struct Case {
        const char* setup;
        const char16_t* key;
        QString message;
        Prompt::Icon icon;
    } cases[] = {
        { "UPDATE INF SET norms = 0", u"keyAn", normsOff, Prompt::Icon::Warning },
        { "UPDATE INF SET norms = 0", u"keyAnn", normsOff, Prompt::Icon::Warning },
        // A plan-menu by dish categories, and one whose status is neither kind.
        { "UPDATE type_menu SET status = 1 WHERE tname = 'ОВД'", u"keyAnPr", byMealsOnly, Prompt::Icon::Information },
        { "UPDATE type_menu SET status = 0 WHERE tname = 'ОВД'", u"keyAnPr", byMealsOnly, Prompt::Icon::Information },
    };
    for (const Case& c : cases) {
        exec(QString::fromUtf8(c.setup));
        env.prompt().messages.clear();
        env.prompt().statuses.clear();
        const QString key = QString::fromUtf16(c.key);
        run(key);
        EXPECT_TRUE(analyses().isEmpty()) << key.toStdString();
        ASSERT_EQ(env.prompt().messages.size(), 1) << key.toStdString();
        EXPECT_EQ(env.prompt().messages.first().text, c.message);
        EXPECT_EQ(env.prompt().messages.first().icon, c.icon);
        EXPECT_FALSE(env.prompt().statuses.contains(u"Идет анализ плана-меню..."_s)) << key.toStdString();
    }
    // Refused before it started: no analysis was logged.
    EXPECT_TRUE(ActionLogLines(env.session()).filter(u"анализа ПМ"_s).isEmpty());
    // The other analyses need neither the norms switch nor a plan-menu by meals.
    run(u"keyAnPrPov"_s);
    EXPECT_EQ(analyses().size(), 1);
}

TEST_F(PlanMenuLaunchersTest, TheKeysWaitForTheAnalysisWindow)
{
    QMdiArea otherArea;
    WindowOpener withoutAnalyses { env.session(), &otherArea };
    RegisterPlanMenuWindow(withoutAnalyses);
    frmPM other(env.session(), &withoutAnalyses);
    other.Form_Activate();
    ASSERT_EQ(other.menuType(), menu);
    for (const char* key : { "keyAn", "keyAnn", "keyAnPr", "keyAnPrPov", "keyAnProd" }) {
        EXPECT_FALSE(other.action(QString::fromLatin1(key))->isEnabled()) << key;
        EXPECT_TRUE(window->action(QString::fromLatin1(key))->isEnabled()) << key;
    }
}

} // namespace
