// A file written beside its target under a hidden name: put in place when whole, and never left
// behind however the writing ends.
#include "formats/PendingFile.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

bool write(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("книга") == 10;
}

TEST(PendingFile, IsPlacedWhenWholeAndLeavesNothingHiddenWhateverEndsTheWriting)
{
    struct Case {
        const char* name;
        std::function<bool(PendingFile&)> writing;
        bool placed;
    };
    const Case cases[] = {
        { "written and placed", [](PendingFile& f) { return write(f.path()) && f.place(); }, true },
        { "the writer failed after creating the file", [](PendingFile& f) { return !write(f.path()); }, false },
        { "interrupted by an exception while writing",
            [](PendingFile& f) -> bool {
                if (write(f.path()))
                    throw std::runtime_error("interrupted");
                return false;
            },
            false },
        { "never written", [](PendingFile&) { return false; }, false },
    };
    for (const Case& c : cases) {
        TestEnvironment env;
        const QString target = env.file(u"Меню-требование.xlsx"_s);
        try {
            PendingFile pending(target, u".xlsx"_s);
            ASSERT_TRUE(pending.taken()) << c.name;
            EXPECT_TRUE(QFileInfo(pending.path()).fileName().startsWith(u".~"_s)) << c.name;
            EXPECT_EQ(c.writing(pending), c.placed) << c.name;
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(QFile::exists(target), c.placed) << c.name;
        const QStringList left = QDir(env.folder()).entryList({ u".~*"_s }, QDir::Files | QDir::Hidden);
        EXPECT_TRUE(left.isEmpty()) << c.name << ": " << left.join(u' ').toStdString();
    }
}

TEST(PendingFile, AnOccupiedTargetOrAMissingFolderKeepsWhatIsThereAndLeavesNothing)
{
    TestEnvironment env;
    const QString occupied = env.file(u"Отчет.xlsx"_s);
    ASSERT_TRUE(write(occupied));
    {
        PendingFile pending(occupied, u".xlsx"_s);
        ASSERT_TRUE(write(pending.path()));
        EXPECT_FALSE(pending.place());
        EXPECT_FALSE(pending.error().isEmpty());
    }
    QFile kept(occupied);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("книга"));
    EXPECT_EQ(QDir(env.folder()).entryList({ u".~*"_s }, QDir::Files | QDir::Hidden), QStringList {});

    PendingFile nowhere(env.file(u"нет папки/Отчет.xlsx"_s), u".xlsx"_s);
    EXPECT_FALSE(nowhere.taken());
    EXPECT_FALSE(nowhere.error().isEmpty());
    EXPECT_FALSE(nowhere.place());
}

} // namespace
