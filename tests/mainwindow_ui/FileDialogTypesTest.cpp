// The program's file dialogs list a folder without reading its files: the open database among them,
// whose every close by another descriptor would end the engine's locks on it in this process.
#include "app/ui/FileDialogTexts.h"
#include "widgets/ui/FileDialogs.h"

#include "support/TestEnvironment.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// The opens of one file seen by the system while the object lives.
class OpensOf {
public:
    explicit OpensOf(const QString& path)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(m_fd, 0);
        EXPECT_GE(inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN), 0);
    }
    ~OpensOf() { ::close(m_fd); }
    OpensOf(const OpensOf&) = delete;
    OpensOf& operator=(const OpensOf&) = delete;

    int count()
    {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got <= 0)
                return m_count;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                m_count += (event->mask & IN_OPEN) ? 1 : 0;
                at += ssize_t(sizeof(inotify_event)) + event->len;
            }
        }
    }

private:
    int m_fd;
    int m_count = 0;
};

// A database file whose name says nothing certain of its type: only its content would.
QString databaseIn(TestEnvironment& env)
{
    const QString database = env.file(QStringLiteral("zmt.db"));
    QFile file(database);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("SQLite format 3") + QByteArray(1, '\0') + QByteArray(4080, '\1'));
    return database;
}

TEST(FileDialogTypes, ADialogListsTheDatabaseByItsNameWithoutOpeningIt)
{
    TestEnvironment env;
    const QString database = databaseIn(env);
    QObject owner;
    SupplyFileDialogTexts(owner);
    OpensOf opens(database);

    QFileDialog dialog(nullptr, QStringLiteral("Открыть базу данных"), env.folder());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    auto* files = dialog.findChild<QFileSystemModel*>();
    ASSERT_TRUE(files);
    // Listed with its type and icon, as the dialog shows them.
    QModelIndex listed;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            listed = files->index(database);
            return listed.isValid() && !files->type(listed).isEmpty();
        },
        10000));
    EXPECT_FALSE(files->fileIcon(listed).isNull());
    QTest::qWait(300);
    EXPECT_EQ(opens.count(), 0);
}

// Every dialog the program asks a file or a folder with is Qt's own and gets the rules installed for
// file dialogs: a platform dialog would neither type the files by name nor write dates in Russian, and
// Qt's own types a file by reading it where its name says nothing certain.
TEST(FileDialogTypes, EveryChooserShowsQtsOwnDialogWithTheRules)
{
    TestEnvironment env;
    const QString database = databaseIn(env);
    const QFileInfo databaseInfo(database);
    QObject owner;
    SupplyFileDialogTexts(owner);
    const struct {
        const char* name;
        std::function<QString()> choose;
    } choosers[] = {
        { "open", [&] { return ChooseFileToOpen(nullptr, QStringLiteral("Открыть"), env.folder(), {}); } },
        { "save", [&] { return ChooseFileToSave(nullptr, QStringLiteral("Сохранить"), env.folder(), {}, false); } },
        { "folder", [&] { return ChooseFolder(nullptr, QStringLiteral("Папка"), env.folder()); } },
    };
    for (const auto& c : choosers) {
        OpensOf opens(database);
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog) << c.name;
            seen = true;
            EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog)) << c.name;
            EXPECT_TRUE(dialog->proxyModel()) << c.name << ": no dates written as the program writes them";
            // The folder chooser lists no files, but its dialog types them by the same rules.
            if (const QAbstractFileIconProvider* types = dialog->iconProvider()) {
                EXPECT_FALSE(types->type(databaseInfo).isEmpty()) << c.name;
                EXPECT_FALSE(types->icon(databaseInfo).isNull()) << c.name;
            } else {
                ADD_FAILURE() << c.name << ": no icon provider";
            }
            dialog->reject();
        });
        EXPECT_TRUE(c.choose().isEmpty()) << c.name;
        EXPECT_TRUE(seen) << c.name;
        EXPECT_EQ(opens.count(), 0) << c.name << ": the dialog reads a file to type it";
    }
}

// No window opens a file dialog of its own: each goes through the choosers above.
TEST(FileDialogTypes, NoWindowOpensAFileDialogOfItsOwn)
{
    const QDir root(QStringLiteral(EDOKRON_SOURCE_ROOT "/src"));
    static const QRegularExpression dialog(QStringLiteral("\\bQFileDialog\\b"));
    const QStringList allowed { QStringLiteral("widgets/ui/FileDialogs.cpp"),
        QStringLiteral("widgets/ui/FileDialogs.h"), QStringLiteral("app/ui/FileDialogTexts.cpp"),
        QStringLiteral("app/ui/FileDialogTexts.h") };
    int files = 0;
    QDirIterator it(
        root.path(), { QStringLiteral("*.cpp"), QStringLiteral("*.h") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        ++files;
        if (QString::fromUtf8(file.readAll()).contains(dialog)) {
            EXPECT_TRUE(allowed.contains(root.relativeFilePath(path))) << root.relativeFilePath(path).toStdString();
        }
    }
    EXPECT_GT(files, 100);
}

} // namespace
