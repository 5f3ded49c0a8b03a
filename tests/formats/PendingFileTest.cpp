// A file written beside its target under a hidden name: put in place when whole, and never left
// behind however the writing ends.
#include "formats/PendingFile.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <csignal>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Exercises PendingFile on a real folder and judges it by which files are there afterwards. A
// pending file is taken for a target, the helper below fills it, and the test then places it,
// abandons it or lets it be cut short. Since the hidden file is given up when the PendingFile goes
// out of scope, the listings of .~ names come after that scope ends. RemoveLeftovers is tried on
// files of a forked child, paused through two pipes, and on a folder of made-up names.
bool write(const QString& path)
{
    QFile file(path);
    // Five Cyrillic letters take two bytes each in UTF-8, so 10 means the whole word was accepted;
    // a short write counts as a failure.
    return file.open(QIODevice::WriteOnly) && file.write("книга") == 10;
}

TEST(PendingFile, IsPlacedWhenWholeAndLeavesNothingHiddenWhateverEndsTheWriting)
{
    struct Case {
        const char* name;
        // Its result must equal placed, unless it throws.
        std::function<bool(PendingFile&)> writing;
        bool placed;
    };
    // The failing row returns the negation of write, so it yields the expected false only if the
    // hidden file really was created and there is something to clean up.
    const Case cases[] = {
        { "written and placed", [](PendingFile& f) { return write(f.path()) && f.place(); }, true },
        { "the writer failed after creating the file", [](PendingFile& f) { return !write(f.path()); }, false },
        { "interrupted by an exception while writing",
            [](PendingFile& f) -> bool {
                // The exception leaves through the scope of pending, so its destructor runs during
                // unwinding, before the handler is entered.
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
        // The try block also bounds the lifetime of pending: the checks after it look at the
        // folder once the destructor has run.
        try {
            PendingFile pending(target, u".xlsx"_s);
            ASSERT_TRUE(pending.taken()) << c.name;
            EXPECT_TRUE(QFileInfo(pending.path()).fileName().startsWith(u".~"_s)) << c.name;
            EXPECT_EQ(c.writing(pending), c.placed) << c.name;
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(QFile::exists(target), c.placed) << c.name;
        // Names with a leading dot are hidden on Unix, and entryList leaves them out unless
        // QDir::Hidden is given.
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
        // The block ends pending before the folder is listed, so the listing shows what remains
        // after a refused place().
        PendingFile pending(occupied, u".xlsx"_s);
        ASSERT_TRUE(write(pending.path()));
        EXPECT_FALSE(pending.place());
        EXPECT_FALSE(pending.error().isEmpty());
    }
    QFile kept(occupied);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("книга"));
    EXPECT_EQ(QDir(env.folder()).entryList({ u".~*"_s }, QDir::Files | QDir::Hidden), QStringList {});

    // With no folder to hold the hidden file nothing is taken; place() must then return false as
    // well, with the reason in error().
    PendingFile nowhere(env.file(u"нет папки/Отчет.xlsx"_s), u".xlsx"_s);
    EXPECT_FALSE(nowhere.taken());
    EXPECT_FALSE(nowhere.error().isEmpty());
    EXPECT_FALSE(nowhere.place());
}

// A copy of the program (a child process) stopped half-way through writing a print, its hidden file and
// libzip's own beside it made. Another start's clean-up of the folder keeps them while that copy runs,
// so its print is put in place; once the copy has been killed they go.
TEST(PendingFile, LeftoversAreRemovedOnlyOnceTheCopyThatMadeThemHasEnded)
{
    const struct {
        const char* name;
        bool killed;
    } cases[] = { { "the copy still runs", false }, { "the copy was killed", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment env;
        const QString target = env.file(u"Меню-требование.xlsx"_s);
        // The child reports on reached that both its files exist, then blocks on resume until the
        // parent lets it go on.
        int reached[2], resume[2];
        ASSERT_EQ(pipe(reached), 0);
        ASSERT_EQ(pipe(resume), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child leaves only through _Exit, which runs no destructors or exit handlers, so it
        // neither acts on its copy of env nor goes on into the parent's checks. Status 2 means the
        // pause was not reached properly, 1 that renaming or placing failed, 0 that the print is
        // in place.
        if (child == 0) {
            PendingFile pending(target, u".xlsx"_s);
            const QByteArray zipTemporary = QFile::encodeName(pending.path() + u".Zx9Yw8"_s);
            char byte = 1;
            if (!pending.taken() || !write(pending.path()) || !write(QFile::decodeName(zipTemporary))
                || ::write(reached[1], &byte, 1) != 1 || ::read(resume[0], &byte, 1) != 1)
                std::_Exit(2);
            // libzip ends by renaming its temporary onto the file.
            const bool whole
                = std::rename(zipTemporary.constData(), QFile::encodeName(pending.path()).constData()) == 0;
            std::_Exit(whole && pending.place() ? 0 : 1);
        }
        // Without closing this end the parent would itself keep the pipe open, and its read would
        // hang if the child died early; now such a read returns 0 and the assertion fails.
        close(reached[1]);
        close(resume[0]);
        char byte = 0;
        ASSERT_EQ(::read(reached[0], &byte, 1), 1) << "the copy did not reach its pause";
        int status = 0;
        if (c.killed) {
            // SIGKILL cannot be caught, so the child's PendingFile gets no chance to remove its
            // files. Waiting for the child makes sure it has ended before the clean-up looks at
            // them.
            ASSERT_EQ(kill(child, SIGKILL), 0);
            ASSERT_EQ(waitpid(child, &status, 0), child);
        }
        const auto hidden = [&] { return QDir(env.folder()).entryList({ u".~*"_s }, QDir::Files | QDir::Hidden); };
        // The pending file and the libzip-style temporary beside it, which also starts with .~
        // because its name is the pending name plus a suffix.
        ASSERT_EQ(hidden().size(), 2);

        EXPECT_EQ(PendingFile::RemoveLeftovers(env.folder()), c.killed ? 2 : 0);
        EXPECT_EQ(hidden().size(), c.killed ? 0 : 2);
        if (!c.killed) {
            // The byte releases the child only after the clean-up has run, so its rename and
            // place() prove that both files survived it.
            EXPECT_EQ(::write(resume[1], &byte, 1), 1);
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the copy's print failed: " << status;
            EXPECT_TRUE(QFileInfo::exists(target));
        }
        close(resume[1]);
        close(reached[0]);
    }
}

// Only names that hold the copy that made them are the program's: a person's hidden files of a like name
// stay, whatever they hold; the program's own name of an ended copy goes.
TEST(PendingFile, LeftoversRemovedAreOnlyNamesThatHoldTheirEndedMaker)
{
    // The maker is written as the host name and two numbers parted by spaces, then turned into
    // hex; this machine's own name is used, so the maker counts as local.
    const QByteArray endedCopy = (QSysInfo::machineHostName() + u" 2147483000 5"_s).toUtf8().toHex();
    // Hex between the tildes is not enough: ab and cafe are valid hex but decode to one and two
    // bytes, not to a maker. In the last row the extra suffix after the extension does not protect
    // a leftover.
    const struct {
        QString name;
        bool removed;
    } cases[] = {
        { u".~report.xlsx"_s, false },
        { u".~budget.docx"_s, false },
        { u".~Ab12Cd.xlsx"_s, false },
        { u".~report.xlsx.Zx9Yw8"_s, false },
        { u".~ab~report.xlsx"_s, false },
        { u".~cafe~budget.docx"_s, false },
        { u".~"_s + QString::fromLatin1(endedCopy.toUpper()) + u"~Ab12Cd.xlsx"_s, false },
        { u".~"_s + QString::fromLatin1(endedCopy) + u"~Ab12Cd.xlsx"_s, true },
        { u".~"_s + QString::fromLatin1(endedCopy) + u"~Ab12Cd.docx.Zx9Yw8"_s, true },
    };
    TestEnvironment env;
    const QString documents = env.file(u"Документы"_s);
    ASSERT_TRUE(QDir().mkpath(documents));
    for (const auto& c : cases)
        ASSERT_TRUE(write(QDir(documents).filePath(c.name))) << c.name.toStdString();
    // Taken from the table, so a new row needs no other change; the rows above give 2.
    int expected = 0;
    for (const auto& c : cases)
        expected += c.removed ? 1 : 0;
    EXPECT_EQ(PendingFile::RemoveLeftovers(documents), expected);
    // Exactly one of the two may hold: a name is either still there or was meant to be removed.
    for (const auto& c : cases)
        EXPECT_NE(QFileInfo::exists(QDir(documents).filePath(c.name)), c.removed) << c.name.toStdString();
}

} // namespace
