// Every open of a named file in the program, and every rename or copy that puts a file in a name's
// place, asks the hold on the database first and refuses on its answer: a file opened by a reader or a
// writer of its own beside the open database would end the engine's locks when it is closed, and one
// written or renamed over another copy's database would be lost to it. The check reads the sources:
// each open (a QFile or QSaveFile, a stream, fopen, libzip's zip_open or zip_source_file, a copy of a
// file, an engine connection, a POSIX open) and each replace (a rename of any kind, a copy) must stand
// in a function that asks before it, or that makes only a new file; the few doors that are the hold
// themselves, or sit below it, are listed. An ask counts only when its answer refuses: it stands in a
// condition (an if, a loop, a return, a && or || chain) or its answer is kept in a name that one tests.
// A function of the same file that asks so is an ask where it is called so.
#include "support/SourceDefinitions.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using namespace SourceDefinitions;

// The functions that open files without asking, each for its reason.
const QSet<QString> kDoors {
    // The hold itself: it opens the database file to hold it, having looked for its own hold first.
    u"sql/DatabaseHold.cpp DatabaseHold::take"_s,
    u"sql/DatabaseHold.cpp DatabaseHold::heldElsewhere"_s,
    // Below the hold's layer: a process's entry of the system (/proc), and a download into the program's
    // own folder.
    u"common/RunningCopy.cpp lookAt"_s,
    u"common/Download.cpp DownloadRemoteAccess"_s,
    // The kernel's removable mark of a drive, a file under /sys that no person names.
    u"mainwindow/Drives.cpp markedRemovable"_s,
};

// Lines that open a named file.
const QList<QRegularExpression>& opens()
{
    static const QList<QRegularExpression> patterns {
        QRegularExpression(u"\\bQ(Save)?File\\s+[A-Za-z_]\\w*\\s*[({;]"_s),
        QRegularExpression(u"\\bnew\\s+Q(Save)?File\\b"_s),
        QRegularExpression(u"\\bQFile::copy\\s*\\("_s),
        QRegularExpression(u"\\bstd::(i|o)?fstream\\b"_s),
        QRegularExpression(u"\\bf(re)?open\\s*\\("_s),
        QRegularExpression(u"\\bzip_open\\b"_s),
        QRegularExpression(u"\\bzip_source_file\\b"_s),
        QRegularExpression(u"\\bcopy_file\\s*\\("_s),
        QRegularExpression(u"\\bsqlite3_open"_s),
        QRegularExpression(u"\\bQSqlDatabase::addDatabase\\b"_s),
        QRegularExpression(u"(^|[^\\w>.:])::open\\s*\\("_s),
        // Replaces: every rename (std::filesystem's, QFile's, QDir's, the system's) and a copy of a tree.
        QRegularExpression(u"\\brename\\s*\\("_s),
        QRegularExpression(u"\\bfilesystem::copy\\s*\\("_s),
    };
    return patterns;
}

// Whether `code` (a definition's code up to an open) holds a call matching `ask` whose answer refuses:
// the call stands in a condition or in a chain of them, or its answer is kept in a name tested after.
bool refusingAsk(const QString& code, const QRegularExpression& ask)
{
    static const QRegularExpression condition(u"^(\\}\\s*)?(else\\s+)?(if|while|return)\\b"_s);
    static const QRegularExpression kept(u"^(const\\s+)?([\\w:<>]+\\s+)?(\\w+)\\s*=$"_s);
    auto calls = ask.globalMatch(code);
    while (calls.hasNext()) {
        const auto call = calls.next();
        // The statement the call stands in, up to the call.
        const qsizetype from
            = std::max({ code.lastIndexOf(u';', call.capturedStart()), code.lastIndexOf(u'{', call.capturedStart()),
                  code.lastIndexOf(u'}', call.capturedStart()) })
            + 1;
        const QString statement = code.mid(from, call.capturedStart() - from).simplified();
        if (condition.match(statement).hasMatch() || statement.endsWith(u"&&"_s) || statement.endsWith(u"||"_s)
            || statement.endsWith(u"&& !"_s) || statement.endsWith(u"|| !"_s))
            return true;
        const auto name = kept.match(statement);
        if (!name.hasMatch())
            continue;
        const QRegularExpression tested(
            u"\\b(if|while)\\s*\\([^;{]*\\b%1\\b|\\breturn\\b[^;]*\\b%1\\b"_s.arg(name.captured(3)));
        if (tested.match(code, call.capturedEnd()).hasMatch())
            return true;
    }
    return false;
}

// The asks: the hold's own calls, and those of the functions of `lines` that ask it and refuse.
QRegularExpression asksIn(const QStringList& lines)
{
    QRegularExpression asks(u"\\bDatabaseHold::\\w+\\s*\\("_s);
    QStringList askers;
    for (bool grew = true; grew;) {
        grew = false;
        qsizetype start = -1;
        QString body;
        const auto close = [&] {
            static const QRegularExpression last(u"(\\w+)$"_s);
            const QString name = last.match(definitionName(lines, start)).captured(1);
            if (!name.isEmpty() && !askers.contains(name) && refusingAsk(body, asks)) {
                askers << name;
                grew = true;
            }
        };
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (startsDefinition(lines.at(i))) {
                if (start >= 0)
                    close();
                start = i;
                body.clear();
            }
            body += codeOf(lines.at(i)) + u'\n';
        }
        if (start >= 0)
            close();
        if (grew)
            asks = QRegularExpression(u"\\b(DatabaseHold::\\w+|%1)\\s*\\("_s.arg(askers.join(u'|')));
    }
    return asks;
}

// The opens and replaces of `text` (the source file `file`, relative to src/) that no refusing ask
// guards, each as "file:line name: the line".
QStringList unguardedOpens(const QString& file, const QString& text)
{
    static const QRegularExpression newOnly(u"\\bNewOnly\\b"_s);
    const QStringList lines = text.split(u'\n');
    const QRegularExpression asks = asksIn(lines);
    QStringList found;
    qsizetype start = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (startsDefinition(lines.at(i)))
            start = i;
        const QString code = codeOf(lines.at(i));
        // Where the line's first open or replace starts; none: -1.
        qsizetype at = -1;
        for (const QRegularExpression& pattern : opens()) {
            const auto match = pattern.match(code);
            if (match.hasMatch() && (at < 0 || match.capturedStart() < at))
                at = match.capturedStart();
        }
        if (at < 0)
            continue;
        const QString name = start < 0 ? QString() : definitionName(lines, start);
        if (kDoors.contains(file + u' ' + name))
            continue;
        // What the definition says up to the open, and the rest of its block for a file made new only.
        QString before;
        for (qsizetype j = std::max<qsizetype>(start, 0); j < i; ++j)
            before += codeOf(lines.at(j)) + u'\n';
        before += code.left(at);
        bool madeNew = false;
        for (qsizetype j = i; j < lines.size() && !(j > i && lines.at(j).startsWith(u'}')); ++j)
            madeNew = madeNew || codeOf(lines.at(j)).contains(newOnly);
        if (refusingAsk(before, asks) || madeNew)
            continue;
        found << u"%1:%2 %3: %4"_s.arg(file).arg(i + 1).arg(name, lines.at(i).trimmed());
    }
    return found;
}

TEST(FileDoors, EveryOpenOfANamedFileAsksTheHoldFirst)
{
    QStringList unguarded;
    QSet<QString> doorsFound;
    int files = 0;
    for (const auto& [relative, text] : sourcesUnder(QStringLiteral(EDOKRON_SOURCE_ROOT "/src"))) {
        ++files;
        unguarded << unguardedOpens(relative, text);
        for (const QString& door : kDoors)
            if (door.startsWith(relative + u' ') && text.contains(door.mid(relative.size() + 1) + u'('))
                doorsFound.insert(door);
    }
    EXPECT_GT(files, 100);
    EXPECT_TRUE(unguarded.isEmpty()) << "files opened without asking the hold:\n"
                                     << unguarded.join(u'\n').toStdString();
    // A door that went away leaves no name on the list.
    EXPECT_EQ(doorsFound, kDoors);
}

// The check itself: a writer and a reader of their own that skip the hold are found, and so is one that
// asks only after it opened; the same asking first, or making a file new only, are not.
TEST(FileDoors, AWriterOrAReaderThatSkipsTheHoldIsFound)
{
    const struct {
        const char* name;
        const char* text;
        int found;
    } cases[] = {
        { "a writer of its own",
            "bool SaveMyExport(const QString& path, const QByteArray& bytes)\n"
            "{\n"
            "    QSaveFile file(path);\n"
            "    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();\n"
            "}\n",
            1 },
        { "a package reader asking after it opened",
            "std::unique_ptr<zip_t, ZipCloser> openPackage(const QString& packagePath, QString* why)\n"
            "{\n"
            "    int error = 0;\n"
            "    std::unique_ptr<zip_t, ZipCloser> archive(zip_open(QFile::encodeName(packagePath).constData(), "
            "ZIP_RDONLY, &error));\n"
            "    if (DatabaseHold::heldHere(packagePath))\n"
            "        return nullptr;\n"
            "    return archive;\n"
            "}\n",
            1 },
        { "a stream, fopen and an engine connection in a struct",
            "struct Reader {\n"
            "    std::ifstream in;\n"
            "    void open(const char* name) { FILE* f = fopen(name, \"r\"); sqlite3_open(name, &db); }\n"
            "};\n",
            2 },
        { "the same writer asking first",
            "bool SaveMyExport(const QString& path, const QByteArray& bytes)\n"
            "{\n"
            "    if (!DatabaseHold::writeRefusal(path).isEmpty())\n"
            "        return false;\n"
            "    QSaveFile file(path);\n"
            "    return file.open(QIODevice::WriteOnly) && file.commit();\n"
            "}\n",
            0 },
        { "a file made new only",
            "bool makeNote(const QString& path)\n"
            "{\n"
            "    QFile file(path); // QFile other(path);\n"
            "    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly);\n"
            "}\n",
            0 },
        { "the database's place replaced by a rename without asking",
            "bool putInPlace(const QString& staged, const QString& databasePath)\n"
            "{\n"
            "    std::error_code code;\n"
            "    std::filesystem::rename(fsPath(staged), fsPath(databasePath), code);\n"
            "    return !code;\n"
            "}\n",
            1 },
        { "QFile's and QDir's renames, a copy over a file",
            "void move(const QString& a, const QString& b)\n"
            "{\n"
            "    QFile::rename(a, b);\n"
            "    QFile file(a);\n"
            "    file.rename(b);\n"
            "    std::filesystem::copy_file(fsPath(a), fsPath(b), std::filesystem::copy_options::overwrite_existing);\n"
            "}\n",
            4 },
        { "an ask whose answer refuses nothing",
            "bool writeOver(const QString& path)\n"
            "{\n"
            "    const bool held = DatabaseHold::heldHere(path);\n"
            "    static_cast<void>(DatabaseHold::writeRefusal(path));\n"
            "    DatabaseHold::heldElsewhere(path);\n"
            "    return std::filesystem::rename(fsPath(path + \".new\"), fsPath(path)), true;\n"
            "}\n",
            1 },
        { "a rename that asks and refuses, itself or through a function of its file",
            "bool taken(const QString& target, QString* error)\n"
            "{\n"
            "    const QString refusal = DatabaseHold::writeRefusal(target);\n"
            "    if (refusal.isEmpty())\n"
            "        return false;\n"
            "    *error = refusal;\n"
            "    return true;\n"
            "}\n"
            "bool place(const QString& staged, const QString& target, QString* error)\n"
            "{\n"
            "    if (taken(target, error))\n"
            "        return false;\n"
            "    return QFile::rename(staged, target);\n"
            "}\n"
            "bool placeToo(const QString& staged, const QString& target, QString* error)\n"
            "{\n"
            "    bool ok = !staged.isEmpty() && !taken(target, error) && QFile::rename(staged, target);\n"
            "    return ok;\n"
            "}\n",
            0 },
        { "names that open nothing",
            "QString Text()\n"
            "{\n"
            "    auto db = Database::open(path, options);\n"
            "    return QFile::encodeName(path) + \"QFile file(x);\";\n"
            "}\n",
            0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(unguardedOpens(u"planted.cpp"_s, QString::fromUtf8(c.text)).size(), c.found) << c.name;
}

} // namespace
