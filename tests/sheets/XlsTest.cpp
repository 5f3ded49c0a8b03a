#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsReader.h"

#include <QDate>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <cstring>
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

// A one-sheet book stream: the globals' BOF stating `version`, the `globals` records, a BOUNDSHEET
// with `sheetName` (its length and characters as the version writes them), the globals' end, then the
// sheet with its `cells`. Padded past 4096 bytes, so that the stream lives outside the mini stream.
QByteArray bookStream(quint16 version, const QByteArray& globals, const QByteArray& sheetName, const QByteArray& cells)
{
    const QByteArray globalsHead = bof(version, 0x0005) + globals;
    const QByteArray globalsTail = record(0x000A, {});
    const qsizetype boundSheetSize = 4 + 6 + sheetName.size();
    QByteArray boundSheet;
    le32(boundSheet, static_cast<quint32>(globalsHead.size() + boundSheetSize + globalsTail.size()));
    boundSheet.append('\0'); // visible
    boundSheet.append('\0'); // a worksheet
    boundSheet.append(sheetName);
    QByteArray stream = globalsHead + record(0x0085, boundSheet) + globalsTail;
    stream += bof(version, 0x0010) + cells + record(0x000A, {});
    stream.append(QByteArray(4096 - stream.size() % 4096, '\0'));
    return stream;
}

// A cell's row, column and XF index, as every cell record starts.
QByteArray cellHead(quint16 row, quint16 column, quint16 xf = 0)
{
    QByteArray d;
    le16(d, row);
    le16(d, column);
    le16(d, xf);
    return d;
}

QByteArray numberCell(quint16 row, quint16 column, double value, quint16 xf = 0)
{
    QByteArray d = cellHead(row, column, xf);
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    le32(d, static_cast<quint32>(bits));
    le32(d, static_cast<quint32>(bits >> 32));
    return record(0x0203, d);
}

// A one-sheet BIFF8 book ("Sheet1", 1.0 in A1) whose shared string claims `claimed` 16-bit characters
// while its SST and CONTINUE records hold `held` of them (10 in the SST, the rest in the CONTINUE); its
// first record states `version`.
QByteArray biff8Book(quint16 claimed, int held, quint16 version = 0x0600)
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
    QByteArray globals = record(0x00FC, sst);
    if (held > 10)
        globals += record(0x003C, QByteArray(1, '\x01') + characters(held - 10, 'b'));
    QByteArray labelSst = cellHead(1, 0);
    le32(labelSst, 0);
    return bookStream(
        version, globals, QByteArray("\x06\x00Sheet1", 8), numberCell(0, 0, 1.0) + record(0x00FD, labelSst));
}

// A one-sheet Excel 5.0/95 book: its texts are bytes in the code page its CODEPAGE record names (none
// when `codePage` is 0). The sheet's name and B1 are `text`, A1 is 1.5, A2 46023 in a date format, and
// B2 a text claiming `claimed` bytes of which it holds those of `text`.
QByteArray biff5Book(quint16 codePage, const QByteArray& text, quint16 claimed)
{
    QByteArray globals;
    if (codePage != 0) {
        QByteArray d;
        le16(d, codePage);
        globals += record(0x0042, d);
    }
    for (const quint16 format : { 0, 14 }) { // XF 0 "General", XF 1 the built-in date
        QByteArray xf;
        le16(xf, 0);
        le16(xf, format);
        xf.append(12, '\0');
        globals += record(0x00E0, xf);
    }
    auto label = [](quint16 row, quint16 column, quint16 length, const QByteArray& bytes) {
        QByteArray d = cellHead(row, column);
        le16(d, length);
        return record(0x0204, d + bytes);
    };
    return bookStream(0x0500, globals, static_cast<char>(text.size()) + text,
        numberCell(0, 0, 1.5) + label(0, 1, static_cast<quint16>(text.size()), text) + numberCell(1, 0, 46023, 1)
            + label(1, 1, claimed, text));
}

// The stream as `streamName` in a compound file of 512-byte sectors: FAT, directory, then the stream.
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

    // A shared string claiming more characters than its records hold: refused, whether it runs a
    // character or 64 KB past them.
    for (const quint16 claimed : { 21, 65535 }) {
        ASSERT_TRUE(write(path, compoundFile(biff8Book(claimed, 20), u"Workbook"_s)));
        error.clear();
        book = readXls(path, &error);
        EXPECT_FALSE(book) << claimed;
        EXPECT_EQ(error, u"книга.xls: не читается таблица текстов: файл повреждён"_s) << claimed;
    }
}

// The version a book's first record states and its stream's name are labels: a book is read by what
// its records hold, and every text within the record that holds it. An Excel 97 book labelled as an
// older one is still read as what it is, and refused when damaged, as when it is labelled rightly.
TEST(XlsReading, ABookIsReadByWhatItHoldsNotByItsLabels)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"книга.xls"_s);
    const struct {
        const char* name;
        QByteArray file;
        QString error; // empty: read
    } cases[] = {
        { "stated as Excel 5.0", compoundFile(biff8Book(20, 20, 0x0500), u"Workbook"_s), {} },
        { "in a stream named Book", compoundFile(biff8Book(20, 20), u"Book"_s), {} },
        { "stated as Excel 5.0, in Book", compoundFile(biff8Book(20, 20, 0x0500), u"Book"_s), {} },
        { "stated as Excel 5.0, damaged", compoundFile(biff8Book(65535, 20, 0x0500), u"Workbook"_s),
            u"книга.xls: не читается таблица текстов: файл повреждён"_s },
        { "in Book, damaged", compoundFile(biff8Book(65535, 20), u"Book"_s),
            u"книга.xls: не читается таблица текстов: файл повреждён"_s },
        { "stated as an unknown version", compoundFile(bookStream(0x0400, {}, "\x01S", {}), u"Workbook"_s),
            u"книга.xls: книга неизвестной версии Excel"_s },
        { "a bare Excel 4.0 sheet", bof(0x0400, 0x0010).replace(0, 2, QByteArray("\x09\x04", 2)),
            u"книга.xls: книга Excel версии 4.0 или старше не читается: сохраните её в формате .xlsx"_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(write(path, c.file));
        QString error;
        const auto book = readXls(path, &error);
        if (!c.error.isEmpty()) {
            EXPECT_FALSE(book);
            EXPECT_EQ(error, c.error);
            continue;
        }
        ASSERT_TRUE(book) << error.toStdString();
        EXPECT_EQ(book->sheet(0).name(), u"Sheet1"_s);
        EXPECT_EQ(book->sheet(0).value(1, 1), QVariant(1.0));
        EXPECT_EQ(book->sheet(0).text(2, 1), QString(10, u'a') + QString(10, u'b'));
    }
}

// An Excel 5.0/95 book is read by the program itself: its texts in the code page the book names (the
// Russian Windows one when it names none), numbers and dates as they stand; a text claiming more
// bytes than its record holds refuses the sheet, and a book cut or garbled anywhere is read or refused
// with a reason, never read past.
TEST(XlsReading, AnExcel95BookIsReadInItsCodePageWithinItsRecords)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"книга.xls"_s);
    const QString name = u"Молоко"_s;
    const struct {
        quint16 codePage;
        const char* codec;
    } pages[] = { { 1251, "windows-1251" }, { 866, "IBM866" }, { 0, "windows-1251" }, { 1252, "windows-1252" } };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.codePage);
        const QString expected = p.codePage == 1252 ? u"Crème"_s : name;
        const QByteArray bytes = QStringEncoder(p.codec).encode(expected);
        ASSERT_TRUE(
            write(path, compoundFile(biff5Book(p.codePage, bytes, static_cast<quint16>(bytes.size())), u"Book"_s)));
        QString error;
        const auto book = readXls(path, &error);
        ASSERT_TRUE(book) << error.toStdString();
        const Worksheet& sheet = book->sheet(0);
        EXPECT_EQ(sheet.name(), expected);
        EXPECT_EQ(sheet.value(1, 1), QVariant(1.5));
        EXPECT_EQ(sheet.text(1, 2), expected);
        EXPECT_EQ(sheet.value(2, 1), QVariant(QDate(2026, 1, 1)));
        EXPECT_EQ(sheet.text(2, 2), expected);
    }

    const QByteArray bytes = QStringEncoder("windows-1251").encode(name);
    for (const quint16 claimed : { 7, 255, 65535 }) {
        ASSERT_TRUE(write(path, compoundFile(biff5Book(1251, bytes, claimed), u"Book"_s)));
        QString error;
        EXPECT_FALSE(readXls(path, &error)) << claimed;
        EXPECT_EQ(error, u"книга.xls: не читается лист «Молоко»: файл повреждён"_s) << claimed;
    }

    const QByteArray sound = compoundFile(biff5Book(1251, bytes, static_cast<quint16>(bytes.size())), u"Book"_s);
    for (qsizetype at = 0; at < sound.size(); at += 7) {
        for (const bool cut : { true, false }) {
            QByteArray broken = sound;
            if (cut)
                broken.truncate(at);
            else
                broken[at] = static_cast<char>(broken[at] ^ 0xA5);
            ASSERT_TRUE(write(path, broken));
            QString error;
            if (!readXls(path, &error)) {
                EXPECT_TRUE(error.startsWith(u"книга.xls: "_s)) << at << " " << error.toStdString();
            }
        }
    }
}

} // namespace
