// The owner-only files and folders at their own door: whatever the umask and whatever rights a file
// already standing there had, what these make or write into is its owner's only.
#include "runstate/OwnerOnly.h"

#include "support/FileRights.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

void writeFile(const QString& path, const QByteArray& bytes, int mode)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
    f.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
}

struct Writer {
    const char* name;
    std::function<bool(const QString& path, QString* why)> write;
    QByteArray written; // what a new file holds after the write
};

// Every writer gives a new file the owner's rights only, under a umask that takes nothing away as under
// one that takes much.
TEST(OwnerOnlyTest, ANewFileIsItsOwnersOnlyWhateverTheUmask)
{
    TestEnvironment env;
    const QString source = env.file(QStringLiteral("открытый для всех.txt"));
    writeFile(source, "источник", 0666);
    const Writer writers[] = {
        { "create", [](const QString& p, QString* why) { return OwnerOnly::create(p, why); }, "" },
        { "write", [](const QString& p, QString* why) { return OwnerOnly::write(p, "текст", why); }, "текст" },
        { "copy", [&](const QString& p, QString* why) { return OwnerOnly::copy(source, p, why); }, "источник" },
        { "append", [](const QString& p, QString* why) { return OwnerOnly::append(p, "запись", why); }, "запись" },
    };
    for (const mode_t mask : { mode_t(0), mode_t(022), mode_t(077) }) {
        const ScopedUmask umask(mask);
        for (const Writer& w : writers) {
            SCOPED_TRACE(std::string(w.name) + " under the umask " + std::to_string(mask));
            const QString path = env.file(QStringLiteral("%1 %2").arg(QString::fromUtf8(w.name)).arg(mask));
            QString why;
            ASSERT_TRUE(w.write(path, &why)) << why.toStdString();
            EXPECT_EQ(FileMode(path), 0600);
            EXPECT_EQ(contents(path), w.written);
        }
    }
}

// A file already standing at the name, readable and writable by all as an older program or another
// program left it: the writers that take it make it the owner's only before a byte goes in; the writers
// that make a file new refuse it and leave it as it was.
TEST(OwnerOnlyTest, AnExistingFileIsMadeItsOwnersOnlyOrRefused)
{
    TestEnvironment env;
    const ScopedUmask umask(0);
    const QString source = env.file(QStringLiteral("источник.txt"));
    writeFile(source, "новое", 0644);
    const struct {
        const char* name;
        std::function<bool(const QString& path, QString* why)> write;
        bool takes;
        QByteArray after;
    } writers[] = {
        { "copy", [&](const QString& p, QString* why) { return OwnerOnly::copy(source, p, why); }, true, "новое" },
        { "append", [](const QString& p, QString* why) { return OwnerOnly::append(p, " и еще", why); }, true,
            "прежнее и еще" },
        { "create", [](const QString& p, QString* why) { return OwnerOnly::create(p, why); }, false, "прежнее" },
        { "write", [](const QString& p, QString* why) { return OwnerOnly::write(p, "новое", why); }, false, "прежнее" },
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.name);
        const QString path = env.file(QStringLiteral("прежний %1").arg(QString::fromUtf8(w.name)));
        writeFile(path, "прежнее", 0666);
        QString why;
        EXPECT_EQ(w.write(path, &why), w.takes) << why.toStdString();
        EXPECT_EQ(FileMode(path), w.takes ? 0600 : 0666);
        EXPECT_EQ(contents(path), w.after);
        if (!w.takes) {
            EXPECT_EQ(why, QStringLiteral("файл уже существует"));
        }
    }
}

// A folder and every folder missing on the way to it are made the owner's only under a umask that
// takes nothing away; a folder already at the name is made the owner's only, the folders above it keep
// their rights, and a file at the name is refused with its reason.
TEST(OwnerOnlyTest, FoldersAreMadeOrMadeTheOwnersOnly)
{
    TestEnvironment env;
    const ScopedUmask umask(0);
    const QString above = env.file(QStringLiteral("общая"));
    ASSERT_TRUE(QDir().mkpath(above + QStringLiteral("/старая")));
    ASSERT_EQ(::chmod(QFile::encodeName(above).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(above + QStringLiteral("/старая")).constData(), 0777), 0);

    QString why;
    ASSERT_TRUE(OwnerOnly::makeFolder(above + QStringLiteral("/новая/вложенная/последняя"), &why)) << why.toStdString();
    for (const char* made : { "/новая", "/новая/вложенная", "/новая/вложенная/последняя" })
        EXPECT_EQ(FileMode(above + QString::fromUtf8(made)), 0700) << made;

    ASSERT_TRUE(OwnerOnly::makeFolder(above + QStringLiteral("/старая"), &why)) << why.toStdString();
    EXPECT_EQ(FileMode(above + QStringLiteral("/старая")), 0700);
    EXPECT_EQ(FileMode(above), 0755);

    writeFile(above + QStringLiteral("/файл"), "не папка", 0644);
    EXPECT_FALSE(OwnerOnly::makeFolder(above + QStringLiteral("/файл"), &why));
    EXPECT_EQ(FileMode(above + QStringLiteral("/файл")), 0644);
    EXPECT_FALSE(OwnerOnly::makeFolder(above + QStringLiteral("/файл/внутри"), &why));
    EXPECT_FALSE(why.isEmpty());
}

} // namespace
