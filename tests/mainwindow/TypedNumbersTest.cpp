// Every place where the core reads a number a person typed, each given the same texts: all read them
// through the one reader of typed numbers, so a sign, group spaces (a no-break one too), a decimal
// comma, a letter and an exponent mean the same thing wherever they are typed.
#include "common/TypedNumbers.h"
#include "autoorder/AutoOrderParameters.h"
#include "cards/CardFields.h"
#include "documents/DocumentHeader.h"
#include "documents/DocumentLayout.h"
#include "imports/CardImportParameters.h"
#include "mainwindow/ProgramParameters.h"
#include "planmenu/DishPicker.h"
#include "planmenu/PlanDays.h"
#include "planmenu/PlanDaysMenu.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "statements/ComparisonStatement.h"
#include "support/ReferenceData.h"
#include "support/TestEnvironment.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// What an entry point made of a text: the number it takes, or nullopt when it refuses the text.
using Reading = std::optional<double>;
using Reader = std::function<Reading(const QString&)>;

// The texts every entry point is given, in the order of the expectations below.
const QString Typed[] = { u"-5"_s, u"1\u00A0000"_s, u"1\u00A0000,5"_s, u"abc"_s, u"1e3"_s };
constexpr std::size_t TypedCount = std::size(Typed);
constexpr Reading Refused = std::nullopt;

struct EntryPoint {
    const char* name;
    // The core file that reads the text, for the check that the table misses none.
    const char* file;
    Reader read;
    Reading expected[TypedCount];
};

Reading orRefused(bool refused, const QString& text)
{
    return refused ? Refused : TypedNumbers::typedNumber(text);
}

FieldDescriptor decimalField()
{
    FieldDescriptor f;
    f.caption = u"Цена"_s;
    f.numberKind = NumberKind::Decimal;
    return f;
}

class TypedNumberEntries : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = &env.createDatabase();
        env.session().databaseLife.NewDatabaseCreated = true;
        d = ReferenceData::fill(*db);
        ASSERT_TRUE(Sql::execute(*db, u"DELETE FROM norms_point"_s));
        ASSERT_TRUE(Sql::execute(*db, u"DELETE FROM norms"_s));
        ASSERT_TRUE(Sql::execute(*db, u"DELETE FROM days"_s));
        ASSERT_TRUE(Sql::execute(*db, u"DELETE FROM type_menu"_s));
        ASSERT_TRUE(Sql::execute(*db, u"INSERT INTO type_menu (id, tname, status) VALUES (1, 'Основное', 2)"_s));
    }

    QVariant inf(const QString& column)
    {
        return LookupValue(db, u"SELECT \"%1\" AS v FROM INF"_s.arg(column), u"v"_s).value();
    }

    // The program parameters saved with one typed value; what the organisation's row then holds.
    Reading parameter(const QString& column, const std::function<void(ParameterValues&)>& type)
    {
        EXPECT_TRUE(Sql::execute(*db, u"UPDATE INF SET TaimOut = 45, NDS_PR = 7"_s));
        ParameterValues v;
        v.nds = true;
        v.ndsPercent = u"20"_s;
        type(v);
        if (!SaveParameters(env.session(), v).saved)
            return Refused;
        return inf(column).toDouble();
    }

    // The days a menu type without any gets for the count typed into the question.
    Reading planDays(const QString& text)
    {
        EXPECT_TRUE(Sql::execute(*db, u"DELETE FROM days"_s));
        env.prompt().answerInput(text);
        static_cast<void>(CreatePlanDays(env.session(), 1, 0));
        const std::optional<qint64> days = CountRows(db, u"SELECT 1 FROM days WHERE id_type_menu = 1"_s);
        return days && *days > 0 ? Reading(static_cast<double>(*days)) : Refused;
    }

    // A norm of nutrition saved in the document editor with the norm typed.
    Reading norm(const QString& text)
    {
        EXPECT_TRUE(Sql::execute(*db, u"DELETE FROM norms"_s));
        Documents::SaveRequest r;
        r.values.fields = { d.kids, u"Корнеплоды"_s, text, d.potato };
        r.shownTexts = { u"Дети"_s, u"Корнеплоды"_s, text, u"Картофель"_s };
        if (!Documents::SaveHeader(env.session(), Documents::LayoutOf(WindowState::Norms, QString()), r).saved())
            return Refused;
        return LookupValue(db, u"SELECT norm FROM norms"_s, u"norm"_s).value().toDouble();
    }

    TestEnvironment env;
    Database* db = nullptr;
    ReferenceData d;

    // Every place the core reads a typed number, with what it makes of each typed text.
    std::vector<EntryPoint> entries()
    {
        return {
            { "record card: whole field left", "recordcard/FieldEvents.cpp",
                [](const QString& t) {
                    return TypedNumbers::checkOnLeave(t, NumberKind::Whole, true).refused()
                        ? Refused
                        : Reading(static_cast<double>(*TypedNumbers::typedWhole(t)));
                },
                { Refused, 1000, Refused, Refused, Refused } },
            // A negative decimal is told and kept here; the save refuses it where an amount cannot be one.
            { "record card: decimal field left", "recordcard/FieldEvents.cpp",
                [](const QString& t) {
                    return orRefused(TypedNumbers::checkOnLeave(t, NumberKind::Decimal, true).refused(), t);
                },
                { -5, 1000, 1000.5, Refused, Refused } },
            // A negative output reads, for the picker to refuse it with its own message.
            { "plan-menu dish picker: output", "planmenu/DishPicker.cpp",
                [](const QString& t) {
                    const auto grams = TypedOutput(t);
                    return grams ? Reading(static_cast<double>(*grams)) : Refused;
                },
                { -5, 1000, 1000, Refused, Refused } },
            { "automatic order: eaters", "autoorder/AutoOrderParameters.cpp",
                [](const QString& t) {
                    const auto count = ParseEaterCount(t);
                    return count ? Reading(*count) : Refused;
                },
                { Refused, 1000, Refused, Refused, Refused } },
            { "technological card: grams", "cards/CardFields.cpp",
                [](const QString& t) {
                    const GramsOutcome g = GramsLeft(t);
                    return g.warning.isEmpty() && g.notice.isEmpty() ? Reading(g.grams) : Refused;
                },
                { Refused, 1000, Refused, Refused, Refused } },
            { "technological card: decimal field left", "cards/CardFields.cpp",
                [](const QString& t) {
                    return orRefused(!TechFieldLeft(decimalField(), t, false).warning.isEmpty(), t);
                },
                { -5, 1000, 1000.5, Refused, Refused } },
            { "product card: decimal field left", "cards/CardFields.cpp",
                [](const QString& t) { return orRefused(!ProductFieldLeft(decimalField(), t).warning.isEmpty(), t); },
                { -5, 1000, 1000.5, Refused, Refused } },
            { "card editors: composition box left", "cards/CardFields.cpp",
                [](const QString& t) { return orRefused(!CompositionBoxLeft(t).warning.isEmpty(), t); },
                { -5, 1000, 1000.5, Refused, Refused } },
            { "card editors: composition saved", "cards/CardFields.cpp",
                [this](const QString& t) {
                    return orRefused(
                        CheckChemistryFields(u"products"_s, composition, { CompositionBox { t, {} } }).has_value(), t);
                },
                { Refused, 1000, 1000.5, Refused, Refused } },
            { "program parameters: rounding", "mainwindow/ProgramParameters.cpp",
                [](const QString& t) {
                    const auto digits = ProgramParameters::ParseRoundingDigits(t);
                    return digits ? Reading(*digits) : Refused;
                },
                { Refused, Refused, Refused, Refused, Refused } },
            // A percentage: 0 to 100, so that a thousand is refused however it is typed.
            { "program parameters: VAT", "mainwindow/ProgramParameters.cpp",
                [this](
                    const QString& t) { return parameter(u"NDS_PR"_s, [&](ParameterValues& v) { v.ndsPercent = t; }); },
                { Refused, Refused, Refused, Refused, Refused } },
            { "program parameters: timeout", "mainwindow/ProgramParameters.cpp",
                [this](
                    const QString& t) { return parameter(u"TaimOut"_s, [&](ParameterValues& v) { v.timeout = t; }); },
                { Refused, 1000, Refused, Refused, Refused } },
            { "planned days: the menu's question", "planmenu/PlanDaysMenu.cpp",
                [](const QString& t) {
                    const auto count = TypedDayCount(t);
                    return count ? Reading(*count) : Refused;
                },
                { Refused, 1000, Refused, Refused, Refused } },
            { "planned days: a menu type's question", "planmenu/PlanDays.cpp",
                [this](const QString& t) { return planDays(t); }, { Refused, 1000, Refused, Refused, Refused } },
            // An output is whole grams, from a typed box and from a file alike.
            { "card import: output", "imports/CardImportParameters.cpp",
                [](const QString& t) {
                    const ImportOutputReading output = ReadImportOutput(t);
                    return output.fault.isEmpty() ? Reading(static_cast<double>(output.grams)) : Refused;
                },
                { Refused, 1000, Refused, Refused, Refused } },
            { "comparison statement: actual quantity", "statements/ComparisonStatement.cpp",
                [](const QString& t) { return ParseCountedQuantity(t); }, { Refused, 1000, 1000.5, Refused, Refused } },
            { "document editor: norm of nutrition", "documents/DocumentHeader.cpp",
                [this](const QString& t) { return norm(t); }, { Refused, 1000, 1000.5, Refused, Refused } },
        };
    }

    QList<FieldDescriptor> composition { [] {
        FieldDescriptor f = decimalField();
        f.caption = u"Белки, г"_s;
        f.required = FieldRequirement::Required;
        return f;
    }() };
};

TEST_F(TypedNumberEntries, EveryEntryPointReadsATypedNumberTheSameWay)
{
    for (const EntryPoint& e : entries())
        for (std::size_t i = 0; i < TypedCount; ++i)
            EXPECT_EQ(e.read(Typed[i]), e.expected[i]) << e.name << ", typed \"" << Typed[i].toStdString() << '"';
}

// The core asks a person for a number only through an input box; every file that asks one is the file of
// a row of the table above (the new card's output, asked by the dish rules, has its own test of the
// same texts), and every row's file is a file of the core.
TEST_F(TypedNumberEntries, EveryInputBoxOfTheCoreIsInTheTable)
{
    const QDir root(QStringLiteral(EDOKRON_SOURCE_ROOT "/src"));
    QSet<QString> tabled { u"recordcard/rules/DishOutputRules.cpp"_s };
    QStringList missing;
    for (const EntryPoint& e : entries()) {
        const QString file = QString::fromLatin1(e.file);
        tabled.insert(file);
        if (!QFile::exists(root.filePath(file)))
            missing << file;
    }
    EXPECT_TRUE(missing.isEmpty()) << "rows naming no file of the core: " << missing.join(u", "_s).toStdString();
    // A forwarding prompt only hands the question on.
    const QSet<QString> forwarding { u"seed/NewDatabase.cpp"_s };
    static const QRegularExpression input(u"(\\.|->)input\\("_s);
    QStringList untabled;
    QDirIterator it(root.path(), { u"*.cpp"_s }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = root.relativeFilePath(path);
        if (relative.contains(u"/ui/"_s))
            continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << relative.toStdString();
        if (QString::fromUtf8(file.readAll()).contains(input) && !forwarding.contains(relative)
            && !tabled.contains(relative))
            untabled << relative;
    }
    untabled.sort();
    EXPECT_TRUE(untabled.isEmpty()) << "asking for typed numbers, in no row of the table: "
                                    << untabled.join(u", "_s).toStdString();
}

} // namespace
