// The folders of src/ form layers: no folder includes one above it (no cycle between folders), and
// a core folder never includes a window folder.
#include "SourceDataDir.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The layer a file belongs to: its top folder, or "<top>/ui" for a file inside a ui/ folder.
QString layerOf(const QString& relativePath)
{
    const QStringList parts = relativePath.split(QLatin1Char('/'));
    // A file directly in the root has no folder and so no layer; callers skip the empty name.
    if (parts.size() < 2)
        return {};
    return parts.contains(QStringLiteral("ui")) ? parts.first() + QStringLiteral("/ui") : parts.first();
}

// Maps a layer to the other layers its files include. A layer that includes no other has no key
// here and appears only among the values.
QMap<QString, QSet<QString>> includeGraph(const QString& srcDir)
{
    // The multiline option makes ^ match at the start of each line, not just of the file. Includes
    // in angle brackets do not match.
    static const QRegularExpression include(
        QStringLiteral(R"re(^\s*#\s*include\s+"([^"]+)")re"), QRegularExpression::MultilineOption);
    QMap<QString, QSet<QString>> graph;
    QDirIterator it(
        srcDir, { QStringLiteral("*.h"), QStringLiteral("*.cpp") }, QDir::Files, QDirIterator::Subdirectories);
    const QDir root(srcDir);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString from = layerOf(root.relativeFilePath(path));
        QFile file(path);
        if (from.isEmpty() || !file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto m = include.globalMatch(text); m.hasNext();) {
            // The quoted path is read as relative to the root, so a bare "X.h" has no folder and
            // is dropped.
            const QString to = layerOf(m.next().captured(1));
            // An include within the same layer would count as a cycle of one, so it is left out;
            // the existence check drops folders that are not under the root.
            if (!to.isEmpty() && to != from && root.exists(to))
                graph[from].insert(to);
        }
    }
    return graph;
}

// A cycle through `node` as "a -> b -> a", or empty.
QString findCycle(
    const QMap<QString, QSet<QString>>& graph, const QString& node, QStringList& path, QSet<QString>& done)
{
    // `path` is the chain of folders being walked, so meeting one of them again closes a cycle:
    // with a, b, c on the path, reaching b gives "b -> c -> b".
    if (path.contains(node))
        return (path.mid(path.indexOf(node)) << node).join(QStringLiteral(" -> "));
    // A finished folder was walked to its end without a cycle, so it need not be walked again from
    // another start.
    if (done.contains(node))
        return {};
    path << node;
    for (const QString& next : graph.value(node)) {
        const QString cycle = findCycle(graph, next, path, done);
        if (!cycle.isEmpty())
            return cycle;
    }
    // Skipped when a cycle is returned, which leaves `path` filled; the caller therefore starts
    // each walk with a new one.
    path.removeLast();
    done.insert(node);
    return {};
}

TEST(FolderLayersTest, NoFolderIncludesOneAboveIt)
{
    const QString srcDir = QStringLiteral(EDOKRON_SOURCE_DATA_DIR "/../src");
    const auto graph = includeGraph(srcDir);
    // With a wrong path the graph would be empty and the loops below would pass without checking
    // anything.
    ASSERT_FALSE(graph.isEmpty()) << srcDir.toStdString();

    QSet<QString> done;
    for (auto it = graph.cbegin(); it != graph.cend(); ++it) {
        QStringList path;
        const QString cycle = findCycle(graph, it.key(), path, done);
        EXPECT_TRUE(cycle.isEmpty()) << cycle.toStdString();
        // A window folder may include other window folders; the check below is for core folders.
        if (it.key().endsWith(QStringLiteral("/ui")))
            continue;
        for (const QString& to : it.value()) {
            EXPECT_FALSE(to.endsWith(QStringLiteral("/ui")))
                << it.key().toStdString() << " includes " << to.toStdString();
        }
    }
}

} // namespace
