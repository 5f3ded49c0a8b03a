#include "common/SystemErrors.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

namespace SystemErrors {

namespace {

struct Known {
    int code;
    const char* text;
};

// The errors a file operation of this program meets; the first ones are looked for first.
const Known kKnown[] = {
    { ENOSPC, "на диске нет свободного места" },
    { EDQUOT, "на диске исчерпана квота пользователя" },
    { EFBIG, "файл слишком велик для диска" },
    { EROFS, "диск доступен только для чтения" },
    { EACCES, "нет права доступа" },
    { EPERM, "операция не разрешена" },
    { EIO, "ошибка ввода-вывода: диск неисправен или отключен" },
    { ENOENT, "файл или папка не найдены" },
    { ELOOP, "ссылки на файл образуют петлю" },
    { ENOTDIR, "в пути к файлу есть не папка" },
    { EISDIR, "на месте файла находится папка" },
    { EEXIST, "файл уже существует" },
    { ENAMETOOLONG, "слишком длинное имя файла" },
    { EMFILE, "открыто слишком много файлов" },
    { ENOMEM, "недостаточно памяти" },
    { EXDEV, "файлы находятся на разных дисках" },
    { EBUSY, "файл занят другой программой" },
};

// SQLite's primary result codes (sqlite3.h) and their English texts (sqlite3_errstr), as the
// engine and Qt's driver pass them on.
struct EngineKnown {
    int code;
    const char* english;
    int systemCode; // the reason is the system's (0: `text` below)
    const char* text;
};

const EngineKnown kEngine[] = {
    { 13, "database or disk is full", ENOSPC, nullptr },
    { 10, "disk I/O error", EIO, nullptr },
    { 8, "attempt to write a readonly database", 0, "файл базы данных доступен только для чтения" },
    { 11, "database disk image is malformed", 0, "файл базы данных поврежден" },
    { 26, "file is not a database", 0, "файл поврежден или не является базой данных" },
    { 14, "unable to open database file", 0, "файл базы данных не открывается" },
    { 5, "database is locked", 0, "база данных занята другой программой" },
    { 6, "database table is locked", 0, "таблица базы данных занята" },
    { 7, "out of memory", ENOMEM, nullptr },
    { 3, "access permission denied", EACCES, nullptr },
    { 23, "authorization denied", EACCES, nullptr },
    { 18, "string or blob too big", 0, "данные слишком велики для базы данных" },
    { 19, "constraint failed", 0, "данные нарушают ограничение базы данных" },
    { 9, "interrupted", 0, "операция прервана" },
    { 4, "query aborted", 0, "операция прервана" },
};

QString engineText(const EngineKnown& known)
{
    return known.systemCode ? reason(known.systemCode) : QString::fromUtf8(known.text);
}

// The engine's failure that `text` words, when it words one.
const EngineKnown* engineIn(const QString& text)
{
    for (const EngineKnown& known : kEngine)
        if (text.contains(QLatin1String(known.english), Qt::CaseInsensitive))
            return &known;
    return nullptr;
}

} // namespace

QString reason(int code)
{
    for (const Known& known : kKnown)
        if (known.code == code)
            return QString::fromUtf8(known.text);
    return QStringLiteral("системная ошибка %1").arg(code);
}

QString reason(const std::error_code& code)
{
    if (code.category() == std::system_category() || code.category() == std::generic_category())
        return reason(code.value());
    return QStringLiteral("системная ошибка %1").arg(code.value());
}

int codeIn(const QString& text)
{
    if (text.isEmpty())
        return 0;
    for (const Known& known : kKnown) {
        // The text as the system words it in this process (Qt and libzip quote it).
        if (text.contains(QString::fromLocal8Bit(std::strerror(known.code)), Qt::CaseInsensitive))
            return known.code;
    }
    // SQLite's own words (SQLITE_FULL, SQLITE_IOERR, SQLITE_READONLY, SQLITE_CANTOPEN).
    if (text.contains(QStringLiteral("database or disk is full"), Qt::CaseInsensitive))
        return ENOSPC;
    if (text.contains(QStringLiteral("disk I/O error"), Qt::CaseInsensitive))
        return EIO;
    if (text.contains(QStringLiteral("attempt to write a readonly database"), Qt::CaseInsensitive))
        return EROFS;
    return 0;
}

QString reasonIn(const QString& text, const QString& fallback)
{
    const int code = codeIn(text);
    if (code)
        return reason(code);
    const EngineKnown* engine = engineIn(text);
    return engine ? engineText(*engine) : fallback;
}

QString engineReason(int engineCode, const QString& text)
{
    // A folder that may not be written refuses the journal of a file that may: the folder is the reason.
    if (engineCode == ReadOnlyFolderCode)
        return QStringLiteral("папка, в которой находится файл базы данных, недоступна для записи");
    // Extended codes carry the primary one in their low byte.
    engineCode &= 0xff;
    // A system error behind the engine's (a failed open names the system's words) is the reason;
    // SQLite's "readonly database" is the file's, not the disk's.
    if (engineCode != 8) {
        const int system = codeIn(text);
        if (system)
            return reason(system);
    }
    for (const EngineKnown& known : kEngine)
        if (known.code == engineCode)
            return engineText(known);
    if (const EngineKnown* engine = engineIn(text))
        return engineText(*engine);
    // The engine's number says nothing to the person; the log keeps it.
    return QStringLiteral("ошибка базы данных");
}

QString zipReason(int zipCode, int systemCode)
{
    switch (zipCode) {
    case ZIP_ER_NOENT:
        return reason(ENOENT);
    case ZIP_ER_NOZIP:
        return QStringLiteral("файл поврежден или не является файлом этого вида (это не архив zip)");
    case ZIP_ER_OK: // a short read without a code of its own
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
    case ZIP_ER_EOF:
    case ZIP_ER_MULTIDISK:
        return QStringLiteral("файл поврежден (архив zip не читается)");
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return QStringLiteral("файл сжат или зашифрован способом, который программа не читает");
    case ZIP_ER_MEMORY:
        return reason(ENOMEM);
    default:
        break;
    }
    if (systemCode != 0)
        return reason(systemCode);
    switch (zipCode) {
    case ZIP_ER_READ:
        return QStringLiteral("ошибка чтения файла");
    case ZIP_ER_WRITE:
    case ZIP_ER_CLOSE:
    case ZIP_ER_TMPOPEN:
    case ZIP_ER_RENAME:
        return QStringLiteral("ошибка записи файла");
    case ZIP_ER_OPEN:
        return QStringLiteral("файл не открывается");
    default:
        return QStringLiteral("ошибка архива zip %1").arg(zipCode);
    }
}

QString zipReason(const zip_error* error)
{
    return zipReason(
        zip_error_code_zip(error), zip_error_system_type(error) == ZIP_ET_SYS ? zip_error_code_system(error) : 0);
}

QString unreadableReason(const QString& path)
{
    // The rights are those of the person the program runs as (its effective ids), as an open checks them.
    if (::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), R_OK, AT_EACCESS) == 0)
        return {};
    switch (errno) {
    case ENOENT:
        return {};
    case EACCES:
        return QStringLiteral("нет права на чтение файла");
    default:
        return reason(errno);
    }
}

bool isDiskFull(int code)
{
    return code == ENOSPC || code == EDQUOT;
}

} // namespace SystemErrors
