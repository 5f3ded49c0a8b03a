// A zip archive written anew, entry by entry, with libzip: the packages of workbooks and documents.
// A failure is said in Russian and names the archive, as the program's other file errors do.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct zip;
struct zip_source;

class ZipWriter {
public:
    // Creates the archive at `path`, emptying a file already there; isOpen() tells whether it could.
    explicit ZipWriter(const QString& path);
    // An archive not closed is discarded: nothing of it is written.
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    [[nodiscard]] bool isOpen() const { return m_zip != nullptr; }
    // The archive, for making a source of an entry.
    zip* archive() const { return m_zip; }

    // Adds `data` as the entry `name`, deflated at `level` (0: libzip's default). The bytes are read
    // when the archive is closed; the writer holds them until then. False when it cannot be added.
    [[nodiscard]] bool add(const QString& name, const QByteArray& data, int level = 0);
    // Adds the entry `name` read from `source`, which is taken in any case (freed when it is not added).
    [[nodiscard]] bool add(const QString& name, zip_source* source);
    // Writes the archive; false when it cannot be written whole.
    [[nodiscard]] bool close();

    // Why the archive could not be made, added to or written: "не удалось записать архив <file>: <reason>".
    const QString& error() const { return m_error; }
    // Whether `text` is such a failure.
    static bool isWriteFailure(const QString& text);

private:
    void fail(const QString& reason);

    QString m_path;
    zip* m_zip = nullptr;
    // The entries' bytes (shared, not copied), read by libzip on closing.
    QList<QByteArray> m_held;
    QString m_error;
};
