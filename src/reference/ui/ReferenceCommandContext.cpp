#include "reference/ui/ReferenceCommandContext.h"

#include "reference/ReferenceRowModel.h"
#include "reference/ReferenceWindowSetup.h"
#include "reference/ui/frmSprav.h"
#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "widgets/ui/WindowOpener.h"

#include <QComboBox>
#include <QPointer>
#include <QTreeView>

namespace ReferenceUi {

qint64 rowKey(QTreeView* view, int row)
{
    if (row < 0 || row >= view->model()->rowCount())
        return 0;
    return view->model()->index(row, 0).data(ReferenceRowModel::KeyRole).toLongLong();
}

bool hasSelectedRow(QTreeView* view)
{
    return view->currentIndex().isValid() && view->selectionModel()->isSelected(view->currentIndex());
}

// The id of the selected row; 0 when none is selected or the row has no id.
qint64 selectedKey(QTreeView* view)
{
    return hasSelectedRow(view) ? rowKey(view, view->currentIndex().row()) : 0;
}

// Makes the row with `key` the only selected row; false when the list has none.
bool selectKey(QTreeView* view, qint64 key)
{
    if (key == 0)
        return false;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        if (rowKey(view, row) != key)
            continue;
        const QModelIndex index = view->model()->index(row, 0);
        view->clearSelection();
        view->setCurrentIndex(index);
        view->scrollTo(index);
        return true;
    }
    return false;
}

qint64 filterKey(const frmSprav& w)
{
    const QComboBox* filter = w.filterCombo();
    if (filter->isHidden() || filter->currentIndex() < 0)
        return 0;
    return filter->currentData().toLongLong();
}

// Puts the filter on `key` when it is listed and not chosen already; choosing refills the list.
void selectFilter(frmSprav& w, qint64 key)
{
    QComboBox* filter = w.filterCombo();
    if (key <= 0 || filter->count() == 0)
        return;
    const int index = filter->findData(QVariant::fromValue<qint64>(key));
    if (index >= 0 && index != filter->currentIndex())
        filter->setCurrentIndex(index);
}

CommandContext::CommandContext(frmSprav& window, WindowOpener* windowOpener)
    : w(window)
    , session(window.session())
    , code(window.windowState())
    , opener(windowOpener)
{
}

bool CommandContext::openInEditor(RowEditor editor, RecordCommand command, QTreeView* list)
{
    return OpenRowEditor(editor, w, command, list);
}

Prompt::Answer CommandContext::ask(const QString& text)
{
    if (!session.prompt)
        return Prompt::Answer::No;
    return session.prompt->ask(text, Prompt::Buttons::YesNo, Prompt::Icon::Warning, {}, Prompt::Answer::No);
}

void CommandContext::warn(const QString& text, Prompt::Icon icon)
{
    if (session.prompt)
        session.prompt->message(text, icon);
}

void CommandContext::offerBook(const QString& text, WindowState book, WindowState settingCode)
{
    if (ask(text) != Prompt::Answer::Yes)
        return;
    session.CurrentWindowState = book;
    // Kept by key, as the window reads it back; with nothing chosen the book opens on its first entry.
    const QVariant entry = w.filterCombo()->currentData();
    if (session.settings && entry.isValid())
        session.settings->setValue(Settings::User, FilterSettingKey(settingCode), entry.toLongLong());
    if (opener)
        opener->OpenTableWindow();
}

} // namespace ReferenceUi
