/*
 * Finds the manual, opens it whole or at a chapter, and decides whether the assistant window may
 * show. Both ways of opening go through manualPath first, which reports a missing file itself and
 * returns an empty path. The chapter way then looks up the page, tries a viewer that takes a page
 * on its command line, and falls back to the file's address. Opening the file is left to the
 * caller's callbacks, which return false on failure. The assistant's switch is kept in the
 * settings and gets its default when it is first read empty.
 */
#include "widgets/Manual.h"

#include "common/Prompt.h"
#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "sql/DatabaseHold.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

namespace Manual {

namespace {

const QString kHelpKey = QStringLiteral("IsOurHelp");

// The manual is made by every build of the program and found beside its other shipped files.
QString whereToFind()
{
    return QStringLiteral("Руководство создается при сборке программы: соберите программу заново (scripts/build) "
                          "или скопируйте файл руководства в папку программы.");
}

// The manual at `path`, or "" when it is missing (said, with where it should be).
QString manualPath(const Session& session, const QString& path)
{
    const ActionLog log = session.log();
    log.write(QStringLiteral("Открытие руководства"));
    // The maker's online manual is not reachable from here, so the command always falls back to
    // the local file; the fallback logs its own line, as after an unanswered request.
    log.write(QStringLiteral("Открытие руководства"));
    if (QFileInfo::exists(path))
        return path;
    session.prompt->message(
        QStringLiteral("Руководство пользователя не найдено. Оно должно находиться в папке программы: ")
            + QDir::toNativeSeparators(session.folder.path()) + QStringLiteral(" в файле: \"") + FileName
            + QStringLiteral("\". ") + whereToFind(),
        Prompt::Icon::Warning);
    return {};
}

// The number a setting begins with, 0 when it begins with none.
double leadingNumber(const QString& text)
{
    // Leading blanks, a sign and a decimal comma or point are accepted, and whatever follows the
    // number is ignored: "1,5 x" is cut to "1,5" before parsing.
    static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?\d+([.,]\d+)?)"));
    const auto m = number.match(text);
    if (!m.hasMatch())
        return 0;
    double d = 0;
    return Settings::parseNumber(m.captured(0), &d) ? d : 0;
}

} // namespace

void OpenManual(const Session& session, const std::function<bool(const QString& path)>& openFile)
{
    OpenManualFile(session, session.folder.resource(FileName), openFile);
}

void OpenManualFile(
    const Session& session, const QString& manual, const std::function<bool(const QString& path)>& openFile)
{
    const QString path = manualPath(session, manual);
    // An empty path means manualPath has already told the user, so nothing more is said here; a
    // second message would repeat the failure.
    if (!path.isEmpty() && !openFile(path))
        TellManualNotOpened(session, path);
}

void TellManualNotOpened(const Session& session, const QString& path)
{
    session.prompt->message(QStringLiteral("Не удается открыть Руководство пользователя: не найдена программа для "
                                           "просмотра файлов PDF. Откройте файл самостоятельно: ")
            + QDir::toNativeSeparators(path),
        Prompt::Icon::None);
}

// Searches the table twice: first for the viewer the desktop entry names, then for whichever is
// installed. The user's own choice therefore wins over the order of the table.
std::optional<PageViewerCommand> PageViewerFor(const QString& pdf, int page, const QString& defaultEntry,
    const std::function<QString(const QString& name)>& findProgram)
{
    // Viewers that take the page on their command line, by the program's name, which their desktop
    // entries carry too; how each is told the page.
    enum class Style { PageIndex, DashP, DashCapitalP, After };
    struct Viewer {
        const char* name;
        Style style;
    };
    // The order matters in the second search, where the first installed program is taken. Names
    // are in lower case because they are compared with the lowered desktop entry.
    static constexpr Viewer Viewers[]
        = { { "evince", Style::PageIndex }, { "okular", Style::DashP }, { "atril", Style::PageIndex },
              { "xreader", Style::PageIndex }, { "zathura", Style::DashCapitalP }, { "mupdf", Style::After } };
    // Builds the arguments in the order each viewer expects. For page 12 these are
    // "--page-index=12" and the file, "-p" or "-P" with "12" and the file, or the file followed by
    // "12".
    auto command = [&](const Viewer& viewer, const QString& program) {
        const QString n = QString::number(page);
        switch (viewer.style) {
        case Style::PageIndex:
            return PageViewerCommand { program, { QStringLiteral("--page-index=") + n, pdf } };
        case Style::DashP:
            return PageViewerCommand { program, { QStringLiteral("-p"), n, pdf } };
        case Style::DashCapitalP:
            return PageViewerCommand { program, { QStringLiteral("-P"), n, pdf } };
        case Style::After:
            break;
        }
        return PageViewerCommand { program, { pdf, n } };
    };
    const QString entry = defaultEntry.toLower();
    for (const Viewer& viewer : Viewers) {
        const QString name = QString::fromLatin1(viewer.name);
        if (entry.contains(name)) {
            // A desktop entry can name a viewer whose program is not found; the loop then goes on,
            // and the second search still gets its chance.
            const QString program = findProgram(name);
            if (!program.isEmpty())
                return command(viewer, program);
        }
    }
    for (const Viewer& viewer : Viewers) {
        const QString program = findProgram(QString::fromLatin1(viewer.name));
        if (!program.isEmpty())
            return command(viewer, program);
    }
    return std::nullopt;
}

QString DefaultPdfViewerEntry()
{
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
        { QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("application/pdf") });
    // This blocks the caller for up to three seconds. A query that cannot start, runs too long,
    // crashes or exits with an error counts as no default viewer, and PageViewerFor then relies on
    // its second search.
    if (!query.waitForFinished(3000) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) {
        query.kill();
        return {};
    }
    // The output ends with a line break, which trimming removes.
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

void OpenManualChapter(const Session& session, int chapter, const std::function<bool(const QString& address)>& openUrl,
    const std::function<std::optional<PageViewerCommand>(const QString& pdf, int page)>& viewerFor,
    const std::function<bool(const PageViewerCommand&)>& startViewer)
{
    const QString path = manualPath(session, session.folder.resource(FileName));
    if (path.isEmpty())
        return;
    QUrl address = QUrl::fromLocalFile(path);
    // The chapters file is looked for in the folder of the manual just found, so that its page
    // numbers belong to that copy.
    const std::optional<int> page = ChapterPage(QDir(QFileInfo(path).path()).filePath(ChaptersFileName), chapter);
    // Both callbacks are empty by default, and calling an empty std::function throws, so they are
    // tested first. When there is no viewer or it does not start, control falls through to the
    // address below.
    if (page && viewerFor && startViewer)
        if (const std::optional<PageViewerCommand> viewer = viewerFor(path, *page); viewer && startViewer(*viewer))
            return;
    // Page 12 gives an address ending in "#page=12"; without a page the address stays plain and
    // the manual opens at its start.
    if (page)
        address.setFragment(QStringLiteral("page=%1").arg(*page));
    if (!openUrl(address.toString()))
        TellManualNotOpened(session, path);
}

// The first line with the chapter and a usable page wins. A matching line with a bad page is
// passed over and the search goes on.
std::optional<int> ChapterPage(const QString& path, int chapter)
{
    // A pipe's open would wait for a writer; the open database is read only through the engine, as
    // closing the file here would end its locks.
    if (!DatabaseHold::readRefusal(path).isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (const QString& line : lines) {
        const QStringList parts = line.split(u'\t');
        bool ok = false;
        bool pageOk = false;
        // value(1) gives an empty string when the line has no tab, so the empty piece after a
        // final line break just fails to parse.
        const int page = parts.value(1).toInt(&pageOk);
        // A failed toInt returns 0, which would match chapter 0 without the test of ok; that test
        // has to follow the call that sets it. For chapter 3, "3<TAB>17<TAB>title" gives 17.
        if (parts.size() >= 2 && parts.at(0).toInt(&ok) == chapter && ok && pageOk && page > 0)
            return page;
    }
    return std::nullopt;
}

bool AssistantAtStart(Settings& settings)
{
    QString value = settings.text(Settings::User, kHelpKey);
    // Reading has a side effect: the default is written back, so the stored setting and the answer
    // agree from then on.
    if (value.isEmpty()) {
        value = QStringLiteral("1");
        settings.setValue(Settings::User, kHelpKey, value);
    }
    return leadingNumber(value) > 0;
}

void SetAssistantAtStart(Settings& settings, bool on)
{
    settings.setValue(Settings::User, kHelpKey, on ? QStringLiteral("1") : QStringLiteral("0"));
}

bool ShowAssistant(Session& session, bool explicitly)
{
    // The setting is read before `explicitly` is tested, so the default is stored even when the
    // user asked for the window.
    if (!AssistantAtStart(*session.settings) && !explicitly)
        return false;
    if (!QFileInfo::exists(session.startup.AssistantPagePath)) {
        // At start a missing page is passed over silently, since the user has asked for nothing.
        if (explicitly)
            session.prompt->message(
                QStringLiteral("Файл страницы Помощника не найден. Он должен находится в папке программы в файле: ")
                    + QDir::toNativeSeparators(session.startup.AssistantPagePath)
                    + QStringLiteral(" Вы можете воспользоваться руководством пользователя (Справка - Руководство "
                                     "пользователя)."),
                Prompt::Icon::Warning);
        return false;
    }
    session.log().write(QStringLiteral("Открытие помощника"));
    return true;
}

} // namespace Manual
