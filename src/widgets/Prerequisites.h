// The reference books a table's rows point to: before the editor of a row opens, each must hold at
// least one row, and the user is led to the first empty one.
#pragma once

#include "common/WindowState.h"

#include <QList>
#include <functional>
#include <optional>

class Database;
class Session;

// The window-state codes of the books the rows of `code` need, in the order they are tested; empty
// for a code that needs none.
QList<WindowState> Prerequisites(WindowState code);

// The first of them without rows, or whose rows cannot be counted (logged); nullopt when all are filled.
std::optional<WindowState> MissingPrerequisite(Database* db, WindowState code);

// True when every book the rows of `code` need is filled. Otherwise asks whether to open the first
// empty one and, on Yes, sets the session's CurrentWindowState to its code and calls `openBook`;
// false either way, so that the caller's command stops and the user starts it again.
[[nodiscard]] bool EnsureFilled(Session& session, WindowState code, const std::function<void()>& openBook);
