// Every box of a window a person types a number into, each given the same texts as it is left or
// confirmed: a sign, group spaces (a no-break one too), a decimal comma, a letter and an exponent mean
// the same wherever they are typed, since every window reads them through the one reader of typed
// numbers. The sources are read for every box and input dialog a window makes, so that a new one
// cannot escape the table.
#include "autoorder/ui/frmAvtPrich.h"
#include "cards/ui/FrmSprav2.h"
#include "documents/ui/FrmDayMenu.h"
#include "exchange/ui/ImpCar.h"
#include "mainwindow/ProgramParameters.h"
#include "mainwindow/ui/frmParameters.h"
#include "menureq/ui/Form1.h"
#include "money/NumberInput.h"
#include "openings/CardEditorOpening.h"
#include "openings/DocumentOpening.h"
#include "planmenu/DishPicker.h"
#include "planmenu/ui/frmSD1Map.h"
#include "recordcard/ui/frmSD1.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/StoreFixture.h"
#include "support/TestEnvironment.h"
#include "support/ui/WidgetLookup.h"

#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QRegularExpression>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// What a window made of a text: the number it goes on with, or nullopt when it refuses the text.
using Reading = std::optional<double>;
constexpr Reading Refused = std::nullopt;

const QString Typed[] = { u"-5"_s, u"1\u00A0000"_s, u"1\u00A0000,5"_s, u"abc"_s, u"1e3"_s };
constexpr std::size_t TypedCount = std::size(Typed);

struct Box {
    const char* name;
    // The window's source, for the check that the table misses none.
    const char* file;
    std::function<Reading(const QString&)> type;
    Reading expected[TypedCount];
};

// The focus leaves `box` as a person's Tab would.
void leave(QWidget* box)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
}

bool warned(TestEnvironment& env)
{
    for (const auto& shown : env.prompt().messages)
        if (shown.icon == Prompt::Icon::Warning)
            return true;
    return false;
}

Reading recordCardQuantity(const QString& text)
{
    TestEnvironment env;
    Database& db = env.createDatabase();
    for (const char* sql : { "DELETE FROM valuta", "DELETE FROM inf", "DELETE FROM ed_izmer",
             "INSERT INTO valuta (namev, shnamev, status) VALUES ('Рубль', 'руб.', -1)",
             "INSERT INTO inf (idlu, NDS, NDS_PR) VALUES (1, 0, 0)",
             "INSERT INTO ed_izmer (id, ename, koef) VALUES (1, 'кг', 1000)" })
        EXPECT_TRUE(Sql::execute(db, QString::fromUtf8(sql)));
    CardRequest r;
    r.CurrentWindowState = WindowState::Receipts;
    frmSD1 card(env.session(), r);
    EXPECT_EQ(card.loadStatus(), CardLoadStatus::Loaded);
    auto* quantity = qobject_cast<QLineEdit*>(card.FieldControl(2));
    if (!quantity)
        return Refused;
    quantity->setText(text);
    Q_EMIT quantity->textEdited(text);
    leave(quantity);
    return warned(env) ? Refused : NumberInput::typedNumber(quantity->text());
}

Reading techCardGrams(const QString& text)
{
    TestEnvironment env;
    env.createDatabase();
    CardEditorOpening opening;
    FrmSprav2 card(env.session(), opening);
    QLineEdit* grams = card.gramsBox();
    grams->setText(text);
    Q_EMIT grams->textEdited(text);
    leave(grams);
    return env.prompt().messages.isEmpty() ? NumberInput::typedNumber(grams->text()) : Refused;
}

Reading pickerOutput(const QString& text)
{
    TestEnvironment env;
    env.createDatabase();
    DishPickerRequest request;
    request.PlanCellEaterType = 1;
    frmSD1Map picker(env.session(), request, nullptr);
    auto* output = child<QLineEdit>(picker, u"Text1"_s);
    output->setText(text);
    leave(output);
    if (!env.prompt().messages.isEmpty())
        return Refused;
    const auto grams = TypedOutput(output->text());
    return grams ? Reading(static_cast<double>(*grams)) : Refused;
}

Reading dayMenuEaters(const QString& text)
{
    StoreFixture store;
    EXPECT_TRUE(
        Sql::execute(*store.db, u"INSERT INTO days (dname, id_type_menu) VALUES ('День 1', ?)"_s, { store.menuType }));
    DocumentOpening opening;
    FrmDayMenu dialog(store.env.session(), opening);
    dialog.grouping()->setCurrentIndex(dialog.grouping()->findData(2));
    QLineEdit* box = dialog.countBox(0, store.kids);
    if (!box)
        return Refused;
    box->setText(text);
    dialog.OkClick();
    if (!opening.DialogResult)
        return Refused;
    for (const auto& choice : opening.ChosenDayMenus)
        if (choice.EaterTypeId == store.kids)
            return static_cast<double>(choice.EaterCount);
    return Refused;
}

Reading autoOrderEaters(const QString& text)
{
    TestEnvironment env;
    FrmA dialog(env.session(), u"Д"_s, 4);
    auto* box = child<QLineEdit>(dialog, u"Text1"_s);
    box->setText(text);
    QTest::keyClick(box, Qt::Key_Return, Qt::ControlModifier);
    return dialog.result() == QDialog::Accepted ? Reading(static_cast<double>(dialog.count())) : Refused;
}

Reading importOutput(const QString& text)
{
    TestEnvironment env;
    CardImportProposal s;
    s.cardName = u"Суп"_s;
    s.cardNumber = u"12"_s;
    s.collections = { { u"Сборник"_s, 1 } };
    s.categories = { { u"Первые блюда"_s, 4 } };
    s.culinaries = { { u"Варка"_s, 2 } };
    s.collection = s.category = s.culinary = 0;
    s.xmlOutputs = { { u"Взрослые"_s, 250, 0, 0 } };
    s.tabs = { { 10, u"Взрослые"_s, 0 } };
    CardImportState state;
    ImpCar dialog(s, state, env.prompt(), env.session().log());
    child<QLineEdit>(dialog, u"Text1_0"_s)->setText(text);
    click(dialog, "Ok");
    if (dialog.result() != QDialog::Accepted || state.ImportOutputs.isEmpty())
        return Refused;
    return state.ImportOutputs.first().output1;
}

Reading replacementTotal(const QString& text)
{
    TestEnvironment env;
    env.createDatabase();
    Form1 dialog(env.session(), ReplacedLine {}, MenuReqCellInfo {}, false);
    QLineEdit* total = dialog.box(u"Text3"_s);
    total->setText(text);
    dialog.leaveBox(total);
    return env.prompt().messages.isEmpty() ? NumberInput::regionalNumber(total->text()) : Refused;
}

// The parameters dialog confirmed with one box typed; what the organisation's row or the settings hold.
Reading parameters(const char* box, const QString& text, const std::function<Reading(TestEnvironment&)>& stored)
{
    TestEnvironment env;
    Database& db = env.createDatabase();
    env.session().databaseLife.NewDatabaseCreated = true;
    EXPECT_TRUE(Sql::execute(db, u"UPDATE INF SET NDS = -1, NDS_PR = 20"_s));
    frmParameters dialog(env.session());
    child<QLineEdit>(dialog, QString::fromLatin1(box))->setText(text);
    dialog.accept();
    return dialog.result() == QDialog::Accepted ? stored(env) : Refused;
}

Reading inf(TestEnvironment& env, const QString& column)
{
    return LookupValue(env.session().db(), u"SELECT \"%1\" AS v FROM INF"_s.arg(column), u"v"_s).value().toDouble();
}

// Every box a person types a number into, with what it makes of each typed text.
const std::vector<Box>& Boxes()
{
    static const std::vector<Box> boxes {
        // A negative amount is told and kept when the box is left; the save refuses it (its own test).
        { "record card: receipt line's quantity", "recordcard/ui/frmSD1.cpp", recordCardQuantity,
            { -5, 1000, 1000.5, Refused, Refused } },
        { "technological card: grams", "cards/ui/FrmSprav2.cpp", techCardGrams,
            { Refused, 1000, Refused, Refused, Refused } },
        { "plan-menu dish picker: output", "planmenu/ui/frmSD1Map.cpp", pickerOutput,
            { Refused, 1000, 1000, Refused, Refused } },
        { "day-menu creation: eaters", "documents/ui/FrmDayMenu.cpp", dayMenuEaters,
            { Refused, 1000, Refused, Refused, Refused } },
        { "automatic order: eaters", "autoorder/ui/frmAvtPrich.cpp", autoOrderEaters,
            { Refused, 1000, Refused, Refused, Refused } },
        { "menu-requirement replacement: substitute's total", "menureq/ui/Form1.cpp", replacementTotal,
            { -5, 1000, 1000.5, Refused, Refused } },
        // The output is the number its text begins with: a negative one passes the import's check, as the
        // file's own outputs may, and an exponent continues it.
        { "card import: output", "exchange/ui/ImpCar.cpp", importOutput, { -5, 1000, 1000.5, Refused, 1000 } },
        { "program parameters: VAT", "mainwindow/ui/frmParameters.cpp",
            [](const QString& t) {
                return parameters("Text1", t, [](TestEnvironment& e) { return inf(e, u"NDS_PR"_s); });
            },
            { Refused, 1000, 1000.5, Refused, Refused } },
        { "program parameters: timeout", "mainwindow/ui/frmParameters.cpp",
            [](const QString& t) {
                return parameters("Text3", t, [](TestEnvironment& e) { return inf(e, u"TaimOut"_s); });
            },
            { Refused, 1000, Refused, Refused, Refused } },
        { "program parameters: rounding", "mainwindow/ui/frmParameters.cpp",
            [](const QString& t) {
                return parameters(
                    "Text6", t, [](TestEnvironment& e) { return Reading(e.session().startup.RoundingDigits); });
            },
            { Refused, Refused, Refused, Refused, Refused } },
    };
    return boxes;
}

TEST(TypedNumbersWindows, EveryNumberBoxReadsATypedNumberTheSameWay)
{
    for (const Box& b : Boxes())
        for (std::size_t i = 0; i < TypedCount; ++i)
            EXPECT_EQ(b.type(Typed[i]), b.expected[i]) << b.name << ", typed \"" << Typed[i].toStdString() << '"';
}

// Every window source that makes a box, a spinner or an input dialog, and what its boxes take. A
// window whose numbers are in the table above names its file there; the others say why they need none.
const QMap<QString, const char*>& NoNumberTyped()
{
    static const QMap<QString, const char*> files {
        { u"analysis/ui/FrmParAnaliz.cpp"_s, "its count changes by the spinner's arrows only" },
        { u"autoorder/ui/frmAvtPrich.cpp"_s,
            "the days change by the spinner's arrows only; the eaters are in the table" },
        { u"cards/ui/CardPanels.cpp"_s,
            "the card fields and composition boxes go to the card editors' checks, whose every number the "
            "core's table reads" },
        { u"cards/ui/frmEditTech.cpp"_s, "the technology text" },
        { u"documents/ui/frmPFSch.cpp"_s,
            "header texts, dates and the comment; its one number, a norm, is saved by the header's save, "
            "which the core's table reads" },
        { u"exchange/ui/ImpCar.cpp"_s, "the card's name and numbers are texts; the outputs are in the table" },
        { u"mainwindow/ui/PasswordDialog.cpp"_s, "a password" },
        { u"mainwindow/ui/frmTPmail.cpp"_s, "the letter's texts and attached files" },
        { u"menureq/ui/FrmParamMT.cpp"_s, "font sizes stepped by their arrows, the boxes read-only" },
        { u"menureq/ui/frmHPos.cpp"_s, "the total cost, shown only" },
        { u"widgets/ui/ComboTypeAhead.cpp"_s, "the typed beginning of a list item" },
        { u"widgets/ui/DateField.cpp"_s, "a date" },
        { u"widgets/ui/QtPrompt.cpp"_s,
            "the input box of the core, whose every question for a number the core's table reads" },
        { u"widgets/ui/frmInput.cpp"_s, "a year handed back as typed and stepped by a spinner kept within 1900-2100" },
    };
    return files;
}

TEST(TypedNumbersWindows, EveryWindowThatTakesTypingIsInTheTable)
{
    QSet<QString> tabled;
    for (const Box& b : Boxes())
        tabled.insert(QString::fromLatin1(b.file));
    for (auto it = NoNumberTyped().cbegin(); it != NoNumberTyped().cend(); ++it)
        tabled.insert(it.key());
    static const QRegularExpression typing(
        u"new Q(LineEdit|SpinBox|DoubleSpinBox|TextEdit|PlainTextEdit)\\b|QInputDialog|setEditable\\(true\\)"_s);
    const QDir root(QStringLiteral(EDOKRON_SOURCE_ROOT "/src"));
    QSet<QString> typed;
    QDirIterator it(root.path(), { u"*.cpp"_s }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        if (QString::fromUtf8(file.readAll()).contains(typing))
            typed.insert(root.relativeFilePath(path));
    }
    for (const QString& file : typed)
        EXPECT_TRUE(tabled.contains(file)) << file.toStdString() << " takes typing but is in no table";
    for (const QString& file : tabled)
        EXPECT_TRUE(typed.contains(file)) << file.toStdString() << " is tabled but takes no typing";
}

} // namespace
