// The system's shared state for one run: the open database, the current window-state code,
// the start-up values and the services every part needs. Passed where it is needed; never global.
#pragma once

#include "common/WindowState.h"
#include "runstate/ActionLog.h"
#include "runstate/Clock.h"
#include "runstate/FindState.h"
#include "runstate/ProgramFolder.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

struct AnalysisOpening;
class Database;
struct CardEditorOpening;
struct DocumentOpening;
struct ListLanding;
struct ListRowOpening;
struct MenuReqOpening;
class Prompt;
class Settings;
class SecretStore;

class Session {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The window-state code set by a caller just before it opens a window.
    WindowState CurrentWindowState = WindowState::DishCategories;
    // The open database (null when none is open).
    std::unique_ptr<Database> CurrentDatabase;
    QString DatabasePath;

    // The start-up values: read from the settings by the program's start (app) and the main window's
    // load; every window reads them.
    struct StartupValues {
        // Digits to which printed quantities are rounded (setting tochOkrugl).
        int RoundingDigits = 3;
        // The caption of the dishes' summed volume in the reference lists.
        QString DishVolumeTitle;
        // The program was started with the "/m" switch.
        bool ExclusiveSwitch = false;
        // Lists choose an entry as its first letters are typed (the list controls, the record card).
        bool TypeAheadEnabled = true;
        // The assistant's page (the main window, its browser and the manual) and the main window's caption.
        QString AssistantPagePath;
        QString MainWindowCaption;
    } startup;

    // The life of the open database: the main window, the move to a new database and the filling of a
    // new one with its data speak through it.
    struct DatabaseLife {
        bool NewDatabaseCreated = false;
        // True while a new database is being filled with its data (the menu-requirement computation of
        // its sample documents then leaves the status bar alone).
        bool SeedingDatabase = false;
        // Set by the main window's load and never cleared: the consistency repair runs only from then on.
        bool DatabaseCheckPending = false;
    } databaseLife;

    // The dish category the technological card editor showed last: a card opened without one to preset
    // (from the plan-menu window and its dish picker) starts with it. OpenCardEditor alone keeps it.
    qint64 LastCardCategory = 0;

    // Who is signed in: the main window's sign-in, the administrators' commands and the record card.
    struct SignIn {
        // Role (USERS.ROLE) of the user signed in with a checked password; none while nobody is.
        std::optional<int> SignedInUserRole;
        // The person signed in by name; unknown while start-up asks only for the program password.
        std::optional<QString> SignedInUserName;
    } signIn;

    // The Find command's search in the list windows and the record card, between two calls.
    struct Search {
        // Window-state code of the table being searched; reset by the main window when it loads.
        int FindTableIndex = -1;
        // Where the search in a reference list stands between two calls.
        FindState Find;
    } search;

    // The stock statements' request dialog, between its showings in one run.
    struct StatementRequests {
        // The requests of this run, counted from the main window's load: the first one opens with its
        // ticks clear.
        int StatementRequestCount = 0;
        // The ticks of the last accepted request of this run, shown at the next one.
        bool StatementLastSum = false;
        bool StatementLastQuantity = false;
    } statementRequests;

    // The opening of the document editor or the day-menu dialog while one is being opened or is open.
    DocumentOpening* DocumentExchange = nullptr;
    // The opening of a card editor while OpenCardEditor opens one (null otherwise).
    CardEditorOpening* CardEditorExchange = nullptr;
    // The row a list window is opened on while OpenListAtRow opens it (null otherwise): the opener hands
    // it to the window it makes, or re-activates a window found open on it.
    const ListRowOpening* ListRowExchange = nullptr;
    // The opening of an analysis window while the opener makes it (null otherwise); the opener's factory
    // hands it to the window.
    const AnalysisOpening* AnalysisExchange = nullptr;
    // The opening of a menu-requirement window while the opener makes it (null otherwise).
    const MenuReqOpening* MenuReqExchange = nullptr;

    Settings* settings = nullptr;
    Prompt* prompt = nullptr;
    // The desktop's keyring for the passwords the program keeps; none: they are kept enciphered.
    SecretStore* secrets = nullptr;
    // Opens the list window of a table (OpenTableWindow) behind the current one; set by the main
    // window. Core work that offers to show a list calls it; unset, nothing opens.
    std::function<void(WindowState)> OpenTableWindow;
    // The same, the window landing as `landing` says at its next activation (the lists a new
    // technological card is shown in). Set by the main window; unset, nothing opens.
    std::function<void(WindowState, const ListLanding& landing)> OpenTableWindowAt;
    // Asks the person to sign in with a user of USERS and a password; set by the main window. True
    // when somebody signed in. Unset (no windows), nobody is asked.
    std::function<bool()> RequestSignIn;
    // Prepares the menu-requirement of a day menu confirmed in its editor (its status left as it is)
    // and opens it in its window; set with the window. Unset, a confirmed day menu leads to no
    // menu-requirement.
    std::function<bool(qint64 dayMenu)> EnterDayMenuRequirement;
    // Closes the open menu-requirement windows before the store is re-posted, each asking its own
    // questions; false when one stays open. Set with the window; unset, none is open.
    std::function<bool()> CloseMenuReqWindows;
    // Runs `save` (the record card of stock lot `lot`, 0 for a new one) with the store re-posted
    // from the lot's day, a lot left below zero refusing the save whole; true when the save was
    // kept. Set with the menu-requirement window; unset, the card just saves.
    std::function<bool(qint64 lot, const std::function<bool()>& save)> SaveStockLot;

    // The program folder, chosen once at start-up (main() reads it from the environment; a test
    // gives its own). Unset, nothing is written to a log and files are looked up only where shipped.
    ProgramFolder folder;
    // The time every rule and log entry sees ("today"); the machine's clock unless a test fixes it.
    Clock clock;
    QDate today() const { return clock.today(); }
    QDateTime now() const { return clock.now(); }
    // The action log of this session's folder, stamped by its clock.
    ActionLog log() const { return ActionLog(folder, clock); }

    Database* db() const { return CurrentDatabase.get(); }
};

// True when the signed-in user is an administrator (role 0). Nobody signed in yet is first asked to
// sign in through RequestSignIn; a user of another role is not asked again.
[[nodiscard]] bool AdministratorSignedIn(Session& session);

// Closes the current database and clears it; nothing happens when none is open. The file as the
// program left it is noted in the settings (ClosedDatabaseKey), so that the next start need not read
// every page of it again.
void CloseDatabase(Session& session);

// The settings' note of the database file as the program closed it last.
inline const QString ClosedDatabaseKey = QStringLiteral("ЗакрытаяБазаДанных");

// The identity, size, time of change and time of the inode's change of the file at `path`, as a text:
// equal only while the file is that file, unchanged (no program can set the inode's time back); empty
// when there is none.
QString DatabaseFileStamp(const QString& path);
