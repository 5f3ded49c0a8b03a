// Every box of a window a person types a number into, each given the same texts as it is left or
// confirmed: a sign, group spaces (a no-break one too), a decimal comma, a letter and an exponent mean
// the same wherever they are typed, since every window reads them through the one reader of typed
// numbers. The sources are read for every place a window makes one, box by box, so that a new one cannot
// escape the table.
#include "autoorder/ui/frmAvtPrich.h"
#include "cards/ui/FrmSprav2.h"
#include "common/TypedNumbers.h"
#include "documents/ui/FrmDayMenu.h"
#include "exchange/ui/ImpCar.h"
#include "mainwindow/ProgramParameters.h"
#include "mainwindow/ui/frmParameters.h"
#include "menureq/ui/Form1.h"
#include "openings/CardEditorOpening.h"
#include "openings/DocumentOpening.h"
#include "planmenu/DishPicker.h"
#include "planmenu/ui/frmSD1Map.h"
#include "recordcard/ui/frmSD1.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "statements/ui/ComparisonDialog.h"
#include "support/StoreFixture.h"
#include "support/TestEnvironment.h"
#include "support/ui/WidgetLookup.h"

#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QRegularExpression>
#include <QTableWidget>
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
    return warned(env) ? Refused : TypedNumbers::typedNumber(quantity->text());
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
    return env.prompt().messages.isEmpty() ? TypedNumbers::typedNumber(grams->text()) : Refused;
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

Reading countedQuantity(const QString& text)
{
    TestEnvironment env;
    env.createDatabase();
    InventoryRow row;
    row.name = u"Морковь"_s;
    row.unit = u"кг"_s;
    row.quantity = 2;
    row.price = 40;
    row.sum = 80;
    ComparisonDialog dialog(env.session(), { row }, u"Сличительная ведомость"_s);
    dialog.grid()->item(0, 5)->setText(text);
    static_cast<QDialog&>(dialog).accept();
    if (dialog.result() != QDialog::Accepted || dialog.counts().size() != 1)
        return Refused;
    return dialog.counts().front();
}

Reading replacementTotal(const QString& text)
{
    TestEnvironment env;
    env.createDatabase();
    Form1 dialog(env.session(), ReplacedLine {}, MenuReqCellInfo {}, false);
    QLineEdit* total = dialog.box(u"Text3"_s);
    total->setText(text);
    dialog.leaveBox(total);
    return env.prompt().messages.isEmpty() ? TypedNumbers::regionalNumber(total->text()) : Refused;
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
        // An output is whole grams.
        { "card import: output", "exchange/ui/ImpCar.cpp", importOutput, { Refused, 1000, Refused, Refused, Refused } },
        { "comparison statement: actual quantity", "statements/ui/ComparisonDialog.cpp", countedQuantity,
            { Refused, 1000, 1000.5, Refused, Refused } },
        // A percentage: 0 to 100, so that a thousand is refused however it is typed.
        { "program parameters: VAT", "mainwindow/ui/frmParameters.cpp",
            [](const QString& t) {
                return parameters("Text1", t, [](TestEnvironment& e) { return inf(e, u"NDS_PR"_s); });
            },
            { Refused, Refused, Refused, Refused, Refused } },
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

// What a window source makes that a person can type into, one entry per place its source makes one (a
// box, a spinner, an editable list, an input dialog, an item view that could edit its cells): either the
// row of the table above that reads its numbers, or what it takes and why it needs none.
struct Made {
    std::vector<const char*> tabled; // the names of the Boxes it makes
    const char* why = nullptr;
};
Made number(std::initializer_list<const char*> boxes)
{
    return { boxes, nullptr };
}
Made number(const char* box)
{
    return number({ box });
}
Made none(const char* why)
{
    return { {}, why };
}

const QMap<QString, std::vector<Made>>& WhatWindowsMake()
{
    static const QMap<QString, std::vector<Made>> files {
        { u"analysis/ui/FrmParAnaliz.cpp"_s, { none("its count changes by the spinner's arrows only") } },
        { u"analysis/ui/frmRashod.cpp"_s,
            { none("the analysis list, its edit triggers off"), none("the second analysis list, the same") } },
        { u"autoorder/ui/frmAvtPrich.cpp"_s,
            { none("the days change by the spinner's arrows only"), none("the list of eaters, its items not editable"),
                number("automatic order: eaters") } },
        { u"cards/ui/CardPanels.cpp"_s,
            { none("a list field's typed beginning of an item"), none("a memo field's text"),
                none("the card fields, whose every number the core's table reads through the card editors' checks"),
                none("the composition and heat-loss boxes, read by the card editors' checks in the core's table") } },
        { u"cards/ui/FrmSprav2.cpp"_s,
            { none("the recipe lines, their items not editable"), number("technological card: grams") } },
        { u"cards/ui/frmEditTech.cpp"_s, { none("the technology text") } },
        { u"documents/ui/FrmDayMenu.cpp"_s, { number("day-menu creation: eaters") } },
        { u"documents/ui/frmPFSch.cpp"_s,
            { none("the document's lines, their edit triggers off"), none("the comment"),
                none("a header list's typed beginning of an item"), none("a header memo"),
                none("header texts; its one number, a norm, is saved by the header's save, which the core's table "
                     "reads") } },
        { u"exchange/ui/ImpCar.cpp"_s,
            { none("the typed name of a new collection, category or kind of processing"),
                number("card import: output") } },
        { u"mainwindow/ui/PasswordDialog.cpp"_s, { none("a password") } },
        { u"mainwindow/ui/frmParameters.cpp"_s,
            { number({ "program parameters: VAT", "program parameters: timeout", "program parameters: rounding" }),
                none("the rounding's spinner, kept within 1-5") } },
        { u"mainwindow/ui/frmTPmail.cpp"_s,
            { none("the letter's subject"), none("the sender's name"), none("the sender's contact"),
                none("the sender's login"), none("the letter's text"), none("an attached file's path") } },
        { u"menureq/ui/Form1.cpp"_s, { number("menu-requirement replacement: substitute's total") } },
        { u"menureq/ui/FrmParamMT.cpp"_s, { none("font sizes stepped by their arrows, the boxes read-only") } },
        { u"menureq/ui/frmHPos.cpp"_s,
            { none("the total cost, shown only"), none("the list of dishes, its items not editable"),
                none("the cells of the menu-requirement, their edit triggers off") } },
        { u"planmenu/ui/frmPM.cpp"_s, { none("the plan-menu's lists, their edit triggers off") } },
        { u"planmenu/ui/frmPMTablet.cpp"_s,
            { none("the tablet's grid, its edit triggers off"), none("the details, their edit triggers off") } },
        { u"planmenu/ui/frmSD1Map.cpp"_s,
            { none("the lists of dishes, their edit triggers off"), number("plan-menu dish picker: output"),
                none("the typed beginning of a dish's name") } },
        { u"recordcard/ui/frmSD1.cpp"_s,
            { none("a date or time of day typed as text, held to its pattern"),
                number("record card: receipt line's quantity"), none("a list field's typed beginning of an item"),
                none("a memo field's text") } },
        { u"reference/ui/frmImport.cpp"_s, { none("the workbook's columns, their items not editable") } },
        { u"reference/ui/frmSprav.cpp"_s, { none("the reference lists, their model read-only") } },
        { u"statements/ui/ComparisonDialog.cpp"_s, { number("comparison statement: actual quantity") } },
        { u"statements/ui/TransferWaybillDialog.cpp"_s, { none("the stores to choose, their items not editable") } },
        { u"widgets/ui/ComboTypeAhead.cpp"_s, { none("the typed beginning of a list item") } },
        { u"widgets/ui/DateField.cpp"_s, { none("a date") } },
        { u"widgets/ui/FrozenTableView.cpp"_s, { none("the frozen columns' view, its edit triggers off") } },
        { u"widgets/ui/QtPrompt.cpp"_s,
            { none("the input box of the core, whose every question for a number the core's table reads"),
                none("the same input box with a list of answers") } },
        { u"widgets/ui/frmInput.cpp"_s,
            { none("a year handed back as typed"), none("the year's spinner, kept within 1900-2100") } },
    };
    return files;
}

// Where a window source makes something a person can type into: a box, a spinner, an item view (editable
// unless its source turns editing off), an editable list or an input dialog.
const QRegularExpression& TypingPlace()
{
    static const QRegularExpression place(
        u"new \\w*(LineEdit|SpinBox|DoubleSpinBox|TextEdit|PlainTextEdit|TableWidget|TableView|TreeWidget|TreeView|"
        u"ListWidget|ListView)\\b|QInputDialog::get\\w+|QInputDialog \\w+\\(|setEditable\\(true\\)"_s);
    return place;
}

QString fileList(const QStringList& files)
{
    return files.isEmpty() ? u"none"_s : files.join(u", "_s);
}

TEST(TypedNumbersWindows, EveryPlaceAWindowTakesTypingIsInTheTable)
{
    QMap<QString, int> tabledBoxes;
    for (const Box& b : Boxes()) {
        bool listed = false;
        for (const Made& m : WhatWindowsMake().value(QString::fromLatin1(b.file)))
            for (const char* name : m.tabled)
                listed = listed || qstrcmp(name, b.name) == 0;
        EXPECT_TRUE(listed) << b.name << " is not listed among what " << b.file << " makes";
    }
    const QDir root(QStringLiteral(EDOKRON_SOURCE_ROOT "/src"));
    QStringList typed;
    QDirIterator it(root.path(), { u"*.cpp"_s }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = root.relativeFilePath(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString source = QString::fromUtf8(file.readAll());
        qsizetype places = 0;
        for (auto m = TypingPlace().globalMatch(source); m.hasNext(); m.next())
            ++places;
        if (places == 0)
            continue;
        typed << relative;
        const auto listed = WhatWindowsMake().value(relative);
        EXPECT_EQ(places, static_cast<qsizetype>(listed.size()))
            << relative.toStdString() << " makes " << places << " places to type into, the table lists "
            << listed.size() << ": a new one goes in the table, with its row of typed numbers or why it takes none";
        for (const Made& m : listed)
            for (const char* name : m.tabled) {
                bool found = false;
                for (const Box& b : Boxes())
                    found = found || (qstrcmp(b.name, name) == 0 && QString::fromLatin1(b.file) == relative);
                EXPECT_TRUE(found) << relative.toStdString() << ": no row \"" << name << "\" of this file";
            }
    }
    const QStringList listed = WhatWindowsMake().keys();
    QStringList stale;
    for (const QString& file : listed)
        if (!typed.contains(file))
            stale << file;
    EXPECT_TRUE(stale.isEmpty()) << "listed but taking no typing: " << fileList(stale).toStdString();
}

} // namespace
