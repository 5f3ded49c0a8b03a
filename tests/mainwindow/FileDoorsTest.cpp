// Every open of a named file in the program asks the hold on the database first: a file opened by a
// reader or a writer of its own beside the open database would end the engine's locks when it is
// closed, or be written over another copy's database. The check reads the sources: each open (a QFile
// or QSaveFile, a stream, fopen, libzip's zip_open or zip_source_file, a copy of a file, an engine
// connection, a POSIX open) must stand in a function that asks DatabaseHold before it, or that makes
// only a new file; the few doors that are the hold themselves, or sit below it, are listed.
#include "support/SourceDefinitions.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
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
    };
    return patterns;
}

// The opens of `text` (the source file `file`, relative to src/) that no asking guards, each as
// "file:line name: the line".
QStringList unguardedOpens(const QString& file, const QString& text)
{
    static const QRegularExpression asks(u"\\bDatabaseHold::\\w+\\s*\\("_s);
    static const QRegularExpression newOnly(u"\\bNewOnly\\b"_s);
    const QStringList lines = text.split(u'\n');
    QStringList found;
    qsizetype start = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (startsDefinition(lines.at(i)))
            start = i;
        const QString code = codeOf(lines.at(i));
        const bool opening = std::any_of(
            opens().begin(), opens().end(), [&](const QRegularExpression& p) { return code.contains(p); });
        if (!opening)
            continue;
        const QString name = start < 0 ? QString() : definitionName(lines, start);
        if (kDoors.contains(file + u' ' + name))
            continue;
        // What the definition says up to this line, and the line itself for a file made new only.
        QString before;
        for (qsizetype j = std::max<qsizetype>(start, 0); j < i; ++j)
            before += codeOf(lines.at(j)) + u'\n';
        bool madeNew = false;
        for (qsizetype j = i; j < lines.size() && !(j > i && lines.at(j).startsWith(u'}')); ++j)
            madeNew = madeNew || codeOf(lines.at(j)).contains(newOnly);
        if (before.contains(asks) || madeNew)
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
