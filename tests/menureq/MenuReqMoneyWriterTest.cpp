// A menu-requirement's money (menutr.STOIM) has one writer, the door that holds it to the money columns'
// range and tells why it refuses: no other statement of the program writes the column. The check reads
// the sources: every statement whose texts name the table and the column and do not only read them must
// stand in a listed door.
#include "support/SourceDefinitions.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Where the column may be written, each for its reason: "<file>" or "<file> <function>".
const QSet<QString> kDoors {
    // The one writer of the money.
    u"menureq/MenuRequirement.cpp StoreMenuReqCost"_s,
    // The structure of a new file, and the retyping of the column to a double, which keeps its values.
    u"database/NewFileScript.cpp"_s,
    u"database/ColumnRetyping.cpp"_s,
};

// A statement of a source: the texts of its strings joined, and the line (from 0) it starts on.
struct Statement {
    qsizetype line = 0;
    QString texts;
};

// The statements of `text`, split where its code (no string, character or comment) has ';', '{' or '}',
// so that the strings of one call, however many lines they take, are read together.
QList<Statement> statementsOf(const QString& text)
{
    QList<Statement> statements;
    Statement current;
    qsizetype line = 0;
    const qsizetype n = text.size();
    const auto end = [&] {
        statements << current;
        current = { line, {} };
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\n') {
            ++line;
        } else if (c == u'/' && i + 1 < n && text.at(i + 1) == u'/') {
            while (i + 1 < n && text.at(i + 1) != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && text.at(i + 1) == u'*') {
            const qsizetype close = text.indexOf(u"*/"_s, i + 2);
            const qsizetype last = close < 0 ? n - 1 : close + 1;
            line += QStringView(text).mid(i, last - i + 1).count(u'\n');
            i = last;
        } else if (c == u'\'') {
            for (++i; i < n && text.at(i) != u'\''; ++i)
                if (text.at(i) == u'\\')
                    ++i;
        } else if (c == u'"') {
            QString content;
            if (i > 0 && text.at(i - 1) == u'R') {
                const qsizetype open = text.indexOf(u'(', i);
                const QString closing = u')' + text.mid(i + 1, open - i - 1) + u'"';
                const qsizetype close = text.indexOf(closing, open);
                const qsizetype last = close < 0 ? n - 1 : close + closing.size() - 1;
                content = text.mid(open + 1, (close < 0 ? n : close) - open - 1);
                i = last;
            } else {
                for (++i; i < n && text.at(i) != u'"'; ++i) {
                    if (text.at(i) == u'\\')
                        ++i;
                    else
                        content += text.at(i);
                }
            }
            line += content.count(u'\n');
            current.texts += content + u' ';
        } else if (c == u';' || c == u'{' || c == u'}') {
            end();
        }
    }
    end();
    return statements;
}

// The writes of the money in `text` (the source file `file`, relative to src/) outside the doors, each as
// "file:line name: the texts"; the doors met are added to `doors`.
QStringList writesOutsideTheDoors(const QString& file, const QString& text, QSet<QString>& doors)
{
    static const QRegularExpression table(u"\\bmenutr\\b"_s, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression column(u"\\bstoim\\b"_s, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression select(u"\\bselect\\b"_s, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression write(
        u"\\b(update|insert|replace|delete|create|alter)\\b"_s, QRegularExpression::CaseInsensitiveOption);
    const QStringList lines = text.split(u'\n');
    QStringList found;
    for (const Statement& s : statementsOf(text)) {
        if (!s.texts.contains(table) || !s.texts.contains(column))
            continue;
        if (s.texts.contains(select) && !s.texts.contains(write))
            continue;
        const QString name = SourceDefinitions::enclosingDefinition(lines, s.line);
        const QString door = kDoors.contains(file) ? file : file + u' ' + name;
        if (kDoors.contains(door))
            doors.insert(door);
        else
            found << u"%1:%2 %3: %4"_s.arg(file).arg(s.line + 1).arg(name, s.texts.simplified());
    }
    return found;
}

TEST(MenuReqMoneyWriter, NoStatementButTheDoorWritesTheMoney)
{
    QStringList writes;
    QSet<QString> doors;
    int files = 0;
    for (const auto& [relative, text] : SourceDefinitions::sourcesUnder(QStringLiteral(EDOKRON_SOURCE_ROOT "/src"))) {
        ++files;
        writes << writesOutsideTheDoors(relative, text, doors);
    }
    EXPECT_GT(files, 100);
    EXPECT_TRUE(writes.isEmpty()) << "the money of a menu-requirement written past its door:\n"
                                  << writes.join(u'\n').toStdString();
    // A door that went away leaves no name on the list.
    EXPECT_EQ(doors, kDoors);
}

// The check itself: a write of the column however its statement is put together is found outside the
// door; reads, the door itself and the columns of other tables of the same name are not.
TEST(MenuReqMoneyWriter, AWriteOfTheMoneyOutsideTheDoorIsFound)
{
    const struct {
        const char* name;
        const char* file;
        const char* text;
        int found;
    } cases[] = {
        { "an update of a re-posting", "posting/Repost.cpp",
            "bool storeCosts(Database& db, qint64 id, double cost)\n"
            "{\n"
            "    return Sql::execute(db, QStringLiteral(\"UPDATE menutr SET STOIM = ? WHERE IDM = ?\"), { cost, id "
            "});\n"
            "}\n",
            1 },
        { "an update over two lines, in a lambda", "menureq/MenuReqMoney.cpp",
            "void f()\n"
            "{\n"
            "    const auto store = [&](double cost) { return Sql::execute(db, u\"UPDATE MENUTR \"\n"
            "        u\"SET stoim = ? WHERE IDM = ?\"_s, { cost, id }); };\n"
            "}\n",
            1 },
        { "an insert of a new head and a write with the names put in", "menureq/MenuRequirement.cpp",
            "std::optional<qint64> SaveMenuRequirement(Database& db)\n"
            "{\n"
            "    Sql::execute(db, u\"INSERT INTO menutr (date, STOIM) VALUES (?, ?)\"_s, { d, c });\n"
            "    Sql::execute(db, u\"UPDATE %1 SET %2 = ?\"_s.arg(u\"menutr\"_s, u\"STOIM\"_s), { c });\n"
            "}\n",
            2 },
        { "the door itself", "menureq/MenuRequirement.cpp",
            "bool StoreMenuReqCost(Database& db, qint64 menuReqId, double cost, QString& refusal)\n"
            "{\n"
            "    return Sql::execute(db, QStringLiteral(\"UPDATE menutr SET STOIM = ? WHERE IDM = ?\"), { cost, id "
            "});\n"
            "}\n",
            0 },
        { "reads, a comment, the planned costs and the working copy", "reference/ReferenceSources.cpp",
            "QString f()\n"
            "{\n"
            "    // UPDATE menutr SET STOIM = 0\n"
            "    /* UPDATE menutr SET STOIM = 0 */\n"
            "    read(u\"SELECT m.STOIM FROM MENUTR m WHERE m.status <> 0\"_s);\n"
            "    Sql::execute(db, u\"UPDATE PLSTOIM SET STOIM = ?\"_s, { c });\n"
            "    Sql::execute(db, u\"INSERT INTO menutr1 (date, stoim) VALUES (?, ?)\"_s, { d, c });\n"
            "    const char quote = '\"';\n"
            "}\n",
            0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QSet<QString> doors;
        EXPECT_EQ(writesOutsideTheDoors(QString::fromUtf8(c.file), QString::fromUtf8(c.text), doors).size(), c.found);
    }
}

} // namespace
