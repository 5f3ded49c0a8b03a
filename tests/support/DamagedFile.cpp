/*
 * Overwrites a single page of an SQLite file with zeros in place, at byte (page - 1) * size.
 * ZeroRootPage asks SQLite for the page and its size, and closes that connection before it writes;
 * ZeroPage takes the size from the file's own header.
 */
#include "support/DamagedFile.h"

#include "sql/Database.h"
#include "sql/Sql.h"

#include <QFile>
#include <memory>

bool ZeroRootPage(const QString& path, const QString& table)
{
    qint64 page = 0, size = 0;
    {
        Database::Options options;
        options.exclusive = false;
        const std::unique_ptr<Database> db = Database::open(path, options);
        if (!db)
            return false;
        const LookupResult root = LookupValue(db.get(),
            QStringLiteral("SELECT rootpage FROM sqlite_master WHERE type = 'table' AND name = ?"),
            QStringLiteral("rootpage"), { table });
        const LookupResult pageSize
            = LookupValue(db.get(), QStringLiteral("PRAGMA page_size"), QStringLiteral("page_size"));
        if (!root.hasValue() || !pageSize.hasValue())
            return false;
        page = root.value().toLongLong();
        size = pageSize.value().toLongLong();
    }
    QFile file(path);
    // Page 1 carries the file header and a virtual table reports root 0, so both are refused. Root
    // 5 with pages of 4096 bytes starts at byte 16384.
    return page > 1 && file.open(QIODevice::ReadWrite) && file.seek((page - 1) * size)
        && file.write(QByteArray(int(size), '\0')) == size;
}

bool ZeroPage(const QString& path, qint64 page)
{
    QFile file(path);
    if (page < 1 || !file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray header = file.read(100);
    if (header.size() < 100)
        return false;
    // The size is big-endian at offset 16: bytes 0x10 0x00 give 4096. 65536 does not fit in two
    // bytes and is stored as 1.
    const qint64 stored = (qint64(uchar(header[16])) << 8) | uchar(header[17]);
    const qint64 size = stored == 1 ? 65536 : stored;
    return size >= 512 && file.size() >= page * size && file.seek((page - 1) * size)
        && file.write(QByteArray(int(size), '\0')) == size;
}
