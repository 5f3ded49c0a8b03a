/*
 * Unpacks ZIP packages into one working folder, reads a collection title from the XML found there,
 * and records a default title in the INF table. ReadPackage runs Unzip and then looks for the
 * collection file; ListCollections repeats this package by package until a title matches. The
 * unpack folder is shared state that the next Unzip may clear or overwrite, so whatever is needed
 * from it must be read before then. Unzip works in two passes: it first plans the entries from the
 * archive's directory, then extracts them while counting bytes.
 */
#include "common/Packages.h"

#include "common/Database.h"
#include "common/ProgramFolder.h"
#include "common/Prompt.h"
#include "common/Session.h"
#include "common/Sql.h"
#include "common/XmlPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStringDecoder>
#include <memory>
#include <zip.h>

Q_LOGGING_CATEGORY(lcPackages, "edokron.packages")

namespace {

const QString CriticalFailure = QStringLiteral("При создании ZIP-архива произошла критическая ошибка!");
const QString PartialFailure = QStringLiteral(
    "При создании ZIP-архива произошла некритическая ошибка. Например, доступ к одному или нескольким файлам был "
    "запрещен, поэтому они не были включены в архив");

// zip_discard frees the handle without writing anything back. zip_close can fail and leave the
// handle open, so it would not do as a deleter.
struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

QString entryName(zip_t* archive, zip_uint64_t index)
{
    // The raw flag keeps libzip from converting the name itself, so the decoding below works on
    // the stored bytes. A null name becomes an empty string, which planEntries refuses.
    const char* raw = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
    if (!raw)
        return {};
    const QByteArray bytes(raw);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    // Archivers on Windows store names in the OEM code page unless they mark them as UTF-8.
    QStringDecoder oem("IBM866");
    return oem.isValid() ? oem(bytes) : QString::fromLatin1(bytes);
}

// A name that would be written outside the target folder if the archive's folders were kept.
bool isUnsafeName(const QString& name)
{
    if (name.startsWith(u'/') || name.startsWith(u'\\'))
        return true;
    // Catches drive paths such as "C:x.xml", which do not begin with a separator.
    if (name.size() >= 2 && name[1] == u':')
        return true;
    // Only a whole ".." part counts, with either separator: "a\..\b" is refused, while "a..b"
    // passes.
    const QStringList parts = QString(name).replace(u'\\', u'/').split(u'/');
    return parts.contains(QStringLiteral(".."));
}

// "a/b.xml" gives "b.xml", and "a/" gives an empty string, by which planEntries knows a folder
// entry. With no separator both searches return -1, so the name comes back whole.
QString baseName(const QString& name)
{
    const qsizetype cut = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    return name.mid(cut + 1);
}

// Clears the folder only when its top level holds an ".xml" file; otherwise everything in it
// stays. Subfolders are not touched, and a file that cannot be deleted is only logged, so
// unpacking goes on.
void emptyUnpackFolder(const QString& folder)
{
    if (ListFiles(folder, QStringLiteral(".xml"), 1).isEmpty())
        return;
    const QDir dir(folder);
    for (const QString& file : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (!QFile::remove(dir.filePath(file)))
            qCWarning(lcPackages).noquote() << "cannot delete" << dir.filePath(file);
}

struct Entry {
    zip_uint64_t index;
    QString target;
};

// Checks every entry before anything is written: names, count and the declared sizes.
bool planEntries(zip_t* archive, const QString& folder, qint64 limit, QList<Entry>* entries, QString* why)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0 || count > Packages::MaxEntries) {
        *why = QStringLiteral("%1 entries").arg(count);
        return false;
    }
    qint64 total = 0;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        const QString name = entryName(archive, i);
        if (name.isEmpty() || isUnsafeName(name)) {
            *why = QStringLiteral("unsafe entry name \"%1\"").arg(name);
            return false;
        }
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, i, 0, &st) != 0) {
            *why = QString::fromUtf8(zip_strerror(archive));
            return false;
        }
        const QString file = baseName(name);
        if (file.isEmpty())
            continue; // a folder entry
        // An entry whose size is not known adds nothing here and is caught by the count in
        // extract. Each size is cut to limit + 1 so that the sum cannot overflow yet still passes
        // the limit: with a limit of 100, a declared 5000 adds 101 and the package is refused.
        if (st.valid & ZIP_STAT_SIZE) {
            total += static_cast<qint64>(std::min<zip_uint64_t>(st.size, static_cast<zip_uint64_t>(limit) + 1));
            if (total > limit) {
                *why = QStringLiteral("more than %1 bytes unpacked").arg(limit);
                return false;
            }
        }
        // The archive's folders are dropped, so entries with the same base name share one target
        // and the later one overwrites the earlier.
        entries->append({ i, QDir(folder).filePath(file) });
    }
    return true;
}

// Unzip answers the two failures differently: ReadFailed, which also covers passing the size
// limit, gives the critical message, and WriteFailed the one about files left out.
enum class Extracted { Ok, ReadFailed, WriteFailed };

// Copies one entry, counting what is really read: declared sizes are not trusted.
Extracted extract(zip_t* archive, const Entry& entry, qint64 limit, qint64* total)
{
    std::unique_ptr<zip_file_t, ZipFileCloser> in(zip_fopen_index(archive, entry.index, 0));
    if (!in)
        return Extracted::ReadFailed;
    QFile out(entry.target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return Extracted::WriteFailed;
    char buffer[64 * 1024];
    for (;;) {
        const zip_int64_t n = zip_fread(in.get(), buffer, sizeof buffer);
        if (n < 0)
            return Extracted::ReadFailed;
        if (n == 0)
            break;
        *total += n;
        // The total runs over all entries of the package, not just this one. It is checked before
        // the write, so the block that passes the limit never reaches the disk.
        if (*total > limit)
            return Extracted::ReadFailed;
        if (out.write(buffer, n) != n)
            return Extracted::WriteFailed;
    }
    // QFile buffers what is written, so a full disk may show only at this flush.
    return out.flush() ? Extracted::Ok : Extracted::WriteFailed;
}

// The collection file of the unpacked package: the first ".xml" file whose name holds "Сборник".
QString collectionFile()
{
    // ListFiles sorts by name, so of several matches the first in that order wins. Depth 1 is
    // enough because Unzip puts every file at the top level.
    for (const QString& path : ListFiles(Packages::unpackFolder(), QStringLiteral(".xml"), 1)) {
        const QFileInfo info(path);
        if (info.exists() && info.fileName().contains(QStringLiteral("Сборник")))
            return path;
    }
    return {};
}

} // namespace

namespace Packages {

QString packageFolder()
{
    return ProgramFolder::resource(QStringLiteral("Примеры"));
}

QString unpackFolder()
{
    return ProgramFolder::file(UnpackFolderName);
}

QStringList defaultCollectionTitles()
{
    return { QStringLiteral("178 блюд, мет. указания, Москва"),
        QStringLiteral("178 блюд, мет. указания, Москва, 2007 г.") };
}

QString newDatabaseCollectionTitle()
{
    return QStringLiteral("160 блюд, мет. указания, Москва");
}

} // namespace Packages

// The depth counts levels: 1 reads this folder alone, 2 also its direct subfolders. Starting from
// 0 or below, the countdown never meets 1, so the whole tree is walked. The extension is compared
// with case, so ".XML" does not match ".xml".
QStringList ListFiles(const QString& folder, const QString& extension, int depth)
{
    QStringList result;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return result;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        if (name.endsWith(extension, Qt::CaseSensitive))
            result.append(dir.filePath(name));
    if (depth != 1) {
        // Linked folders are not followed, so that a link to a parent cannot make the walk endless.
        for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name))
            result += ListFiles(dir.filePath(sub), extension, depth - 1);
    }
    return result;
}

// Returns true only when every planned entry was written. Each false return has already shown a
// message, so callers need not add their own.
bool Unzip(Prompt& prompt, const QString& packagePath, qint64 limit)
{
    const QString folder = Packages::unpackFolder();
    if (!QDir().mkpath(folder)) {
        qCWarning(lcPackages).noquote() << "cannot create" << folder;
        prompt.message(PartialFailure, Prompt::Icon::Critical);
        return false;
    }
    emptyUnpackFolder(folder);

    // The cause goes to the log, while the person sees only the general message. It returns false
    // so that a refusal can be returned in one statement.
    auto refuse = [&](const QString& why) {
        qCWarning(lcPackages).noquote() << "package" << packagePath << "refused:" << why;
        prompt.message(CriticalFailure, Prompt::Icon::Critical);
        return false;
    };

    int error = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open(QFile::encodeName(packagePath).constData(), ZIP_RDONLY, &error));
    if (!archive) {
        // With no archive handle to ask, the text has to be made from the bare error code.
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        const QString why = QString::fromUtf8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return refuse(why);
    }
    QList<Entry> entries;
    QString why;
    if (!planEntries(archive.get(), folder, limit, &entries, &why))
        return refuse(why);

    qint64 total = 0;
    QStringList written;
    for (const Entry& entry : entries) {
        const Extracted result = extract(archive.get(), entry, limit, &total);
        // Noted before the result is looked at, so that a partly written file is removed as well.
        written.append(entry.target);
        if (result == Extracted::Ok)
            continue;
        // Half a package would be read as if it were whole: take back what this call wrote.
        for (const QString& file : written)
            QFile::remove(file);
        if (result == Extracted::WriteFailed) {
            qCWarning(lcPackages).noquote() << "cannot write" << entry.target;
            prompt.message(PartialFailure, Prompt::Icon::Critical);
            return false;
        }
        return refuse(QStringLiteral("entry %1 cannot be read: %2")
                          .arg(entry.target, QString::fromUtf8(zip_strerror(archive.get()))));
    }
    return true;
}

// An empty result can mean a failed unpacking, an unreadable file, another root element or a blank
// title; the caller cannot tell them apart.
QString ReadPackage(Prompt& prompt, const QString& packagePath)
{
    if (!Unzip(prompt, packagePath))
        return {};
    const QString file = collectionFile();
    pugi::xml_document doc;
    QString error;
    if (!XmlLoadFile(doc, file, &error)) {
        qCWarning(lcPackages).noquote() << "no readable collection file in" << packagePath << error;
        return {};
    }
    const pugi::xml_node root = doc.document_element();
    if (QString::fromUtf8(root.name()) != QLatin1String("entities"))
        return {};
    return XmlText(root.first_child()).trimmed();
}

// With findDefault off, this only checks that the folder and at least one package exist; the empty
// result is then no sign of failure.
QString ListCollections(Prompt& prompt, bool findDefault, bool /*idealMenu*/)
{
    const QString folder = Packages::packageFolder();
    if (!QFileInfo(folder).isDir()) {
        prompt.message(QStringLiteral("Не найдена папка Примеры."), Prompt::Icon::Critical);
        return {};
    }
    const QStringList packages = ListFiles(folder, QStringLiteral(".zip"), 1);
    if (packages.isEmpty()) {
        prompt.message(QStringLiteral("В папке \"Примеры\" нет ни одного подходящего файла!"), Prompt::Icon::Critical);
        return {};
    }
    if (!findDefault)
        return {};
    const QStringList titles = Packages::defaultCollectionTitles();
    for (const QString& package : packages) {
        // Each try unpacks a whole package, and a broken one shows its message before the search
        // moves on. The title must equal a default one exactly. The loop stops at the match, so
        // the unpack folder then holds that package's files.
        if (titles.contains(ReadPackage(prompt, package)))
            return package;
    }
    return {};
}

// Returns the title that INF holds afterwards, either the stored one or the default just written.
// Empty means that nothing was recorded.
QString SetDefaultCollection(Session& session)
{
    if (!session.NewDatabaseCreated || !session.db())
        return {};
    Database& db = *session.db();
    const QString title = Packages::newDatabaseCollectionTitle();
    // Every start that opens a database counts as one that created it, so a title already stored
    // (the database's own collection) is spared; only an empty one gets the default.
    const LookupResult stored = LookupValue(
        &db, QStringLiteral("SELECT nazvSbornik FROM INF ORDER BY IDLU LIMIT 1"), QStringLiteral("nazvSbornik"));
    // A failed read is logged and records nothing; with no INF row there is nowhere to record it.
    if (stored.failed() || stored.noRow())
        return {};
    if (stored.hasValue() && !stored.text().trimmed().isEmpty())
        return stored.text();
    TransactionGuard tx(db);
    if (!Sql::execute(
            db, QStringLiteral("UPDATE INF SET nazvSbornik = ? WHERE IDLU = (SELECT min(IDLU) FROM INF)"), { title }))
        return {};
    // SQLite's changes() tells how many rows the last update on this connection altered, so no
    // other write may come between. Any count but 1 skips the commit.
    const LookupResult changed = LookupValue(&db, QStringLiteral("SELECT changes() AS n"), QStringLiteral("n"));
    if (changed.id() != 1 || !tx.commit()) {
        qCWarning(lcPackages) << "the collection title of the new database was not recorded";
        return {};
    }
    return title;
}
