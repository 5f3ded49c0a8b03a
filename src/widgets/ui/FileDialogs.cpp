/*
 * Passes each request to a blocking static function of QFileDialog, with the native dialog
 * switched off.
 */
#include "widgets/ui/FileDialogs.h"

#include <QFileDialog>

QString ChooseFileToOpen(
    QWidget* parent, const QString& caption, const QString& folder, const QString& filter, QString* chosenFilter)
{
    return QFileDialog::getOpenFileName(
        parent, caption, folder, filter, chosenFilter, QFileDialog::DontUseNativeDialog);
}

QString ChooseFileToSave(
    QWidget* parent, const QString& caption, const QString& proposed, const QString& filter, bool askBeforeReplacing)
{
    QFileDialog::Options options = QFileDialog::DontUseNativeDialog;
    // Qt's question concerns the name as chosen in the dialog; a caller that adds a suffix
    // afterwards may write a different file, so it asks about the final name itself.
    if (!askBeforeReplacing)
        options |= QFileDialog::DontConfirmOverwrite;
    return QFileDialog::getSaveFileName(parent, caption, proposed, filter, nullptr, options);
}

QString ChooseFolder(QWidget* parent, const QString& caption, const QString& folder)
{
    return QFileDialog::getExistingDirectory(
        parent, caption, folder, QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}
