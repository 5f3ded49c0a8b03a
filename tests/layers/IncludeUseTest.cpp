// The check of stale includes over small texts: what counts as using a header, and what only looks
// like it.
#include "layers/IncludeUse.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs a table of small made-up headers and sources through StaleIncludes, then reads one header
// through DefinitionsOf directly. Each row becomes three files held in memory, and its flag says
// whether the include of lib/Row.h must be reported. The table and the last test share the header
// text kRow, so a name added or removed there can change the expectations of both.
struct IncludeCase {
    const char* what;
    const char* header; // included by the file as "lib/Row.h"
    // Only the body: the test puts both include lines in front of it.
    const char* file; // "app/Use.cpp", which also includes "lib/Other.h"
    const char* other; // "lib/Other.h"
    // Speaks of lib/Row.h alone; a report about lib/Other.h neither passes nor fails a row.
    bool stale;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// IncludeCase. Without it a failing parameter would be shown as raw bytes.
void PrintTo(const IncludeCase& c, std::ostream* os)
{
    *os << c.what;
}

class IncludeUseTest : public testing::TestWithParam<IncludeCase> { };

TEST_P(IncludeUseTest, ReportsAHeaderOnlyWhenTheFileUsesNothingItDefines)
{
    const IncludeCase& c = GetParam();
    // The texts are only read, never compiled, so they may name types they do not include. The
    // paths are spelled just as the include lines spell them, which is how ProjectFile expects
    // them.
    const QList<ProjectFile> files {
        { u"lib/Row.h"_s, QString::fromUtf8(c.header) },
        { u"lib/Other.h"_s, QString::fromUtf8(c.other) },
        { u"app/Use.cpp"_s, u"#include \"lib/Row.h\"\n#include \"lib/Other.h\"\n\n"_s + QString::fromUtf8(c.file) },
    };
    const QStringList stale = StaleIncludes(files);
    // Compares both ways: a missing report fails a stale row, and an unwanted one fails a used
    // row. The whole list is printed too, since the entry may be there under another wording.
    EXPECT_EQ(stale.contains(u"app/Use.cpp includes lib/Row.h"_s), c.stale) << c.what << "\n"
                                                                            << stale.join(u'\n').toStdString();
}

// One definition of each kind, beside names that are merely mentioned: Database is only declared,
// and qMax is only called in a body. Status, Side and the enumerators Loaded, Left and Dark are
// used again by other enums in the table, so renaming them here would empty those rows of their
// meaning.
constexpr const char* kRow = "#include <QString>\n"
                             "class Database;\n"
                             "struct Row {\n"
                             "    enum class Status { Loaded, Missing };\n"
                             "    enum Side { Left, Right };\n"
                             "    QString title;\n"
                             "    int total = 0;\n"
                             "};\n"
                             "enum Kind { Plain, Bold };\n"
                             "enum class Shade { Light, Dark };\n"
                             "inline constexpr int kLimit = 5;\n"
                             "using Rows = QList<Row>;\n"
                             "#define ROW_LIMIT 7\n"
                             "[[nodiscard]] Row ReadRow(Database* db);\n"
                             "inline int Twice(int value) { return qMax(value, 2 * value); }\n"
                             "inline QString Label(int v) { return QString::number(v) + QStringLiteral(\"g\"); }\n"
                             "using Callback = std::function<void(int)>;\n"
                             "void Reset();\n";

// GoogleTest numbers the rows by position, so a row put in the middle renames the tests after it;
// the text in front tells them apart. Near pairs mark the borders: Take() hands over a
// unique_ptr<Row> and counts as use, while Peek() returns a bare Row* and does not.
INSTANTIATE_TEST_SUITE_P(Cases, IncludeUseTest,
    testing::Values(
        // What the header defines, each used alone.
        IncludeCase { "its class", kRow, "int f(const Row& r);", "", false },
        IncludeCase { "its enumerator", kRow, "int f() { return Bold; }", "", false },
        IncludeCase { "its scoped enumerator, through its enum", kRow, "Shade f() { return Shade::Dark; }", "", false },
        IncludeCase { "its class's enumerator, through its class", kRow, "int f() { return Row::Left; }", "", false },
        IncludeCase { "its constant", kRow, "int f() { return kLimit; }", "", false },
        IncludeCase { "its alias", kRow, "void f(Rows rows);", "", false },
        IncludeCase { "its macro", kRow, "int f() { return ROW_LIMIT; }", "", false },
        IncludeCase { "its function", kRow, "void f() { Reset(); }", "", false },
        // What it only declares or uses is not its own.
        IncludeCase { "a class it only declares", kRow, "void f(Database* db);", "", true },
        IncludeCase {
            "Qt's names its declarations use", kRow, "QString f() { return QStringLiteral(\"x\"); }", "", true },
        IncludeCase { "a name its inline body calls", kRow, "int f() { return qMax(1, 2); }", "", true },
        IncludeCase { "void of its functions", kRow, "std::function<void()> f();", "", true },
        // An enumerator of another enum of the same name: only a bare enumerator of an unscoped enum
        // outside classes can be the header's.
        IncludeCase { "an enumerator of another class's scoped enum of the same name", kRow,
            "auto f() { return Editor::Status::Loaded; }", "struct Editor { enum class Status { Loaded, Missing }; };",
            true },
        IncludeCase { "an enumerator of another class's enum of the same name", kRow, "int f() { return Box::Left; }",
            "struct Box { enum Side { Left, Right }; };", true },
        IncludeCase { "an enumerator of another scoped enum", kRow, "Tone f() { return Tone::Dark; }",
            "enum class Tone { Light, Dark };", true },
        IncludeCase { "a result of another class's enum of the same name", kRow,
            "bool f(Editor& e) { return e.load() == Editor::Status::Loaded; }",
            "struct Editor {\n    enum class Status { Loaded, Missing };\n    Status load();\n};", true },
        IncludeCase { "its names in comments and texts", kRow,
            "// Row, Reset()\nconst char* f() { return \"Row kLimit\"; }", "", true },
        // A class handed out by another header is used without its name.
        IncludeCase { "a member of a class another header hands out", kRow,
            "int f(const Holder& h) { return h.row.total; }", "struct Row;\nstruct Holder { Row& row; };", false },
        IncludeCase { "a result another header's function holds whole", kRow, "void f() { const auto r = Take(); }",
            "#include <memory>\nstruct Row;\nstd::unique_ptr<Row> Take();", false },
        IncludeCase { "a result behind a pointer", kRow, "void f() { Peek(); }", "struct Row;\nRow* Peek();", true },
        IncludeCase { "a member name no other header's class holds", kRow, "int f(const Box& b) { return b.total; }",
            "struct Box { int total; };", true },
        IncludeCase {
            "its class in another header's macro", kRow, "ROWS(rows);", "#define ROWS(name) QList<Row> name", false }));

// A set of names as sorted text, so that a failure shows them.
std::string listed(const QSet<QString>& names)
{
    QStringList sorted(names.cbegin(), names.cend());
    // A QSet has no fixed order, so without sorting the comparisons could fail from run to run.
    // The sort is case-sensitive: ROW_LIMIT comes before ReadRow, and kLimit last.
    sorted.sort();
    return sorted.join(u' ').toStdString();
}

TEST(IncludeUseTest, ReadsOnlyWhatAHeaderDefines)
{
    // Workbook and Base are mentioned but not defined, so neither may appear in the names. The
    // braces of m_at{at} and m_b{0} stand before the constructor's real body, and the members
    // after it must still be found.
    const HeaderDefinitions d = DefinitionsOf(QString::fromUtf8(kRow)
        + u"namespace sheets {\nclass Workbook;\nclass Cell final : public Base {\npublic:\n"
          "    explicit Cell(int at) : m_at{at}, m_b{0} {}\n    int at() const { return m_at; }\n"
          "private:\n    int m_at;\n    int m_b;\n};\n}\n"_s);
    // The enumerators of Row's enums are its members; Shade's are nobody's names.
    EXPECT_EQ(
        listed(d.names), "Bold Callback Cell Kind Label Plain ROW_LIMIT ReadRow Reset Row Rows Shade Twice kLimit");
    EXPECT_EQ(listed(d.members.value(u"Row"_s)), "Left Right Side Status title total");
    // Private members count as well, and Cell is listed among its own members through its
    // constructor.
    EXPECT_EQ(listed(d.members.value(u"Cell"_s)), "Cell at m_at m_b");
    // Row is returned by value; Database, only a pointer parameter, is no part of the result.
    EXPECT_EQ(listed(d.results.value(u"ReadRow"_s)), "Row");
}

} // namespace
