// The folders of src/ stand in layers, each using only its own and lower layers' folders, with a
// folder's core and its windows counted together; windows open the windows of other folders only
// through the requests of widgets/ui. The layers are read from CONTRIBUTING.md, so the document and
// this check cannot drift apart. No two folders, nor two files, include each other, however far round, and no file
// includes a header of which it uses nothing.
#include "layers/IncludeUse.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kRoot = QStringLiteral(EDOKRON_SOURCE_ROOT);

// The folders that compose every window of the program and so may include any of them.
const QSet<QString> kCompositionRoots { u"app/ui"_s, u"mainwindow/ui"_s };

QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Folder name -> layer number, from the numbered list under "## Layers" of CONTRIBUTING.md.
QHash<QString, int> layersFromContributing()
{
    QHash<QString, int> layers;
    const QString text = readText(kRoot + u"/CONTRIBUTING.md"_s);
    const qsizetype start = text.indexOf(u"\n## Layers"_s);
    if (start < 0)
        return layers;
    const QRegularExpression item(uR"(^(\d+)\. (.*)$)"_s, QRegularExpression::MultilineOption);
    const QRegularExpression name(u"`([a-z]+)`"_s);
    const QString section = text.mid(start + 1).section(u"\n## "_s, 0, 0);
    for (auto it = item.globalMatch(section); it.hasNext();) {
        const QRegularExpressionMatch line = it.next();
        for (auto n = name.globalMatch(line.captured(2).section(u":"_s, 0, 0)); n.hasNext();)
            layers.insert(n.next().captured(1), line.captured(1).toInt());
    }
    return layers;
}

struct SourceFile {
    QString path; // relative to src/
    QString folder; // the top folder
    bool window = false; // under a ui/ folder
    QString text;
};

QList<SourceFile> sourceFiles()
{
    QList<SourceFile> files;
    const QString src = kRoot + u"/src/"_s;
    QDirIterator it(src, { u"*.h"_s, u"*.cpp"_s }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next().mid(src.size());
        const QStringList parts = path.split(u'/');
        if (parts.size() < 2)
            continue;
        files.append(
            { path, parts.first(), parts.mid(1, parts.size() - 2).contains(u"ui"_s), readText(it.filePath()) });
    }
    return files;
}

struct Include {
    QString folder;
    bool window = false;
    QString text;
};

QList<Include> includesOf(const SourceFile& file)
{
    static const QRegularExpression include(
        uR"re(^#include "(([a-z]+)/[^"]+)")re"_s, QRegularExpression::MultilineOption);
    QList<Include> found;
    for (auto it = include.globalMatch(file.text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QStringList parts = m.captured(1).split(u'/');
        found.append({ m.captured(2), parts.mid(1, parts.size() - 2).contains(u"ui"_s), m.captured(1) });
    }
    return found;
}

TEST(LayersTest, EveryFolderHasALayerAndIncludesOnlyItsOwnAndLowerLayers)
{
    const QHash<QString, int> layers = layersFromContributing();
    ASSERT_FALSE(layers.isEmpty()) << "CONTRIBUTING.md lists no layers under \"## Layers\"";
    QStringList wrong;
    for (const SourceFile& file : sourceFiles()) {
        if (!layers.contains(file.folder)) {
            wrong << file.path + u": the folder "_s + file.folder + u" has no layer in CONTRIBUTING.md"_s;
            continue;
        }
        for (const Include& inc : includesOf(file)) {
            if (inc.folder == file.folder)
                continue;
            if (!layers.contains(inc.folder))
                wrong << file.path + u" includes "_s + inc.text + u" of a folder with no layer"_s;
            else if (layers.value(inc.folder) >= layers.value(file.folder))
                wrong << file.path + u" includes "_s + inc.text + u": not a lower layer"_s;
        }
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
}

TEST(LayersTest, WindowsIncludeNoWindowOfAnotherFolderAndTheCoreNoWindowAtAll)
{
    QStringList wrong;
    for (const SourceFile& file : sourceFiles()) {
        const QString own = file.folder + (file.window ? u"/ui"_s : QString());
        for (const Include& inc : includesOf(file)) {
            if (!inc.window)
                continue;
            if (!file.window)
                wrong << file.path + u" is core and includes the window "_s + inc.text;
            else if (inc.folder != file.folder && inc.folder != u"widgets"_s && !kCompositionRoots.contains(own))
                wrong << file.path + u" includes another folder's window "_s + inc.text
                        + u": ask for it through widgets/ui/WindowRequests.h or the window opener"_s;
        }
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
}

// Two classes of one name in one namespace break the one-definition rule even where each file
// builds alone: the linker keeps one of their inline members for both.
TEST(LayersTest, NoClassOrStructNameIsDefinedInTwoFiles)
{
    static const QRegularExpression namespaceOpen(uR"(^namespace ([A-Za-z_][A-Za-z0-9_:]*)? ?\{)"_s);
    static const QRegularExpression definition(
        uR"(^(?:class|struct) (?:\[\[[^\]]*\]\] )?([A-Za-z_][A-Za-z0-9_]*)(?: final)?\s*(?:[:{]|$))"_s);
    QHash<QString, QStringList> definedIn;
    for (const SourceFile& file : sourceFiles()) {
        // Only names that the linker sees: column-0 definitions outside anonymous namespaces,
        // qualified by the named namespaces around them.
        QStringList scopes;
        const QStringList lines = file.text.split(u'\n');
        for (const QString& line : lines) {
            if (const QRegularExpressionMatch m = namespaceOpen.match(line); m.hasMatch()) {
                scopes << (m.captured(1).isEmpty() ? u"{anonymous}"_s : m.captured(1));
                if (line.contains(u'}'))
                    scopes.removeLast(); // opened and closed on one line
                continue;
            }
            if (line.startsWith(u"} // namespace"_s) && !scopes.isEmpty()) {
                scopes.removeLast();
                continue;
            }
            if (scopes.contains(u"{anonymous}"_s))
                continue;
            if (const QRegularExpressionMatch m = definition.match(line);
                m.hasMatch() && !line.trimmed().endsWith(u';'))
                definedIn[(scopes + QStringList { m.captured(1) }).join(u"::"_s)] << file.path;
        }
    }
    QStringList twice;
    for (auto it = definedIn.cbegin(); it != definedIn.cend(); ++it) {
        if (it.value().size() > 1)
            twice << it.key() + u": "_s + it.value().join(u", "_s);
    }
    twice.sort();
    EXPECT_TRUE(twice.isEmpty()) << twice.join(u'\n').toStdString();
}

// The folders each folder's files include, whatever the layers say, so that a cycle is found even where
// CONTRIBUTING.md would put two folders on one layer by mistake.
TEST(LayersTest, NoFoldersIncludeEachOtherRoundACycle)
{
    QHash<QString, QSet<QString>> uses;
    for (const SourceFile& file : sourceFiles()) {
        for (const Include& inc : includesOf(file)) {
            if (inc.folder != file.folder)
                uses[file.folder].insert(inc.folder);
        }
    }
    // A depth-first walk: a folder met again while it is still on the path closes a cycle.
    QStringList cycles;
    QHash<QString, int> state; // 1 on the path, 2 done
    QStringList path;
    std::function<void(const QString&)> walk = [&](const QString& folder) {
        state[folder] = 1;
        path << folder;
        QStringList next(uses.value(folder).cbegin(), uses.value(folder).cend());
        next.sort();
        for (const QString& used : next) {
            if (state.value(used) == 1)
                cycles << (path.mid(path.indexOf(used)) << used).join(u" -> "_s);
            else if (state.value(used) == 0)
                walk(used);
        }
        path.removeLast();
        state[folder] = 2;
    };
    QStringList folders(uses.keyBegin(), uses.keyEnd());
    folders.sort();
    for (const QString& folder : folders) {
        if (state.value(folder) == 0)
            walk(folder);
    }
    EXPECT_TRUE(cycles.isEmpty()) << cycles.join(u'\n').toStdString();
}

// The groups of files that include each other round a cycle found in the tree when this check came, each
// as its files sorted: tolerated until they are taken apart (then they must leave this list), while no
// other file may join them and no new group may form.
const QStringList kKnownFileCycles {
    u"imports/ImportContext imports/ImportXml"_s,
    u"mainwindow/ui/DatabaseFileCommands mainwindow/ui/HelpCommands mainwindow/ui/frmMain"_s,
    u"menureq/MenuReqPrint menureq/MenuReqPrintData"_s,
    u"recordcard/ExactOrInterval recordcard/FieldEvents"_s,
    u"reference/ImportHeader reference/RowImport"_s,
    u"reference/ListPrint reference/ProductCatalogue"_s,
    u"reference/ui/ReferenceCommandContext reference/ui/ReferenceCommands reference/ui/ReferenceCopyCommands "
    u"reference/ui/ReferenceDeleteCommands reference/ui/ReferenceImportCommands reference/ui/ReferencePrintCommands "
    u"reference/ui/ReferenceRowCommands reference/ui/frmSprav"_s,
    u"sheets/FormulaEvaluator sheets/Workbook sheets/Worksheet"_s,
    u"sql/Database sql/Sql sql/SqlCache sql/SqlRows"_s,
    u"store/LotBalances store/LotMoney store/LotTotals"_s,
};

// A header and its source are one file here; a file uses another when either of its parts includes the
// other's header. Files that use each other round a cycle (a group of them each reaching every other) hold
// one rule in two places, however they build.
QStringList fileCycles(const QList<SourceFile>& files)
{
    const auto unitOf = [](const QString& path) { return path.section(u'.', 0, -2); };
    QSet<QString> units;
    for (const SourceFile& file : files)
        units.insert(unitOf(file.path));
    QHash<QString, QSet<QString>> uses;
    for (const SourceFile& file : files) {
        const QString unit = unitOf(file.path);
        for (const Include& inc : includesOf(file)) {
            const QString used = unitOf(inc.text);
            if (used != unit && units.contains(used))
                uses[unit].insert(used);
        }
    }
    // Tarjan's strongly connected components.
    QHash<QString, int> index, low;
    QSet<QString> onStack;
    QStringList stack;
    QStringList groups;
    int next = 0;
    std::function<void(const QString&)> visit = [&](const QString& unit) {
        index[unit] = low[unit] = next++;
        stack << unit;
        onStack.insert(unit);
        for (const QString& used : uses.value(unit)) {
            if (!index.contains(used)) {
                visit(used);
                low[unit] = std::min(low[unit], low[used]);
            } else if (onStack.contains(used)) {
                low[unit] = std::min(low[unit], index[used]);
            }
        }
        if (low[unit] != index[unit])
            return;
        QStringList group;
        QString member;
        do {
            member = stack.takeLast();
            onStack.remove(member);
            group << member;
        } while (member != unit);
        if (group.size() > 1) {
            group.sort();
            groups << group.join(u' ');
        }
    };
    QStringList all(units.cbegin(), units.cend());
    all.sort();
    for (const QString& unit : all) {
        if (!index.contains(unit))
            visit(unit);
    }
    groups.sort();
    return groups;
}

TEST(LayersTest, NoFilesIncludeEachOtherRoundACycle)
{
    const QStringList found = fileCycles(sourceFiles());
    QStringList wrong;
    for (const QString& group : found) {
        if (!kKnownFileCycles.contains(group))
            wrong << u"these files include each other round a cycle: "_s + group;
    }
    for (const QString& group : kKnownFileCycles) {
        if (!found.contains(group))
            wrong << u"no longer a cycle, to be taken off the list: "_s + group;
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
}

// A project header of which the including file uses nothing it defines, and none of whose classes it
// holds through another header, is included for nothing. A source file's own header is never reported.
TEST(LayersTest, EveryIncludedHeaderIsUsed)
{
    QList<ProjectFile> files;
    for (const SourceFile& file : sourceFiles())
        files.append({ file.path, file.text });
    const QStringList stale = StaleIncludes(files);
    EXPECT_TRUE(stale.isEmpty()) << stale.join(u'\n').toStdString();
}

} // namespace
