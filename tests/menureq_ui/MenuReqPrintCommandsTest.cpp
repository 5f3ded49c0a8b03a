// The print menu of the menu-requirement window offscreen, and the print options dialog.
#include "menureq/ui/MenuReqPrintCommands.h"
#include "menureq/ui/FrmParamMT.h"
#include "menureq/ui/MenuReqWindows.h"
#include "menureq/ui/frmHPos.h"
#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/StoreFixture.h"
#include "support/ui/CaptionCheck.h"
#include "support/ui/MenuReqWindowOpening.h"
#include "support/ui/WidgetLookup.h"
#include "widgets/ui/WindowOpener.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QDate D(2026, 3, 10);

struct MenuReqPrintCommandsTest : ::testing::Test, StoreFixture {
    QMainWindow main;
    QMdiArea* area = new QMdiArea(&main);
    WindowOpener opener { env.session(), area };
    QStringList shown;

    MenuReqPrintCommandsTest()
    {
        main.setCentralWidget(area);
        main.show();
        RegisterMenuReqWindows(env.session(), opener);
        InstallMenuReqPrintCommands([this](const QString& path) {
            shown << path;
            return true;
        });
        env.session().clock = [] { return D; };
        EXPECT_TRUE(Sql::execute(*db, u"UPDATE INF SET VestSkl = 0"_s));
    }
    ~MenuReqPrintCommandsTest() override
    {
        for (QMdiSubWindow* sub : area->subWindowList())
            delete sub;
    }
    frmHPos* open(qint64 menu) { return OpenMenuReqForTest(env.session(), opener, *area, menu); }
    // Acts on the print options dialog once it is shown.
    void onOptions(std::function<void(FrmParamMT&)> act) { onModal<FrmParamMT>(&main, std::move(act)); }
};

TEST_F(MenuReqPrintCommandsTest, TheCookPrintsTheSavedMenuRequirementAfterTheQuestion)
{
    frmHPos* w = open(dayMenu(D, 10, 4));
    ASSERT_TRUE(w);
    for (const char* key : { "keyVse", "keyVedPorc", "keyTreb", "keyVedRasd", "keySvodPorc", "keyPrintPovar",
             "keyPrintPovarBrut", "keyRodM", "keyRodM1" })
        EXPECT_TRUE(w->action(QString::fromUtf8(key))->isEnabled()) << key;
    ASSERT_TRUE(w->changed());

    // Never saved: printing the saved one prints nothing.
    env.prompt().answer(Prompt::Answer::No, u"перед печатью"_s);
    w->action(u"keyPrintPovarBrut"_s)->trigger();
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(env.prompt().messageTexts().last().startsWith(u"Меню-требование не сохранено."_s));

    env.prompt().answer(Prompt::Answer::Yes, u"перед печатью"_s);
    env.prompt().answer(Prompt::Answer::No, u"Утвердить"_s);
    w->action(u"keyPrintPovarBrut"_s)->trigger();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_FALSE(w->changed());
    EXPECT_EQ(QFileInfo(shown.first()).fileName(), u"Меню-требование для повара на 10.03.2026.xlsx"_s);
    const auto book = sheets::readXlsx(shown.first());
    ASSERT_TRUE(book);
    EXPECT_DOUBLE_EQ(book->sheet(0).value(17, 16).toDouble(), 4.5); // gross potato of both types

    // Saved now: the requirement prints without a question, by products in gross quantities.
    w->action(u"keyTreb"_s)->trigger();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(QFileInfo(shown.last()).fileName(), u"Меню-требование на 10.03.2026.xlsx"_s);
    EXPECT_FALSE(env.prompt().pendingAnswers());
}

TEST_F(MenuReqPrintCommandsTest, PrintAllMakesTheFormAndTheDistributionSheet)
{
    frmHPos* w = open(dayMenu(D, 10, 4));
    ASSERT_TRUE(w);
    env.prompt().answer(Prompt::Answer::Yes, u"перед печатью"_s);
    env.prompt().answer(Prompt::Answer::No, u"Утвердить"_s);
    const qsizetype before = env.prompt().messageTexts().size();
    w->action(u"keyVse"_s)->trigger();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(QFileInfo(shown.at(0)).fileName(), u"Меню-требование на 10.03.2026.xlsx"_s);
    EXPECT_EQ(QFileInfo(shown.at(1)).fileName(), u"Раздаточная ведомость на 10.03.2026.xlsx"_s);
    // Two messages: the form's own and the closing one; the distribution sheet says nothing of its own.
    const QStringList told = env.prompt().messageTexts().mid(before);
    ASSERT_EQ(told.size(), 2) << told.join(u'\n').toStdString();
    EXPECT_TRUE(told.first().contains(u"Меню-требование на 10.03.2026.xlsx"_s));
    EXPECT_TRUE(told.last().startsWith(u"Печатные формы документов на выдачу продуктов выполнены и сохранена в  \""_s));

    // The organisation's form "Требование №45-МЗ": the menu layout, the requirement and the distribution sheet.
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE INF SET schab = 3"_s));
    w->action(u"keyVse"_s)->trigger();
    ASSERT_EQ(shown.size(), 5);
    EXPECT_TRUE(QFileInfo(shown.at(2)).fileName().startsWith(u"Меню-раскладка на"_s));
    EXPECT_TRUE(QFileInfo(shown.at(3)).fileName().startsWith(u"Требование на выдачу продуктов на"_s));
}

TEST_F(MenuReqPrintCommandsTest, TheNumberedTemplateFormWhenTheOrganisationChoseIt)
{
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE INF SET schab = 1"_s));
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE products SET plpris = 20"_s));
    const qint64 menu = dayMenu(D, 10, 4);
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE day_menu SET filtr = 1 WHERE id = ?"_s, { menu }));
    frmHPos* w = open(menu);
    ASSERT_TRUE(w);
    env.prompt().answer(Prompt::Answer::Yes, u"перед печатью"_s);
    env.prompt().answer(Prompt::Answer::No, u"Утвердить"_s);
    w->action(u"keyTreb"_s)->trigger();
    ASSERT_EQ(shown.size(), 1);
    const auto book = sheets::readXlsx(shown.last());
    ASSERT_TRUE(book);
    // Two patients' types: dish columns 9 and 10, day outputs 11 and 12, the issue in 13; products from row 23.
    const sheets::Worksheet& s = book->sheet(0);
    EXPECT_EQ(s.value(12, 13), u"Отпуск продуктов питания со склада"_s);
    EXPECT_EQ(s.value(23, 4), u"Картофель"_s);
    EXPECT_DOUBLE_EQ(s.value(24, 13).toDouble(), 4.5); // gross potato: 3 kg for the kids, 1.5 kg for the staff
}

// The organisation's OKUD 0504202 form: its print options first; Cancel prints nothing, OK prints the form.
TEST_F(MenuReqPrintCommandsTest, TheOkudFormAsksForItsOptionsFirst)
{
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE INF SET schab = 2"_s));
    frmHPos* w = open(dayMenu(D, 10, 4));
    ASSERT_TRUE(w);
    env.prompt().answer(Prompt::Answer::Yes, u"перед печатью"_s);
    env.prompt().answer(Prompt::Answer::No, u"Утвердить"_s);
    onOptions([](FrmParamMT& options) {
        // Every caption of the options is shown whole ("Дублировать шапку таблицы на каждой странице").
        for (const QCheckBox* box : options.findChildren<QCheckBox*>()) {
            EXPECT_GE(box->width(), box->sizeHint().width()) << box->text().toStdString();
            EXPECT_LE(box->parentWidget()->mapTo(&options, box->geometry().topRight()).x(), options.width());
        }
        options.reject();
    });
    w->action(u"keyTreb"_s)->trigger();
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_FALSE(w->changed());

    onOptions([](FrmParamMT& options) {
        options.box(0)->setChecked(false);
        options.accept();
    });
    w->action(u"keyTreb"_s)->trigger();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(QFileInfo(shown.first()).fileName(), u"Меню-требование (ОКУД 0504202) на 10.03.2026.xlsx"_s);
    EXPECT_EQ(env.settings().text(Settings::User, u"Dub"_s), u"0"_s);
    const auto book = sheets::readXlsx(shown.first());
    ASSERT_TRUE(book);
    // Gross potato for the kids' breakfast: 300 g a portion, 3 kg in all.
    EXPECT_DOUBLE_EQ(book->sheet(0).value(20, 8).toDouble(), 300);
    EXPECT_DOUBLE_EQ(book->sheet(0).value(21, 8).toDouble(), 3);

    // Print all gives the same form in net quantities, then the distribution sheet.
    onOptions([](FrmParamMT& options) { options.accept(); });
    w->action(u"keyVse"_s)->trigger();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(QFileInfo(shown.at(1)).fileName(), u"Меню-требование (ОКУД 0504202) на 10.03.2026 (1).xlsx"_s);
    EXPECT_DOUBLE_EQ(sheets::readXlsx(shown.at(1))->sheet(0).value(21, 8).toDouble(), 2.4);
    EXPECT_FALSE(env.prompt().pendingAnswers());

    // Print all with the form's options cancelled makes the distribution sheet alone and does not call
    // the documents done.
    onOptions([](FrmParamMT& options) { options.reject(); });
    const qsizetype before = env.prompt().messageTexts().size();
    w->action(u"keyVse"_s)->trigger();
    ASSERT_EQ(shown.size(), 4);
    EXPECT_TRUE(QFileInfo(shown.at(3)).fileName().startsWith(u"Раздаточная ведомость"_s));
    for (const QString& told : env.prompt().messageTexts().mid(before))
        EXPECT_FALSE(told.startsWith(u"Печатные формы документов на выдачу продуктов выполнены"_s))
            << told.toStdString();
}

// Both layouts of the options show every caption whole, the sizes' wrapped labels included.
TEST_F(MenuReqPrintCommandsTest, TheOptionsDialogCutsNoCaption)
{
    for (const int schab : { 1, 2 }) {
        ASSERT_TRUE(Sql::execute(*db, u"UPDATE INF SET schab = ?"_s, { schab }));
        FrmParamMT options(env.session());
        options.show();
        EXPECT_EQ(CutCaptions(options), "") << schab;
    }
}

TEST_F(MenuReqPrintCommandsTest, TheOptionsDialogStoresWhatItShows)
{
    Settings& settings = env.settings();
    settings.setValue(Settings::User, u"GroupMT"_s, u"1"_s);
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE INF SET schab = 2"_s));
    FrmParamMT compact(env.session());
    EXPECT_TRUE(compact.box(0)->isChecked());
    EXPECT_FALSE(compact.box(2)->isVisibleTo(&compact));
    compact.step(0, false);
    compact.step(2, true);
    EXPECT_EQ(compact.sizeBox(0)->text(), QLocale().toString(7.5));
    compact.box(0)->setChecked(false);
    compact.accept();
    EXPECT_EQ(settings.text(Settings::User, u"Dub"_s), u"0"_s);
    EXPECT_EQ(settings.text(Settings::User, u"GroupMT"_s), u"1"_s); // not shown, not written
    EXPECT_EQ(settings.text(Settings::User, u"Schrif2"_s), QLocale().toString(8.5));

    ASSERT_TRUE(Sql::execute(*db, u"UPDATE INF SET schab = 0"_s));
    FrmParamMT full(env.session());
    EXPECT_TRUE(full.box(2)->isChecked());
    full.box(1)->setChecked(true); // product names in the head
    EXPECT_FALSE(full.box(0)->isEnabled());
    EXPECT_TRUE(full.box(3)->isChecked());
    full.box(1)->setChecked(false);
    EXPECT_TRUE(full.box(0)->isEnabled());
    full.reject();
    EXPECT_EQ(settings.text(Settings::User, u"ProdMT"_s), QString());
}

} // namespace
