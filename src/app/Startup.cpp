#include "app/Startup.h"

#include "common/Prompt.h"
#include "common/SystemErrors.h"
#include "common/Version.h"
#include "database/DatabaseFile.h"
#include "database/OpenOrCreateDatabase.h"
#include "database/TemporaryFiles.h"
#include "formats/Packages.h"
#include "formats/PendingFile.h"
#include "mainwindow/ProgramParameters.h"
#include "runstate/ProgramFolder.h"
#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "runstate/StartupSettings.h"
#include "seed/NewDatabase.h"
#include "sql/Database.h"
#include "sql/DatabaseHold.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryFile>
#include <csignal>
#include <exception>
#include <functional>

Q_LOGGING_CATEGORY(lcStartup, "edokron.startup")

namespace {
const QString kPasswordKey = QStringLiteral("Passw");
const QString& kDatabaseKey = Startup::DatabaseSettingKey;

// A new database's windows, the time its questionnaire waits for the person told apart, so that the
// start-up trace counts only the creation's own work.
class CountedQuestionnaire : public NewDatabaseHost {
public:
    CountedQuestionnaire(NewDatabaseHost& host, std::function<void(const QElapsedTimer&)> waited)
        : m_host(host)
        , m_waited(std::move(waited))
    {
    }
    bool askParameters(NewDatabaseAnswers& answers) override
    {
        QElapsedTimer waiting;
        waiting.start();
        const bool accepted = m_host.askParameters(answers);
        m_waited(waiting);
        return accepted;
    }
    void showProgress(const QString& label) override { m_host.showProgress(label); }
    void setProgress(int value) override { m_host.setProgress(value); }
    void setProgressLabel(const QString& text) override { m_host.setProgressLabel(text); }
    void closeProgress() override { m_host.closeProgress(); }

private:
    NewDatabaseHost& m_host;
    std::function<void(const QElapsedTimer&)> m_waited;
};
} // namespace

Startup::Startup(Session& session, StartupHost& host)
    : m_session(session)
    , m_host(host)
{
}

bool Startup::hasExclusiveSwitch(const QStringList& arguments)
{
    return arguments.join(QLatin1Char(' ')).contains(QLatin1String("/m"), Qt::CaseSensitive);
}

QString Startup::defaultDatabasePath(const ProgramFolder& folder)
{
    return folder.file(QStringLiteral("zmt.db"));
}

QString Startup::databasePath(const ProgramFolder& folder, const QString& stored)
{
    const QString path = stored.trimmed();
    if (path.isEmpty())
        return defaultDatabasePath(folder);
    // The working directory depends on how the program was launched; the program folder does not.
    return QDir::cleanPath(QDir(folder.path()).absoluteFilePath(path));
}

QString Startup::unexpectedErrorText(const QString& description)
{
    return UnexpectedErrorText(description);
}

void Startup::reportUnexpected(const QString& description)
{
    m_session.prompt->message(unexpectedErrorText(description), Prompt::Icon::Critical);
}

template <typename Step> bool Startup::guarded(Step&& step)
{
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        reportUnexpected(QString::fromUtf8(e.what()));
    } catch (...) {
        reportUnexpected(QString());
    }
    return false;
}

bool Startup::programFolderWritable(const QString& folder, QString* why)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("write-check-XXXXXX")));
    if (QFileInfo(folder).isDir() && probe.open())
        return true;
    if (why)
        *why = probe.errorString();
    return false;
}

void Startup::stageOne(const QStringList& arguments)
{
    Settings& settings = *m_session.settings;
    // The action log and the unpacking folder live there; their writes fail quietly, so say it once.
    QString why;
    if (const QString folder = m_session.folder.path(); !programFolderWritable(folder, &why))
        m_session.prompt->message((SystemErrors::isDiskFull(SystemErrors::codeIn(why))
                                          ? QStringLiteral("Нельзя записывать в папку программы ") + folder
                                              + QStringLiteral(": на диске нет свободного места")
                                          : QStringLiteral("Нет права записи в папку программы: ") + folder)
                + QStringLiteral(". Журнал действий и рабочие файлы программы не будут сохраняться."),
            Prompt::Icon::Warning);
    // Printed forms and documents killed while being written leave hidden files where they are saved.
    if (m_session.folder.isSet()) {
        for (const QString& folder : { m_session.folder.path(), m_session.folder.file(QStringLiteral("Документы")) })
            PendingFile::RemoveLeftovers(folder);
        // So do copies killed while they read a standard data package.
        Packages::RemoveUnpackLeftovers(m_session.folder);
    }
    m_session.startup.RoundingDigits = StartupSettings::roundingDigits(settings);
    // Only the messages of the package check matter here; its answer is not kept. A package that
    // cannot be read is told about once, not at every start.
    ListCollections(*m_session.prompt, m_session.folder, true, false, QString(), &settings);
    m_session.startup.DishVolumeTitle = QStringLiteral("Суммарный объем блюд");
    // Every open is exclusive in any case; the switch is only noted.
    m_session.startup.ExclusiveSwitch = hasExclusiveSwitch(arguments);
    m_session.startup.TypeAheadEnabled = true;
    m_session.startup.AssistantPagePath = m_session.folder.resource(QStringLiteral("Помощник/index.htm"));
    m_session.DatabasePath = databasePath(m_session.folder, settings.text(Settings::User, kDatabaseKey));
    // The table registry is fixed data and needs no building.
    QElapsedTimer waiting;
    waiting.start();
    m_host.showSplash(true);
    m_waitedMs += waiting.elapsed();
    m_sinceWaiting.start();
}

Startup::Outcome Startup::run(const QStringList& arguments)
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // Stage one: a failure skips the rest of the stage.
    guarded([&] { stageOne(arguments); });

    // Stage two: a failing step is reported and the next one runs.
    bool passwordOk = true;
    const bool passwordSet = !m_session.settings->text(Settings::User, kPasswordKey).isEmpty();
    if (passwordSet) {
        passwordOk = false;
        QElapsedTimer waiting;
        waiting.start();
        guarded([&] { passwordOk = m_host.askPassword(); });
        m_waitedMs += waiting.elapsed();
        m_sinceWaiting.start();
    }
    if (!passwordOk)
        return Outcome::Ended;

    m_session.startup.MainWindowCaption = ApplicationTitle;
    guarded([&] { m_host.showSplash(false); });

    // The start-up trace: where the time between the splash and a usable main window goes.
    QElapsedTimer step;
    step.start();
    const qint64 waitedBefore = m_waitedMs;
    if (!openDatabase())
        return Outcome::Ended;
    m_session.databaseLife.NewDatabaseCreated = true;
    // An OK of the parameters that a killed program left half-way is completed or undone, and said.
    guarded([&] { ResolveInterruptedParameters(m_session); });
    qCInfo(lcStartup).noquote() << "database open in" << step.restart() - (m_waitedMs - waitedBefore) << "ms";

    if (!guarded([&] { m_host.showMainWindow(); }))
        return Outcome::Ended;
    qCInfo(lcStartup).noquote() << "main window built and shown in" << step.elapsed() << "ms";
    return Outcome::MainWindowShown;
}

bool Startup::openDatabase()
{
    // Unlike the other steps, a failure here must not let the main window open on no database.
    bool opened = false;
    guarded([&] {
        const QString path = m_session.DatabasePath;
        Prompt& prompt = *m_session.prompt;
        if (m_session.settings)
            RemoveTemporaryLeftovers(*m_session.settings);
        // A name that leads to nothing readable (a loop of links, a file its person may not read) is no
        // missing file to make anew: its reason is told.
        if (const QString why = path.isEmpty() ? QString() : SystemErrors::unreadableReason(path); !why.isEmpty()) {
            prompt.message(
                QStringLiteral("Файл базы данных %1 не открыт: %2.").arg(QDir::toNativeSeparators(path), why),
                Prompt::Icon::Critical);
            return;
        }
        if (!path.isEmpty() && !QFileInfo::exists(path)) {
            if (const auto restored = putBackKeptFile(path)) {
                opened = *restored && pagesRead(path) && OpenDatabaseForUse(m_session, path);
                return;
            }
            QElapsedTimer waiting;
            waiting.start();
            const Prompt::Answer answer = prompt.ask(QStringLiteral("Файл базы данных ") + path
                    + QStringLiteral(" не найден! Создать новую базу данных в этом месте?"),
                Prompt::Buttons::YesNo, Prompt::Icon::Question);
            waited(waiting);
            opened = answer == Prompt::Answer::Yes && createDatabaseAt(path);
            return;
        }
        opened = pagesRead(path) && OpenDatabaseForUse(m_session, path);
    });
    return opened;
}

bool Startup::pagesRead(const QString& path)
{
    // The file as this program closed it last was written by the engine alone: reading every page of it
    // again at each start would cost the start its time. Any other (put there by hand, a copy, one a
    // killed program left behind, the first start) has its pages read first.
    const QString stamp = DatabaseFileStamp(path);
    if (!stamp.isEmpty() && m_session.settings && m_session.settings->text(Settings::Main, ClosedDatabaseKey) == stamp)
        return true;
    // A missing file, or one another copy holds, is told by the open.
    if (!QFileInfo::exists(path) || DatabaseHold::heldElsewhere(path))
        return true;
    const std::optional<QString> unreadable = UnreadableDatabasePages(path);
    if (!unreadable)
        return true;
    m_session.prompt->message(QStringLiteral("Файл базы данных %1 не открыт: %2. Поместите на его место копию базы "
                                             "данных и запустите программу снова.")
                                  .arg(QDir::toNativeSeparators(path), *unreadable),
        Prompt::Icon::Critical);
    return false;
}

std::optional<bool> Startup::putBackKeptFile(const QString& path)
{
    const QString kept = LatestRestoreBackup(path);
    if (kept.isEmpty())
        return std::nullopt;
    Prompt& prompt = *m_session.prompt;
    QElapsedTimer waiting;
    waiting.start();
    const Prompt::Answer answer = prompt.ask(QStringLiteral("Файл базы данных %1 не найден, но рядом с ним есть файл "
                                                            "%2: база данных, сохраненная перед восстановлением из "
                                                            "копии. Вернуть этот файл на место базы данных?")
                                                 .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(kept)),
        Prompt::Buttons::YesNo, Prompt::Icon::Question);
    waited(waiting);
    if (answer != Prompt::Answer::Yes)
        return std::nullopt;
    // Another copy may have put a database there meanwhile: it is never replaced.
    if (const QString refusal = DatabaseHold::writeRefusal(path); !refusal.isEmpty()) {
        prompt.message(QStringLiteral("Не удалось вернуть файл %1 на место базы данных: %2")
                           .arg(QDir::toNativeSeparators(kept), refusal),
            Prompt::Icon::Critical);
        return false;
    }
    // A rename within one folder: the kept file is either still where it was or in place.
    QFile file(kept);
    if (file.rename(path))
        return true;
    prompt.message(QStringLiteral("Не удалось вернуть файл %1 на место базы данных: %2")
                       .arg(QDir::toNativeSeparators(kept), file.errorString()),
        Prompt::Icon::Critical);
    return false;
}

bool Startup::createDatabaseAt(const QString& path)
{
    // The new database is filled before it is put in place, so an interrupted start never leaves a
    // half-made database at the path; it is open as the current database when this succeeds.
    PresetNewDatabaseHost presets;
    NewDatabaseHost* windows = m_host.newDatabaseWindows();
    CountedQuestionnaire counted(
        windows ? *windows : presets, [this](const QElapsedTimer& waiting) { waited(waiting); });
    return CreateNewDatabase(m_session, path, counted) == -1;
}

void Startup::waited(const QElapsedTimer& waiting)
{
    m_waitedMs += waiting.elapsed();
    m_sinceWaiting.start();
}
