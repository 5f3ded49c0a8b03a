#include "mainwindow/ui/DatabaseFileCommands.h"

#include "common/Prompt.h"
#include "database/CheckDatabase.h"
#include "database/DatabaseFile.h"
#include "mainwindow/NewPeriodDatabase.h"
#include "mainwindow/ui/frmMain.h"
#include "runstate/ActionLog.h"
#include "runstate/Session.h"
#include "seed/NewDatabase.h"
#include "seed/ui/NewDatabaseWindows.h"
#include "widgets/ui/DesktopFiles.h"
#include "widgets/ui/frmInput.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <optional>

namespace {

const QString kDatabaseFilter = QStringLiteral("База данных (*.db);;Все файлы (*)");

// The file a database command writes, as the person chose it, with the suffix ".db" when it has none;
// empty when the person cancelled.
QString chosenDatabaseFile(
    const DatabaseFileChoosers& choosers, const QString& caption, const QString& proposed, const QString& filter)
{
    QString path = choosers.saveFile(caption, proposed, filter);
    // A name ending in a date ("zmt с 15.12.2026") has dots but no suffix: a file left without ".db"
    // would not be listed where databases are opened.
    static const QRegularExpression digits(QStringLiteral("^[0-9]*$"));
    if (!path.isEmpty() && digits.match(QFileInfo(path).suffix()).hasMatch())
        path += QStringLiteral(".db");
    return path;
}

// A file's size as the person reads it: kilobytes, or megabytes with one decimal from a megabyte on.
QString FileSizeText(qint64 bytes)
{
    constexpr qint64 kilobyte = 1024;
    if (bytes < kilobyte * kilobyte)
        return QStringLiteral("%1 КБ").arg((bytes + kilobyte - 1) / kilobyte);
    return QStringLiteral("%1 МБ").arg(QLocale().toString(double(bytes) / double(kilobyte * kilobyte), 'f', 1));
}

// "&Создать базу данных...": a new filled database at a path the person chooses.
void CreateDatabaseCommand(frmMain& main)
{
    Session& session = main.commandSession();
    const QString path = chosenDatabaseFile(main.fileChoosers(), QStringLiteral("Создать базу данных"),
        QFileInfo(session.DatabasePath).absolutePath(), QStringLiteral("База данных (*.db)"));
    if (path.isEmpty())
        return;
    // The open windows show the database that the new one replaces; one that refuses to close
    // keeps it.
    if (!main.releaseDatabase())
        return;
    NewDatabaseWindows windows(*session.prompt, session.folder, &main);
    if (CreateNewDatabase(session, path, windows) != -1)
        return;
    main.databaseChanged();
}

// "&Открыть базу данных...": another database file in place of the open one.
void OpenDatabaseCommand(frmMain& main)
{
    Session& session = main.commandSession();
    const QString path = main.fileChoosers().openFile(
        QStringLiteral("Открыть базу данных"), QFileInfo(session.DatabasePath).absolutePath(), kDatabaseFilter);
    if (path.isEmpty() || !main.releaseDatabase())
        return;
    session.log().write(QStringLiteral("Открытие базы данных ") + path);
    // On failure the previous database is open again, or none at all when even that failed; the
    // failure has been said.
    const bool opened = SwitchDatabase(session, path);
    main.databaseChanged();
    if (opened)
        main.statusPanel()->setText(
            QStringLiteral("Открыта база данных: ") + QDir::toNativeSeparators(session.DatabasePath));
}

// "Сохранить базу данных &как...": a copy of the open database in a file the person chooses.
void SaveDatabaseAsCommand(frmMain& main)
{
    Session& session = main.commandSession();
    // The program goes on with the open database: the copy is a copy, as "Скопировать на съемный
    // диск" makes one, and the person keeps working in the file the program opens at start.
    const QString path = chosenDatabaseFile(
        main.fileChoosers(), QStringLiteral("Сохранить базу данных как"), session.DatabasePath, kDatabaseFilter);
    if (path.isEmpty())
        return;
    if (!MayReplaceFile(*session.prompt, path))
        return;
    if (CopyDatabase(session, path))
        main.statusPanel()->setText(QStringLiteral("Копия базы данных сохранена: ") + QDir::toNativeSeparators(path));
}

// "Скопировать на съемный диск": a copy of the database on the drive the person chooses.
void CopyToDriveCommand(frmMain& main)
{
    Session& session = main.commandSession();
    const QString drive = main.fileChoosers().drive();
    if (drive.isEmpty())
        return;
    if (CopyDatabaseToDrive(session, drive))
        main.statusPanel()->setText(
            QStringLiteral("Копия базы данных записана на диск ") + QDir::toNativeSeparators(drive));
}

// "Восстановить со съемного диска": a copy on a drive in place of the open database.
void RestoreFromDriveCommand(frmMain& main)
{
    Session& session = main.commandSession();
    const QString drive = main.fileChoosers().drive();
    if (drive.isEmpty())
        return;
    const QString copy
        = main.fileChoosers().openFile(QStringLiteral("Восстановить базу данных с диска"), drive, kDatabaseFilter);
    if (copy.isEmpty())
        return;
    bool released = false;
    const bool restored = RestoreDatabase(session, copy, session.now(), [&main, &released] {
        released = main.releaseDatabase();
        return released;
    });
    if (restored) {
        session.log().write(QStringLiteral("Восстановление базы данных из копии ") + copy);
        main.databaseChanged();
    } else if (released) {
        // The previous file is back (or nothing is open when even that failed).
        main.databaseChanged();
    }
}

// "&Сжать базу данных": compacts the file and shows its size before and after.
void CompactDatabaseCommand(frmMain& main)
{
    Session& session = main.commandSession();
    if (!main.releaseDatabase())
        return;
    const qint64 before = QFileInfo(session.DatabasePath).size();
    if (CompactDatabase(session)) {
        const qint64 after = QFileInfo(session.DatabasePath).size();
        main.statusPanel()->setText(
            QStringLiteral("База данных сжата: %1 → %2").arg(FileSizeText(before), FileSizeText(after)));
    }
}

// "&Архивировать базу данных": an archive in a folder the person chooses.
void ArchiveDatabaseCommand(frmMain& main)
{
    Session& session = main.commandSession();
    const QString folder = main.fileChoosers().folder(
        QStringLiteral("Папка для архива базы данных"), QFileInfo(session.DatabasePath).absolutePath());
    if (folder.isEmpty())
        return;
    const QString archive = DatabaseArchivePath(session.DatabasePath, folder, session.today());
    if (!MayReplaceFile(*session.prompt, archive))
        return;
    if (ArchiveDatabase(session, archive))
        main.statusPanel()->setText(QStringLiteral("Архив базы данных сохранен: ") + QDir::toNativeSeparators(archive));
}

// "&Вложить в письмо базу данных": the database archived and handed to the mail program.
void MailDatabaseCommand(frmMain& main)
{
    Session& session = main.commandSession();
    // The archive goes to the program's working folder for archives, made at load.
    const QString folder = session.folder.file(QStringLiteral("Архив"));
    if (MailDatabase(session, folder, main.fileChoosers().runProgram))
        main.statusPanel()->setText(QStringLiteral("Готово"));
}

// "Переход на новую базу данных": the date and the new file asked, the new file made with the
// store's balances at the end of that date and opened.
void NewPeriodDatabaseCommand(frmMain& main)
{
    Session& session = main.commandSession();
    ChoiceRequest request;
    request.mode = ChoiceMode::Day;
    request.caption = QStringLiteral("Переход на новую базу данных");
    request.frameCaption = QStringLiteral("Остатки на конец дня:");
    request.okCaption = QStringLiteral("OK");
    request.first = session.today();
    const ChoiceResult chosen = AskChoice(session, request, &main);
    if (!chosen.DialogResult || !chosen.DateFrom.isValid())
        return;
    const QDate date = chosen.DateFrom;
    const QFileInfo current(session.DatabasePath);
    const QString proposed = current.dir().filePath(current.completeBaseName() + QStringLiteral(" с ")
        + date.addDays(1).toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(".db"));
    const QString path
        = chosenDatabaseFile(main.fileChoosers(), QStringLiteral("Новая база данных"), proposed, kDatabaseFilter);
    if (path.isEmpty())
        return;
    // The open windows show the database that the new one replaces: they close once the move's
    // checks have passed and the person agreed (one that refuses to close keeps the database).
    const QString previous = session.DatabasePath;
    const std::optional<qint64> carried = MakeNewPeriodDatabase(session, date, path, [&main, &session, &path] {
        if (!main.releaseDatabase())
            return false;
        session.log().write(QStringLiteral("Переход на новую базу данных ") + path);
        return true;
    });
    if (!carried)
        return;
    const bool opened = SwitchDatabase(session, path);
    main.databaseChanged();
    if (!opened)
        return;
    const QString day = date.toString(QStringLiteral("dd.MM.yyyy"));
    main.statusPanel()->setText(QStringLiteral("Открыта новая база данных с остатками на конец %1: %2")
                                    .arg(day, QDir::toNativeSeparators(path)));
    session.prompt->message(
        QStringLiteral("Создана новая база данных %1, и теперь она открыта.\n\n"
                       "Партий с остатком на конец %2, перенесенных в нее начальными "
                       "остатками: %3.\n\nПрежняя база данных %4 сохранена без изменений.")
            .arg(QDir::toNativeSeparators(path), day, QString::number(*carried), QDir::toNativeSeparators(previous)),
        Prompt::Icon::Information, QStringLiteral("Переход на новую базу данных"));
}

} // namespace

void RegisterDatabaseFileCommands(frmMain& main)
{
    Session& session = main.commandSession();
    main.setCommand(QStringLiteral("mnuFileCr"), [&main] { CreateDatabaseCommand(main); });
    main.setCommand(QStringLiteral("mnuFileOpen"), [&main] { OpenDatabaseCommand(main); });
    main.setCommand(QStringLiteral("mnuFileSaveAs"), [&main] { SaveDatabaseAsCommand(main); });
    main.setCommand(QStringLiteral("mnuFileSaveTo"), [&main] { CopyToDriveCommand(main); });
    main.setCommand(QStringLiteral("mnuFileOpenFrom"), [&main] { RestoreFromDriveCommand(main); });
    main.setCommand(QStringLiteral("mnuToolsAcc"), [&main] { CompactDatabaseCommand(main); });
    main.setCommand(QStringLiteral("mnuToolsArh"), [&main] { ArchiveDatabaseCommand(main); });
    main.setCommand(QStringLiteral("mnuToolsMail"), [&main] { MailDatabaseCommand(main); });
    main.setCommand(QStringLiteral("mnuNevDB"), [&main] { NewPeriodDatabaseCommand(main); });
    main.setCommand(QStringLiteral("mnuFileOpenR"), [&session] {
        const QString folder = QFileInfo(session.DatabasePath).absolutePath();
        // The desktop's opener tells a desktop without a program for folders only when it ends.
        OpenWithDesktopWatched(folder, [&session, folder] {
            session.prompt->message(
                QStringLiteral("Не удалось открыть папку базы данных: ") + QDir::toNativeSeparators(folder),
                Prompt::Icon::Warning);
        });
    });
    main.setCommand(QStringLiteral("mnuProverka"), [&main, &session] {
        CheckFindings found;
        const bool repaired = CheckDatabase(session, false, false, &found);
        session.prompt->progress(0, 0);
        if (repaired) {
            main.statusPanel()->setText(CheckFindingsText(found));
            return;
        }
        // A repair that failed changed nothing; it must not end as if it had been done.
        main.statusPanel()->clear();
        session.prompt->message(
            QStringLiteral("Не удалось проверить базу данных: изменения не внесены."), Prompt::Icon::Critical);
    });
}
