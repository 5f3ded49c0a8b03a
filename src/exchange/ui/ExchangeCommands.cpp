/*
 * Connects the main window and the dishes book to the card export, the card import and the
 * accounting export. RegisterExchangeCommands installs the handlers, which take the session and
 * the owner window when they run and pass them to the helpers above it. Both card exports meet in
 * ExportCards and differ only in how the card ids are gathered. The helpers handle dialogs,
 * remembered folders and messages, and leave the file work to the exchange functions.
 */
#include "exchange/ui/ExchangeCommands.h"

#include "common/Prompt.h"
#include "exchange/AccountingExport.h"
#include "exchange/CardExport.h"
#include "exchange/CardFileImport.h"
#include "exchange/ui/Frm1c.h"
#include "exchange/ui/ImpCar.h"
#include "reference/ReferenceRowModel.h"
#include "runstate/OwnerOnly.h"
#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "sql/InfSwitch.h"
#include "sql/Sql.h"
#include "widgets/ui/CommandHost.h"
#include "widgets/ui/FileDialogs.h"
#include "widgets/ui/WindowRequests.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QSqlQuery>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// Asks where to write the cards, writes them and tells the outcome.
void ExportCards(Session& session, QWidget* owner, const QList<qint64>& cards, const QString& singleName)
{
    Prompt& prompt = *session.prompt;
    if (cards.isEmpty()) {
        prompt.message(u"Не выбрано ни одной технологической карты."_s, Prompt::Icon::Warning);
        return;
    }
    Settings* settings = session.settings;
    const QString folder = settings
        ? settings->text(Settings::User, u"frmExpCardFile"_s, session.folder.file(u"Экспорт"_s))
        : session.folder.path();
    // Made the owner's only, as at load; the dialog says so when it cannot be written.
    if (!QFileInfo(folder).isDir())
        static_cast<void>(OwnerOnly::makeFolder(folder, nullptr));
    const QString path = ChooseFileToSave(owner, u"Экспорт технологических карт в XML"_s,
        QDir(folder).filePath(CardExportFileName(singleName)), u"Файлы XML (*.xml)"_s, true);
    if (path.isEmpty())
        return;
    // The folder is remembered before the writing starts, so it is proposed again even when the
    // export then fails.
    if (settings)
        settings->setValue(Settings::User, u"frmExpCardFile"_s, QFileInfo(path).absolutePath());
    prompt.status(u"Идет экспорт технологических карт..."_s);
    const CardExportResult result = WriteCardsXml(*session.db(), cards, path);
    // Reset before the result is examined, so a failed export does not leave the progress text in
    // the status.
    prompt.status(u"Готово"_s);
    if (!result.written) {
        prompt.message(
            u"Технологические карты не выгружены, файл не записан. "_s + result.error, Prompt::Icon::Warning);
        return;
    }
    QString text = u"Выгружено технологических карт: "_s + QString::number(result.cards) + u". Файл "_s
        + QDir::toNativeSeparators(path);
    // A written file can still have entries left out; they join the success message instead of
    // turning it into a failure.
    if (!result.leftOut.isEmpty())
        text += u"\nНе выгружено (недопустимое имя элемента XML): "_s + result.leftOut.join(u", "_s);
    prompt.message(text, Prompt::Icon::Information);
}

// The chosen dishes: the selected rows, or the current one when none is selected.
QList<qint64> chosenCards(QTreeView* list, QString& singleName)
{
    QList<qint64> cards;
    QModelIndexList rows = list->selectionModel()->selectedRows();
    if (rows.isEmpty() && list->currentIndex().isValid())
        rows << list->currentIndex().siblingAtColumn(0);
    for (const QModelIndex& index : std::as_const(rows)) {
        const qint64 key = index.siblingAtColumn(0).data(ReferenceRowModel::KeyRole).toLongLong();
        // Rows without a positive key are dropped and repeats are kept once, in selection order:
        // keys 7, 0, 7, 9 give 7, 9.
        if (key > 0 && !cards.contains(key))
            cards << key;
    }
    // The name is given only for exactly one row, and ExportCards builds the proposed file name
    // from it; otherwise it is empty, as for the export of all cards.
    singleName = rows.size() == 1 ? rows.first().siblingAtColumn(1).data().toString() : QString();
    return cards;
}

// "Экспорт данных в XML...": the parameters, then the export of the documents they choose.
void ExportToAccountingCommand(Session& session, QWidget* owner)
{
    if (!session.db() || !session.settings)
        return;
    // A switch that yields no value counts as store accounting on. The dialog and the loading
    // below must use the same fallback, or the kinds offered would differ from the kinds exported.
    const std::optional<bool> store = InfSwitch(session.db(), u"VestSkl"_s);
    Frm1c dialog(session, store.value_or(true), owner);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The parameters are not taken from the dialog: its accept() has stored them, and they are
    // loaded again from the settings here.
    static_cast<void>(ExportToAccounting(session,
        LoadExportParameters(*session.settings, session.today(), store.value_or(true)))); // it tells its outcome
}

// The dishes book's "Импорт технологических карт из XML": a file, then each of its cards in
// "Параметры импорта" before it is written.
void ImportCardsCommand(Session& session, QWidget* owner)
{
    Settings* settings = session.settings;
    const QString folder = settings
        ? settings->text(Settings::User, u"frmImpCardFile"_s, session.folder.file(u"Импорт"_s))
        : session.folder.path();
    const QString path = ChooseFileToOpen(
        owner, u"Импорт технологических карт из XML"_s, folder, u"Файлы XML (*.xml);;Все файлы (*)"_s);
    if (path.isEmpty())
        return;
    if (settings)
        settings->setValue(Settings::User, u"frmImpCardFile"_s, QFileInfo(path).absolutePath());
    // The callback runs during the import, once for each card that is put up for confirmation.
    // Each time it builds a new dialog, and any result but Accepted returns false, which skips
    // that card and not the whole import.
    const CardFileImportResult result
        = ImportCardsFromFile(session, path, [&](CardImportState& state, const CardImportProposal& proposal) {
              ImpCar dialog(proposal, state, *session.prompt, session.log(), owner);
              return dialog.exec() == QDialog::Accepted;
          });
    // When nothing was imported no outcome is shown here, because the import reports a refused
    // file itself. One refused card is enough for the warning icon, even if others were written.
    if (result.imported)
        session.prompt->message(CardImportOutcomeText(result),
            result.refused.isEmpty() ? Prompt::Icon::Information : Prompt::Icon::Warning);
}

} // namespace

void RegisterExchangeCommands(CommandHost& host)
{
    // The handler holds a reference to the host, so the host must outlive its commands.
    host.setCommand(u"mnuExportXML"_s, [&host] {
        Session& session = host.commandSession();
        if (!session.db())
            return;
        QList<qint64> cards;
        // A failed read is told apart from an empty table: an empty list goes on to ExportCards,
        // which says that no card is chosen.
        if (!Sql::forEachRow(*session.db(), u"SELECT id FROM card_recipes ORDER BY id"_s, {},
                [&](const QSqlQuery& q) { cards << q.value(0).toLongLong(); })) {
            session.prompt->message(u"Не удалось прочитать технологические карты."_s, Prompt::Icon::Warning);
            return;
        }
        ExportCards(session, host.commandOwner(), cards, {});
    });
    InstallRowEditor(RowEditor::CardExport, [](RowListWindow& window, RecordCommand, QTreeView* list) {
        QString single;
        const QList<qint64> cards = chosenCards(list, single);
        ExportCards(window.session(), window.windowWidget(), cards, single);
    });
    host.setCommand(u"mnu1C"_s, [&host] { ExportToAccountingCommand(host.commandSession(), host.commandOwner()); });
    // The list argument is left unnamed because the import does not depend on the selected rows.
    InstallRowEditor(RowEditor::CardImport, [](RowListWindow& window, RecordCommand, QTreeView*) {
        ImportCardsCommand(window.session(), window.windowWidget());
    });
}
