// Every box of a window a person types a number into, each given the same texts as it is left or
// confirmed: a sign, group spaces (a no-break one too), a decimal comma, a letter and an exponent mean
// the same wherever they are typed, since every window reads them through the one reader of typed
// numbers. The sources are read for every place a window makes one, box by box, so that a new one cannot
// escape the table.
#include "analysis/ui/FrmParAnaliz.h"
#include "analysis/ui/frmRashod.h"
#include "autoorder/ui/frmAvtPrich.h"
#include "cards/ui/FrmProd.h"
#include "cards/ui/FrmSprav2.h"
#include "cards/ui/frmEditTech.h"
#include "common/TypedNumbers.h"
#include "documents/ui/DocumentWindows.h"
#include "documents/ui/FrmDayMenu.h"
#include "documents/ui/frmPFSch.h"
#include "exchange/ui/ImpCar.h"
#include "mainwindow/ProgramParameters.h"
#include "mainwindow/ui/PasswordDialog.h"
#include "mainwindow/ui/frmParameters.h"
#include "mainwindow/ui/frmTPmail.h"
#include "menureq/ui/Form1.h"
#include "menureq/ui/FrmParamMT.h"
#include "openings/AnalysisOpening.h"
#include "openings/CardEditorOpening.h"
#include "openings/DocumentOpening.h"
#include "planmenu/DishPicker.h"
#include "planmenu/ui/frmPM.h"
#include "planmenu/ui/frmSD1Map.h"
#include "recordcard/ui/frmSD1.h"
#include "reference/ui/frmImport.h"
#include "reference/ui/frmSprav.h"
#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxWriter.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "statements/ui/ComparisonDialog.h"
#include "statements/ui/TransferWaybillDialog.h"
#include "support/PlanMenuFixture.h"
#include "support/ReferenceData.h"
#include "support/StoreFixture.h"
#include "support/TestEnvironment.h"
#include "support/ui/MenuReqWindowOpening.h"
#include "support/ui/WidgetLookup.h"
#include "widgets/ui/DateField.h"
#include "widgets/ui/FrozenTableView.h"
#include "widgets/ui/QtPrompt.h"
#include "widgets/ui/WindowOpener.h"
#include "widgets/ui/frmInput.h"

#include <QAbstractItemDelegate>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// What a window made of a text: the number it goes on with, or nullopt when it refuses the text.
using Reading = std::optional<double>;
// An empty Reading, so a refusal can't be confused with a number: a window that goes on with 0
// gives 0, which differs from Refused.
constexpr Reading Refused = std::nullopt;

const QString Typed[] = { u"-5"_s, u"1\u00A0000"_s, u"1\u00A0000,5"_s, u"abc"_s, u"1e3"_s };
constexpr std::size_t TypedCount = std::size(Typed);

// One number box and what it makes of each entry of Typed. `type` opens the window anew, puts the
// text in, leaves or confirms it and hands back the reading. A row with fewer expected values than
// Typed has texts still compiles, and the values left out count as Refused, so adding a text to
// Typed means going through every row.
struct Box {
    // The key by which the two tables below refer to this row. It is compared character by
    // character, so renaming a row means renaming it there too.
    const char* name;
    // The window's source, for the check that the table misses none.
    const char* file;
    std::function<Reading(const QString&)> type;
    Reading expected[TypedCount];
};

// The focus leaves `box` as a person's Tab would.
void leave(QWidget* box)
{
    // The event is sent straight to the box, so the window need not be active or the box really
    // focused. sendEvent handles it before returning, so whatever the box does on being left is
    // done by the next statement.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
}

// Looks for a warning and ignores messages with other icons. The record card needs the
// distinction: it tells a person about a negative amount and keeps it, which must not be taken for
// a refusal.
bool warned(TestEnvironment& env)
{
    for (const auto& shown : env.prompt().messages)
        if (shown.icon == Prompt::Icon::Warning)
            return true;
    return false;
}

// The tables are emptied and given one currency, one organisation row and one unit, so the card
// loads on known data. The result is read from the box's text after it is left, not from a saved
// row, so what is tested is the check on leaving. Field 2 is the box that the table of open
// windows lists as "Text1_2".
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
    // setText does not emit textEdited, which Qt keeps for a person's typing. It is emitted by
    // hand so that whatever the card does on typing happens here as well.
    Q_EMIT quantity->textEdited(text);
    leave(quantity);
    return warned(env) ? Refused : TypedNumbers::typedNumber(quantity->text());
}

// Works like the record card's reading, but any message at all counts as a refusal. Typed "1
// 000,5" is refused and "1 000" gives 1000, so this box takes whole grams.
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

// After the box is left, its text goes through TypedOutput, and what that yields is the reading.
// Here "1 000,5" goes on as 1000: of all the rows of the table this is the one where a fraction is
// dropped, neither kept nor refused.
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

// The reading comes from what the dialog hands back on OK, not from the box. A dialog not
// confirmed, a missing box, or a result without the children's eater type all count as Refused, so
// a count can't get lost unnoticed where the table expects a number.
Reading dayMenuEaters(const QString& text)
{
    StoreFixture store;
    // The dialog needs a day of this menu type to offer; it is added before the dialog is built.
    EXPECT_TRUE(
        Sql::execute(*store.db, u"INSERT INTO days (dname, id_type_menu) VALUES ('День 1', ?)"_s, { store.menuType }));
    DocumentOpening opening;
    FrmDayMenu dialog(store.env.session(), opening);
    // The grouping is chosen by its data value and not by its position. It is set before countBox
    // is asked, since the box is looked up for the grouping then in force.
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

// Ctrl+Enter in the box confirms the dialog. The count is read only after an accepted result,
// because a refused text leaves the dialog unconfirmed and its count would say nothing about the
// typing. No database is created for this window.
Reading autoOrderEaters(const QString& text)
{
    TestEnvironment env;
    FrmA dialog(env.session(), u"Д"_s, 4);
    auto* box = child<QLineEdit>(dialog, u"Text1"_s);
    box->setText(text);
    QTest::keyClick(box, Qt::Key_Return, Qt::ControlModifier);
    return dialog.result() == QDialog::Accepted ? Reading(static_cast<double>(dialog.count())) : Refused;
}

// A card file's soup of one output for adults, as the import dialog is proposed it.
CardImportProposal soupProposal()
{
    // Each list holds a single entry and each choice is set, so nothing but the typed output is
    // left to decide whether the import is accepted. The file's output of 250 differs from every
    // typed number, so an untouched value would show up as a wrong reading.
    CardImportProposal s;
    s.cardName = u"Суп"_s;
    s.cardNumber = u"12"_s;
    s.collections = { { u"Сборник"_s, 1 } };
    s.categories = { { u"Первые блюда"_s, 4 } };
    s.culinaries = { { u"Варка"_s, 2 } };
    s.collection = s.category = s.culinary = 0;
    s.xmlOutputs = { { u"Взрослые"_s, 250, 0, 0 } };
    s.tabs = { { 10, u"Взрослые"_s, 0 } };
    return s;
}

// Types over the first output and clicks Ok. The proposal and the state are locals declared before
// the dialog, so they outlive it. An accepted dialog that handed back no outputs is treated as a
// refusal and not read, since first() needs a non-empty list.
Reading importOutput(const QString& text)
{
    TestEnvironment env;
    CardImportProposal s = soupProposal();
    CardImportState state;
    ImpCar dialog(s, state, env.prompt(), env.session().log());
    child<QLineEdit>(dialog, u"Text1_0"_s)->setText(text);
    click(dialog, "Ok");
    if (dialog.result() != QDialog::Accepted || state.ImportOutputs.isEmpty())
        return Refused;
    return state.ImportOutputs.first().output1;
}

// One inventory row, 2 kg at 40 for a sum of 80, gives a grid of one line; the actual quantity is
// its column 5. The starting quantity of 2 is none of the typed numbers, so a count that ignored
// the typing would not pass for a reading.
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
    // accept() is virtual, so the call through QDialog still runs the comparison dialog's own
    // version if it has one, and its check of the cells with it.
    static_cast<QDialog&>(dialog).accept();
    if (dialog.result() != QDialog::Accepted || dialog.counts().size() != 1)
        return Refused;
    return dialog.counts().front();
}

// The box is left through the dialog's own leaveBox and not through a focus event, and the text it
// then shows is read with regionalNumber. A negative total is kept here: "-5" gives -5 without a
// message.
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
    // `stored` is asked only once the dialog has been accepted. A refused text leaves the earlier
    // value in place, and reading it regardless would report that old number as if it had been
    // typed.
    TestEnvironment env;
    Database& db = env.createDatabase();
    env.session().databaseLife.NewDatabaseCreated = true;
    // The starting percentage of 20 is none of the typed numbers, so a value that was never
    // written can be told from one that was.
    EXPECT_TRUE(Sql::execute(db, u"UPDATE INF SET NDS = -1, NDS_PR = 20"_s));
    frmParameters dialog(env.session());
    child<QLineEdit>(dialog, QString::fromLatin1(box))->setText(text);
    dialog.accept();
    return dialog.result() == QDialog::Accepted ? stored(env) : Refused;
}

Reading inf(TestEnvironment& env, const QString& column)
{
    // The column's name is put into the statement itself, because SQL can bind values but not
    // names. It comes from the fixed texts in the table below. A value that is no number reads as
    // 0, which no row expects.
    return LookupValue(env.session().db(), u"SELECT \"%1\" AS v FROM INF"_s.arg(column), u"v"_s).value().toDouble();
}

// Every box a person types a number into, with what it makes of each typed text.
const std::vector<Box>& Boxes()
{
    // Built on the first call and shared by the tests after that. To add a number box, write its
    // reading function and a row here, then name the row in the table of sources under the same
    // file; the checks below compare both directions.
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
                // The reading function takes the text alone, so the lambda fixes the box's name
                // and where its value is stored.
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
                // The digits are read from the session's start settings and not from the
                // organisation's row. No typed text can pass here: -5, 1000 and 1000.5 lie outside
                // 1-5 and the other two are no numbers.
                return parameters(
                    "Text6", t, [](TestEnvironment& e) { return Reading(e.session().startup.RoundingDigits); });
            },
            { Refused, Refused, Refused, Refused, Refused } },
    };
    return boxes;
}

TEST(TypedNumbersWindows, EveryNumberBoxReadsATypedNumberTheSameWay)
{
    // Eleven rows by five texts make 55 openings. Each has an environment of its own, so a refused
    // text leaves nothing behind for the next. EXPECT lets the loop go on, and one run shows every
    // differing pair of box and text.
    for (const Box& b : Boxes())
        for (std::size_t i = 0; i < TypedCount; ++i)
            EXPECT_EQ(b.type(Typed[i]), b.expected[i]) << b.name << ", typed \"" << Typed[i].toStdString() << '"';
}

// What a window source makes that a person can type into, one entry per place its source makes one (a
// box, a spinner, an editable list, an input dialog, an item view that could edit its cells): either the
// row of the table above that reads its numbers, or what it takes and why it needs none.
struct Made {
    // Either this list is filled and `why` is null, or it is empty and `why` gives the reason. The
    // checks follow these names to the rows of Boxes(); `why` is read by none of them and is there
    // for whoever changes the table.
    std::vector<const char*> tabled; // the names of the Boxes it makes
    const char* why = nullptr;
};
// Takes several names because one place in a source may make several boxes: a single `new` in a
// helper can serve the VAT, timeout and rounding boxes, and is still one entry.
Made number(std::initializer_list<const char*> boxes)
{
    return { boxes, nullptr };
}
Made number(const char* box)
{
    // The braces matter: a braced list prefers the initializer_list overload above. Calling
    // number(box) here would pick this same function and never end.
    return number({ box });
}
Made none(const char* why)
{
    return { {}, why };
}

const QMap<QString, std::vector<Made>>& WhatWindowsMake()
{
    // The key is the path below src, exactly as relativeFilePath gives it. What is compared with
    // the source is the number of entries, not their order, so two places with the same reason
    // need two entries. For example, frmParameters.cpp has two: the place that makes its three
    // boxes and the one that makes the spinner.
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
    // The \w* lets any class whose name ends this way count, such as FrozenTableView, and the
    // closing \b keeps out longer names, so `new QTableWidgetItem` is no match. Since the source
    // is searched as plain text, a match inside a comment counts too. A new kind of input widget
    // needs its class name added here before the count can notice it.
    static const QRegularExpression place(
        u"new \\w*(LineEdit|SpinBox|DoubleSpinBox|TextEdit|PlainTextEdit|TableWidget|TableView|TreeWidget|TreeView|"
        u"ListWidget|ListView)\\b|QInputDialog::get\\w+|QInputDialog \\w+\\(|setEditable\\(true\\)"_s);
    return place;
}

QString fileList(const QStringList& files)
{
    // Says "none" for an empty list, so that a message never ends in a bare colon.
    return files.isEmpty() ? u"none"_s : files.join(u", "_s);
}

TEST(TypedNumbersWindows, EveryPlaceAWindowTakesTypingIsInTheTable)
{
    QMap<QString, int> tabledBoxes;
    for (const Box& b : Boxes()) {
        // First direction: each row of Boxes() has to be named under its own file. value() gives
        // an empty list for a file the table does not know, so an unknown path fails the same way
        // as a missing name.
        bool listed = false;
        // qstrcmp compares the characters. Comparing the pointers would depend on whether equal
        // literals happen to share storage.
        for (const Made& m : WhatWindowsMake().value(QString::fromLatin1(b.file)))
            for (const char* name : m.tabled)
                listed = listed || qstrcmp(name, b.name) == 0;
        EXPECT_TRUE(listed) << b.name << " is not listed among what " << b.file << " makes";
    }
    // The macro has to be a string literal, since it is joined to "/src" at compile time. It ties
    // the check to the source tree the tests were built from, so that tree must be there when they
    // run.
    const QDir root(QStringLiteral(EDOKRON_SOURCE_ROOT "/src"));
    // Collects the sources in which at least one place was found, for the search for outdated
    // entries at the end.
    QStringList typed;
    // Headers too: a box may be made in a member's initializer or an inline function.
    QDirIterator it(root.path(), { u"*.cpp"_s, u"*.h"_s }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = root.relativeFilePath(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString source = QString::fromUtf8(file.readAll());
        qsizetype places = 0;
        for (auto m = TypingPlace().globalMatch(source); m.hasNext(); m.next())
            ++places;
        // A source without a match needs no entry. If the table lists it all the same, it is
        // missing from `typed` and is reported below.
        if (places == 0)
            continue;
        typed << relative;
        const auto listed = WhatWindowsMake().value(relative);
        // The numbers have to be equal, so a new place without an entry and an entry whose place
        // is gone both fail. A file missing from the table has an empty list and fails with 0
        // listed.
        EXPECT_EQ(places, static_cast<qsizetype>(listed.size()))
            << relative.toStdString() << " makes " << places << " places to type into, the table lists "
            << listed.size() << ": a new one goes in the table, with its row of typed numbers or why it takes none";
        // Second direction: each name listed for a source must be a row of Boxes() that gives this
        // same file. Together with the loop at the top, no name can stand in just one of the two
        // tables, nor under different files.
        for (const Made& m : listed)
            for (const char* name : m.tabled) {
                bool found = false;
                for (const Box& b : Boxes())
                    found = found || (qstrcmp(b.name, name) == 0 && QString::fromLatin1(b.file) == relative);
                EXPECT_TRUE(found) << relative.toStdString() << ": no row \"" << name << "\" of this file";
            }
    }
    const QStringList listed = WhatWindowsMake().keys();
    // Entries whose file was renamed, removed or no longer makes anything to type into. The loop
    // over the sources can't find these, because it never meets their paths.
    QStringList stale;
    for (const QString& file : listed)
        if (!typed.contains(file))
            stale << file;
    EXPECT_TRUE(stale.isEmpty()) << "listed but taking no typing: " << fileList(stale).toStdString();
}

// Whether a cell of the view takes typing, read from the view itself, never from what its source says:
// an editor left open on a cell, or edit triggers on and a cell whose flags take an edit and whose
// delegate makes an editor for it (a view of no rows yet: the items its kind makes, editable but for a
// list or tree widget's, or none when it has no columns).
bool viewEditing(const QAbstractItemView& view)
{
    // The order of the questions matters. An editor left open takes typing even when the edit
    // triggers are off, so it is looked for first; only then may NoEditTriggers settle the matter.
    // Rows are those under the model's root, so the children of a tree's items are not visited.
    const QAbstractItemModel* model = view.model();
    if (!model)
        return false;
    const int rows = model->rowCount(), columns = model->columnCount();
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            if (view.isPersistentEditorOpen(model->index(row, column)))
                return true;
    if (view.editTriggers() == QAbstractItemView::NoEditTriggers)
        return false;
    // A view of no columns has no cell to take typing.
    if (rows == 0)
        return columns > 0 && !qobject_cast<const QListWidget*>(&view) && !qobject_cast<const QTreeWidget*>(&view);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const QModelIndex index = model->index(row, column);
            // The item's own flag goes before the delegate: a delegate would make an editor for a
            // read-only item too, if asked directly.
            if (!model->flags(index).testFlag(Qt::ItemIsEditable))
                continue;
            QAbstractItemDelegate* delegate = view.itemDelegateForIndex(index);
            QStyleOptionViewItem option;
            // The option is filled from the viewport so that the delegate gets the state it would
            // have when a cell is really edited.
            option.initFrom(view.viewport());
            // An editable flag alone is not enough, since a delegate may refuse by returning null.
            // The editor made for the trial is a child of the viewport, so it is deleted at once
            // and does not stay on in the window as a stray box.
            if (QWidget* editor = delegate ? delegate->createEditor(view.viewport(), option, index) : nullptr) {
                delete editor;
                return true;
            }
        }
    return false;
}

// What a person can type into in an open window, wherever its source made it (a header, a function of
// the window that makes boxes, a shared widget): every box, spinner and text not read-only, every
// editable list, and every item view whose editing is on: edit triggers, and items that take an edit
// (a view of no rows yet: the items its kind makes, editable but for a list or tree widget's). Each is
// named by its object name, or its class when it has none.
QStringList editablePlaces(const QWidget& window)
{
    // The fallback gives names such as "QLineEdit" or "QComboBox", which the tables then use as
    // the place's name. Giving such a widget an object name changes what the tables have to say.
    const auto named = [](const QObject& o) {
        return o.objectName().isEmpty() ? QString::fromLatin1(o.metaObject()->className()) : o.objectName();
    };
    QStringList places;
    // findChildren goes through all descendants, hidden ones included, but not the window itself.
    // That is why the year dialog has to list date fields it does not show. The list is a copy, so
    // the trial editors made and deleted on the way do not disturb the loop.
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        const QWidget* parent = w->parentWidget();
        // Checks the parent and also the parent's parent for an item view, because a cell's editor
        // is a child of the viewport and the viewport is a child of the view.
        if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
            // A list's or a spinner's own box is counted with it; a cell's editor exists only while editing.
            if (!edit->isReadOnly() && !qobject_cast<const QComboBox*>(parent)
                && !qobject_cast<const QAbstractSpinBox*>(parent) && !(parent && parent->inherits("QAbstractItemView"))
                && !(parent && parent->parentWidget() && parent->parentWidget()->inherits("QAbstractItemView")))
                places << named(*w);
        } else if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w)) {
            // A spinner whose own box is read-only changes by its arrows only.
            const auto* box = spin->findChild<const QLineEdit*>();
            // A spinner without a box of its own to ask is judged by its own read-only state
            // alone.
            if (!spin->isReadOnly() && !(box && box->isReadOnly()))
                places << named(*w);
        } else if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
            if (combo->isEditable())
                places << named(*w);
        } else if (const auto* text = qobject_cast<const QTextEdit*>(w)) {
            if (!text->isReadOnly())
                places << named(*w);
        } else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w)) {
            if (!plain->isReadOnly())
                places << named(*w);
        } else if (const auto* view = qobject_cast<const QAbstractItemView*>(w)) {
            // A header shows the captions of its view, whose editing is read with the view.
            if (qobject_cast<const QHeaderView*>(w))
                continue;
            if (viewEditing(*view))
                places << named(*w);
        }
    }
    // findChildren follows the order in which the widgets were made, which says nothing here; the
    // test sorts its expected names too. Duplicates are kept, so two boxes named "dateText" need
    // two entries.
    places.sort();
    return places;
}

// A window opened as a person opens it, with what it needs kept alive beside it.
struct OpenWindow {
    // Declared before the window on purpose: members are destroyed in reverse order, so the window
    // goes first, while the session and requests it was built on still exist.
    std::shared_ptr<void> keep;
    std::shared_ptr<QWidget> window;
};

// One window for the checks to open. `open` makes a new window with its own environment on each
// call, so two tests can open the same entry without affecting each other.
struct WindowPlaces {
    // Also the key by which the last test picks the window that holds a shared widget.
    const char* name;
    // The window's source: its places are among those the table of sources lists for it.
    const char* file;
    std::function<OpenWindow()> open;
    // Every place the open window takes typing at, by name: the Box row that reads its numbers through
    // the one reader, or why it takes none.
    std::vector<std::pair<const char*, Made>> places;
};

template <typename Window, typename Keep, typename Make> OpenWindow opened(std::shared_ptr<Keep> keep, Make make)
{
    // Builds the window from the kept object while `keep` still points to it, and only then moves
    // `keep` into the result. The raw pointer that `make` returns is owned by the result from here
    // on.
    OpenWindow o;
    o.window = std::shared_ptr<QWidget>(make(*keep));
    o.keep = std::move(keep);
    return o;
}

// What a window is opened with, kept as long as it is open.
struct Setup {
    // The requests live here and not as locals in the lambda that opens the window, because that
    // lambda has returned by the time the window is examined. The environment is declared first
    // and so destroyed last. Pass false for a window that is opened without a database.
    Setup(bool withDatabase = true)
    {
        if (withDatabase)
            env.createDatabase();
    }
    TestEnvironment env;
    CardRequest card;
    CardEditorOpening editor;
    DishPickerRequest picker;
    CardImportProposal proposal;
    CardImportState state;
};

struct DocumentSetup {
    StoreFixture store;
    DocumentOpening opening;
};

// A document area of the main window with its opener, as the windows of the table of books and plans open
// in it; the windows it holds go with it.
struct AreaHost {
    // The member order below does the work: the main window, then the area as its child, then the
    // opener, which is given the finished area.
    explicit AreaHost(Session& session)
        : opener(session, area)
    {
        main.setCentralWidget(area);
        main.resize(1200, 800);
        main.show();
    }
    ~AreaHost()
    {
        // The document windows are deleted first, while the opener and the session they were
        // opened with still exist. subWindowList returns a copy, so deleting inside the loop is
        // allowed.
        for (QMdiSubWindow* sub : area->subWindowList())
            delete sub;
    }
    // The last window of type Window the area holds; null when none opened.
    template <typename Window> Window* last() const
    {
        // Lets anything queued by the opening finish before the area is searched.
        QApplication::processEvents();
        Window* found = nullptr;
        // The list comes in order of creation, so the last match is the newest window. A subwindow
        // of another type, or one without a widget, is passed over by the cast.
        for (QMdiSubWindow* sub : area->subWindowList())
            if (auto* w = qobject_cast<Window*>(sub->widget()))
                found = w;
        return found;
    }
    QMainWindow main;
    // Must stay between `main`, its parent, and `opener`, which is built from it; members are
    // initialized in the order they are declared.
    QMdiArea* area = new QMdiArea(&main);
    WindowOpener opener;
};

struct AreaSetup {
    // The body runs after all the members are built, so the host already has the session when the
    // database is created. The environment comes before the host and therefore outlives it.
    AreaSetup() { env.createDatabase(); }
    TestEnvironment env;
    AreaHost host { env.session() };
};

struct MenuReqSetup {
    StoreFixture store;
    AreaHost host { store.env.session() };
};

// A window the area holds, kept alive by its host; null (so that the check fails) when it did not open.
OpenWindow inArea(std::shared_ptr<void> keep, QWidget* window)
{
    OpenWindow o;
    // This form of shared_ptr points to the window but shares ownership of `keep`. It never
    // deletes the window itself, which belongs to its subwindow in the area; a plain shared_ptr
    // would delete it a second time.
    if (window)
        o.window = std::shared_ptr<QWidget>(keep, window);
    // Moved last, since the line above still needs `keep` to share it.
    o.keep = std::move(keep);
    return o;
}

// The plan-menu window on a small plan-menu, opened as the menu opens it; with its tablet shown when asked.
OpenWindow planMenu(bool tablet)
{
    // The order is that of a real opening: data, then settings, then the registered window kind,
    // then the session's state, which tells OpenTableWindow which window is wanted. Setting the
    // state after the call would have no effect on it.
    auto setup = std::make_shared<AreaSetup>();
    PlanMenuFixture::fill(*setup->env.session().db());
    setup->env.settings().setValue(Settings::User, u"DG6"_s, u"0"_s);
    RegisterPlanMenuWindow(setup->host.opener);
    setup->env.session().CurrentWindowState = WindowState::PlanMenu;
    setup->host.opener.OpenTableWindow();
    frmPM* w = setup->host.last<frmPM>();
    if (w && tablet) {
        // The tablet is shown by the toolbar command, and the window returned is the plan-menu
        // window that holds it. If the tablet did not appear, null is returned, so the check fails
        // and does not quietly read the plain editor under the tablet's name.
        w->toolbarCommand(u"keyMap"_s);
        QApplication::processEvents();
        if (!w->tabletShown())
            w = nullptr;
    }
    return inArea(setup, w);
}

const std::vector<WindowPlaces>& Windows()
{
    // Each entry opens a window in the state in which its boxes exist and its grids have rows,
    // because a view without rows is judged by its kind and not by its real items. The order of
    // the places does not matter, since both sides are sorted.
    static const std::vector<WindowPlaces> windows {
        { "record card of a receipt line", "recordcard/ui/frmSD1.cpp",
            [] {
                auto setup = std::make_shared<Setup>();
                // The kind of record is set before the card is built, as the fields listed below
                // are those of a receipt line.
                setup->card.CurrentWindowState = WindowState::Receipts;
                return opened<frmSD1>(setup, [](Setup& e) { return new frmSD1(e.env.session(), e.card); });
            },
            { { "Cm1_0", none("a list field's typed beginning of an item") },
                { "Cm1_1", none("a list field's typed beginning of an item") },
                { "Cm1_11", none("a list field's typed beginning of an item") },
                { "DT1_7", none("a date typed as text, held to its pattern") },
                { "DT1_8", none("a date typed as text, held to its pattern") },
                // Every number field of the card is left through the card's one check of its number kind.
                { "Text1_2", number("record card: receipt line's quantity") },
                { "Text1_3", number("record card: receipt line's quantity") },
                { "Text1_4", number("record card: receipt line's quantity") },
                { "Text1_6", number("record card: receipt line's quantity") }, { "Text1_9", none("the maker's name") },
                { "Text1_10", none("the safety document's number") } } },
        { "technological card", "cards/ui/FrmSprav2.cpp",
            [] {
                auto setup = std::make_shared<Setup>();
                return opened<FrmSprav2>(setup, [](Setup& e) { return new FrmSprav2(e.env.session(), e.editor); });
            },
            { { "Cm1_1", none("a list field's typed beginning of an item") },
                { "Cm1_6", none("a list field's typed beginning of an item") },
                { "Cm1_7", none("a list field's typed beginning of an item") },
                { "Text1_2",
                    none("the card fields, whose every number the core's table reads through the card editors' "
                         "checks") },
                { "Text1_3",
                    none("the card fields, whose every number the core's table reads through the card editors' "
                         "checks") },
                { "Text1_4",
                    none("the card fields, whose every number the core's table reads through the card editors' "
                         "checks") },
                { "Text1_8",
                    none("the card fields, whose every number the core's table reads through the card editors' "
                         "checks") },
                { "Text2_5", none("a memo field's text") }, { "Text2_10", none("a memo field's text") },
                { "Text4", number("technological card: grams") },
                { "TextH_0",
                    none("the composition and heat-loss boxes, read by the card editors' checks in the core's table") },
                { "TextH_1",
                    none("the composition and heat-loss boxes, read by the card editors' checks in the core's table") },
                { "TextH_2",
                    none("the composition and heat-loss boxes, read by the card editors' checks in the core's table") },
                { "TextH_3",
                    none("the composition and heat-loss boxes, read by the card editors' checks in the core's table") },
                { "TextP_0",
                    none("the composition and heat-loss boxes, read by the card editors' checks in the core's table") },
                { "TextP_1",
                    none("the composition and heat-loss boxes, read by the card editors' checks in the core's table") },
                { "TextP_2",
                    none("the composition and heat-loss boxes, read by the card editors' checks in the core's table") },
                { "TextP_3",
                    none("the composition and heat-loss boxes, read by the card editors' checks in the core's "
                         "table") } } },
        { "dish picker", "planmenu/ui/frmSD1Map.cpp",
            [] {
                auto setup = std::make_shared<Setup>();
                setup->picker.PlanCellEaterType = 1;
                return opened<frmSD1Map>(
                    setup, [](Setup& e) { return new frmSD1Map(e.env.session(), e.picker, nullptr); });
            },
            { { "Text1", number("plan-menu dish picker: output") },
                { "Txt", none("the typed beginning of a dish's name") } } },
        { "day-menu creation", "documents/ui/FrmDayMenu.cpp",
            [] {
                // Uses the store fixture and not the plain setup, because the dialog's boxes stand
                // for the eater types that exist in its data.
                auto setup = std::make_shared<DocumentSetup>();
                return opened<FrmDayMenu>(
                    setup, [](DocumentSetup& d) { return new FrmDayMenu(d.store.env.session(), d.opening); });
            },
            { { "Text1_0_1", number("day-menu creation: eaters") },
                { "Text1_0_2", number("day-menu creation: eaters") } } },
        { "day-menu editor", "documents/ui/frmPFSch.cpp",
            [] {
                auto setup = std::make_shared<DocumentSetup>();
                // The document's kind and menu type are filled in before the window is made, since
                // it is handed the opening in its constructor.
                setup->opening.kind = WindowState::DayMenus;
                setup->opening.CurrentMenuTypeId = setup->store.menuType;
                return opened<frmPFSch>(
                    setup, [](DocumentSetup& d) { return new frmPFSch(d.store.env.session(), d.opening); });
            },
            { { "Text4", none("the comment") }, { "dateText", none("the document's date") },
                { "field_0",
                    none("a header text; its one number, a norm, is saved by the header's save, which the core's "
                         "table reads") } } },
        { "automatic order", "autoorder/ui/frmAvtPrich.cpp",
            [] {
                auto setup = std::make_shared<Setup>(false);
                return opened<FrmA>(setup, [](Setup& e) { return new FrmA(e.env.session(), u"Д"_s, 4); });
            },
            { { "Text1", number("automatic order: eaters") } } },
        { "card import", "exchange/ui/ImpCar.cpp",
            [] {
                auto setup = std::make_shared<Setup>(false);
                // The proposal is the same one the typed-number row uses, stored in the setup so
                // that it lasts as long as the dialog.
                setup->proposal = soupProposal();
                return opened<ImpCar>(setup,
                    [](Setup& i) { return new ImpCar(i.proposal, i.state, i.env.prompt(), i.env.session().log()); });
            },
            { { "Combo1", none("the typed name of a new collection, category or kind of processing") },
                { "Combo2", none("the typed name of a new collection, category or kind of processing") },
                { "Combo4", none("the typed name of a new collection, category or kind of processing") },
                { "Text2", none("the card's number, a text") }, { "Text6", none("the recipe's number, a text") },
                { "Text1_0", number("card import: output") }, { "Text4_0", number("card import: output") },
                { "Text5_0", number("card import: output") } } },
        { "comparison statement", "statements/ui/ComparisonDialog.cpp",
            [] {
                auto setup = std::make_shared<Setup>();
                return opened<ComparisonDialog>(setup, [](Setup& e) {
                    // One row is enough to give the grid real cells whose flags and editors can be
                    // asked. The row is a local; the dialog receives it in a list.
                    InventoryRow row;
                    row.name = u"Морковь"_s;
                    row.quantity = 2;
                    return new ComparisonDialog(e.env.session(), { row }, u"Сличительная ведомость"_s);
                });
            },
            { { "grdCounts", number("comparison statement: actual quantity") } } },
        { "transfer waybill", "statements/ui/TransferWaybillDialog.cpp",
            [] {
                auto setup = std::make_shared<DocumentSetup>();
                // A document to list, so that the list's items are read for whether they take an edit.
                StoreFixture& store = setup->store;
                // The chain is receipt, lot, expense document, expense line: ten of the lot come
                // in on 1 December and one goes out on the 10th, inside the period of 1 to 31
                // December that the dialog is given.
                const qint64 lot = store.lot(store.potato, 10, {}, store.receipt(QDate(2026, 12, 1), true));
                static_cast<void>(store.expenseLine(store.expenseDocument(QDate(2026, 12, 10), true), lot, 1));
                return opened<TransferWaybillDialog>(setup, [](DocumentSetup& d) {
                    return new TransferWaybillDialog(d.store.env.session(), QDate(2026, 12, 1), QDate(2026, 12, 31));
                });
            },
            { { "dateText", none("a date") }, { "dateText", none("a date") } } },
        { "menu-requirement replacement", "menureq/ui/Form1.cpp",
            [] {
                auto setup = std::make_shared<Setup>();
                return opened<Form1>(setup,
                    [](Setup& e) { return new Form1(e.env.session(), ReplacedLine {}, MenuReqCellInfo {}, false); });
            },
            // Every quantity box is left through the same reading as the substitute's total.
            { { "Text1", number("menu-requirement replacement: substitute's total") },
                { "Text2", number("menu-requirement replacement: substitute's total") },
                { "Text3", number("menu-requirement replacement: substitute's total") },
                { "Text4", number("menu-requirement replacement: substitute's total") },
                { "Text5", number("menu-requirement replacement: substitute's total") },
                { "Text6", number("menu-requirement replacement: substitute's total") } } },
        // The windows whose grids show numbers: each grid is read for whether its editing is on.
        { "plan-menu editor", "planmenu/ui/frmPM.cpp", [] { return planMenu(false); }, {} },
        { "plan-menu tablet", "planmenu/ui/frmPMTablet.cpp", [] { return planMenu(true); }, {} },
        { "menu-requirement window", "menureq/ui/frmHPos.cpp",
            [] {
                auto setup = std::make_shared<MenuReqSetup>();
                Session& session = setup->store.env.session();
                RegisterMenuReqWindows(session, setup->host.opener);
                RegisterDocumentWindows(setup->host.opener);
                const QDate day(2026, 3, 10);
                // The clock is fixed so that the menu made for 10 March is today's, whatever day
                // the test runs. The day is captured by value, because the session keeps the
                // function after this lambda has returned.
                session.clock = [day] { return day; };
                const qint64 menu = setup->store.dayMenu(day, 10, 4);
                // Passing `setup` while its members are used in the same call is fine: inArea
                // takes its own copy of the pointer, and this one stays valid.
                return inArea(setup, OpenMenuReqForTest(session, setup->host.opener, *setup->host.area, menu));
            },
            { { "SummText", none("the total cost, shown only") } } },
        { "analysis window", "analysis/ui/frmRashod.cpp",
            [] {
                auto setup = std::make_shared<AreaSetup>();
                Session& session = setup->env.session();
                PlanMenuFixture::fill(*session.db());
                RegisterAnalysisWindow(setup->host.opener);
                session.CurrentWindowState = WindowState::NutrientAnalysis;
                const AnalysisOpening opening { PlanMenuFixture::Menu, 0 };
                // The session is lent a pointer to a local for the time of the opening. The
                // rollback puts the earlier pointer back when the lambda ends, before `opening`
                // itself is destroyed, so the session never keeps the address of a dead object.
                const QScopedValueRollback<const AnalysisOpening*> exchange(session.AnalysisExchange, &opening);
                setup->host.opener.OpenTableWindow();
                return inArea(setup, setup->host.last<frmRashod>());
            },
            { { "Cm1", none("the typed beginning of a day or a factor, completed from its list") } } },
        { "reference window", "reference/ui/frmSprav.cpp",
            [] {
                auto setup = std::make_shared<AreaSetup>();
                Session& session = setup->env.session();
                static_cast<void>(ReferenceData::fill(*session.db()));
                RegisterReferenceWindow(setup->host.opener);
                session.CurrentWindowState = WindowState::Products;
                setup->host.opener.OpenTableWindow();
                frmSprav* w = setup->host.last<frmSprav>();
                // A product chosen, so that the detail list holds its rows to read.
                if (auto* list = w ? w->findChild<QTreeView*>(u"Спр"_s) : nullptr) {
                    // The view emits its change of current row as a person's click would, and the
                    // events are then processed so that the detail list is filled before it is
                    // examined.
                    list->setCurrentIndex(list->model()->index(0, 0));
                    QApplication::processEvents();
                }
                return inArea(setup, w);
            },
            { { "Cm1", none("the filter's typed beginning of a list item") },
                { "dateText", none("a date of the period") }, { "dateText", none("a date of the period") } } },
        { "import dialog", "reference/ui/frmImport.cpp",
            [] {
                auto setup = std::make_shared<Setup>();
                Session& session = setup->env.session();
                // The returned data is kept for its store, which the import dialog is given below.
                const ReferenceData data = ReferenceData::fill(*session.db());
                sheets::Workbook book;
                EXPECT_TRUE(book.renameSheet(book.activeSheet().name(), u"По приходам"_s));
                const ImportColumnSet set = ImportColumnsFor(session, WindowState::StockLots);
                // A heading row and one stock lot: 2.5 kg at 10.01 with two dates. The fourth
                // heading is taken from the program's own column set, so the workbook still
                // matches if that caption changes.
                const QVariantList rows[] = { { u"Продукт"_s, u"Ед.изм."_s, u"Количество"_s, set.columns.at(3).caption,
                                                  u"Реализовать до"_s, u"Дата поставки"_s },
                    { u"картофель"_s, u"кг"_s, 2.5, 10.01, u"31.12.2026"_s, u"01.12.2026"_s } };
                for (int r = 0; r < 2; ++r)
                    for (int c = 0; c < rows[r].size(); ++c)
                        book.activeSheet().setValue(r + 1, c + 1, rows[r].at(c));
                const QString path = setup->env.file(u"остатки.xlsx"_s);
                EXPECT_TRUE(sheets::writeXlsx(book, path));
                // The path and the store are captured by value, as a later call must not depend on
                // this lambda's locals. The workbook is loaded before the window is returned, and
                // the list is checked to hold items, so the editing check reads real rows.
                return opened<frmImport>(setup, [path, store = data.store](Setup& e) {
                    auto* w = new frmImport(e.env.session(), WindowState::StockLots, store);
                    const bool loaded = w->load(path);
                    EXPECT_TRUE(loaded);
                    EXPECT_GT(w->list()->topLevelItemCount(), 0);
                    return w;
                });
            },
            {} },
        { "product card", "cards/ui/CardPanels.cpp",
            [] {
                auto setup = std::make_shared<Setup>();
                return opened<FrmProd>(setup, [](Setup& e) { return new FrmProd(e.env.session(), e.editor); });
            },
            { { "Cm1_0", none("a list field's typed beginning of an item") },
                { "Cm1_2", none("a list field's typed beginning of an item") },
                { "Cm1_5", none("a list field's typed beginning of an item") },
                { "Cm1_6", none("a list field's typed beginning of an item") },
                { "Text1_1",
                    none("the card fields, whose every number the core's table reads through the card editors' "
                         "checks") },
                { "Text1_3",
                    none("the card fields, whose every number the core's table reads through the card editors' "
                         "checks") },
                { "Text1_4",
                    none("the card fields, whose every number the core's table reads through the card editors' "
                         "checks") },
                { "Text1_7",
                    none("the card fields, whose every number the core's table reads through the card editors' "
                         "checks") },
                { "Text1_8",
                    none("the card fields, whose every number the core's table reads through the card editors' "
                         "checks") },
                { "Text1_9",
                    none("the card fields, whose every number the core's table reads through the card editors' "
                         "checks") },
                { "TextH_0",
                    none("the composition and heat-loss boxes, read by the card editors' checks in the core's table") },
                { "TextH_1",
                    none("the composition and heat-loss boxes, read by the card editors' checks in the core's table") },
                { "TextH_2",
                    none("the composition and heat-loss boxes, read by the card editors' checks in the core's table") },
                { "TextH_3",
                    none("the composition and heat-loss boxes, read by the card editors' checks in the core's "
                         "table") } } },
        { "analysis parameters", "analysis/ui/FrmParAnaliz.cpp",
            [] {
                auto setup = std::make_shared<Setup>();
                // The plan-menu is filled in first, because the dialog is opened for that very
                // menu.
                PlanMenuFixture::fill(*setup->env.session().db());
                return opened<FrmParAnaliz>(
                    setup, [](Setup& e) { return new FrmParAnaliz(e.env.session(), PlanMenuFixture::Menu); });
            },
            { { "QComboBox", none("the typed beginning of a planned day, completed from its list") } } },
        { "menu-requirement print options", "menureq/ui/FrmParamMT.cpp",
            [] {
                auto setup = std::make_shared<Setup>();
                return opened<FrmParamMT>(setup, [](Setup& e) { return new FrmParamMT(e.env.session()); });
            },
            {} },
        { "technology text", "cards/ui/frmEditTech.cpp",
            [] {
                auto setup = std::make_shared<Setup>();
                return opened<frmEditTech>(
                    setup, [](Setup& e) { return new frmEditTech(e.env.session(), u"Варить 20 минут"_s); });
            },
            { { "Text2", none("the technology text") } } },
        { "password", "mainwindow/ui/PasswordDialog.cpp",
            [] {
                auto setup = std::make_shared<Setup>();
                return opened<PasswordDialog>(
                    setup, [](Setup& e) { return new PasswordDialog(e.env.session(), u"OK"_s, nullptr); });
            },
            { { "txtPassword", none("a password") } } },
        { "letter to support", "mainwindow/ui/frmTPmail.cpp",
            [] {
                auto setup = std::make_shared<Setup>();
                return opened<frmTPmail>(setup, [](Setup& e) {
                    // The sending function given here reports success without sending anything, so
                    // opening the window in a test can't produce a letter.
                    return new frmTPmail(
                        e.env.session(),
                        [](const SupportLetter::MailSettings&, const QByteArray&, QString*) {
                            return SupportLetter::SendResult::Sent;
                        },
                        {}, [](const QString&, const QString&, const QString&) { return QString(); });
                });
            },
            { { "Text1", none("the letter's subject") }, { "Text2", none("the letter's text") },
                { "Text4", none("the sender's name") }, { "Text5", none("the sender's contact") },
                { "Text6", none("the sender's login") } } },
        { "choice of a year", "widgets/ui/frmInput.cpp",
            [] {
                auto setup = std::make_shared<Setup>();
                return opened<frmInput>(setup, [](Setup& e) {
                    ChoiceRequest request;
                    // Year is the choice that brings the box and its spinner. The date fields of
                    // the other choices exist in the dialog as well and are found even when not
                    // shown, so they are listed too.
                    request.mode = ChoiceMode::Year;
                    return new frmInput(e.env.session(), request);
                });
            },
            { { "Txt1", none("a year handed back as typed") },
                { "UpDown1", none("the year's spinner, kept within 1900-2100") },
                { "dateText", none("a date picker of the dialog's other choices") },
                { "dateText", none("a date picker of the dialog's other choices") },
                { "dateText", none("a date picker of the dialog's other choices") },
                { "dateText", none("a date picker of the dialog's other choices") },
                { "dateText", none("a date picker of the dialog's other choices") },
                { "dateText", none("a date picker of the dialog's other choices") } } },
        { "program parameters", "mainwindow/ui/frmParameters.cpp",
            [] {
                auto setup = std::make_shared<Setup>();
                // The same state as in the typed-number rows for this dialog, so both checks look
                // at the window opened in one way.
                setup->env.session().databaseLife.NewDatabaseCreated = true;
                return opened<frmParameters>(setup, [](Setup& e) { return new frmParameters(e.env.session()); });
            },
            { { "Text1", number("program parameters: VAT") }, { "Text2", none("the update server's address") },
                { "Text3", number("program parameters: timeout") }, { "Text4", none("a login") },
                { "Text5", none("a password") }, { "Text6", number("program parameters: rounding") },
                { "UpDn1_0", none("the rounding's spinner, kept within 1-5") } } },
    };
    return windows;
}

// The windows open as a person opens them: every place that takes typing (a grid whose editing is on
// too, wherever it was made) is in the table, with the row that reads its numbers or why it takes none.
TEST(TypedNumbersWindows, EveryPlaceAnOpenWindowTakesTypingAtIsInTheTable)
{
    for (const WindowPlaces& w : Windows()) {
        SCOPED_TRACE(w.name);
        // Lives for one turn of the loop, so each window and its environment are gone before the
        // next opens.
        const OpenWindow open = w.open();
        // Ends the whole test at a window that did not open, since reading its places would go
        // through a null pointer.
        ASSERT_TRUE(open.window);
        QStringList expected;
        for (const auto& [place, made] : w.places) {
            expected << QString::fromUtf8(place);
            for (const char* box : made.tabled) {
                bool found = false;
                for (const Box& b : Boxes())
                    found = found || (qstrcmp(b.name, box) == 0 && qstrcmp(b.file, w.file) == 0);
                // A row counts only when it gives this window's own source. The reading of a
                // similar box in another window can't be borrowed to cover this one.
                EXPECT_TRUE(found) << place << ": no row \"" << box << "\" of " << w.file;
            }
        }
        expected.sort();
        // The lists are compared as joined text, so a failure prints both in full and the
        // differing name can be seen at once.
        EXPECT_EQ(editablePlaces(*open.window).join(u", "_s).toStdString(), expected.join(u", "_s).toStdString())
            << w.name
            << ": a place that takes typing goes in the table, with its row of typed numbers or why it "
               "takes none";
        // Ties this table to the table of sources, so a window can't be listed here under a path
        // that one does not know.
        EXPECT_TRUE(WhatWindowsMake().contains(QString::fromLatin1(w.file))) << w.file;
    }
}

// The input box of the core's questions, opened by a question as the core asks it: it takes its answer's
// text in one box and nothing else.
TEST(TypedNumbersWindows, TheCoresInputBoxTakesOneText)
{
    QStringList places;
    bool shown = false;
    // Has to be set before the question is asked: input() does not return until the box is closed,
    // and the zero timer fires in the box's own event loop. Closing the box there is what lets
    // input() return.
    QTimer::singleShot(0, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            shown = true;
            places = editablePlaces(*box);
            box->close();
        }
    });
    QtPrompt prompt;
    static_cast<void>(prompt.input(u"Сколько порций?"_s, u"Вопрос"_s, u"10"_s));
    ASSERT_TRUE(shown) << "the input box did not open";
    // The box has no object name, so it appears under its class. Exactly one entry means that
    // nothing else in the dialog takes typing.
    EXPECT_EQ(places, QStringList { u"QLineEdit"_s });
}

// Every window source the table of sources lists is opened by the check, so that no reason of the table is
// taken on its word: a window the check cannot open fails it. A shared widget's source is opened within a
// window that holds one of its widgets, found there by its class.
TEST(TypedNumbersWindows, EveryWindowOfTheTableIsOpened)
{
    // A source of shared widgets has no window of its own, so it is paired with the name of a
    // window in Windows() and a test that recognises its widget there.
    struct Held {
        const char* file;
        const char* window;
        std::function<bool(const QObject&)> holds;
    };
    const auto ofClass = [](const char* name) { return [name](const QObject& o) { return o.inherits(name); }; };
    // Asks for the C++ type itself, where ofClass goes by the class name known to Qt's meta-object
    // system.
    const auto frozen = [](const QObject& o) { return dynamic_cast<const FrozenTableView*>(&o) != nullptr; };
    const Held held[] = {
        { "cards/ui/CardPanels.cpp", "technological card", ofClass("CompositionPanel") },
        // A list typed into by its beginning: editable, with the type-ahead in place of a completer.
        { "widgets/ui/ComboTypeAhead.cpp", "analysis window",
            [](const QObject& o) {
                const auto* combo = qobject_cast<const QComboBox*>(&o);
                return combo && combo->isEditable() && !combo->completer();
            } },
        { "widgets/ui/DateField.cpp", "transfer waybill", ofClass("DateField") },
        { "widgets/ui/FrozenTableView.cpp", "menu-requirement window", frozen },
        { "widgets/ui/FrozenTableView.cpp", "plan-menu tablet", frozen },
    };
    // Starts with the files of all entries of Windows(), which the test of open windows opens one
    // by one. In this test itself only the windows holding shared widgets are opened.
    QSet<QString> opened;
    for (const WindowPlaces& w : Windows())
        opened << QString::fromLatin1(w.file);
    // The core's input box is opened by its own test above.
    opened << u"widgets/ui/QtPrompt.cpp"_s;
    for (const Held& h : held) {
        SCOPED_TRACE(h.file);
        // Points into the static table, which stays in place for the whole run. It remains null
        // when no entry has the name, as after a window was renamed in one place only.
        const WindowPlaces* window = nullptr;
        for (const WindowPlaces& w : Windows())
            if (qstrcmp(w.name, h.window) == 0)
                window = &w;
        ASSERT_TRUE(window) << "no window " << h.window;
        const OpenWindow open = window->open();
        ASSERT_TRUE(open.window) << h.window << " did not open";
        // The window is asked separately because findChildren leaves it out.
        bool found = h.holds(*open.window);
        for (const QObject* o : open.window->findChildren<QObject*>())
            found = found || h.holds(*o);
        EXPECT_TRUE(found) << h.window << " holds none of what " << h.file << " makes";
        // Counted as opened only once its window is open. FrozenTableView.cpp is listed twice, so
        // both windows are searched for it, though one would be enough to fill the set.
        opened << QString::fromLatin1(h.file);
    }
    QStringList unopened;
    // What remains is a source listed with its reasons but opened by nothing. It needs an entry in
    // Windows(), or a line in `held` if its widgets appear only inside other windows.
    for (const QString& file : WhatWindowsMake().keys())
        if (!opened.contains(file))
            unopened << file;
    EXPECT_TRUE(unopened.isEmpty()) << "never opened by the check: " << fileList(unopened).toStdString();
}

} // namespace
