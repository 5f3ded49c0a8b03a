// The user manual and the assistant page of the help menu.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Session;
class Settings;

namespace Manual {

inline const QString FileName = QStringLiteral("Руководство пользователя.pdf");
// Made with the manual: a line "chapter<TAB>page<TAB>title" per chapter.
inline const QString ChaptersFileName = QStringLiteral("Руководство пользователя (главы).txt");

// Opens the manual file of the session's program folder (else the shipped one) through `openFile` (the
// desktop's program for the file type; false when it could not be started). A missing file, or one that
// cannot be opened, is reported with where the manual should be.
void OpenManual(const Session& session, const std::function<bool(const QString& path)>& openFile);
// The same for the manual file at `manual`.
void OpenManualFile(
    const Session& session, const QString& manual, const std::function<bool(const QString& path)>& openFile);
// Tells that the manual at `path` could not be opened, and where it is: for a desktop that finds out only
// after `openFile` started it (no program for PDF files).
void TellManualNotOpened(const Session& session, const QString& path);

// A PDF viewer started on a page: the program and its arguments (the file among them).
struct PageViewerCommand {
    QString program;
    QStringList arguments;
    bool operator==(const PageViewerCommand&) const = default;
};

// The command that opens `pdf` at `page` (counted from 1) in a viewer that takes a page on its command
// line: the desktop's default viewer for PDF files (`defaultEntry`, the name of its desktop entry, e.g.
// "org.gnome.Evince.desktop") when it is such a viewer, else the first such viewer `findProgram` finds
// (the program's path, or empty when it is not installed); nothing when none is.
[[nodiscard]] std::optional<PageViewerCommand> PageViewerFor(const QString& pdf, int page, const QString& defaultEntry,
    const std::function<QString(const QString& name)>& findProgram);

// The desktop entry of the default viewer of PDF files (xdg-mime), empty when the desktop names none.
[[nodiscard]] QString DefaultPdfViewerEntry();

// Opens the manual at the page chapter `chapter` starts on: through `startViewer` with the command of
// PageViewerFor when there is one (many viewers ignore a page in the file's address), else through
// `openUrl` with "#page=N" in the file's address; at its start when the chapter is not listed. Reported
// as OpenManual reports.
void OpenManualChapter(const Session& session, int chapter, const std::function<bool(const QString& address)>& openUrl,
    const std::function<std::optional<PageViewerCommand>(const QString& pdf, int page)>& viewerFor = {},
    const std::function<bool(const PageViewerCommand&)>& startViewer = {});

// The page chapter `chapter` starts on, from the chapters file at `path`; nothing when it is not there.
[[nodiscard]] std::optional<int> ChapterPage(const QString& path, int chapter);

// Whether the assistant window is to be shown: always when asked `explicitly`, at start only when
// the setting IsOurHelp (section "User", stored as "1" when empty) is a positive number. A missing
// page is reported only when asked explicitly. Writes the action log line when the answer is yes.
[[nodiscard]] bool ShowAssistant(Session& session, bool explicitly);

// The assistant's start switch: IsOurHelp (section "User") read as a number, positive meaning on;
// an empty setting is stored as "1" first. The check box of the assistant writes "1" or "0".
[[nodiscard]] bool AssistantAtStart(Settings& settings);
void SetAssistantAtStart(Settings& settings, bool on);

} // namespace Manual
