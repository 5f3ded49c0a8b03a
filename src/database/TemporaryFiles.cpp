#include "database/TemporaryFiles.h"

#include "common/RunningCopy.h"
#include "common/SystemErrors.h"
#include "runstate/OwnerOnly.h"
#include "runstate/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QStringList>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <system_error>

Q_LOGGING_CATEGORY(lcTemporaryFiles, "edokron.temporaryfiles")

namespace {

// The setting that lists the temporary files the copies of this program are making, each noted before
// it is made, so that what a killed copy leaves is found again and nothing else is ever taken for it.
// A note is the file's path, a line break and its maker (see ThisCopy); an older note may hold the
// path alone.
const QString kTemporaryFilesKey = QStringLiteral("TemporaryFiles");
const QChar kMakerSeparator = u'\n';

// The file system's limit of a file name, in bytes.
constexpr qsizetype kNameBytes = 255;

std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(path.toStdU16String());
}

QString notedPath(const QString& note)
{
    const qsizetype at = note.lastIndexOf(kMakerSeparator);
    return at < 0 ? note : note.left(at);
}

QString notedMaker(const QString& note)
{
    const qsizetype at = note.lastIndexOf(kMakerSeparator);
    return at < 0 ? QString() : note.mid(at + 1);
}

QStringList notes(Settings& settings)
{
    // Another copy may have noted or forgotten files since this one last read the file.
    settings.sync();
    return settings.value(Settings::Main, kTemporaryFilesKey).toStringList();
}

void setNotes(Settings& settings, const QStringList& noted)
{
    if (noted.isEmpty())
        settings.remove(Settings::Main, kTemporaryFilesKey);
    else
        settings.setValue(Settings::Main, kTemporaryFilesKey, noted);
    settings.sync();
}

// Forgets the note `note`, leaving whatever stands at its file.
void forgetNote(Settings& settings, const QString& note)
{
    QStringList noted = notes(settings);
    if (noted.removeAll(note) > 0)
        setNotes(settings, noted);
}

// Removes the noted leftovers of ended copies for which `which` holds, and forgets them.
void removeNoted(Settings& settings, const std::function<bool(const QString&)>& which)
{
    const QStringList noted = notes(settings);
    QStringList kept;
    for (const QString& note : noted) {
        const QString path = notedPath(note);
        if (which(path) && !CopyMayRun(notedMaker(note)))
            RemoveMadeFile(path);
        else
            kept << note;
    }
    if (kept.size() != noted.size())
        setNotes(settings, kept);
}

} // namespace

void RemoveMadeFile(const QString& path)
{
    for (const QString& name :
        { path, path + QStringLiteral("-journal"), path + QStringLiteral("-wal"), path + QStringLiteral("-shm") }) {
        std::error_code code;
        const std::filesystem::path file = fsPath(name);
        if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file, code)))
            continue;
        if (!std::filesystem::remove(file, code))
            qCWarning(lcTemporaryFiles).noquote() << "cannot remove the leftover" << name;
    }
}

void RemoveTemporaryLeftovers(Settings& settings)
{
    removeNoted(settings, [](const QString&) { return true; });
}

void RemoveTemporaryLeftoversIn(Settings* settings, const QString& folder)
{
    if (settings)
        removeNoted(*settings, [&](const QString& path) { return QFileInfo(path).absolutePath() == folder; });
}

StagedFile::StagedFile(Settings* settings, const QString& target)
    : m_settings(settings)
    , m_target(target)
{
}

StagedFile::~StagedFile()
{
    if (m_path.isEmpty() || m_abandoned)
        return;
    RemoveMadeFile(m_path);
    if (m_settings)
        forgetNote(*m_settings, m_note);
}

bool StagedFile::create(QString* error)
{
    const QFileInfo target(m_target);
    QString name = target.fileName();
    // A name the file system cannot hold is refused before anything is written.
    if (QFile::encodeName(name).size() > kNameBytes) {
        *error = SystemErrors::reason(ENAMETOOLONG);
        return false;
    }
    // The temporary name with the engine's journal suffix must fit as well: a long name is shortened
    // by whole characters.
    const qsizetype room = kNameBytes - qsizetype(sizeof(".") - 1 + sizeof(".XXXXXX") - 1 + sizeof("-journal") - 1);
    while (QFile::encodeName(name).size() > room)
        name.chop(name.size() > 1 && name.back().isLowSurrogate() ? 2 : 1);
    static const QLatin1String letters("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString suffix;
        for (int i = 0; i < 6; ++i)
            suffix += letters[QRandomGenerator::global()->bounded(int(letters.size()))];
        const QString path = target.absoluteDir().filePath(QLatin1Char('.') + name + QLatin1Char('.') + suffix);
        std::error_code code;
        if (std::filesystem::exists(std::filesystem::symlink_status(fsPath(path), code)))
            continue;
        // Noted before it exists: a kill right after the file is made leaves it known.
        const QString note = path + kMakerSeparator + ThisCopy();
        if (m_settings)
            setNotes(*m_settings, notes(*m_settings) << note);
        if (OwnerOnly::create(path, error)) {
            m_path = path;
            m_note = note;
            return true;
        }
        if (m_settings)
            forgetNote(*m_settings, note);
        return false;
    }
    *error = QStringLiteral("файл в этой папке не создается");
    return false;
}
