/*
 * Builds the main window from menu and toolbar tables and keeps its items, buttons and child
 * windows in step. A toolbar button triggers its menu item, and the item looks up its command by
 * name in m_commands, which the subsystems fill through setCommand(). Whether something is enabled
 * depends on a stored rule and on the presence of a command, joined in refreshEnabled(). Loading,
 * the activation of a child window and a change of database adjust the rules and the visibility.
 * On closing, the child windows go first, the settings are saved next, and the database is closed
 * last.
 */
#include "mainwindow/ui/frmMain.h"

#include "analysis/ui/AnalysisCommands.h"
#include "autoorder/ui/AutoOrderCommands.h"
#include "cards/ui/CardEditorWindows.h"
#include "common/Prompt.h"
#include "common/RunProgram.h"
#include "documents/ui/DocumentWindows.h"
#include "exchange/ui/ExchangeCommands.h"
#include "haccp/ui/frmHASSP.h"
#include "mainwindow/MainMenu.h"
#include "mainwindow/MainWindowLoad.h"
#include "mainwindow/WindowPlacement.h"
#include "mainwindow/ui/FindCommands.h"
#include "mainwindow/ui/HelpCommands.h"
#include "mainwindow/ui/frmAbout.h"
#include "mainwindow/ui/frmDrive.h"
#include "mainwindow/ui/frmLogin.h"
#include "mainwindow/ui/frmLoginMulti.h"
#include "mainwindow/ui/frmParameters.h"
#include "menureq/MenuReqWorkingCopy.h"
#include "menureq/ui/MenuReqPrintCommands.h"
#include "menureq/ui/MenuReqWindows.h"
#include "planmenu/PlanMenuLock.h"
#include "planmenu/ui/PlanMenuCommands.h"
#include "posting/ui/PostingWindows.h"
#include "recordcard/ui/RecordCardMenu.h"
#include "recordcard/ui/frmSD1.h"
#include "reference/ReferenceLayout.h"
#include "reference/ui/ReferenceMenu.h"
#include "reference/ui/frmSprav.h"
#include "reports/ui/ReportCommands.h"
#include "runstate/ActionLog.h"
#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "runstate/StartupSettings.h"
#include "seed/ui/SeedMenu.h"
#include "sql/Database.h"
#include "sql/InfSwitch.h"
#include "sql/Sql.h"
#include "statements/ui/AccumulativeCommands.h"
#include "statements/ui/StockStatementsCommands.h"
#include "widgets/Manual.h"
#include "widgets/ui/ChildWindow.h"
#include "widgets/ui/DesktopFiles.h"
#include "widgets/ui/FileDialogs.h"
#include "widgets/ui/LoadedWindows.h"
#include "widgets/ui/Pictures.h"
#include "widgets/ui/WindowOpener.h"
#include "widgets/ui/WindowRequests.h"
#include "widgets/ui/WindowStatus.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <optional>
#include <vector>

namespace {

// Start of the action log lines for toolbar clicks; the tool tip or the text of the drop-down
// entry follows it.
const QString kToolbarLog = QStringLiteral("Кнопка тулбара ");

// The menu tables hold their strings as UTF-8 char pointers; a null pointer gives a null string,
// which is also empty.
QString text(const char* s)
{
    return QString::fromUtf8(s);
}

// A Boolean column of the settings row: nullopt when it cannot be read as one.
QString trueFalse(bool b)
{
    // The marks of the view items are written to the settings in this text form when the window
    // closes.
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

// A twip is 1/1440 of an inch, so at 96 dots per inch one pixel is 1440 / 96 = 15 twips, and at
// 120 dots it is 12.
double twipsPerPixelX(const QScreen* screen)
{
    return 1440.0 / screen->logicalDotsPerInchX();
}

// The vertical density is asked for separately, since a screen may report different values for its
// two axes.
double twipsPerPixelY(const QScreen* screen)
{
    return 1440.0 / screen->logicalDotsPerInchY();
}

// The screen nearest to a rectangle in pixels.
QScreen* nearestScreen(const QRect& rect)
{
    // The primary screen is only the fallback for an empty list. Otherwise the first screen that
    // meets the rectangle is taken, even if a later one overlaps it more, and if none does, the
    // closest one.
    QScreen* best = QGuiApplication::primaryScreen();
    qint64 bestDistance = -1;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* s : screens) {
        const QRect g = s->geometry();
        if (g.intersects(rect))
            return s;
        const QPoint c = rect.center();
        // Distance on each axis from the rectangle's centre to the screen, 0 while the centre lies
        // within its span. For a screen covering x 0 to 1919, a centre at 2019 gives max(0,
        // max(-2019, 100)) = 100. Only squares are compared, so no root is needed, and qint64
        // gives them room.
        const qint64 dx = qMax(0, qMax(g.left() - c.x(), c.x() - g.right()));
        const qint64 dy = qMax(0, qMax(g.top() - c.y(), c.y() - g.bottom()));
        const qint64 distance = dx * dx + dy * dy;
        // A negative bestDistance means that no screen has been measured yet; at equal distances
        // the earlier screen stays.
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = s;
        }
    }
    return best;
}

} // namespace

// The order of the building steps matters. The toolbars look up menu items to lend them their
// pictures, connectCommands() attaches commands to items by name, and Form_Load() comes last
// because it shows, hides and enables what the other steps have built.
frmMain::frmMain(Session& session, QWidget* parent)
    : QMainWindow(parent)
    , m_session(session)
    , m_mdi(new QMdiArea(this))
    , m_opener(new WindowOpener(session, m_mdi, this))
    , m_find(new FindCommands(session, m_mdi, this))
{
    setObjectName(QStringLiteral("frmMain"));
    m_choosers.openFile = [this](const QString& caption, const QString& folder, const QString& filter) {
        return ChooseFileToOpen(this, caption, folder, filter);
    };
    m_choosers.saveFile = [this](const QString& caption, const QString& proposed, const QString& filter) {
        // The commands ask before replacing a file themselves: the name may still get its suffix.
        return ChooseFileToSave(this, caption, proposed, filter, false);
    };
    m_choosers.folder
        = [this](const QString& caption, const QString& folder) { return ChooseFolder(this, caption, folder); };
    m_choosers.drive = [this] {
        // An empty result means that no drive was chosen: either AnyDrive said no or the dialog
        // ended without OK. The dialog keeps a reference to request, so request has to outlive it;
        // its answer is read only after exec() returns.
        DriveRequest request;
        const DriveSource drives = SystemDrives();
        if (!AnyDrive(drives, *m_session.prompt))
            return QString();
        frmDrive chooser(request, *m_session.prompt, drives, this);
        chooser.exec();
        return request.DialogResult == -1 ? request.SelectedDrive : QString();
    };
    m_choosers.runProgram = [](const QString& program, const QStringList& arguments, QString* error) {
        return RunAndWait(program, arguments, error);
    };
    m_choosers.openUrl = [](const QString& url) { return QDesktopServices::openUrl(QUrl(url)); };
    setCentralWidget(m_mdi);
    // Without this the window would offer Qt's own context menu, where a toolbar can be hidden
    // without the check marks of the view items following.
    setContextMenuPolicy(Qt::PreventContextMenu);
    buildMenus();
    buildToolbars();
    buildStatusBar();
    connectCommands();
    // The "Действия" menu serves the reference window in front: shown with its row commands when
    // one is activated, hidden when another window or none comes to the front. The search items
    // follow whether the window in front can be searched.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        // Losing the focus to a dialog (the find card) leaves the window in front as it was.
        if (!sub && m_mdi->currentSubWindow())
            return;
        // With no window left, no list's count stays behind; a window coming to the front shows its own
        // line, or none.
        if (!sub || sub != m_statusOwner) {
            const QString own = sub ? WindowStatus(sub->widget()) : QString();
            m_status->setText(own.isEmpty() ? QStringLiteral("Готово") : own);
            // Remembered to tell a real change of window from a repeated activation of the same
            // one, such as the plan-menu's view switch sends below; the status line is then left
            // alone.
            m_statusOwner = sub;
        }
        const bool searchable = m_find->canSearch(sub);
        setItemEnabled(QStringLiteral("mnuPoisk"), searchable);
        setItemEnabled(QStringLiteral("mnuPoiskd"), searchable);
        auto* sprav = sub ? qobject_cast<frmSprav*>(sub->widget()) : nullptr;
        // The connect below runs again at each activation of the same reference window;
        // Qt::UniqueConnection keeps showOpenRecipe() from being called several times for one
        // signal.
        const bool reference = sprav;
        // "Открыть рецептуру" is offered once a recipe line that leads somewhere is chosen.
        if (sprav)
            connect(sprav, &frmSprav::recipeLineChosen, this, &frmMain::showOpenRecipe, Qt::UniqueConnection);
        const ChildWindow* child = sub ? childWindowOf(sub) : nullptr;
        const bool planMenu = child && child->windowState() == WindowState::PlanMenu;
        // The plan-menu's tablet has its own "Действия"; a switch of its view is followed at once.
        const bool tablet = planMenu && PlanMenuTabletShown(sub->widget());
        // The two menus exclude each other: mnuDeySpr serves a reference window or the ordinary
        // view of the plan-menu, keyAct serves the plan-menu's tablet, and other windows get
        // neither.
        setItemVisible(QStringLiteral("mnuDeySpr"), reference || (planMenu && !tablet));
        setItemVisible(QStringLiteral("keyAct"), tablet);
        if (planMenu)
            FollowPlanMenuView(sub->widget(), this, [this] {
                // Sends the area's own signal again so that this whole handler runs for the new
                // view. The current window is read afresh, since another one may have come to the
                // front in the meantime.
                if (QMdiSubWindow* current = m_mdi->currentSubWindow())
                    Q_EMIT m_mdi->subWindowActivated(current);
            });
        // Other windows have both menus hidden by now, so the states of the row commands need no
        // update.
        if (!reference && !planMenu)
            return;
        if (reference) {
            followReferenceCommands();
        } else {
            // The plan-menu's row commands follow its edit lock.
            const bool editable = !m_session.settings || !PlanMenuLocked(*m_session.settings);
            // A session without settings counts as unlocked.
            for (const char* name : { "mnuDS1", "mnuDS2", "mnuDS3", "mnuDS4" })
                setItemEnabled(QString::fromLatin1(name), editable);
        }
        // Both entries start hidden after an activation; showOpenRecipe() brings them back when
        // the window in front reports a recipe line.
        setItemVisible(QStringLiteral("mnuDS0"), false);
        setItemVisible(QStringLiteral("mnuDS00"), false);
    });
    // A sign-in or an editor installed since the activation shows when the menu is opened.
    connect(menu(QStringLiteral("mnuDeySpr")), &QMenu::aboutToShow, this, &frmMain::followReferenceCommands);
    connect(menu(QStringLiteral("keyAct")), &QMenu::aboutToShow, this, &frmMain::followReferenceCommands);
    // Core work that offers to show a list (after a plan-menu copy, a new technological card) opens it here.
    m_session.OpenTableWindow = [this](WindowState code) {
        // OpenTableWindow() takes no argument: the wanted list is passed through the session's
        // CurrentWindowState, which therefore has to be set first.
        m_session.CurrentWindowState = code;
        m_opener->OpenTableWindow();
    };
    m_session.OpenTableWindowAt = [this](WindowState code, const ListLanding& landing) {
        OpenListLanding(m_session, *m_opener, code, landing);
    };
    // Saving the users or the organisation's data, or deleting a user, asks for a sign-in first.
    m_session.RequestSignIn = [this] { return ShowSignIn(m_session, this); };
    // Called after the session's callbacks are set, so that they are already in place for whatever
    // the loading starts.
    Form_Load();
}

frmMain::~frmMain()
{
    // The child windows close while the base class is torn down; the area's activation signal must
    // not reach this half-destroyed window then.
    disconnect(m_mdi, nullptr, this, nullptr);
    // These callbacks capture this window, while the session is only referenced here and lives on.
    // Left in place, they would call into a destroyed object.
    m_session.OpenTableWindow = nullptr;
    m_session.OpenTableWindowAt = nullptr;
    m_session.RequestSignIn = nullptr;
}

// ---- Building --------------------------------------------------------------------------------

void frmMain::buildMenus()
{
    // Held in a std::function because it calls itself for submenus. It enters each entry in
    // m_items under its name, and submenus in m_menus as well; the rest of the class finds them
    // through these two maps.
    std::function<void(QMenu*, const std::vector<MenuEntry>&)> fill
        = [&](QMenu* menu, const std::vector<MenuEntry>& entries) {
              for (const MenuEntry& e : entries) {
                  const QString name = text(e.name);
                  QAction* action = nullptr;
                  // An entry without a caption is a separator, one with children a submenu, and
                  // anything else a plain item. Separators are registered too, so they can be
                  // shown and hidden by name.
                  if (!e.caption) {
                      action = menu->addSeparator();
                  } else if (!e.children.empty()) {
                      QMenu* child = menu->addMenu(text(e.caption));
                      child->setObjectName(name);
                      m_menus.insert(name, child);
                      // A submenu is shown, hidden and disabled through its menuAction(), so that
                      // action stands for it in m_items.
                      action = child->menuAction();
                      fill(child, e.children);
                  } else {
                      action = menu->addAction(text(e.caption));
                      if (e.shortcut)
                          action->setShortcut(QKeySequence(text(e.shortcut)));
                      action->setCheckable(e.flags.testFlag(MenuFlag::Checkable));
                      action->setChecked(e.flags.testFlag(MenuFlag::Checked));
                  }
                  action->setObjectName(name);
                  action->setVisible(!(e.flags.testFlag(MenuFlag::Hidden)));
                  m_items.insert(name, action);
                  // The rule is the item's own permission, kept apart from the state of the
                  // action: refreshEnabled() joins it with whether a command is attached. The
                  // Disabled flag only gives its first value.
                  m_itemRule.insert(name, !(e.flags.testFlag(MenuFlag::Disabled)));
              }
          };
    // The top level is built separately because it goes to the menu bar; the recursion starts with
    // the children of each top menu.
    for (const MenuEntry& top : MainMenu::menuTree()) {
        const QString name = text(top.name);
        QMenu* menu = menuBar()->addMenu(text(top.caption));
        menu->setObjectName(name);
        menu->menuAction()->setObjectName(name);
        menu->menuAction()->setVisible(!(top.flags.testFlag(MenuFlag::Hidden)));
        m_menus.insert(name, menu);
        m_items.insert(name, menu->menuAction());
        m_itemRule.insert(name, true);
        fill(menu, top.children);
    }
    // The list of open windows is rebuilt whenever the menu is about to open, so no window has to
    // report that it was opened, renamed or closed.
    connect(menu(QStringLiteral("mnuWindow")), &QMenu::aboutToShow, this, &frmMain::fillWindowList);
}

void frmMain::buildToolbars()
{
    // Builds one bar from its table and returns it. m_buttons and m_buttonTarget are shared by
    // both bars and by the drop-down entries, so a key must be unique across all of them: a
    // repeated one would replace the earlier entry.
    auto build = [this](const QString& name, const std::vector<MainToolbarButton>& buttons, bool logClicks) {
        auto* bar = new QToolBar(this);
        bar->setObjectName(name);
        bar->setMovable(false);
        bar->setFloatable(false);
        bar->setIconSize(QSize(20, 20));
        addToolBar(Qt::TopToolBarArea, bar);
        for (const MainToolbarButton& b : buttons) {
            const QString key = text(b.key);
            // The buttons carry an icon and a tool tip, no caption.
            auto* action = new QAction(ThemeIcon(text(b.icon)), QString(), bar);
            action->setObjectName(key);
            action->setToolTip(text(b.tip));
            m_buttons.insert(key, action);
            // The menu item a button runs shows the same picture.
            if (QAction* target = b.target ? item(text(b.target)) : nullptr; target && target->icon().isNull())
                target->setIcon(action->icon());
            // First value of the button's own permission; setButtonEnabled() changes it later.
            m_buttonRule.insert(key, true);
            if (b.target)
                m_buttonTarget.insert(key, text(b.target));
            connect(action, &QAction::triggered, this, [this, key, action, logClicks] {
                if (logClicks)
                    m_session.log().write(kToolbarLog + action->toolTip()); // the buttons have no caption
                // A button may have no target of its own, only a drop-down. A click on its face
                // then runs nothing.
                const QString target = m_buttonTarget.value(key);
                if (!target.isEmpty())
                    runCommand(target);
            });
            if (!b.entries.empty()) {
                auto* dropDown = new QMenu(this);
                QStringList entries;
                for (const ToolbarDrop& e : b.entries) {
                    // An entry without text is a separator. It enters neither map, so
                    // refreshEnabled() does not touch it.
                    if (!e.text) {
                        dropDown->addSeparator()->setObjectName(text(e.key));
                        continue;
                    }
                    const QString entryKey = text(e.key);
                    QAction* entry = dropDown->addAction(text(e.text));
                    entry->setObjectName(entryKey);
                    // Entries share m_buttons with the buttons themselves. None gets a rule here,
                    // and refreshEnabled() reads a missing rule as true.
                    m_buttons.insert(entryKey, entry);
                    m_buttonTarget.insert(entryKey, text(e.target));
                    entries << entryKey;
                    connect(entry, &QAction::triggered, this, [this, entryKey, entry, logClicks] {
                        if (logClicks)
                            m_session.log().write(kToolbarLog + entry->text());
                        runCommand(m_buttonTarget.value(entryKey));
                    });
                }
                // Kept so that the button stays usable while at least one of its entries has a
                // command, even if the button itself has none; a disabled button could not open
                // its drop-down.
                m_buttonEntries.insert(key, entries);
                action->setMenu(dropDown);
            }
            // widgetForAction() finds the tool button only once the action is on the bar, so the
            // popup mode is set afterwards. MenuButtonPopup separates a click on the button, which
            // runs its own target, from the arrow that opens the entries.
            bar->addAction(action);
            if (action->menu()) {
                if (auto* tool = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
                    tool->setPopupMode(QToolButton::MenuButtonPopup);
            }
        }
        return bar;
    };
    // Only the main toolbar logs its clicks. The break after it puts the operations bar on a row
    // of its own.
    m_tbToolBar = build(QStringLiteral("tbToolBar"), MainMenu::mainToolbar(), true);
    addToolBarBreak();
    m_toolbar11 = build(QStringLiteral("Toolbar11"), MainMenu::operationsToolbar(), false);
}

void frmMain::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("sbStatusBar"));
    m_status = new QLabel(bar);
    m_status->setObjectName(QStringLiteral("Status"));
    // The stretch of 1 gives the text the width that the other widgets leave free.
    bar->addWidget(m_status, 1);
    m_progress = new QProgressBar(bar);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setMaximumWidth(200);
    m_progress->hide();
    // A permanent widget sits at the right end, where temporary status messages do not cover it.
    bar->addPermanentWidget(m_progress);
}

void frmMain::connectCommands()
{
    // Every menu item runs the command it has been given, if any.
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        // The action of a submenu and a separator run nothing, so only plain items are connected.
        if (m_menus.contains(it.key()) || it.value()->isSeparator())
            continue;
        const QString name = it.key();
        // The command is looked up by name at each trigger, so this single connection also serves
        // commands that setCommand() adds or replaces later.
        connect(it.value(), &QAction::triggered, this, [this, name] {
            if (const auto command = m_commands.value(name))
                command();
        });
    }

    setCommand(QStringLiteral("mnuFileClose"), [this] {
        if (QMdiSubWindow* sub = m_mdi->currentSubWindow())
            sub->close();
    });
    // Goes through closeEvent(), so leaving by the menu asks the same questions as closing the
    // window.
    setCommand(QStringLiteral("mnuFileExit"), [this] { close(); });
    RegisterDatabaseFileCommands(*this);
    setCommand(QStringLiteral("mnuFilePrint"), [this] {
        if (ChildWindow* child = activeChild())
            child->print();
    });
    setCommand(QStringLiteral("mnuViewRefresh"), [this] {
        if (ChildWindow* child = activeChild())
            child->refresh();
    });
    setCommand(QStringLiteral("mnuPoisk"), [this] { m_find->find(); });
    setCommand(QStringLiteral("mnuPoiskd"), [this] { m_find->findNext(); });
    // Each subsystem gives the items of its windows their commands.
    RegisterReferenceMenu(*this);
    RegisterCardEditorMenu(*this);
    RegisterDocumentWindows(opener());
    RegisterMenuReqWindows(m_session, opener());
    RegisterPostingWindows(m_session);
    InstallMenuReqPrintCommands([](const QString& path) { return OpenWithDesktop(path); });
    InstallRecordCardWindow();
    RegisterRecordCardMenu(*this);
    RegisterPlanMenuCommands(*this);
    RegisterAnalysisCommands(*this);
    RegisterReportCommands(*this);
    RegisterSeedMenu(*this);
    RegisterExchangeCommands(*this);
    RegisterHaccpMenu(*this);
    RegisterAutoOrderCommands(*this);
    RegisterStockStatementCommands(*this);
    RegisterAccumulativeCommands(*this);
    RegisterHelpCommands(*this);
    // These items act on the window in front: each sends it the key of a toolbar button, and the
    // child window decides what that key does.
    for (const auto& f : MainMenu::ForwardedItems) {
        const QString key = text(f.key);
        setCommand(text(f.item), [this, key] { forwardToolbarKey(key); });
    }
    for (const char* which : { "mnuEditCut", "mnuEditCopy", "mnuEditPaste" }) {
        const QString name = text(which);
        setCommand(name, [this, name] { editCommand(name); });
    }
    // The view items toggle their own check mark; the bar follows it.
    setCommand(QStringLiteral("mnuViewToolbar"),
        [this] { m_tbToolBar->setVisible(item(QStringLiteral("mnuViewToolbar"))->isChecked()); });
    setCommand(
        QStringLiteral("mnuOper"), [this] { m_toolbar11->setVisible(item(QStringLiteral("mnuOper"))->isChecked()); });
    setCommand(QStringLiteral("mnuViewStatusBar"),
        [this] { statusBar()->setVisible(item(QStringLiteral("mnuViewStatusBar"))->isChecked()); });
    setCommand(QStringLiteral("mnuWindowCascade"), [this] { m_mdi->cascadeSubWindows(); });
    // The argument is the direction in which the windows follow each other, not their shape:
    // horizontal strips are stacked from top to bottom, hence Qt::Vertical.
    setCommand(QStringLiteral("mnuWindowTileHorizontal"), [this] { tileSubWindows(Qt::Vertical); });
    setCommand(QStringLiteral("mnuWindowTileVertical"), [this] { tileSubWindows(Qt::Horizontal); });
    setCommand(QStringLiteral("mnuHelpManual"), [this] { OpenManualOnDesktop(m_session); });
    setCommand(QStringLiteral("mnuHelpAbout"), [this] {
        m_session.log().write(QStringLiteral("О программе"));
        frmAbout about(this);
        about.exec();
    });
    // The result of exec() is not needed, because in the set mode frmLogin stores the password and
    // reports the outcome itself.
    setCommand(QStringLiteral("mnuToolsLock"), [this] {
        frmLogin login(m_session, frmLogin::Mode::Set, this);
        login.exec();
    });
    setCommand(QStringLiteral("mnuToolsOptions"), [this] { ParametersCommand(); });
    // Journals that a separate program of the maker keeps.
    for (const auto& [name, log] : { std::pair { "mnuKeyOsmotrHassp", "Кнопка журнал мед осмотров" },
             std::pair { "mnuJOsmPersHassp", "Кнопка журнал здоровья персонала" },
             std::pair { "mnuSkladHassp", "Кнопка журнал температурного режима" } }) {
        const QString logText = text(log);
        setCommand(text(name), [this, logText] {
            m_session.prompt->message(
                QStringLiteral("Этот журнал ведется в отдельной программе."), Prompt::Icon::Information);
            m_session.log().write(logText);
        });
    }
}

// ---- Commands and their states ---------------------------------------------------------------

QAction* frmMain::item(const QString& name) const
{
    // An unknown name gives null. setItemVisible() then warns and setCaption() does nothing, while
    // setItemEnabled() asserts that the name exists.
    return m_items.value(name);
}

QMenu* frmMain::menu(const QString& name) const
{
    return m_menus.value(name);
}

QAction* frmMain::toolButton(const QString& key) const
{
    return m_buttons.value(key);
}

bool frmMain::hasCommand(const QString& itemName) const
{
    return m_commands.contains(itemName);
}

void frmMain::setCommand(const QString& itemName, std::function<void()> command)
{
    // The item must exist already, so buildMenus() has to run before the first command is set. A
    // second command for the same item replaces the first.
    Q_ASSERT(m_items.contains(itemName));
    m_commands.insert(itemName, std::move(command));
    // An item without a command is disabled. Now that it has one, this enables it if its rule
    // allows, along with the toolbar buttons that lead to it.
    refreshEnabled();
}

void frmMain::runCommand(const QString& itemName)
{
    // trigger() flips the mark of a checkable item before its command runs. The view commands rely
    // on this: mnuViewToolbar shows or hides the bar by reading isChecked() afterwards.
    if (QAction* action = item(itemName))
        action->trigger();
}

bool frmMain::runItemCommand(const QString& itemName)
{
    // Calls the command itself, past the action, so neither the enabled state nor a check mark
    // plays a part; false means that the item has no command. Working on a copy keeps the running
    // function alive even if the command is replaced meanwhile.
    const auto command = m_commands.value(itemName);
    if (!command)
        return false;
    command();
    return true;
}

// Works out every state afresh from the rules and the commands. To enable or disable something,
// change its rule through the setters: a direct setEnabled() on an action would be overwritten by
// the next call.
void frmMain::refreshEnabled()
{
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        const bool rule = m_itemRule.value(it.key(), true);
        // Submenus and separators have no command and follow their rule alone. A plain item whose
        // rule is true but which has no command gives true && (false || false) = false.
        const bool leaf = !m_menus.contains(it.key()) && !it.value()->isSeparator();
        it.value()->setEnabled(rule && (!leaf || hasCommand(it.key())));
    }
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        const QString key = it.key();
        // A button counts as available when its own target or one of its entries has a command: no
        // command on the target but one on an entry gives false || true = true. The rule of the
        // target item is not consulted.
        bool available = hasCommand(m_buttonTarget.value(key));
        for (const QString& entry : m_buttonEntries.value(key))
            available = available || hasCommand(m_buttonTarget.value(entry));
        it.value()->setEnabled(m_buttonRule.value(key, true) && available);
    }
}

void frmMain::setItemVisible(const QString& name, bool visible)
{
    if (QAction* action = item(name))
        action->setVisible(visible);
    else
        qWarning("frmMain: no menu item %s", qPrintable(name));
}

void frmMain::setItemEnabled(const QString& name, bool enabled)
{
    Q_ASSERT(m_items.contains(name));
    m_itemRule.insert(name, enabled);
    refreshEnabled();
}

void frmMain::setButtonEnabled(const QString& key, bool enabled)
{
    // Keys of drop-down entries are accepted as well, since they are in m_buttons too.
    Q_ASSERT(m_buttons.contains(key));
    m_buttonRule.insert(key, enabled);
    refreshEnabled();
}

void frmMain::setCaption(const QString& name, const QString& caption)
{
    if (QAction* action = item(name))
        action->setText(caption);
}

ChildWindow* frmMain::activeChild() const
{
    // May be null, so each caller in this class tests the result before using it.
    return childWindowOf(m_mdi->currentSubWindow());
}

void frmMain::showOpenRecipe(bool opens)
{
    // Only the window in front speaks for the menu.
    QMdiSubWindow* sub = m_mdi->currentSubWindow();
    // sender() is the reference window that emitted recipeLineChosen. Without the comparison, a
    // list behind the front window could change the menu that serves another one.
    if (!sub || sender() != sub->widget())
        return;
    setItemVisible(QStringLiteral("mnuDS0"), opens);
    setItemEnabled(QStringLiteral("mnuDS0"), opens);
    setItemVisible(QStringLiteral("mnuDS00"), true);
}

void frmMain::followReferenceCommands()
{
    // An entry of "Действия" is enabled exactly when the button it runs is.
    ChildWindow* child = activeChild();
    for (const auto& f : MainMenu::ForwardedItems) {
        const QString name = text(f.item);
        // Outside the tablet only the mnuDS items follow the buttons of the window in front,
        // except mnuDS0, whose state showOpenRecipe() sets. While the tablet is shown, all
        // forwarded items follow them. With no child window in front, child is null and the mnuDS
        // items concerned are disabled.
        if ((name.startsWith(QLatin1String("mnuDS")) && name != QLatin1String("mnuDS0"))
            || PlanMenuTabletShown(m_mdi->currentSubWindow() ? m_mdi->currentSubWindow()->widget() : nullptr))
            setItemEnabled(name, child && child->toolbarKeyEnabled(text(f.key)));
    }
}

void frmMain::forwardToolbarKey(const QString& key)
{
    // A child without such a button does nothing.
    if (ChildWindow* child = activeChild())
        child->toolbarCommand(key);
}

void frmMain::editCommand(const QString& which)
{
    QMdiSubWindow* sub = m_mdi->currentSubWindow();
    // Asks the child window for the focus widget it remembers, because opening the menu may have
    // taken the keyboard focus away from the field.
    QWidget* focus = sub && sub->widget() ? sub->widget()->focusWidget() : nullptr;
    if (!focus)
        return;
    QClipboard* clipboard = QApplication::clipboard();
    // Works on the whole text of the field and not on a selection: with "abc" in the field and
    // only "b" selected, copying puts "abc" on the clipboard, cutting also empties the field, and
    // pasting replaces all of its text.
    auto apply = [&](const QString& current, const std::function<void(const QString&)>& set) {
        if (which == QLatin1String("mnuEditPaste")) {
            set(clipboard->text());
            return;
        }
        clipboard->setText(current);
        if (which == QLatin1String("mnuEditCut"))
            set(QString());
    };
    // For other kinds of widget nothing happens and the clipboard stays as it is. A QTextEdit is
    // handled as plain text, so a paste drops its formatting.
    if (auto* line = qobject_cast<QLineEdit*>(focus))
        apply(line->text(), [line](const QString& t) { line->setText(t); });
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus))
        apply(plain->toPlainText(), [plain](const QString& t) { plain->setPlainText(t); });
    else if (auto* rich = qobject_cast<QTextEdit*>(focus))
        apply(rich->toPlainText(), [rich](const QString& t) { rich->setPlainText(t); });
}

void frmMain::tileSubWindows(Qt::Orientation stacking)
{
    QList<QMdiSubWindow*> windows;
    // Creation order keeps each window's place the same, whichever of them is in front.
    const QList<QMdiSubWindow*> all = m_mdi->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow* w : all)
        if (w->isVisible() && !w->isMinimized())
            windows << w;
    // Hidden and minimised windows get no share of the area. The return also protects the
    // divisions below, which divide by the number of windows.
    if (windows.isEmpty())
        return;
    const QRect area = m_mdi->viewport()->rect();
    const int n = static_cast<int>(windows.size());
    for (int i = 0; i < n; ++i) {
        // Brings a maximised window back to its normal state, so that the geometry set next takes
        // effect on it.
        windows[i]->showNormal();
        if (stacking == Qt::Vertical) {
            // Integer division drops the remainder: 3 windows in a height of 800 get 266 each, at
            // 0, 266 and 532, and 2 pixels stay free at the bottom.
            const int h = area.height() / n;
            windows[i]->setGeometry(0, i * h, area.width(), h);
        } else {
            const int w = area.width() / n;
            windows[i]->setGeometry(i * w, 0, w, area.height());
        }
    }
}

void frmMain::fillWindowList()
{
    QMenu* windowMenu = menu(QStringLiteral("mnuWindow"));
    // Takes out what the last opening added, the separator included, since that is recorded in the
    // same list. The fixed items of the menu are not in the list and stay.
    for (QAction* a : std::as_const(m_windowListActions)) {
        windowMenu->removeAction(a);
        a->deleteLater();
    }
    m_windowListActions.clear();
    const QList<QMdiSubWindow*> windows = m_mdi->subWindowList(QMdiArea::CreationOrder);
    if (windows.isEmpty())
        return;
    m_windowListActions << windowMenu->addSeparator();
    int number = 1;
    for (QMdiSubWindow* w : windows) {
        if (!w->isVisible())
            continue;
        // The & makes the number a mnemonic key. number grows only for visible windows, so hidden
        // ones leave no gap, and the title is filled in last, so a %1 inside it is not taken for a
        // place to fill.
        QAction* a = windowMenu->addAction(QStringLiteral("&%1 %2").arg(number++).arg(w->windowTitle()));
        a->setCheckable(true);
        a->setChecked(w == m_mdi->currentSubWindow());
        connect(a, &QAction::triggered, this, [this, w] { m_mdi->setActiveSubWindow(w); });
        m_windowListActions << a;
    }
}

// ---- Load --------------------------------------------------------------------------------------

void frmMain::Form_Load()
{
    // The loading work is done in MainWindowLoad; the rest of this method applies its answers to
    // the menus and bars. Later steps may override earlier ones, so keep their order.
    const MainWindowLoadResult load = MainWindowLoad(m_session, m_session.folder.path());

    // The menus this edition of the program shows or names differently from their design.
    setItemVisible(QStringLiteral("mnuImpSbor"), false);
    setItemVisible(QStringLiteral("mnuOtdelenia"), true);
    setCaption(QStringLiteral("mnuOtchDetodni"), QStringLiteral("Отчет по койко-дням"));
    setCaption(
        QStringLiteral("mnuAnDD"), QStringLiteral("Анализ отклонения фактической себестоимости койко-дня от плана"));
    for (const char* name : { "mnuKeyOsmotrHassp", "mnuJOsmPersHassp", "mnuSkladHassp", "mnuTools101" })
        setItemVisible(text(name), false);
    setCaption(QStringLiteral("mnuNewSanPiN"), QStringLiteral("Заполнить нормы лечебного питания"));

    RestoreWindowPlacement();

    // setChecked() does not emit triggered(), so the view commands do not run here. That is why
    // the visibility of the status bar is set explicitly after its mark.
    item(QStringLiteral("mnuViewToolbar"))->setChecked(load.toolbarChecked);
    item(QStringLiteral("mnuOper"))->setChecked(load.operationsChecked);
    item(QStringLiteral("mnuViewStatusBar"))->setChecked(load.statusBarChecked);
    statusBar()->setVisible(load.statusBarChecked);

    // The result is used without a null test, so keyDiet has to stay in the toolbar tables; the
    // same holds for keyStart and keyBr below.
    m_buttons.value(QStringLiteral("keyDiet"))->setVisible(true);
    setCaption(QStringLiteral("mnuTypeMenu"), QStringLiteral("Типы меню: Диеты"));
    setItemVisible(QStringLiteral("mnuObjem"), true);

    // Nothing is switched on here: when load.databaseMenus is true, the states set so far stand.
    if (!load.databaseMenus)
        EnableMenusByDatabase(false);

    setItemVisible(QStringLiteral("mnuToolsLock"), false);
    setItemVisible(QStringLiteral("mnuTools0"), false);
    setItemVisible(QStringLiteral("mnuSprUsers"), false);
    for (const char* name : { "mnuExportXML", "mnuImpSbor", "mnuFileBar33", "mnuFileBar3" })
        setItemVisible(text(name), false);

    // Comes after EnableMenusByDatabase(), which sets the rule of every main toolbar button and
    // would overwrite a button set earlier.
    for (const char* name : MainMenu::NormItems)
        setItemEnabled(text(name), load.normsOn);
    for (const char* key : MainMenu::NormButtons)
        setButtonEnabled(text(key), load.normsOn);

    setItemVisible(QStringLiteral("mnuDiet"), true);
    setItemVisible(QStringLiteral("mnuFileBar25"), true);
    for (const char* name : { "mnuUchetZhirov", "mnuVidZhir", "mnuTipZhar", "mnuFileBar24" })
        setItemVisible(text(name), false);

    if (load.assistantAvailable) {
        // The assistant is placed inside the document area, so it opens once the window is laid out.
        if (Manual::ShowAssistant(m_session, false))
            QTimer::singleShot(0, this, [this] { ShowAssistantWindow(*this); });
    } else {
        setItemVisible(QStringLiteral("mnuBrowser"), false);
        m_buttons.value(QStringLiteral("keyStart"))->setVisible(false);
    }

    setWindowTitle(m_session.startup.MainWindowCaption);

    // No value differs from false: without one, the store's items and windows are left as they
    // are, while false hides the items and closes the child windows.
    if (load.storeAccounting)
        ВключениеВыключениеСклада(*load.storeAccounting);

    setWindowTitle(m_session.startup.MainWindowCaption);
    m_session.log().write(QStringLiteral("Открыто главное окно"));
    m_status->setText(QStringLiteral("Готово"));
}

// Sets the menus and the main toolbar as a group for an open database or for none. It knows
// nothing of the norms or the store, so callers that have those values apply them afterwards.
void frmMain::EnableMenusByDatabase(bool open)
{
    for (const char* name : { "mnuOtJ1", "mnuJur1", "MnuBookUschOtch", "mnuReceptur", "mnuEdit", "mnuView",
             "mnuSpravohnik", "mnuStorage", "mnuReports", "mnuMenu", "mnuWindow" })
        setItemVisible(text(name), open);
    setItemEnabled(QStringLiteral("mnuFileSaveAs"), open);
    for (const char* name : { "mnuFilePrint", "mnufilebar1", "mnuTools1" })
        setItemVisible(text(name), open);
    for (const char* name : { "mnuFileSaveTo", "mnuFileClose", "mnuToolsAcc", "mnuToolsArh", "mnuToolsMail" })
        setItemEnabled(text(name), open);
    m_toolbar11->setVisible(open);
    for (const char* name : { "mnu1C", "keyHASSP", "mnuAvtPrich", "mnuNevDB", "mnuProverka", "mnuImpSbor" })
        setItemEnabled(text(name), open);
    // This item does not depend on open: it follows the user's "vn" flag, which is off by default.
    setItemEnabled(QStringLiteral("mnuNorms"), m_session.settings->flag(Settings::User, QStringLiteral("vn"), false));
    for (const MainToolbarButton& b : MainMenu::mainToolbar())
        setButtonEnabled(text(b.key), open);
    // Must follow the loop, which has just disabled every main toolbar button when open is false;
    // these keys stay usable without a database.
    for (const char* key : { "keyNew", "Open", "keyHelp", "keyMailTP" })
        setButtonEnabled(text(key), true);
    setButtonEnabled(QStringLiteral("keyStart"), open);
}

// Shows or hides the operations bar, the items of StoreGroup and the button keyBr together.
// Switching off also closes the child windows, while switching on leaves them open.
void frmMain::ВключениеВыключениеСклада(bool viklVkl)
{
    m_toolbar11->setVisible(viklVkl);
    for (const char* name : MainMenu::StoreGroup)
        setItemVisible(text(name), viklVkl);
    m_buttons.value(QStringLiteral("keyBr"))->setVisible(viklVkl);
    if (!viklVkl)
        static_cast<void>(CloseChildWindows()); // a window that refuses stays open
    // The main toolbar does not depend on viklVkl; it is brought back to what its own check mark
    // says.
    m_tbToolBar->setVisible(item(QStringLiteral("mnuViewToolbar"))->isChecked());
}

bool frmMain::releaseDatabase()
{
    // closed is false when at least one window refused. The others are still deleted at once
    // below, instead of waiting for the event loop, and the caller learns from the result that
    // something is still open.
    const bool closed = CloseChildWindows();
    // The closed windows go now, and with them the statements they keep on the database.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return closed;
}

void frmMain::databaseChanged()
{
    // Without an open database the menus are switched off and the method ends here, so the path
    // stored in the settings stays the one of the last database that was open.
    if (!m_session.db()) {
        EnableMenusByDatabase(false);
        m_status->clear();
        return;
    }
    m_session.settings->setValue(Settings::User, StartupSettings::DatabaseSettingKey, m_session.DatabasePath);
    m_session.databaseLife.NewDatabaseCreated = true;
    const OpenedDatabaseState state = PrepareOpenedDatabase(m_session);
    // The answers in state are applied only after this call, because it enables every main toolbar
    // button and shows the operations bar, which the norms and store values then correct.
    EnableMenusByDatabase(true);
    for (const char* name : MainMenu::NormItems)
        setItemEnabled(text(name), state.normsOn);
    for (const char* key : MainMenu::NormButtons)
        setButtonEnabled(text(key), state.normsOn);
    if (state.storeAccounting)
        ВключениеВыключениеСклада(*state.storeAccounting);
    m_status->setText(QStringLiteral("Готово"));
}

void frmMain::ParametersCommand()
{
    m_session.log().write(QStringLiteral("Открытие параметров программы"));
    frmParameters dialog(m_session, this);
    // A cancelled dialog, or one that wrote nothing to the database, leaves the menus as they are.
    if (dialog.exec() != QDialog::Accepted || !dialog.outcome().databaseWritten)
        return;
    Database* db = m_session.db();
    // A norms switch without a value counts as off, while a store switch without a value, further
    // down, changes nothing.
    const bool normsOn = InfSwitch(db, QStringLiteral("norms")).value_or(false);
    for (const char* name : MainMenu::NormItems)
        setItemEnabled(text(name), normsOn);
    for (const char* key : MainMenu::NormButtons)
        setButtonEnabled(text(key), normsOn);
    // Applied only after a real change, because switching the store off closes the child windows.
    if (dialog.outcome().storeChanged) {
        if (const std::optional<bool> store = InfSwitch(db, QStringLiteral("VestSkl")))
            ВключениеВыключениеСклада(*store);
    }
    if (dialog.outcome().seasonChanged)
        m_opener->ShowDishesWindow();
}

bool frmMain::CloseChildWindows()
{
    // The assistant page stays open; a window that refuses to close stays too.
    bool all = true;
    const QList<QWidget*> windows = LoadedWindows(m_mdi);
    // The loop runs over a list taken beforehand, so windows that close do not disturb it.
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        QWidget* content = windowContent(*it);
        // Closing this window from here would start the end of the program, so it is passed over.
        if (*it == this || (content && content->objectName() == QLatin1String("frmBrowser")))
            continue;
        // close() stands first so that it runs for each window even after a refusal. With the
        // operands the other way round, the first false would keep the later windows from being
        // closed at all.
        all = (*it)->close() && all;
    }
    return all;
}

// ---- Placement ---------------------------------------------------------------------------------

void frmMain::RestoreWindowPlacement()
{
    // Placements are kept in twips. The screen areas are converted to twips, WindowPlacement
    // chooses the place, and its answer is converted back to pixels. Without a primary screen the
    // window stays where it is.
    QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return;
    const TwipRect primaryArea = WindowPlacement::PixelsToTwips(
        primary->availableGeometry(), twipsPerPixelX(primary), twipsPerPixelY(primary));
    const auto nearestArea = [primary](const TwipRect& r) {
        // The right and bottom edges of a QRect belong to it, hence the - 1: at 15 twips per
        // pixel, a span from 0 to 15000 becomes the pixels 0 to 999, which is 1000 wide. The
        // primary screen's factors are used because the target screen is not known yet.
        const QRect pixels(QPoint(static_cast<int>(r.left / twipsPerPixelX(primary)),
                               static_cast<int>(r.top / twipsPerPixelY(primary))),
            QPoint(static_cast<int>(r.right / twipsPerPixelX(primary)) - 1,
                static_cast<int>(r.bottom / twipsPerPixelY(primary)) - 1));
        const QScreen* screen = nearestScreen(pixels);
        // The screen that was found may have another density, so its area is converted with its
        // own factors.
        return WindowPlacement::PixelsToTwips(
            screen->availableGeometry(), twipsPerPixelX(screen), twipsPerPixelY(screen));
    };
    const Placement p = WindowPlacement::RestoreWindowPlacement(*m_session.settings, primaryArea, nearestArea);
    const double tx = twipsPerPixelX(primary), ty = twipsPerPixelY(primary);
    // With 15 twips per pixel a left edge of 1500 gives qRound(1500 / 15) = 100. Position and size
    // are set before the state, so a maximised window has a normal size to return to.
    move(qRound(p.left / tx), qRound(p.top / ty));
    resize(qRound(p.width / tx), qRound(p.height / ty));
    // Any state but Maximized, Minimized included, gives a normal window.
    setWindowState(p.state == WindowPlacement::Maximized ? Qt::WindowMaximized : Qt::WindowNoState);
}

Placement frmMain::currentPlacement() const
{
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const double tx = twipsPerPixelX(s), ty = twipsPerPixelY(s);
    int state = WindowPlacement::Normal;
    // Tested before isMaximized(), because a window minimised from the maximised state can carry
    // both states; it is then saved as Minimized.
    if (isMinimized())
        state = WindowPlacement::Minimized;
    else if (isMaximized())
        state = WindowPlacement::Maximized;
    // x() and y() include the window frame while width() and height() do not, which is what move()
    // and resize() expect when the placement is restored.
    return { x() * tx, y() * ty, width() * tx, height() * ty, state };
}

// ---- Unload ------------------------------------------------------------------------------------

bool frmMain::UnLoadAll(bool all)
{
    // Stops at the first window that refuses, unlike CloseChildWindows(), which tries them all and
    // spares the frmBrowser page.
    const QList<QWidget*> windows = LoadedWindows(m_mdi);
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        if (*it == this)
            continue;
        if (!(*it)->close())
            return false;
    }
    // m_closing breaks a circle: closeEvent() calls this method with all set, and it must not call
    // close() again in turn. Called from elsewhere with all set, it closes the main window after
    // the others.
    if (all && !m_closing)
        return close();
    return true;
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // The child windows close first, each asking its own questions; one that refuses keeps the
    // program open. So does any other window that refuses, rather than leave it without a main window.
    m_closing = true;
    const QList<QMdiSubWindow*> children = m_mdi->subWindowList(QMdiArea::StackingOrder);
    // Stacking order ends with the topmost window, so the reverse walk closes the window in front
    // first.
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if (!(*it)->close()) {
            // Reset on both refusals; otherwise a later UnLoadAll(true) would take the window to
            // be closing already and would not close it.
            m_closing = false;
            event->ignore();
            return;
        }
    }
    if (!UnLoadAll(true)) {
        m_closing = false;
        event->ignore();
        return;
    }

    // Reached only when no window has refused, so an exit that was called off writes nothing to
    // the settings.
    Settings& settings = *m_session.settings;
    WindowPlacement::SaveWindowPlacement(settings, currentPlacement());
    // The check marks are saved and not the visibility of the bars, since the operations bar can
    // also be hidden by the store switch or a missing database, without the person having chosen
    // it.
    settings.setValue(
        Settings::Main, QStringLiteral("Tool0"), trueFalse(item(QStringLiteral("mnuViewToolbar"))->isChecked()));
    settings.setValue(Settings::Main, QStringLiteral("Tool1"), trueFalse(item(QStringLiteral("mnuOper"))->isChecked()));
    settings.setValue(
        Settings::Main, QStringLiteral("StBar"), trueFalse(item(QStringLiteral("mnuViewStatusBar"))->isChecked()));
    settings.sync();

    // The closed windows go before the database, and with them the work they had queued: a list
    // brought to the front as another closed would otherwise refill itself from a closed database.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A working copy that cannot be emptied is logged; the program still ends.
    if (Database* db = m_session.db())
        static_cast<void>(EmptyMenuReqWorkingCopy(*db));
    // Closing the database comes after the windows are deleted and the working copy is emptied,
    // because both still need the connection.
    CloseDatabase(m_session);
    event->accept();
}
