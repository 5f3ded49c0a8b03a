// The assistant page "Ваш Помощник": its link words and the main-window commands they run, the
// links of commands this program does not have, and the window's own placement.
#pragma once

#include "mainwindow/WindowPlacement.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class Settings;

namespace AssistantPage {

struct LinkCommand {
    const char* word;
    const char* item; // the main window's menu item whose command the word runs
};

// Every link word with its menu item, in the order they are tested.
const std::vector<LinkCommand>& LinkWords();

// The last component of an address: the text after its last "/" or "\".
QString LinkWord(const QString& address);

// The menu item of a link word, compared exactly; nothing for another word.
std::optional<QString> CommandForLink(const QString& word);

// The chapter of the user manual a link word opens ("Руководство" followed by the chapter's number);
// nothing for another word.
std::optional<int> ManualChapterLink(const QString& word);

// Whether a link word asks for the thank-you message ("Ссылка", "ссылка").
bool IsThanksLink(const QString& word);
QString ThanksMessage();

// The page with every link whose word names a command that `built` says is not there turned into
// plain grey text, so that it cannot be clicked.
QString MarkUnbuiltLinks(const QString& html, const std::function<bool(const QString& item)>& built);

// The window's rectangle in twips inside the main window's inner area, and its state (0 normal,
// 2 maximized; a stored 1, minimized, opens normal). Reads BrowserLeft, BrowserTop, BrowserWidth, BrowserHeight and
// BrowserState of "Settings" and fits them into the inner area: an edge below 0 or beyond the inner size less 400
// becomes 0; a size beyond the inner size or below 400 becomes the inner size less 400.
Placement LoadPlacement(const Settings& settings, double innerWidth, double innerHeight);

// Writes the placement on closing: the rectangle unless the window is minimized, the state always.
void SavePlacement(Settings& settings, const Placement& placement);

// Said when the person clears the check box "Открывать Помощник при запуске программы".
QString StartSwitchOffMessage();

} // namespace AssistantPage
