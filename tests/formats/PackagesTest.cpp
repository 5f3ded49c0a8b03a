// Standard data packages: listing, unpacking with refusal of unsafe packages, collection titles.
#include "formats/Packages.h"

#include "runstate/ProgramFolder.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include "support/FileRights.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <utility>
#include <zip.h>

namespace {

using Files = QList<std::pair<QByteArray, QByteArray>>;

QByteArray collection(const QString& title)
{
    return QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<entities>\n  <name>%1</name>\n  <recipe/>\n</entities>\n")
        .arg(title)
        .toUtf8();
}

// Writes a zip; names are stored exactly as given (raw bytes), contents uncompressed.
void makeZip(const QString& path, const Files& files)
{
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, data] : files) {
        zip_source_t* src = zip_source_buffer(z, data.constData(), static_cast<zip_uint64_t>(data.size()), 0);
        ASSERT_NE(src, nullptr);
        const zip_int64_t index = zip_file_add(z, name.constData(), src, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE);
        ASSERT_GE(index, 0) << zip_strerror(z);
        zip_set_file_compression(z, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    ASSERT_EQ(zip_close(z), 0);
}

// One message for a refused package, naming it and the reason.
void expectRefused(const ScriptedPrompt& prompt, const QString& packagePath, const QString& reason)
{
    EXPECT_EQ(prompt.messageTexts(),
        QStringList { QStringLiteral("Не удалось прочитать пакет стандартных данных ")
            + QDir::toNativeSeparators(packagePath) + QStringLiteral(". Причина: ") + reason });
}

class PackagesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QDir(env.folder()).mkpath(QStringLiteral("Примеры"))); }

    QString package(const QString& name) const { return env.file(QStringLiteral("Примеры/") + name); }
    QString unpacked(const QString& name) const
    {
        return QDir(Packages::unpackFolder(env.session().folder)).filePath(name);
    }
    QStringList unpackedFiles() const
    {
        return QDir(Packages::unpackFolder(env.session().folder)).entryList(QDir::Files, QDir::Name);
    }

    TestEnvironment env;
};

TEST_F(PackagesTest, UnzipFlattensFoldersAndReplacesAnEarlierPackage)
{
    makeZip(package(QStringLiteral("a.zip")),
        { { "data/Продукты.xml", "<entities/>" }, { "data/deep/Сборник.xml", "<x/>" } });
    makeZip(package(QStringLiteral("b.zip")), { { "readme.txt", "b" } });
    ASSERT_TRUE(Unzip(env.prompt(), env.session().folder, package(QStringLiteral("a.zip"))));
    EXPECT_EQ(unpackedFiles(), (QStringList { QStringLiteral("Продукты.xml"), QStringLiteral("Сборник.xml") }));
    // The folder held XML files, so it is emptied before the next package.
    ASSERT_TRUE(Unzip(env.prompt(), env.session().folder, package(QStringLiteral("b.zip"))));
    EXPECT_EQ(unpackedFiles(), QStringList { QStringLiteral("readme.txt") });
    // Without an XML file in it nothing is deleted.
    makeZip(package(QStringLiteral("c.zip")), { { "other.txt", "c" } });
    ASSERT_TRUE(Unzip(env.prompt(), env.session().folder, package(QStringLiteral("c.zip"))));
    EXPECT_EQ(unpackedFiles(), (QStringList { QStringLiteral("other.txt"), QStringLiteral("readme.txt") }));
    EXPECT_TRUE(env.prompt().messages.isEmpty());
}

// What the creation reads lies in folders and files of the owner's only, whatever the umask: nobody else
// may change the data before it is stored. Folders left open to all by an older program are made the
// owner's only, and a file of an entry's name left there gives the new one none of its rights.
TEST_F(PackagesTest, UnpackedFilesAndTheirFoldersAreTheOwnersOnly)
{
    const QString shared = env.file(QString(Packages::UnpackFolderName));
    const QString own = Packages::unpackFolder(env.session().folder);
    const auto setMode
        = [](const QString& path, mode_t mode) { ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0); };
    makeZip(package(QStringLiteral("a.zip")), { { "data/Продукты.xml", "<entities/>" }, { "readme.txt", "новый" } });
    const ScopedUmask umask(0);
    for (const bool leftByAnOlderProgram : { false, true }) {
        SCOPED_TRACE(leftByAnOlderProgram ? "left by an older program" : "made new");
        if (leftByAnOlderProgram) {
            setMode(shared, 0777);
            setMode(own, 0777);
            // Without an XML file the folder is not emptied: the entry meets the file of its name.
            ASSERT_TRUE(QFile::remove(unpacked(QStringLiteral("Продукты.xml"))));
            QFile left(unpacked(QStringLiteral("readme.txt")));
            ASSERT_TRUE(left.open(QIODevice::WriteOnly | QIODevice::Truncate));
            left.write("left");
            left.close();
            setMode(left.fileName(), 0666);
        }
        ASSERT_TRUE(Unzip(env.prompt(), env.session().folder, package(QStringLiteral("a.zip"))));
        EXPECT_EQ(FileMode(shared), 0700);
        EXPECT_EQ(FileMode(own), 0700);
        for (const QString& name : { QStringLiteral("Продукты.xml"), QStringLiteral("readme.txt") })
            EXPECT_EQ(FileMode(unpacked(name)), 0600) << name.toStdString();
        QFile replaced(unpacked(QStringLiteral("readme.txt")));
        ASSERT_TRUE(replaced.open(QIODevice::ReadOnly));
        EXPECT_EQ(replaced.readAll(), QByteArray("новый"));
    }
}

TEST_F(PackagesTest, UnzipReadsOemEncodedCyrillicNames)
{
    // "Сборник.xml" in code page 866, as archivers on Windows store names not marked as UTF-8.
    const QByteArray oem = QByteArray::fromHex("91a1aee0ada8aa2e786d6c");
    makeZip(package(QStringLiteral("oem.zip")), { { oem, collection(QStringLiteral("Т")) } });
    ASSERT_TRUE(Unzip(env.prompt(), env.session().folder, package(QStringLiteral("oem.zip"))));
    EXPECT_EQ(unpackedFiles(), QStringList { QStringLiteral("Сборник.xml") });
}

TEST_F(PackagesTest, UnsafeOrDamagedPackagesAreRefusedAndLeaveNothing)
{
    struct Case {
        const char* name;
        Files files;
        QString reason;
    } cases[] = {
        { "climbing entry", { { "good.xml", "<a/>" }, { "../evil.xml", "<a/>" } },
            QStringLiteral("unsafe entry name \"../evil.xml\"") },
        { "climbing inside", { { "dir/../../evil.xml", "<a/>" } },
            QStringLiteral("unsafe entry name \"dir/../../evil.xml\"") },
        { "absolute entry", { { "/tmp/evil.xml", "<a/>" } }, QStringLiteral("unsafe entry name \"/tmp/evil.xml\"") },
        { "backslash climbing", { { "..\\evil.xml", "<a/>" } }, QStringLiteral("unsafe entry name \"..\\evil.xml\"") },
        { "drive letter", { { "C:evil.xml", "<a/>" } }, QStringLiteral("unsafe entry name \"C:evil.xml\"") },
    };
    for (const Case& c : cases) {
        env.prompt().messages.clear();
        makeZip(package(QStringLiteral("bad.zip")), c.files);
        EXPECT_FALSE(Unzip(env.prompt(), env.session().folder, package(QStringLiteral("bad.zip")))) << c.name;
        SCOPED_TRACE(c.name);
        // Reading the title refuses the package the same way, before anything is read.
        expectRefused(env.prompt(), package(QStringLiteral("bad.zip")), c.reason);
        env.prompt().messages.clear();
        EXPECT_EQ(ReadPackage(env.prompt(), package(QStringLiteral("bad.zip"))), QString());
        expectRefused(env.prompt(), package(QStringLiteral("bad.zip")), c.reason);
        EXPECT_TRUE(unpackedFiles().isEmpty()) << c.name;
        EXPECT_FALSE(QFileInfo::exists(env.file(QStringLiteral("evil.xml")))) << c.name;
    }

    // Not a zip at all.
    env.prompt().messages.clear();
    QFile junk(package(QStringLiteral("junk.zip")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("PK\x03\x04 this is not an archive");
    junk.close();
    EXPECT_FALSE(Unzip(env.prompt(), env.session().folder, junk.fileName()));
    expectRefused(env.prompt(), junk.fileName(), QStringLiteral("Not a zip archive"));

    // A damaged second entry: the first one, already written, is taken back.
    env.prompt().messages.clear();
    const QString damaged = package(QStringLiteral("damaged.zip"));
    makeZip(damaged, { { "first.xml", "<first/>" }, { "second.xml", "<second>original content</second>" } });
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    const qsizetype at = bytes.indexOf("original");
    ASSERT_GT(at, 0);
    bytes[at] = 'O';
    f.seek(0);
    f.write(bytes);
    f.close();
    EXPECT_FALSE(Unzip(env.prompt(), env.session().folder, damaged));
    expectRefused(env.prompt(), damaged, QStringLiteral("second.xml: CRC error"));
    EXPECT_TRUE(unpackedFiles().isEmpty());

    // Too large to unpack.
    env.prompt().messages.clear();
    makeZip(
        package(QStringLiteral("large.zip")), { { "a.xml", QByteArray(60, 'a') }, { "b.xml", QByteArray(60, 'b') } });
    EXPECT_TRUE(Unzip(env.prompt(), env.session().folder, package(QStringLiteral("large.zip")), 120));
    EXPECT_FALSE(Unzip(env.prompt(), env.session().folder, package(QStringLiteral("large.zip")), 119));
    expectRefused(env.prompt(), package(QStringLiteral("large.zip")), QStringLiteral("more than 119 bytes unpacked"));
    EXPECT_TRUE(unpackedFiles().isEmpty());
}

TEST_F(PackagesTest, ListFilesMatchesEndingExactlyAndWalksDepth)
{
    const QString root = env.file(QStringLiteral("Примеры"));
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("sub/deeper")));
    for (const char* name : { "b.zip", "a.zip", "C.ZIP", "d.zip.bak", "sub/e.zip", "sub/deeper/f.zip" }) {
        QFile f(root + QLatin1Char('/') + QString::fromUtf8(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    auto names = [&](int depth) {
        QStringList out;
        for (const QString& path : ListFiles(root, QStringLiteral(".zip"), depth))
            out.append(QDir(root).relativeFilePath(path));
        return out;
    };
    EXPECT_EQ(names(1), (QStringList { QStringLiteral("a.zip"), QStringLiteral("b.zip") }));
    EXPECT_EQ(
        names(2), (QStringList { QStringLiteral("a.zip"), QStringLiteral("b.zip"), QStringLiteral("sub/e.zip") }));
    EXPECT_EQ(names(0).size(), 4);
    EXPECT_TRUE(ListFiles(env.file(QStringLiteral("absent")), QStringLiteral(".zip")).isEmpty());
}

TEST_F(PackagesTest, ListCollectionsFindsTheFirstDefaultAndSkipsDamagedPackages)
{
    QFile junk(package(QStringLiteral("0-damaged.zip")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("garbage");
    junk.close();
    makeZip(package(QStringLiteral("1-other.zip")),
        { { "Сборник 1.xml", collection(QStringLiteral("178 блюд, мет. указания")) } });
    makeZip(package(QStringLiteral("2-empty-root.zip")), { { "Сборник.xml", "<?xml version=\"1.0\"?><entities/>" } });
    makeZip(package(QStringLiteral("3-no-collection.zip")), { { "Продукты.xml", collection(QStringLiteral("x")) } });
    makeZip(package(QStringLiteral("4-default.zip")),
        { { "Продукты.xml", "<entities/>" },
            { "Сборник рецептур.xml", collection(QStringLiteral("178 блюд, мет. указания, Москва, 2007 г.")) } });
    makeZip(package(QStringLiteral("5-default.zip")),
        { { "Сборник.xml", collection(QStringLiteral("178 блюд, мет. указания, Москва")) } });

    EXPECT_EQ(ListCollections(env.prompt(), env.session().folder), package(QStringLiteral("4-default.zip")));
    // Only the damaged package was reported, once; the titles were read without unpacking.
    expectRefused(env.prompt(), package(QStringLiteral("0-damaged.zip")), QStringLiteral("Not a zip archive"));
    EXPECT_TRUE(unpackedFiles().isEmpty());
}

// At every start the packages are looked over: a package that cannot be read is told about once,
// until its file changes or it reads again.
TEST_F(PackagesTest, ARefusedPackageIsReportedOncePerPackageFile)
{
    const QString damaged = package(QStringLiteral("0-damaged.zip"));
    const auto write = [&](const QByteArray& bytes) {
        QFile junk(damaged);
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly | QIODevice::Truncate));
        junk.write(bytes);
    };
    write("garbage");
    const QDateTime firstDamage = QFileInfo(damaged).lastModified();
    const struct {
        const char* step;
        QByteArray contents; // empty: left as it is
        bool reported;
    } steps[] = {
        { "first start", {}, true },
        { "next start", {}, false },
        { "changed file", "other garbage", true },
        { "unchanged again", {}, false },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        if (!step.contents.isEmpty())
            write(step.contents);
        env.prompt().messages.clear();
        // The shipped package is the answer; only the messages count here.
        static_cast<void>(ListCollections(env.prompt(), env.session().folder, true, false, {}, &env.settings()));
        if (step.reported)
            expectRefused(env.prompt(), damaged, QStringLiteral("Not a zip archive"));
        else
            EXPECT_TRUE(env.prompt().messages.isEmpty());
    }
    // A package that reads again is forgotten, so that a later damage is told.
    makeZip(damaged, { { "Сборник.xml", collection(QStringLiteral("x")) } });
    static_cast<void>(ListCollections(env.prompt(), env.session().folder, true, false, {}, &env.settings()));
    // The same damage again, down to its size and time (file times are coarse): still told.
    write("garbage");
    {
        QFile again(damaged);
        ASSERT_TRUE(again.open(QIODevice::ReadWrite));
        ASSERT_TRUE(again.setFileTime(firstDamage, QFileDevice::FileModificationTime));
    }
    env.prompt().messages.clear();
    static_cast<void>(ListCollections(env.prompt(), env.session().folder, true, false, {}, &env.settings()));
    expectRefused(env.prompt(), damaged, QStringLiteral("Not a zip archive"));
}

TEST_F(PackagesTest, ReadPackageGivesTheTitleOrNothing)
{
    makeZip(package(QStringLiteral("t.zip")), { { "Сборник.xml", collection(QStringLiteral("Мой сборник")) } });
    EXPECT_EQ(ReadPackage(env.prompt(), package(QStringLiteral("t.zip"))), QStringLiteral("Мой сборник"));
    makeZip(
        package(QStringLiteral("r.zip")), { { "Сборник.xml", "<?xml version=\"1.0\"?><root><name>Т</name></root>" } });
    EXPECT_EQ(ReadPackage(env.prompt(), package(QStringLiteral("r.zip"))), QString());
    makeZip(package(QStringLiteral("case.zip")), { { "сборник.xml", collection(QStringLiteral("Т")) } });
    EXPECT_EQ(ReadPackage(env.prompt(), package(QStringLiteral("case.zip"))), QString());
    EXPECT_TRUE(env.prompt().messages.isEmpty());
}

// Only the start of the collection file is read: a package whose collection file is long, or
// damaged after its title, still gives the title, and nothing is left in the unpacking folder.
TEST_F(PackagesTest, ReadPackageReadsTheTitleWithoutUnpacking)
{
    QByteArray longCollection = collection(QStringLiteral("178 блюд, мет. указания, Москва"));
    longCollection.insert(
        longCollection.indexOf("</entities>"), QByteArray(2 * 1024 * 1024, ' ') + "<recipe>end</recipe>");
    const QString path = package(QStringLiteral("long.zip"));
    makeZip(path, { { "Продукты.xml", QByteArray(1024 * 1024, 'x') }, { "Сборник.xml", longCollection } });
    // The last bytes of the collection file damaged: unpacking it would fail its check.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    const qsizetype at = bytes.indexOf("<recipe>end");
    ASSERT_GT(at, 0);
    bytes[at + 8] = 'E';
    f.seek(0);
    f.write(bytes);
    f.close();

    EXPECT_EQ(ReadPackage(env.prompt(), path), QStringLiteral("178 блюд, мет. указания, Москва"));
    EXPECT_TRUE(env.prompt().messages.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(env.file(QStringLiteral("Tempp"))));

    // The first of two collection files by name, whatever the order in the archive; a title in
    // nested elements is their text together.
    makeZip(package(QStringLiteral("two.zip")),
        { { "Сборник Б.xml", collection(QStringLiteral("Б")) },
            { "data/Сборник А.xml",
                "<?xml version=\"1.0\"?>\n<entities><!-- c --><title>Сборник <b>А</b></title></entities>" } });
    EXPECT_EQ(ReadPackage(env.prompt(), package(QStringLiteral("two.zip"))), QStringLiteral("Сборник А"));
}

TEST_F(PackagesTest, WithoutADefaultTitleTheShippedPackageIsTheDefault)
{
    makeZip(package(QStringLiteral("other.zip")),
        { { "Сборник.xml", collection(QStringLiteral("178 блюд, мет. указания")) } });
    ASSERT_TRUE(QFileInfo::exists(Packages::shippedPackage()));
    EXPECT_EQ(ListCollections(env.prompt(), env.session().folder), Packages::shippedPackage());
    EXPECT_TRUE(env.prompt().messages.isEmpty());
}

// A missing package folder, or one without packages (emptied, or a sub-folder named like a package), does
// not hide the package the program ships: it is the default, and nothing is said.
TEST_F(PackagesTest, AFolderWithoutPackagesTakesTheShippedOne)
{
    ASSERT_TRUE(QFileInfo::exists(Packages::shippedPackage()));
    const struct {
        const char* name;
        bool removeFolder;
    } cases[] = { { "no folder", true }, { "no packages", false } };
    for (const auto& c : cases) {
        TestEnvironment own;
        if (!c.removeFolder) {
            ASSERT_TRUE(QDir(own.folder()).mkpath(QStringLiteral("Примеры/sub.zip")));
        }
        EXPECT_EQ(ListCollections(own.prompt(), own.session().folder), Packages::shippedPackage()) << c.name;
        EXPECT_EQ(ListCollections(own.prompt(), own.session().folder, true, false, own.file(QStringLiteral("Примеры"))),
            Packages::shippedPackage())
            << c.name;
        EXPECT_EQ(own.prompt().messageTexts(), QStringList {}) << c.name;
    }
}

} // namespace

namespace {

QString collectionTitle(Database& db)
{
    return LookupValue(&db, QStringLiteral("SELECT nazvSbornik FROM INF"), QStringLiteral("nazvSbornik")).text();
}

TEST(SetDefaultCollectionTest, OnlyANewDatabaseGetsTheTitle)
{
    TestEnvironment env;
    Database& db = env.createDatabase();
    EXPECT_EQ(SetDefaultCollection(env.session()), QString());
    EXPECT_EQ(collectionTitle(db), QString());

    env.session().databaseLife.NewDatabaseCreated = true;
    EXPECT_EQ(SetDefaultCollection(env.session()), QStringLiteral("160 блюд, мет. указания, Москва"));
    EXPECT_EQ(collectionTitle(db), QStringLiteral("160 блюд, мет. указания, Москва"));

    // A database with a collection of its own keeps it.
    ASSERT_TRUE(Sql::execute(db, QStringLiteral("UPDATE INF SET nazvSbornik = ?"), { QStringLiteral("Свой сборник") }));
    EXPECT_EQ(SetDefaultCollection(env.session()), QStringLiteral("Свой сборник"));
    EXPECT_EQ(collectionTitle(db), QStringLiteral("Свой сборник"));

    ASSERT_TRUE(Sql::execute(db, QStringLiteral("DELETE FROM INF")));
    EXPECT_EQ(SetDefaultCollection(env.session()), QString());
}

} // namespace
