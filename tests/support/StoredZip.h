// Builds small zip packages (stored, not compressed) for reader tests: hand-written workbook parts.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <utility>
#include <vector>

// Computes the CRC-32 that zip uses, bit by bit and without a table; empty data gives 0.
inline quint32 zipCrc32(const QByteArray& data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        // The cast keeps a byte such as 0x80 from being sign-extended, which would flip the upper
        // bits of crc too.
        crc ^= static_cast<quint8>(byte);
        // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the
        // polynomial is applied only when that bit was set.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Writes the entries (name, content) as a zip file; false when the file cannot be written.
inline bool writeStoredZip(const QString& path, const std::vector<std::pair<QString, QByteArray>>& entries)
{
    // Local entries go straight into `out`, while their directory records gather separately to
    // follow the last entry.
    QByteArray out, directory;
    // Zip fields are little-endian: 0x04034b50 comes out as the bytes 50 4B 03 04.
    auto le16 = [](QByteArray& b, quint32 v) {
        b.append(static_cast<char>(v & 0xFF));
        b.append(static_cast<char>((v >> 8) & 0xFF));
    };
    auto le32 = [&](QByteArray& b, quint32 v) {
        le16(b, v & 0xFFFF);
        le16(b, v >> 16);
    };
    for (const auto& [name, data] : entries) {
        const QByteArray fileName = name.toUtf8();
        // Taken before the local header is written, as the directory record must point at the
        // header's first byte.
        const quint32 offset = static_cast<quint32>(out.size());
        const quint32 crc = zipCrc32(data);
        le32(out, 0x04034b50);
        le16(out, 20);
        // This flag marks the name as UTF-8.
        le16(out, 0x0800);
        // Method 0 means stored, so both size fields hold the same number.
        le16(out, 0);
        le16(out, 0);
        le16(out, 0);
        le32(out, crc);
        le32(out, static_cast<quint32>(data.size()));
        le32(out, static_cast<quint32>(data.size()));
        le16(out, static_cast<quint32>(fileName.size()));
        le16(out, 0);
        out += fileName;
        out += data;
        le32(directory, 0x02014b50);
        le16(directory, 20);
        le16(directory, 20);
        le16(directory, 0x0800);
        le16(directory, 0);
        le16(directory, 0);
        le16(directory, 0);
        le32(directory, crc);
        le32(directory, static_cast<quint32>(data.size()));
        le32(directory, static_cast<quint32>(data.size()));
        le16(directory, static_cast<quint32>(fileName.size()));
        le16(directory, 0);
        le16(directory, 0);
        le16(directory, 0);
        le16(directory, 0);
        le32(directory, 0);
        le32(directory, offset);
        directory += fileName;
    }
    // Must be read before the directory is appended.
    const quint32 directoryOffset = static_cast<quint32>(out.size());
    out += directory;
    le32(out, 0x06054b50);
    le16(out, 0);
    le16(out, 0);
    le16(out, static_cast<quint32>(entries.size()));
    le16(out, static_cast<quint32>(entries.size()));
    le32(out, static_cast<quint32>(directory.size()));
    le32(out, directoryOffset);
    le16(out, 0);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}
