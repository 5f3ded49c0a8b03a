#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sheets;

namespace {

void le16(QByteArray& b, quint32 v)
{
    b.append(static_cast<char>(v & 0xFF));
    b.append(static_cast<char>((v >> 8) & 0xFF));
}

void le32(QByteArray& b, quint32 v)
{
    le16(b, v & 0xFFFF);
    le16(b, v >> 16);
}

QByteArray record(quint16 type, const QByteArray& data)
{
    QByteArray r;
    le16(r, type);
    le16(r, static_cast<quint32>(data.size()));
    return r + data;
}

QByteArray bof(quint16 version, quint16 kind)
{
    QByteArray d;
    le16(d, version);
    le16(d, kind);
    d.append(12, '\0');
    return record(0x0809, d);
}

// A one-sheet BIFF8 book whose shared string claims `claimed` 16-bit characters while its SST and
// CONTINUE records hold `held` of them (10 in the SST, the rest in the CONTINUE).
QByteArray biff8Book(quint16 claimed, int held)
{
    auto characters = [](int n, char c) {
        QByteArray b;
        for (int i = 0; i < n; ++i)
            le16(b, static_cast<quint8>(c));
        return b;
    };
    QByteArray sst;
    le32(sst, 1);
    le32(sst, 1);
    le16(sst, claimed);
    sst.append('\x01');
    sst.append(characters(std::min(held, 10), 'a'));
    QByteArray globalsTail = record(0x00FC, sst);
    if (held > 10)
        globalsTail += record(0x003C, QByteArray(1, '\x01') + characters(held - 10, 'b'));
    globalsTail += record(0x000A, {});
    const QByteArray sheetName = "Sheet1";
    const qsizetype boundSheetSize = 4 + 6 + 2 + sheetName.size();
    const QByteArray globalsHead = bof(0x0600, 0x0005);
    QByteArray boundSheet;
    le32(boundSheet, static_cast<quint32>(globalsHead.size() + boundSheetSize + globalsTail.size()));
    boundSheet.append('\0'); // visible
    boundSheet.append('\0'); // a worksheet
    boundSheet.append(static_cast<char>(sheetName.size()));
    boundSheet.append('\0');
    boundSheet.append(sheetName);
    QByteArray stream = globalsHead + record(0x0085, boundSheet) + globalsTail;
    QByteArray number;
    le16(number, 0);
    le16(number, 0);
    le16(number, 0);
    number.append(QByteArray("\0\0\0\0\0\0\xF0\x3F", 8)); // 1.0
    stream += bof(0x0600, 0x0010) + record(0x0203, number) + record(0x000A, {});
    // A stream below 4096 bytes would live in the mini stream: padding keeps the container simple.
    stream.append(QByteArray(4096 - stream.size() % 4096, '\0'));
    return stream;
}

// The stream as "Workbook" in a compound file of 512-byte sectors: FAT, directory, then the stream.
QByteArray compoundFile(const QByteArray& stream, const QString& streamName)
{
    const quint32 streamSectors = static_cast<quint32>(stream.size() / 512);
    QByteArray header("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(16, '\0');
    le16(header, 0x3E);
    le16(header, 3);
    le16(header, 0xFFFE);
    le16(header, 9);
    le16(header, 6);
    header.append(10, '\0');
    le32(header, 1); // FAT sectors
    le32(header, 1); // directory's first sector
    le32(header, 0);
    le32(header, 4096);
    le32(header, 0xFFFFFFFE); // no mini FAT
    le32(header, 0);
    le32(header, 0xFFFFFFFE); // no DIFAT sectors
    le32(header, 0);
    le32(header, 0); // the FAT in sector 0
    while (header.size() < 512)
        le32(header, 0xFFFFFFFF);
    QByteArray fat;
    le32(fat, 0xFFFFFFFD);
    le32(fat, 0xFFFFFFFE);
    for (quint32 s = 0; s < streamSectors; ++s)
        le32(fat, s + 1 < streamSectors ? s + 3 : 0xFFFFFFFE);
    while (fat.size() < 512)
        le32(fat, 0xFFFFFFFF);
    auto entry = [](const QString& name, quint8 type, quint32 child, quint32 start, quint32 size) {
        QByteArray e;
        for (const QChar c : name)
            le16(e, c.unicode());
        e.append(64 - e.size(), '\0');
        le16(e, static_cast<quint32>(2 * (name.size() + 1)));
        e.append(static_cast<char>(type));
        e.append('\x01'); // black
        le32(e, 0xFFFFFFFF);
        le32(e, 0xFFFFFFFF);
        le32(e, child);
        e.append(16 + 4 + 16, '\0');
        le32(e, start);
        le32(e, size);
        le32(e, 0);
        return e;
    };
    QByteArray directory = entry(u"Root Entry"_s, 5, 1, 0xFFFFFFFE, 0)
        + entry(streamName, 2, 0xFFFFFFFF, 2, static_cast<quint32>(stream.size()));
    directory.append(512 - directory.size(), '\0');
    return header + fat + directory + stream;
}

bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

TEST(XlsReading, ABiff8BookIsReadByTheProgramAloneAndADamagedOneIsRefusedWithItsReason)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"книга.xls"_s);
    // The sound book, as a check on the fixture itself.
    ASSERT_TRUE(write(path, compoundFile(biff8Book(20, 20), u"Workbook"_s)));
    QString error;
    auto book = readXls(path, &error);
    ASSERT_TRUE(book) << error.toStdString();
    EXPECT_EQ(book->sheet(0).value(1, 1), QVariant(1.0));

    // A shared string claiming more characters than its records hold: refused by the program's own
    // reading, never handed on to another reader (which reads the first as a book and past its
    // buffer on the second).
    for (const quint16 claimed : { 21, 65535 }) {
        ASSERT_TRUE(write(path, compoundFile(biff8Book(claimed, 20), u"Workbook"_s)));
        error.clear();
        book = readXls(path, &error);
        EXPECT_FALSE(book) << claimed;
        EXPECT_EQ(error, u"книга.xls: не читается таблица текстов: файл повреждён"_s) << claimed;
    }
}

} // namespace
