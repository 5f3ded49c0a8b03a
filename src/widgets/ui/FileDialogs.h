// The program's one way to ask a person for a file or a folder. Every dialog is Qt's own, never the
// platform's: the file dialog rules the application installs (files typed by their names, never read;
// dates and folder types in Russian) reach only Qt's own dialog, and a platform dialog may read the
// files it lists, the open database among them.
#pragma once

#include <QString>

class QWidget;

// The file to open; empty for Cancel. `chosenFilter`, when given, selects a filter and gets the one used.
[[nodiscard]] QString ChooseFileToOpen(QWidget* parent, const QString& caption, const QString& folder,
    const QString& filter, QString* chosenFilter = nullptr);
// The file to write; empty for Cancel. Unless `askBeforeReplacing`, a caller that asks itself before
// replacing a file (the name may still get its suffix) gets the name without the dialog's question.
[[nodiscard]] QString ChooseFileToSave(
    QWidget* parent, const QString& caption, const QString& proposed, const QString& filter, bool askBeforeReplacing);
// The folder chosen; empty for Cancel.
[[nodiscard]] QString ChooseFolder(QWidget* parent, const QString& caption, const QString& folder);
