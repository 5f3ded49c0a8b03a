// The one writer of zip archives: what it adds is read back, and a failure is said in Russian naming
// the archive.
#include "formats/ZipWriter.h"
#include "support/FileSizeLimit.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <zip.h>

using namespace Qt::StringLiterals;

namespace {

// Goes through libzip itself, not through ZipWriter, so the check does not lean on the code under
// test. An archive that does not open and an entry that is missing both give an empty array; an
// entry that is listed but cannot be read whole gives "unread", which matches no expected content.
QByteArray entry(const QString& archive, const char* name)
{
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
    if (!zip)
        return {};
    QByteArray data;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(zip, name, 0, &st) == 0) {
        data.resize(static_cast<qsizetype>(st.size));
        zip_file_t* file = zip_fopen(zip, name, 0);
        if (!file || zip_fread(file, data.data(), st.size) != static_cast<zip_int64_t>(st.size))
            data = "unread";
        if (file)
            zip_fclose(file);
    }
    zip_discard(zip);
    return data;
}

TEST(ZipWriter, WhatIsAddedIsReadBack)
{
    TestEnvironment env;
    const QString path = env.file(u"книга.zip"_s);
    // 17 bytes in UTF-8, repeated to 1700: text that compresses well, so a wrong size or a cut
    // entry would show.
    const QByteArray text = QByteArray("<a>текст</a>").repeated(100);
    {
        ZipWriter zip(path);
        ASSERT_TRUE(zip.isOpen());
        ASSERT_TRUE(zip.add(u"xl/документ.xml"_s, text, 1));
        ASSERT_TRUE(zip.add(u"[Content_Types].xml"_s, QByteArray("<Types/>")));
        ASSERT_TRUE(zip.close()) << zip.error().toStdString();
        EXPECT_TRUE(zip.error().isEmpty());
    }
    EXPECT_EQ(entry(path, "xl/документ.xml"), text);
    EXPECT_EQ(entry(path, "[Content_Types].xml"), QByteArray("<Types/>"));
}

TEST(ZipWriter, AFailureIsSaidInRussianNamingTheArchive)
{
    TestEnvironment env;
    const QString missing = env.file(u"нет такой папки/книга.zip"_s);
    {
        ZipWriter zip(missing);
        // The result is dropped on purpose: the test fixes only that close() fails and what
        // error() then says, not whether add() already notices the missing folder.
        static_cast<void>(zip.add(u"a.xml"_s, QByteArray("<a/>")));
        EXPECT_FALSE(zip.close());
        EXPECT_EQ(zip.error(),
            u"не удалось записать архив "_s + QDir::toNativeSeparators(missing) + u": файл или папка не найдены"_s);
        EXPECT_TRUE(ZipWriter::isWriteFailure(zip.error()));
    }

    // Data that does not compress, larger than the file may grow: the write fails on closing.
    const QString big = env.file(u"большая.zip"_s);
    // Random bytes do not shrink, so the 256 KiB stay far above the 64 KiB limit below; zeros
    // would compress to almost nothing and the write would succeed.
    QByteArray noise(256 * 1024, '\0');
    for (char& c : noise)
        c = static_cast<char>(QRandomGenerator::global()->generate());
    {
        // Declared before the writer and so destroyed after it: the writer's own clean-up still
        // runs under the limit.
        FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.valid());
        ZipWriter zip(big);
        ASSERT_TRUE(zip.add(u"шум.bin"_s, noise));
        EXPECT_FALSE(zip.close());
        EXPECT_EQ(zip.error(),
            u"не удалось записать архив "_s + QDir::toNativeSeparators(big) + u": файл слишком велик для диска"_s);
    }
    EXPECT_FALSE(QFileInfo::exists(big));
    // Hidden files count too, so a temporary file left beside the archive under a similar name
    // fails the test.
    EXPECT_EQ(QDir(env.folder()).entryList(QDir::Files | QDir::Hidden).filter(u"большая"_s), QStringList());
    EXPECT_FALSE(ZipWriter::isWriteFailure(u"x.zip: Write error: No space left on device"_s));
}

} // namespace
