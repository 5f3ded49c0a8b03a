#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsReader.h"
#include "sheets/XlsxWriter.h"

#include <QDate>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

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

// The stream as `streamName` in a compound file of 512-byte (`shift` 9) or 4096-byte (12) sectors: the
// FAT (sector 0 onwards, as many sectors as it takes), the directory, then the stream.
QByteArray compoundFile(const QByteArray& stream, const QString& streamName, int shift = 9)
{
    const quint32 sector = 1u << shift;
    const quint32 streamSectors = static_cast<quint32>((stream.size() + sector - 1) / sector);
    quint32 fatSectors = 1;
    while (fatSectors * sector / 4 < fatSectors + 1 + streamSectors)
        ++fatSectors;
    QByteArray header("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(16, '\0');
    le16(header, 0x3E);
    le16(header, shift == 9 ? 3 : 4);
    le16(header, 0xFFFE);
    le16(header, static_cast<quint32>(shift));
    le16(header, 6);
    header.append(10, '\0');
    le32(header, fatSectors);
    le32(header, fatSectors); // directory's first sector
    le32(header, 0);
    le32(header, 4096);
    le32(header, 0xFFFFFFFE); // no mini FAT
    le32(header, 0);
    le32(header, 0xFFFFFFFE); // no DIFAT sectors
    le32(header, 0);
    for (quint32 s = 0; s < fatSectors; ++s)
        le32(header, s);
    while (header.size() < 512)
        le32(header, 0xFFFFFFFF);
    header.append(static_cast<qsizetype>(sector) - header.size(), '\0');
    QByteArray fat;
    for (quint32 s = 0; s < fatSectors; ++s)
        le32(fat, 0xFFFFFFFD);
    le32(fat, 0xFFFFFFFE);
    const quint32 first = fatSectors + 1;
    for (quint32 s = 0; s < streamSectors; ++s)
        le32(fat, s + 1 < streamSectors ? first + s + 1 : 0xFFFFFFFE);
    while (fat.size() < static_cast<qsizetype>(fatSectors * sector))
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
        + entry(streamName, 2, 0xFFFFFFFF, first, static_cast<quint32>(stream.size()));
    directory.append(static_cast<qsizetype>(sector) - directory.size(), '\0');
    QByteArray padded = stream;
    padded.append(static_cast<qsizetype>(streamSectors * sector) - stream.size(), '\0');
    return header + fat + directory + padded;
}

void set32(QByteArray& b, qsizetype at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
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
        QString expected;
        QByteArray bytes;
    } pages[] = {
        { 1251, name, QStringEncoder("windows-1251").encode(name) },
        { 866, name, QStringEncoder("IBM866").encode(name) },
        { 0, name, QStringEncoder("windows-1251").encode(name) },
        { 1252, u"Crème"_s, QStringEncoder("windows-1252").encode(u"Crème"_s) },
        { 65001, name, name.toUtf8() },
        // Mac Cyrillic: "Ёж №1".
        { 10007, u"Ёж №1"_s,
            QByteArray("\xDD\xE6 \xDC"
                       "1") },
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.codePage);
        const QString& expected = p.expected;
        const QByteArray& bytes = p.bytes;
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

    // A code page the program has no table for is named rather than read as another.
    {
        const QByteArray bytes = QStringEncoder("windows-1251").encode(name);
        ASSERT_TRUE(write(path, compoundFile(biff5Book(12345, bytes, static_cast<quint16>(bytes.size())), u"Book"_s)));
        QString error;
        EXPECT_FALSE(readXls(path, &error));
        EXPECT_EQ(error, u"книга.xls: тексты книги записаны в кодовой странице 12345, которую программа не читает"_s);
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

// Compound files whose tables name a sector twice or lead a chain back into itself, as a crafted or
// damaged file may: each is refused at once with its reason, never followed round and round (a chain
// claiming 4 GB would otherwise grow until memory ran out and the program ended).
TEST(XlsReading, ACompoundFileWhoseChainsLoopIsRefusedWithItsReason)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"книга.xls"_s);
    // Sector 0 the FAT, 1 the directory, 2 to 9 the book stream; 10 appended by some cases.
    const QByteArray sound = compoundFile(biff8Book(20, 20), u"Workbook"_s);
    ASSERT_EQ(sound.size(), 11 * 512);
    constexpr qsizetype Fat = 512, Root = 1024, Stream = 1024 + 128;
    constexpr quint32 End = 0xFFFFFFFE, Free = 0xFFFFFFFF;
    auto sector = [](std::vector<quint32> entries, quint32 fill, int size = 512) {
        QByteArray b;
        for (const quint32 e : entries)
            le32(b, e);
        while (b.size() < size)
            le32(b, fill);
        return b;
    };
    // The report's 20 KB file: 4096-byte sectors, the FAT named 1132 times, the stream claiming 4 GB
    // and leading back into itself.
    QByteArray reported = compoundFile(biff8Book(20, 20), u"Workbook"_s, 12);
    ASSERT_EQ(reported.size(), 4 * 4096);
    for (int i = 1; i < 109; ++i)
        set32(reported, 0x4C + 4 * i, 0);
    set32(reported, 0x44, 3);
    set32(reported, 0x48, 1);
    reported += sector({}, 0, 4092) + sector({ End }, 0, 4);
    set32(reported, 4096 + 4 * 2, 2);
    set32(reported, 8192 + 128 + 120, 0xFFFFFFFF);

    const struct {
        const char* name;
        std::function<void(QByteArray&)> damage;
        QString reason;
    } cases[] = {
        { "the report's file", [&](QByteArray& b) { b = reported; }, u"таблица размещения называет сектор 0 дважды"_s },
        { "the FAT named twice in the header", [](QByteArray& b) { set32(b, 0x4C + 4, 0); },
            u"таблица размещения называет сектор 0 дважды"_s },
        { "the FAT named again in a DIFAT sector",
            [&](QByteArray& b) {
                set32(b, 0x44, 10);
                b += sector({}, 0, 508) + sector({ End }, 0, 4);
            },
            u"таблица размещения называет сектор 0 дважды"_s },
        { "a DIFAT sector leading to itself",
            [&](QByteArray& b) {
                set32(b, 0x44, 10);
                b += sector({}, Free, 508) + sector({ 10 }, 0, 4);
            },
            u"таблица размещения называет сектор 10 дважды"_s },
        { "the FAT past the file's end", [](QByteArray& b) { set32(b, 0x4C + 4, 77); },
            u"таблица размещения лежит за концом файла"_s },
        { "the stream leading back into itself", [](QByteArray& b) { set32(b, Fat + 4 * 5, 2); },
            u"цепочка секторов потока «Workbook» замкнута в кольцо"_s },
        { "the stream claiming 4 GB", [](QByteArray& b) { set32(b, Stream + 120, 0xFFFFFFFF); },
            u"заявленная длина потока «Workbook» больше длины самого файла"_s },
        { "the stream leaving the file", [](QByteArray& b) { set32(b, Fat + 4 * 3, 500); },
            u"цепочка секторов потока «Workbook» выходит за конец файла"_s },
        { "the stream ending early", [](QByteArray& b) { set32(b, Fat + 4 * 3, End); },
            u"цепочка секторов потока «Workbook» короче заявленной длины"_s },
        { "the file cut inside the stream", [](QByteArray& b) { b.truncate(7 * 512 + 100); },
            u"заявленная длина потока «Workbook» больше длины самого файла"_s },
        { "the directory leading back into itself", [](QByteArray& b) { set32(b, Fat + 4, 1); },
            u"цепочка секторов каталога файла замкнута в кольцо"_s },
        { "the root's mini stream leading back into itself",
            [](QByteArray& b) {
                set32(b, Root + 116, 2);
                set32(b, Root + 120, 4096);
                set32(b, Fat + 4 * 5, 2);
            },
            u"цепочка секторов хранилища малых потоков замкнута в кольцо"_s },
        { "the mini FAT leading back into itself",
            [](QByteArray& b) {
                set32(b, 0x3C, 2);
                set32(b, Fat + 4 * 5, 2);
            },
            u"цепочка секторов таблицы малых потоков замкнута в кольцо"_s },
        { "a stream in the mini stream leading back into itself",
            [&](QByteArray& b) {
                set32(b, 0x3C, 10);
                set32(b, Fat + 4 * 10, End);
                b += sector({ 0 }, Free);
                set32(b, Root + 116, 2);
                set32(b, Root + 120, 4096);
                set32(b, Stream + 116, 0);
                set32(b, Stream + 120, 100);
            },
            u"цепочка секторов потока «Workbook» замкнута в кольцо"_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray file = sound;
        c.damage(file);
        ASSERT_TRUE(write(path, file));
        QString error;
        EXPECT_FALSE(readXls(path, &error));
        EXPECT_EQ(error, u"книга.xls: файл повреждён: "_s + c.reason);
    }
}

// A book cut or damaged inside its records says so, rather than that it holds no book or no sheet.
TEST(XlsReading, ADamagedBookSaysItIsDamaged)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"книга.xls"_s);
    auto padded = [](QByteArray stream) {
        stream.append(QByteArray(4096 - stream.size() % 4096, '\0'));
        return stream;
    };
    // A table of shared strings claiming 64 KB of a 4 KB stream; the book's description with no end.
    const QByteArray cutSst = QByteArray("\xFC\x00\xFF\xFF", 4) + QByteArray(16, '\x01');
    const std::pair<QByteArray, QString> cases[] = {
        { bookStream(0x0600, cutSst, QByteArray("\x06\x00Sheet1", 8), numberCell(0, 0, 1.0)),
            u"не читается таблица текстов: файл повреждён"_s },
        { padded(bof(0x0600, 0x0005)), u"не читается описание книги: файл повреждён"_s },
        { padded(bof(0x0600, 0x0005) + record(0x000A, {})), u"в книге нет листов"_s },
    };
    for (const auto& [stream, reason] : cases) {
        SCOPED_TRACE(reason.toStdString());
        ASSERT_TRUE(write(path, compoundFile(stream, u"Workbook"_s)));
        QString error;
        EXPECT_FALSE(readXls(path, &error));
        EXPECT_EQ(error, u"книга.xls: "_s + reason);
    }
}

// An Excel 97 book of `count` sheets named "Лист 1" onwards, all of them the one sheet after the
// book's description (1.0 in A1).
QByteArray manySheetsBook(int count)
{
    std::vector<QByteArray> names;
    qsizetype size = bof(0x0600, 0x0005).size() + 4; // the description's BOF and end
    for (int i = 1; i <= count; ++i) {
        const QString name = u"Лист %1"_s.arg(i);
        QByteArray wide;
        for (const QChar c : name)
            le16(wide, c.unicode());
        names.push_back(static_cast<char>(name.size()) + QByteArray("\x01", 1) + wide);
        size += 4 + 6 + names.back().size();
    }
    QByteArray stream = bof(0x0600, 0x0005);
    for (const QByteArray& name : names) {
        QByteArray d;
        le32(d, static_cast<quint32>(size));
        d.append(2, '\0');
        stream += record(0x0085, d + name);
    }
    stream += record(0x000A, {}) + bof(0x0600, 0x0010) + numberCell(0, 0, 1.0) + record(0x000A, {});
    stream.append(QByteArray(4096 - stream.size() % 4096, '\0'));
    return stream;
}

// Sheet names are told apart without comparing each with every other, so a book of the most sheets a
// book may have reads at once, and one of more is refused naming their number, before any is read.
TEST(XlsReading, ABookOfManySheetsIsReadOrRefusedAtOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"книга.xls"_s);
    ASSERT_TRUE(write(path, compoundFile(manySheetsBook(10'000), u"Workbook"_s)));
    QString error;
    const auto book = readXls(path, &error);
    ASSERT_TRUE(book) << error.toStdString();
    ASSERT_EQ(book->sheetCount(), 10'000);
    EXPECT_EQ(book->sheet(9'999).name(), u"Лист 10000"_s);
    EXPECT_EQ(book->sheet(9'999).value(1, 1), QVariant(1.0));
    EXPECT_EQ(book->indexOf(u"лист 5000"_s), 4'999);

    ASSERT_TRUE(write(path, compoundFile(manySheetsBook(100'000), u"Workbook"_s)));
    EXPECT_FALSE(readXls(path, &error));
    const QString nbsp(QChar(0x00A0));
    EXPECT_EQ(error,
        u"книга.xls: в книге слишком много листов: 100"_s + nbsp + u"000, а читается не больше 10"_s + nbsp + u"000"_s);
}

// A book is read by what the file holds, whatever its name says: a workbook saved as .xlsx and
// renamed .xls, and one of Excel 97 renamed .xlsx.
TEST(XlsReading, ARenamedBookIsReadByWhatItHolds)
{
    QTemporaryDir dir;
    Workbook written;
    ASSERT_TRUE(written.sheet(0).setValue(1, 1, 2.5));
    const QString xlsx = dir.filePath(u"новая.xls"_s);
    ASSERT_TRUE(writeXlsx(written, xlsx));
    const QString xls = dir.filePath(u"старая.xlsx"_s);
    ASSERT_TRUE(write(xls, compoundFile(biff8Book(20, 20), u"Workbook"_s)));
    QString error;
    auto book = readWorkbook(xlsx, &error);
    ASSERT_TRUE(book) << error.toStdString();
    EXPECT_EQ(book->sheet(0).value(1, 1), QVariant(2.5));
    book = readWorkbook(xls, &error);
    ASSERT_TRUE(book) << error.toStdString();
    EXPECT_EQ(book->sheet(0).value(1, 1), QVariant(1.0));

    // Anything else is refused by the reader the name says.
    const QString text = dir.filePath(u"текст.xls"_s);
    ASSERT_TRUE(write(text, QByteArray(600, 'x')));
    EXPECT_FALSE(readWorkbook(text, &error));
    EXPECT_EQ(error, u"текст.xls: это не книга Excel 95-2003"_s);
}

// A number no date stands for (not a number, infinite, past 9999) in a cell of a date format stays a
// number: it is no date.
TEST(XlsReading, ANumberNoDateStandsForIsNoDate)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"книга.xls"_s);
    QByteArray globals;
    for (const quint16 format : { 0, 14 }) { // XF 0 "General", XF 1 the built-in date
        QByteArray xf;
        le16(xf, 0);
        le16(xf, format);
        xf.append(12, '\0');
        globals += record(0x00E0, xf);
    }
    const double values[] = { 46023, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), 1e308, -1 };
    QByteArray cells;
    for (quint16 row = 0; row < std::size(values); ++row)
        cells += numberCell(row, 0, values[row], 1);
    ASSERT_TRUE(write(path, compoundFile(bookStream(0x0500, globals, "\x01S", cells), u"Book"_s)));
    QString error;
    const auto book = readXls(path, &error);
    ASSERT_TRUE(book) << error.toStdString();
    const Worksheet& sheet = book->sheet(0);
    EXPECT_EQ(sheet.value(1, 1), QVariant(QDate(2026, 1, 1)));
    for (int row = 2; row <= static_cast<int>(std::size(values)); ++row) {
        const QVariant v = sheet.value(row, 1);
        ASSERT_EQ(v.typeId(), QMetaType::Double) << row;
        const double expected = values[row - 1];
        EXPECT_TRUE(std::isnan(expected) ? std::isnan(v.toDouble()) : v.toDouble() == expected) << row;
    }
    EXPECT_EQ(sheet.text(5, 1), u"1E+308"_s);
}

} // namespace
