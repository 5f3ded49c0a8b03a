// Where the search in a reference list stands between two calls, and the resets the windows make
// when the user changes what a search would look at.
#pragma once

#include <QString>
#include <QtGlobal>

struct FindState {
    // The row at which the current search cycle began; the cycle ends when the search comes back to it.
    qsizetype SelectedRowIndex = 0;
    // The row the next call examines first.
    qsizetype FindNextRow = 0;
    // The cycle has run past the end of the list (or back into its first group) and goes on from the other end.
    bool FindWrapped = false;
    // Rows found in the current cycle.
    int FindMatchCount = 0;
    // The pattern or an option changed: a search across groups records its starting group anew.
    bool FindPatternChanged = false;
    // Position in the group list at which the current search across groups began.
    int FindStartGroup = 0;
    // The engine is switching the window's group: the window's group-change handler leaves the state alone.
    bool FindActive = false;
    // Group switches made since the last reset; -1 after a reset.
    int FindGroupSteps = 0;

    // The Find card's settings at its last "Найти далее", kept for the main window's "Найти далее...".
    QString FindPattern;
    qint64 FindField = 0;
    bool FindDirection = false; // true: backward
    bool FindAllSections = false;
    bool FindWholeWordOption = false;

    // The Find card's pattern or an option changed.
    void patternChanged()
    {
        FindMatchCount = 0;
        FindPatternChanged = true;
        FindGroupSteps = -1;
        FindWrapped = false;
        SelectedRowIndex = FindNextRow;
    }
    // The user chose a row of the list (1-based); 0 keeps the cycle's row when no row is selected.
    void rowChosen(qsizetype row)
    {
        if (row > 0)
            SelectedRowIndex = row;
        FindMatchCount = 0;
        FindWrapped = false;
        FindGroupSteps = -1;
        FindNextRow = SelectedRowIndex;
    }
    // The user chose another group; a switch made by the engine itself changes nothing.
    void groupChanged()
    {
        if (FindActive)
            return;
        SelectedRowIndex = 1;
        FindMatchCount = 0;
        FindWrapped = false;
        FindGroupSteps = -1;
        FindNextRow = 1;
    }
    // The end of a cycle: the next call begins a new one from the same row.
    void cycleEnded()
    {
        FindNextRow = SelectedRowIndex;
        FindGroupSteps = -1;
        FindWrapped = false;
        FindMatchCount = 0;
    }
};
