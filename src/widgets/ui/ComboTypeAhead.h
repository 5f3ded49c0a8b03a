// Type-ahead of the editable combo boxes that pick a row of a reference book: typing completes
// from the list, Backspace takes back the last typed character with the completion, and leaving
// the combo keeps only a text that is one of its items. All of it only while the session's
// TypeAheadEnabled is on.
#pragma once

class QComboBox;
class Session;

// Completes the typed text from the first item that begins with it (letter case ignored) and
// selects the completed rest, so that typing on overwrites it.
void ComboAutoComplete(QComboBox* combo, const Session& session);
// Runs before Backspace is applied: widens the selection by the last typed character.
void ComboBackspace(QComboBox* combo, const Session& session);
// Selects the item equal to the text (letter case counts), or clears the text when there is none.
void ComboValidate(QComboBox* combo, const Session& session);

// Wires the three operations to the combo's typing, Backspace and loss of focus. The combo is made
// editable and loses Qt's own completion and insertion of typed texts.
void AttachComboTypeAhead(QComboBox* combo, const Session& session);
