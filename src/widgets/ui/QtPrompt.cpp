/*
 * Puts the program's messages and questions in modal dialogs, and its status and progress in
 * widgets supplied later. Dialogs open over m_parent; status texts and progress go to the targets
 * given to setStatusTargets and are dropped while there are none. All three are QPointers, so a
 * widget destroyed meanwhile reads as null.
 */
#include "widgets/ui/QtPrompt.h"

#include "sql/ListCodes.h"

#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QStringList>

namespace {

QMessageBox::Icon toIcon(Prompt::Icon icon)
{
    switch (icon) {
    case Prompt::Icon::Information:
        return QMessageBox::Information;
    case Prompt::Icon::Question:
        return QMessageBox::Question;
    case Prompt::Icon::Warning:
        return QMessageBox::Warning;
    case Prompt::Icon::Critical:
        return QMessageBox::Critical;
    case Prompt::Icon::None:
        break;
    }
    // Reached by None and by any value without a case above.
    return QMessageBox::NoIcon;
}

QString captionOr(const QString& caption)
{
    // A message box given no caption of its own carries the application title.
    return caption.isEmpty() ? QApplication::applicationDisplayName() : caption;
}

} // namespace

QtPrompt::QtPrompt(QWidget* parent)
    : m_parent(parent)
{
}

void QtPrompt::setStatusTargets(QLabel* panel, QProgressBar* progress)
{
    m_status = panel;
    m_progress = progress;
}

void QtPrompt::message(const QString& text, Icon icon, const QString& caption)
{
    QMessageBox box(toIcon(icon), captionOr(caption), text, QMessageBox::Ok, m_parent);
    box.exec();
}

Prompt::Answer QtPrompt::ask(
    const QString& text, Buttons buttons, Icon icon, const QString& caption, std::optional<Answer> defaultAnswer)
{
    QMessageBox::StandardButtons qb;
    switch (buttons) {
    case Buttons::Ok:
        qb = QMessageBox::Ok;
        break;
    case Buttons::OkCancel:
        qb = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case Buttons::YesNo:
        qb = QMessageBox::Yes | QMessageBox::No;
        break;
    case Buttons::YesNoCancel:
        qb = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    }
    QMessageBox box(toIcon(icon), captionOr(caption), text, qb, m_parent);
    if (defaultAnswer) {
        const QMessageBox::StandardButton preselected = *defaultAnswer == Answer::Yes ? QMessageBox::Yes
            : *defaultAnswer == Answer::No                                            ? QMessageBox::No
            : *defaultAnswer == Answer::Ok                                            ? QMessageBox::Ok
                                                                                      : QMessageBox::Cancel;
        // A default that is not among the box's buttons is ignored: Cancel asked for in a Yes/No
        // box leaves the choice to Qt.
        if (qb.testFlag(preselected))
            box.setDefaultButton(preselected);
    }
    // Closing the box with Escape counts as Cancel where there is such a button, as No in a Yes/No
    // box and as Ok in a box with Ok alone.
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Ok:
        return Answer::Ok;
    default:
        return Answer::Cancel;
    }
}

void QtPrompt::status(const QString& text)
{
    if (m_status)
        m_status->setText(text);
    // Lets the new text be painted while a long operation holds the event loop. User input is held
    // back so that a click cannot start another command midway, but timers and posted events still
    // run inside this call.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtPrompt::progress(int value, int maximum)
{
    if (!m_progress)
        return;
    // A maximum of zero or less is the request to hide the bar; a range of 0 to 0 would show Qt's
    // busy indicator instead.
    if (maximum <= 0) {
        m_progress->hide();
        return;
    }
    // The range goes first, because setValue ignores a value outside the current one: 40 of 100
    // would be lost on a bar still set to 0-10.
    m_progress->setRange(0, maximum);
    m_progress->setValue(value);
    m_progress->show();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

std::optional<QString> QtPrompt::input(const QString& text, const QString& caption, const QString& defaultText)
{
    bool ok = false;
    const QString typed
        = QInputDialog::getText(m_parent, captionOr(caption), text, QLineEdit::Normal, defaultText, &ok);
    // The flag tells a cancelled dialog from an empty text that was accepted, which is returned as
    // an empty string.
    if (!ok)
        return std::nullopt;
    return typed;
}

std::optional<qint64> QtPrompt::chooseItem(
    const QString& caption, const QString& listCaption, const QList<ListItem>& items)
{
    // -1 asks for no preselection, though an item whose key is -1 would still match it.
    return chooseItemFrom(caption, listCaption, items, -1);
}

std::optional<qint64> QtPrompt::chooseItemFrom(
    const QString& caption, const QString& listCaption, const QList<ListItem>& items, qint64 selectKey)
{
    QStringList texts;
    for (const ListItem& item : items)
        texts.append(item.text);
    QInputDialog dialog(m_parent);
    dialog.setWindowTitle(captionOr(caption));
    dialog.setLabelText(listCaption);
    dialog.setComboBoxItems(texts);
    dialog.setComboBoxEditable(false);
    dialog.setOkButtonText(QStringLiteral("OK"));
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i).data == selectKey) {
            // The text alone selects the first item showing it, so the index is set afterwards.
            // With texts A, B, B and the key of the third item, the text gives index 1 and the
            // next step corrects it to 2.
            dialog.setTextValue(texts.at(i));
            if (auto* combo = dialog.findChild<QComboBox*>())
                combo->setCurrentIndex(static_cast<int>(i));
            // The first item with the key wins.
            break;
        }
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Read by position: two items may show the same text.
    const QComboBox* combo = dialog.findChild<QComboBox*>();
    const int at = combo ? combo->currentIndex() : static_cast<int>(texts.indexOf(dialog.textValue()));
    // Accepting with no item chosen, as in an empty list, gives -1, while cancelling gives
    // nullopt.
    return at < 0 || at >= items.size() ? qint64(-1) : items.at(at).data;
}
