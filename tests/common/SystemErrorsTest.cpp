// Failures of files said in Russian, whichever library reported them; the characters XML forbids.
#include "common/SystemErrors.h"
#include "formats/XmlText.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <zip.h>

using namespace Qt::StringLiterals;

namespace {

// Takes the words from the system itself, so the cases hold in whatever language strerror answers.
QString systemText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// The known words are found anywhere in the text: libzip puts a path and "Write error: " before
// them. When nothing is recognised, the caller's fallback comes back unchanged.
TEST(SystemErrors, EveryLibrarysWordingOfAFailureGivesItsRussianReason)
{
    const QString full = u"на диске нет свободного места"_s;
    const struct {
        const char* name;
        QString text;
        QString reason;
    } cases[] = {
        { "Qt's file error", systemText(ENOSPC), full },
        { "libzip's write error", u"/tmp/книга.xlsx: Write error: "_s + systemText(ENOSPC), full },
        { "SQLite's full disk", u"database or disk is full"_s, full },
        { "a quota", systemText(EDQUOT), u"на диске исчерпана квота пользователя"_s },
        { "an input/output error", systemText(EIO), u"ошибка ввода-вывода: диск неисправен или отключен"_s },
        { "rights", u"Cannot open: "_s + systemText(EACCES), u"нет права доступа"_s },
        { "nothing recognised", u"Not a zip archive"_s, u"иное"_s },
    };
    for (const auto& c : cases)
        EXPECT_EQ(SystemErrors::reasonIn(c.text, u"иное"_s), c.reason) << c.name;
    // The engine's English words for a full disk lead to a code that counts as a full disk, though
    // they name no system error.
    EXPECT_TRUE(SystemErrors::isDiskFull(SystemErrors::codeIn(u"database or disk is full"_s)));
    EXPECT_FALSE(SystemErrors::isDiskFull(EACCES));
    EXPECT_EQ(SystemErrors::reason(std::make_error_code(std::errc::no_space_on_device)), full);
    // A number with no known reason is still reported, with the number in the text.
    EXPECT_EQ(SystemErrors::reason(99999), u"системная ошибка 99999"_s);
}

// The database engine's failures: by its code, a system error its text names first, never its English.
TEST(SystemErrors, TheEnginesFailuresAreSaidInRussian)
{
    // An extended SQLite code keeps the primary code in its low byte and the detail above it: 8 |
    // (6 << 8) is 1544, still primary code 8, but the detail moves the blame from the file to its
    // folder. System words in the text win over the code: 14 alone says the file does not open, 14
    // with the ENOENT words says it is not found. Code 0 is judged by the text, and 21 gets the
    // general reason.
    const struct {
        int code;
        QString text;
        QString reason;
    } cases[] = {
        { 11, u"database disk image is malformed"_s, u"файл базы данных поврежден"_s },
        { 26, u"file is not a database"_s, u"файл поврежден или не является базой данных"_s },
        { 13, u"database or disk is full"_s, u"на диске нет свободного места"_s },
        { 10 | (13 << 8), u"disk I/O error"_s, u"ошибка ввода-вывода: диск неисправен или отключен"_s },
        { 14, u"unable to open database file"_s, u"файл базы данных не открывается"_s },
        { 14, u"cannot open file: "_s + systemText(ENOENT), u"файл или папка не найдены"_s },
        { 8, u"attempt to write a readonly database"_s, u"файл базы данных доступен только для чтения"_s },
        // The same words for a writable file in a folder that may not be written.
        { 8 | (6 << 8), u"attempt to write a readonly database"_s,
            u"папка, в которой находится файл базы данных, недоступна для записи"_s },
        { 5, u"database is locked"_s, u"база данных занята другой программой"_s },
        { 0, u"database disk image is malformed Unable to fetch row"_s, u"файл базы данных поврежден"_s },
        { 21, u"bad parameter or other API misuse"_s, u"ошибка базы данных"_s },
        // The system's words the engine kept after its own: a file made unchangeable is no disk fault.
        { 10 | (3 << 8), u"disk I/O error ("_s + systemText(EPERM) + u")"_s, u"операция не разрешена"_s },
        { 10, u"disk I/O error ("_s + systemText(EACCES) + u")"_s, u"нет права доступа"_s },
        { 14, u"unable to open database file ("_s + systemText(EROFS) + u")"_s, u"диск доступен только для чтения"_s },
        { 13, u"database or disk is full ("_s + systemText(EDQUOT) + u")"_s,
            u"на диске исчерпана квота пользователя"_s },
        { 10, u"disk I/O error ("_s + systemText(EIO) + u")"_s,
            u"ошибка ввода-вывода: диск неисправен или отключен"_s },
    };
    for (const auto& c : cases)
        EXPECT_EQ(SystemErrors::engineReason(c.code, c.text), c.reason) << c.text.toStdString();
    // Texts that pass the engine's words on are read the same way.
    EXPECT_EQ(
        SystemErrors::reasonIn(u"database disk image is malformed"_s, u"иное"_s), u"файл базы данных поврежден"_s);
    EXPECT_EQ(SystemErrors::reasonIn(systemText(EROFS), u"иное"_s), u"диск доступен только для чтения"_s);
}

// The second argument is the system error behind the libzip code. ZIP_ER_WRITE with ENOSPC gives
// the full disk, and with 0, which means no system error, the general words about writing.
TEST(SystemErrors, LibzipCodesAreSaidInRussian)
{
    EXPECT_EQ(SystemErrors::zipReason(ZIP_ER_NOZIP, 0),
        u"файл поврежден или не является файлом этого вида (это не архив zip)"_s);
    EXPECT_EQ(SystemErrors::zipReason(ZIP_ER_CRC, 0), u"файл поврежден (архив zip не читается)"_s);
    EXPECT_EQ(SystemErrors::zipReason(ZIP_ER_WRITE, ENOSPC), u"на диске нет свободного места"_s);
    EXPECT_EQ(SystemErrors::zipReason(ZIP_ER_WRITE, 0), u"ошибка записи файла"_s);
    EXPECT_EQ(SystemErrors::zipReason(ZIP_ER_NOENT, 0), u"файл или папка не найдены"_s);
}

TEST(XmlText, OnlyTheCharactersXml10AllowsAreKept)
{
    // Tab, carriage return and line feed are the control characters XML 1.0 allows, so they must
    // survive.
    QString text = u"Больница\t№1\r\n"_s;
    // Built before the forbidden characters are added, so it holds just what the filter should
    // leave.
    const QString kept = text + QString::fromUcs4(U"\U0001F600") + u"конец"_s;
    text += QChar(0x01);
    text += QChar(0x1B);
    // This character takes two QChars, a surrogate pair, and has to be kept whole, while the lone
    // half added below must go. A filter that looked at single QChars would get one of the two
    // wrong.
    text += QString::fromUcs4(U"\U0001F600");
    text += QChar(0xFFFE);
    text += QChar(0xDC00); // a lone low surrogate
    // The word is split around a forbidden character to show that removal leaves no gap: the
    // halves join to "конец".
    text += u"кон"_s;
    text += QChar(0xFFFF);
    text += u"ец"_s;
    EXPECT_TRUE(XmlText::hasForbidden(text));
    EXPECT_EQ(XmlText::withoutForbidden(text), kept);
    EXPECT_FALSE(XmlText::hasForbidden(kept));
    // Filtering a text that is already allowed changes nothing, so it may be done twice.
    EXPECT_EQ(XmlText::withoutForbidden(kept), kept);
}

// The export to accounting writes six places, the card export ten: the places are the caller's, the
// form of the text the same.
TEST(XmlText, ANumberIsDecimalTextToThePlacesAsked)
{
    // The value is rounded to the places asked, then trailing zeros go: 12.5 at six places is
    // "12.5", not "12.500000". 1e-7 is "0" at six places but "0.0000001" at ten, without an
    // exponent. -1e-9 rounds to zero and must lose its minus sign too.
    const struct {
        double value;
        int places;
        const char16_t* text;
    } cases[] = {
        { 12.5, 6, u"12.5" },
        { 250, 10, u"250" },
        { 1e-7, 6, u"0" },
        { 1e-7, 10, u"0.0000001" },
        { 0.1234567891, 6, u"0.123457" },
        { -1e-9, 6, u"0" },
        { -3.25, 10, u"-3.25" },
        { 1e12, 6, u"1000000000000" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(XmlText::decimal(c.value, c.places), QString::fromUtf16(c.text)) << c.value << " " << c.places;
}

} // namespace
