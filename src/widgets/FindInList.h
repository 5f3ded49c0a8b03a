// The search in a reference list behind "Найти..." and "Найти далее...": one call selects the next
// row whose text in one column matches a wildcard pattern, going on through the window's other
// groups when asked, and keeps its place in a FindState between calls.
#pragma once

#include "runstate/FindState.h"

#include <QRegularExpression>
#include <QString>

class Prompt;
class Session;

// The searched window's list and group list as the engine sees them. Rows are numbered from 1,
// columns as the list's sub-items (1 is the list's second column).
class FindTarget {
public:
    virtual ~FindTarget() = default;

    virtual qsizetype rowCount() const = 0;
    virtual int columnCount() const = 0;
    virtual QString text(qsizetype row, int column) const = 0;
    // A row counts as marked when its sub-item 1 is painted red.
    virtual bool isMarked(qsizetype row) const = 0;
    virtual void setMarked(qsizetype row, bool marked) = 0;
    virtual void clearSelection() = 0;
    // Selects the row, scrolls it into view and gives the list the focus.
    virtual void showRow(qsizetype row) = 0;

    virtual int groupCount() const = 0;
    // Position of the selected group; -1 when none is selected.
    virtual int currentGroup() const = 0;
    // Selects the group; the window refills the list with its rows before this returns.
    virtual void setCurrentGroup(int group) = 0;
};

struct FindRequest {
    QString pattern;
    // The sub-item compared (NAMETABLE.xpole).
    int column = 1;
    bool backward = false;
    // "Во всех разделах": go on through the other groups (grouped tables only).
    bool acrossGroups = false;
    // "Только слово целиком": the whole text must match the pattern.
    bool asTyped = false;
    // The table's window shows one group of rows at a time.
    bool grouped = false;
};

enum class FindOutcome {
    // Nothing searched (an empty reference book, a column the list lacks): the state is as it was.
    NotSearched,
    // A row was selected, or the search goes on at the next call.
    Searched,
    // The cycle came back to its start and was reported; the caller shows the Find card again.
    CycleEnded,
};

// The pattern as a regular expression: "?" any character, "*" any run, "#" a digit, "[...]" one of
// the characters (ranges with "-", "[!...]" none of them); everything else stands for itself. Without
// `wholeText` the pattern may occur anywhere in the text. Letter case is ignored, Cyrillic included.
QRegularExpression WildcardExpression(const QString& pattern, bool wholeText);

// One call of the search. Messages go to `prompt`.
[[nodiscard]] FindOutcome FindInList(FindTarget& target, FindState& state, const FindRequest& request, Prompt& prompt);

// Tables whose window shows one group of rows at a time (window-state codes).
bool IsGroupedTable(int code);

// The call as the Find card and the main window make it: the column is read from NAMETABLE for
// `fieldId`, the table is the session's FindTableIndex, the state the session's.
[[nodiscard]] FindOutcome FindInList(Session& session, FindTarget& target, const QString& pattern, qint64 fieldId,
    bool backward, bool acrossGroups, bool asTyped);
