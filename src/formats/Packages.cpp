#include "formats/Packages.h"

#include "common/Prompt.h"
#include "common/RunningCopy.h"
#include "common/SystemErrors.h"
#include "runstate/OwnerOnly.h"
#include "runstate/ProgramFolder.h"
#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "sql/Database.h"
#include "sql/DatabaseHold.h"
#include "sql/InfSwitch.h"
#include "sql/Sql.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <algorithm>
#include <memory>
#include <optional>
#include <zip.h>

Q_LOGGING_CATEGORY(lcPackages, "edokron.packages")

namespace {

// What the person is told of a package that cannot be read or unpacked.
QString refusedText(const QString& packagePath, const QString& why)
{
    return QStringLiteral("Не удалось прочитать пакет стандартных данных %1. Причина: %2")
        .arg(QDir::toNativeSeparators(packagePath), why);
}

QString notUnpackedText(const QString& packagePath, const QString& folder)
{
    return QStringLiteral("Не удалось распаковать пакет стандартных данных %1: нет права записи в папку %2.")
        .arg(QDir::toNativeSeparators(packagePath), QDir::toNativeSeparators(folder));
}

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

QString entryName(zip_t* archive, zip_uint64_t index)
{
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
    if (name.size() >= 2 && name[1] == u':')
        return true;
    const QStringList parts = QString(name).replace(u'\\', u'/').split(u'/');
    return parts.contains(QStringLiteral(".."));
}

QString baseName(const QString& name)
{
    const qsizetype cut = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    return name.mid(cut + 1);
}

std::unique_ptr<zip_t, ZipCloser> openPackage(const QString& packagePath, QString* why)
{
    // A pipe's open would wait for a writer; the open database is read only through the engine, as
    // closing the file here would end its locks.
    if (QString refusal = DatabaseHold::readRefusal(packagePath); !refusal.isEmpty()) {
        *why = refusal;
        return nullptr;
    }
    if (QString refusal = SystemErrors::unreadableReason(packagePath); !refusal.isEmpty()) {
        *why = refusal;
        return nullptr;
    }
    int error = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open(QFile::encodeName(packagePath).constData(), ZIP_RDONLY, &error));
    if (!archive) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        *why = QString::fromUtf8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
    }
    return archive;
}

// One message for a refused package, naming it and the reason.
void refusePackage(Prompt& prompt, const QString& packagePath, const QString& why)
{
    qCWarning(lcPackages).noquote() << "package" << packagePath << "refused:" << why;
    prompt.message(refusedText(packagePath, why), Prompt::Icon::Critical);
}

void removeFilesOf(const QString& folder)
{
    const QDir dir(folder);
    for (const QString& file : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (!QFile::remove(dir.filePath(file)))
            qCWarning(lcPackages).noquote() << "cannot delete" << dir.filePath(file);
}

void emptyUnpackFolder(const QString& folder)
{
    if (!ListFiles(folder, QStringLiteral(".xml"), 1).isEmpty())
        removeFilesOf(folder);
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
        if (st.valid & ZIP_STAT_SIZE) {
            total += static_cast<qint64>(std::min<zip_uint64_t>(st.size, static_cast<zip_uint64_t>(limit) + 1));
            if (total > limit) {
                *why = QStringLiteral("more than %1 bytes unpacked").arg(limit);
                return false;
            }
        }
        entries->append({ i, QDir(folder).filePath(file) });
    }
    return true;
}

enum class Extracted { Ok, ReadFailed, WriteFailed };

// Copies one entry, counting what is really read: declared sizes are not trusted. *why gets the
// reason of a failed read.
Extracted extract(zip_t* archive, const Entry& entry, qint64 limit, qint64* total, QString* why)
{
    std::unique_ptr<zip_file_t, ZipFileCloser> in(zip_fopen_index(archive, entry.index, 0));
    if (!in) {
        *why = QString::fromUtf8(zip_strerror(archive));
        return Extracted::ReadFailed;
    }
    // The unpacked file never takes the place of an open database, whatever name reaches it.
    if (const QString refusal = DatabaseHold::writeRefusal(entry.target); !refusal.isEmpty()) {
        *why = refusal;
        return Extracted::ReadFailed;
    }
    // Made new, the owner's only whatever the umask: a file of that name already there (an earlier entry
    // of the same name, an older unpacking) goes first rather than lend it its rights.
    QFile out(entry.target);
    if ((out.exists() && !out.remove())
        || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return Extracted::WriteFailed;
    char buffer[64 * 1024];
    for (;;) {
        const zip_int64_t n = zip_fread(in.get(), buffer, sizeof buffer);
        if (n < 0) {
            *why = QString::fromUtf8(zip_file_strerror(in.get()));
            return Extracted::ReadFailed;
        }
        if (n == 0)
            break;
        *total += n;
        if (*total > limit) {
            *why = QStringLiteral("more than %1 bytes unpacked").arg(limit);
            return Extracted::ReadFailed;
        }
        if (out.write(buffer, n) != n)
            return Extracted::WriteFailed;
    }
    return out.flush() ? Extracted::Ok : Extracted::WriteFailed;
}

// The collection file of a package: among its ".xml" files whose names hold "Сборник", the first
// by name, as the unpacking folder would list them (of two with one name, the later entry, which
// unpacking would have written last).
std::optional<Entry> collectionEntry(const QList<Entry>& entries)
{
    std::optional<Entry> chosen;
    QString chosenName;
    for (const Entry& entry : entries) {
        const QString name = baseName(entry.target);
        if (!name.endsWith(QLatin1String(".xml")) || !name.contains(QStringLiteral("Сборник")))
            continue;
        if (!chosen || name <= chosenName) {
            chosen = entry;
            chosenName = name;
        }
    }
    return chosen;
}

// The text of the first child node of the root element "entities", read from the start of the
// collection file only as far as that node: "" when the root is another element or the node
// cannot be read. Text inside the node's elements counts; blank text between elements does not.
QString readTitle(zip_file_t* file)
{
    QXmlStreamReader xml;
    enum class At { BeforeRoot, InRoot, InTitle } at = At::BeforeRoot;
    int depth = 0;
    QString title;
    char buffer[16 * 1024];
    for (;;) {
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::Invalid)
                break;
            const bool text = token == QXmlStreamReader::Characters && (!xml.isWhitespace() || xml.isCDATA());
            switch (at) {
            case At::BeforeRoot:
                if (token == QXmlStreamReader::StartElement) {
                    if (xml.name() != QLatin1String("entities"))
                        return {};
                    at = At::InRoot;
                }
                break;
            case At::InRoot:
                if (text)
                    return xml.text().toString();
                if (token == QXmlStreamReader::EndElement)
                    return {};
                if (token == QXmlStreamReader::StartElement) {
                    at = At::InTitle;
                    depth = 1;
                }
                break;
            case At::InTitle:
                if (text)
                    title += xml.text();
                else if (token == QXmlStreamReader::StartElement)
                    ++depth;
                else if (token == QXmlStreamReader::EndElement && --depth == 0)
                    return title;
                break;
            }
        }
        if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
            qCWarning(lcPackages).noquote() << "collection file:" << xml.errorString();
            return {};
        }
        const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
        if (n <= 0)
            return {};
        xml.addData(QByteArray(buffer, static_cast<qsizetype>(n)));
    }
}

} // namespace

namespace Packages {

QString packageFolder(const ProgramFolder& folder)
{
    return folder.resource(QStringLiteral("Примеры"));
}

QString unpackFolder(const ProgramFolder& folder)
{
    // Lower-case hexadecimal: any file system takes the name, and it reads back to the copy exactly.
    return QDir(folder.file(UnpackFolderName)).filePath(QString::fromLatin1(ThisCopy().toUtf8().toHex()));
}

int RemoveUnpackLeftovers(const ProgramFolder& folder)
{
    const QDir shared(folder.file(UnpackFolderName));
    int removed = 0;
    for (const QString& name : shared.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        const QByteArray maker = QByteArray::fromHex(name.toLatin1());
        // Only a name the program gave (its own hexadecimal of a copy) is the program's to remove.
        if (maker.isEmpty() || QString::fromLatin1(maker.toHex()) != name || CopyMayRun(QString::fromUtf8(maker)))
            continue;
        if (QDir(shared.filePath(name)).removeRecursively())
            ++removed;
        else
            qCWarning(lcPackages).noquote() << "cannot remove the leftover" << shared.filePath(name);
    }
    return removed;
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

QString shippedPackage()
{
    return QDir(ProgramFolder::dataFolder()).filePath(QStringLiteral("Примеры/Едокрон.zip"));
}

} // namespace Packages

UnpackedFilesCleanup::UnpackedFilesCleanup(const ProgramFolder& programFolder)
    : m_folder(Packages::unpackFolder(programFolder))
{
}

UnpackedFilesCleanup::~UnpackedFilesCleanup()
{
    if (m_folder.isEmpty() || !QFileInfo(m_folder).isDir())
        return;
    removeFilesOf(m_folder);
    // The copy's own folder goes with its files; "Tempp" stays for the other copies.
    static_cast<void>(QDir().rmdir(m_folder)); // a folder someone put files into stays
}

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

bool Unzip(Prompt& prompt, const ProgramFolder& programFolder, const QString& packagePath, qint64 limit)
{
    const QString folder = Packages::unpackFolder(programFolder);
    // "Tempp" and the copy's folder in it are the owner's only: nobody else may change what the
    // creation reads there before it is stored.
    QString notMade;
    if (!OwnerOnly::makeFolder(QFileInfo(folder).path(), &notMade) || !OwnerOnly::makeFolder(folder, &notMade)) {
        qCWarning(lcPackages).noquote() << "cannot create" << folder << notMade;
        prompt.message(notUnpackedText(packagePath, folder), Prompt::Icon::Critical);
        return false;
    }
    emptyUnpackFolder(folder);

    auto refuse = [&](const QString& why) {
        refusePackage(prompt, packagePath, why);
        return false;
    };

    QString why;
    std::unique_ptr<zip_t, ZipCloser> archive = openPackage(packagePath, &why);
    if (!archive)
        return refuse(why);
    QList<Entry> entries;
    if (!planEntries(archive.get(), folder, limit, &entries, &why))
        return refuse(why);

    qint64 total = 0;
    QStringList written;
    for (const Entry& entry : entries) {
        const Extracted result = extract(archive.get(), entry, limit, &total, &why);
        written.append(entry.target);
        if (result == Extracted::Ok)
            continue;
        // Half a package would be read as if it were whole: take back what this call wrote.
        for (const QString& file : written)
            QFile::remove(file);
        if (result == Extracted::WriteFailed) {
            qCWarning(lcPackages).noquote() << "cannot write" << entry.target;
            prompt.message(notUnpackedText(packagePath, folder), Prompt::Icon::Critical);
            return false;
        }
        return refuse(QStringLiteral("%1: %2").arg(baseName(entry.target), why));
    }
    return true;
}

namespace {

// The title of the package's collection, or nullopt with the reason when the package is refused.
std::optional<QString> packageTitle(const QString& packagePath, QString* why)
{
    // Only the title is wanted: it is read from the archive itself, without unpacking anything.
    std::unique_ptr<zip_t, ZipCloser> archive = openPackage(packagePath, why);
    QList<Entry> entries;
    if (!archive || !planEntries(archive.get(), QString(), Packages::MaxUnpackedBytes, &entries, why))
        return std::nullopt;
    const std::optional<Entry> entry = collectionEntry(entries);
    if (!entry) {
        qCWarning(lcPackages).noquote() << "no collection file in" << packagePath;
        return QString();
    }
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(archive.get(), entry->index, 0));
    if (!file) {
        *why = QString::fromUtf8(zip_strerror(archive.get()));
        return std::nullopt;
    }
    return readTitle(file.get()).trimmed();
}

const QString kReportedPackagesKey = QStringLiteral("ReportedPackages");

// A package file as it stands: its path, size and time of change.
QString packageStamp(const QString& packagePath)
{
    const QFileInfo info(packagePath);
    return QStringLiteral("%1|%2|%3")
        .arg(info.absoluteFilePath())
        .arg(info.size())
        .arg(info.lastModified().toMSecsSinceEpoch());
}

} // namespace

QString ReadPackage(Prompt& prompt, const QString& packagePath)
{
    QString why;
    const std::optional<QString> title = packageTitle(packagePath, &why);
    if (!title)
        refusePackage(prompt, packagePath, why);
    return title.value_or(QString());
}

QString ListCollections(Prompt& prompt, const ProgramFolder& programFolder, bool findDefault, bool /*idealMenu*/,
    const QString& packageFolder, Settings* reported)
{
    const QString folder = packageFolder.isEmpty() ? Packages::packageFolder(programFolder) : packageFolder;
    const bool folderFound = QFileInfo(folder).isDir();
    const QStringList packages = folderFound ? ListFiles(folder, QStringLiteral(".zip"), 1) : QStringList();
    // A folder without packages (missing, emptied or made anew by hand) does not hide the package the
    // program ships: it is the default then, as it is when no package names the default collection.
    const QString shipped = Packages::shippedPackage();
    if (packages.isEmpty() && QFileInfo(shipped).isFile())
        return findDefault ? shipped : QString();
    if (!folderFound) {
        prompt.message(QStringLiteral("Не найдена папка Примеры."), Prompt::Icon::Critical);
        return {};
    }
    if (packages.isEmpty()) {
        prompt.message(QStringLiteral("В папке \"Примеры\" нет ни одного подходящего файла!"), Prompt::Icon::Critical);
        return {};
    }
    if (!findDefault)
        return {};
    const QStringList titles = Packages::defaultCollectionTitles();
    // The stamps of the refused packages already reported; a package that reads again is dropped.
    QStringList stamps
        = reported ? reported->value(Settings::Main, kReportedPackagesKey).toStringList() : QStringList();
    const QStringList before = stamps;
    QString found;
    for (const QString& package : packages) {
        QString why;
        const std::optional<QString> title = packageTitle(package, &why);
        const QString stamp = packageStamp(package);
        if (title) {
            // Every earlier stamp of the file goes: a later damage may well restore an old size and time
            // (file times are coarse), and it must be told all the same.
            const QString path = stamp.left(stamp.indexOf(u'|') + 1);
            stamps.erase(std::remove_if(
                             stamps.begin(), stamps.end(), [&](const QString& kept) { return kept.startsWith(path); }),
                stamps.end());
        } else if (!reported || !stamps.contains(stamp)) {
            refusePackage(prompt, package, why);
            if (reported)
                stamps.append(stamp);
        }
        if (title && titles.contains(*title)) {
            found = package;
            break;
        }
    }
    if (reported && stamps != before)
        reported->setValue(Settings::Main, kReportedPackagesKey, stamps);
    if (!found.isEmpty())
        return found;
    // The program's own package carries its own title; it is the default when no package names
    // the collection the titles above stand for.
    return QFileInfo(shipped).isFile() ? shipped : QString();
}

QString SetDefaultCollection(Session& session)
{
    if (!session.databaseLife.NewDatabaseCreated || !session.db())
        return {};
    // Every start that opens a database counts as one that created it, so a title already stored
    // (the database's own collection, or the one its creation imported) is spared.
    return SetDefaultCollection(*session.db(), Packages::newDatabaseCollectionTitle());
}

QString SetDefaultCollection(Database& db, const QString& title)
{
    const LookupResult stored = InfValue(&db, QStringLiteral("nazvSbornik"));
    // A failed read is logged and records nothing; with no INF row there is nowhere to record it.
    if (stored.failed() || stored.noRow())
        return {};
    if (stored.hasValue() && !stored.text().trimmed().isEmpty())
        return stored.text();
    TransactionGuard tx(db);
    if (!Sql::execute(
            db, QStringLiteral("UPDATE INF SET nazvSbornik = ? WHERE IDLU = (SELECT min(IDLU) FROM INF)"), { title }))
        return {};
    const LookupResult changed = LookupValue(&db, QStringLiteral("SELECT changes() AS n"), QStringLiteral("n"));
    if (changed.id() != 1 || !tx.commit()) {
        qCWarning(lcPackages) << "the collection title of the database was not recorded";
        return {};
    }
    return title;
}
