// The standard data packages: zip archives in the folder "Примеры" of the program folder, each
// holding XML data files, unpacked (flat, without inner folders) into a folder of the running copy's
// own inside the folder "Tempp" to be read.
#pragma once

#include <QString>
#include <QStringList>

class Database;
class ProgramFolder;
class Prompt;
class Session;
class Settings;

namespace Packages {
inline constexpr QLatin1String UnpackFolderName("Tempp");
// The folder of the packages ("Примеры") of the program folder, or the shipped one.
QString packageFolder(const ProgramFolder& folder);
// This running copy's unpacking folder: a folder named after the copy (ThisCopy, in hexadecimal)
// inside "Tempp" of the program folder, so that two copies making databases in one program folder at
// once never unpack into (or empty) each other's files. It need not exist.
QString unpackFolder(const ProgramFolder& folder);
// Removes the unpacking folders in "Tempp" of `folder` left by copies known to have ended (killed
// while they read a package); a copy that may still run keeps its own. The number removed.
int RemoveUnpackLeftovers(const ProgramFolder& folder);

// Titles of the default recipe collection, compared exactly.
QStringList defaultCollectionTitles();
// What a new database records as its recipe collection.
QString newDatabaseCollectionTitle();
// The package the program ships in its own data folder; it need not exist.
QString shippedPackage();

// A package is refused when its files would together unpack to more than this many bytes,
// or when it holds more entries than this.
inline constexpr qint64 MaxUnpackedBytes = 512LL * 1024 * 1024;
inline constexpr int MaxEntries = 10000;
} // namespace Packages

// The full path of the first package (in ListFiles order) of `packageFolder` (empty: the package
// folder of `programFolder`) whose collection title is a default title; when none carries one, the
// package the program ships
// (Packages::shippedPackage()) when it exists; "" otherwise. A missing folder or a folder without
// packages gives the shipped package as well, without a word; only when there is none is it reported
// (critical icon) and gives "". A package that cannot be read is reported and
// passed over. Nothing is unpacked. Without `findDefault` the packages are only checked for.
// `idealMenu` is accepted for the callers' sake and changes nothing.
// With `reported`, a package that cannot be read is reported once per package file (until it
// changes): the packages reported are kept there.
QString ListCollections(Prompt& prompt, const ProgramFolder& programFolder, bool findDefault = true,
    bool idealMenu = false, const QString& packageFolder = QString(), Settings* reported = nullptr);

// The title of the package's recipe collection: the text of the first child of the root element
// "entities" of its collection file (the first ".xml" file by name whose name contains
// "Сборник"). Read from the archive only as far as that element, without unpacking anything;
// "" when the package has no collection file or its root is another element. A package that
// cannot be opened or holds unsafe entries is refused with one message naming it and the reason.
QString ReadPackage(Prompt& prompt, const QString& packagePath);

// Unpacks every file of the package into the unpacking folder of `programFolder`, without the archive's folders;
// when the folder already holds an ".xml" file, every file in it is deleted first. A package that
// cannot be opened or read, that has an entry whose name is absolute or climbs out with "..", or
// that would unpack to more than `limit` bytes is reported (the message names the package and the
// reason) and nothing of it is left in the folder.
// True when all was unpacked.
[[nodiscard]] bool Unzip(Prompt& prompt, const ProgramFolder& programFolder, const QString& packagePath,
    qint64 limit = Packages::MaxUnpackedBytes);

// Empties and removes this copy's unpacking folder of `programFolder` when it goes out of scope: an
// unpacked package is read once and must not stay on the disk (a large one would fill it) until the
// next unpack.
class UnpackedFilesCleanup {
public:
    explicit UnpackedFilesCleanup(const ProgramFolder& programFolder);
    UnpackedFilesCleanup(const UnpackedFilesCleanup&) = delete;
    UnpackedFilesCleanup& operator=(const UnpackedFilesCleanup&) = delete;
    ~UnpackedFilesCleanup();

private:
    QString m_folder;
};

// The full paths of the files of `folder` whose names end with `extension` (letter case counting,
// dot included), by name; then, when `depth` is not 1, those of each sub-folder with depth - 1
// (0 or less: every level). Empty when the folder cannot be read.
QStringList ListFiles(const QString& folder, const QString& extension, int depth = 1);

// Once a database is open (session.NewDatabaseCreated), records the default recipe collection in
// INF.nazvSbornik when no title is stored yet, and returns the database's title; "" when no
// database is open or on failure (logged).
QString SetDefaultCollection(Session& session);
// Records `title` in INF.nazvSbornik of `db` when no title is stored yet; returns the stored title,
// "" when INF has no row or on failure (logged).
QString SetDefaultCollection(Database& db, const QString& title);
