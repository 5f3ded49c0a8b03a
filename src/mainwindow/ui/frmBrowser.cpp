/*
 * Shows the local guide page and turns clicks on its links into program actions. loadPage must
 * succeed before the window is shown; after that a click arrives in navigate, which tries the link
 * in turn as the page itself, a menu command, a manual chapter, the thanks link, another local
 * page and a web or mail address, and stops at the first match. The menu commands come in as two
 * functions, so the window needs no knowledge of the main window. Closing saves the placement.
 */
#include "mainwindow/ui/frmBrowser.h"

#include "common/Prompt.h"
#include "mainwindow/AssistantPage.h"
#include "runstate/Session.h"
#include "sql/DatabaseHold.h"
#include "widgets/Manual.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QVBoxLayout>

frmBrowser::frmBrowser(Session& session, std::function<bool(const QString& item)> built,
    std::function<void(const QString& item)> run, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_built(std::move(built))
    , m_run(std::move(run))
    , m_browser(new QTextBrowser(this))
    , m_check(new QCheckBox(QStringLiteral("Открывать Помощник при запуске программы"), this))
{
    setObjectName(QStringLiteral("frmBrowser"));
    setWindowTitle(QStringLiteral("Ваш Помощник"));
    m_browser->setObjectName(QStringLiteral("WebBrowser1"));
    m_check->setObjectName(QStringLiteral("Check1"));
    // Every link goes through the filter: link words run commands instead of opening anything.
    m_browser->setOpenLinks(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->addWidget(m_browser, 1);
    layout->addWidget(m_check);
    m_check->setChecked(Manual::AssistantAtStart(*m_session.settings));
    connect(m_browser, &QTextBrowser::anchorClicked, this, &frmBrowser::navigate);
    // The clicked signal comes from the person and not from setChecked, so filling the box from
    // the settings neither shows the message nor writes the setting back.
    connect(m_check, &QCheckBox::clicked, this, [this](bool on) {
        if (!on)
            m_session.prompt->message(AssistantPage::StartSwitchOffMessage(), Prompt::Icon::Information);
        Manual::SetAssistantAtStart(*m_session.settings, on);
    });
}

bool frmBrowser::loadPage()
{
    // A pipe's open would wait for a writer; the open database is read only through the engine, as
    // closing the file here would end its locks.
    if (!DatabaseHold::readRefusal(m_session.startup.AssistantPagePath).isEmpty())
        return false;
    QFile page(m_session.startup.AssistantPagePath);
    if (!page.open(QIODevice::ReadOnly))
        return false;
    const QString html = AssistantPage::MarkUnbuiltLinks(QString::fromUtf8(page.readAll()), m_built);
    // Relative addresses in the page, such as pictures, are resolved against the page's own file.
    m_browser->document()->setBaseUrl(QUrl::fromLocalFile(m_session.startup.AssistantPagePath));
    m_browser->setHtml(html);
    return true;
}

void frmBrowser::navigate(const QUrl& link)
{
    // The link is decoded from its percent form first, so that a Cyrillic word is compared as
    // text.
    const QString word = AssistantPage::LinkWord(QUrl::fromPercentEncoding(link.toEncoded()));
    // The page is shown once; a link back to it changes nothing.
    if (word == AssistantPage::LinkWord(m_session.startup.AssistantPagePath))
        return;
    if (const std::optional<QString> item = AssistantPage::CommandForLink(word)) {
        // A known command word ends here even when its item has no command, so it is not tried as
        // a file name below.
        if (m_built(*item))
            m_run(*item);
        return;
    }
    if (const std::optional<int> chapter = AssistantPage::ManualChapterLink(word)) {
        Manual::OpenManualChapter(
            m_session, *chapter, [](const QString& address) { return QDesktopServices::openUrl(QUrl(address)); },
            [](const QString& pdf, int page) {
                return Manual::PageViewerFor(pdf, page, Manual::DefaultPdfViewerEntry(),
                    [](const QString& name) { return QStandardPaths::findExecutable(name); });
            },
            [](const Manual::PageViewerCommand& viewer) {
                // The program and the file go to the viewer as they are, no shell between.
                return QProcess::startDetached(viewer.program, viewer.arguments);
            });
        return;
    }
    if (AssistantPage::IsThanksLink(word)) {
        m_session.prompt->message(AssistantPage::ThanksMessage(), Prompt::Icon::Information);
        return;
    }
    const QUrl target = QUrl::fromLocalFile(m_session.startup.AssistantPagePath).resolved(link);
    if (target.isLocalFile()) {
        // Another page of the guide opens here; the rest of the disk stays out of it.
        const QString folder = QFileInfo(m_session.startup.AssistantPagePath).absolutePath() + u'/';
        // The folder ends in a slash so that a neighbour with a longer name does not match: with
        // the page at /guide/index.html, menu.html becomes /guide/menu.html and passes, while
        // ../guide2/a.html becomes /guide2/a.html and is ignored.
        const QString path = QFileInfo(target.toLocalFile()).absoluteFilePath();
        if (path.startsWith(folder) && QFileInfo(path).isFile())
            m_browser->setSource(target);
        return;
    }
    // A link with another scheme does nothing.
    if (target.scheme() == QLatin1String("http") || target.scheme() == QLatin1String("https")
        || target.scheme() == QLatin1String("mailto"))
        QDesktopServices::openUrl(target);
}

void frmBrowser::closeEvent(QCloseEvent* event)
{
    // Inside the document area the parent is the subwindow frame, which is what moves and resizes;
    // without a parent the widget itself is measured.
    QWidget* frame = parentWidget() ? parentWidget() : this;
    const QScreen* s = screen();
    // The placement is kept in 1440ths of an inch, not in pixels: at 96 dpi tx is 15 and a width
    // of 600 pixels is saved as 9000. ShowAssistantWindow divides by the same factors.
    const double tx = s ? 1440.0 / s->logicalDotsPerInchX() : 15;
    const double ty = s ? 1440.0 / s->logicalDotsPerInchY() : 15;
    int state = WindowPlacement::Normal;
    if (frame->isMinimized())
        state = WindowPlacement::Minimized;
    else if (frame->isMaximized())
        state = WindowPlacement::Maximized;
    const QRect g = frame->geometry();
    AssistantPage::SavePlacement(
        *m_session.settings, { g.x() * tx, g.y() * ty, g.width() * tx, g.height() * ty, state });
    event->accept();
}
