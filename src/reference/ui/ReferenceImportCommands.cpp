/*
 * Sends import and export commands down one of two paths: the dishes book hands its cards to the
 * installed row editors, and other books that allow an import run it here. The session is told the
 * book's code before an import starts, and the window comes forward and refills afterwards.
 */
#include "reference/ui/ReferenceImportCommands.h"

#include "reference/RowImport.h"
#include "reference/ui/frmImport.h"
#include "reference/ui/frmSprav.h"
#include "runstate/Session.h"

#include <QComboBox>
#include <QTreeView>

namespace ReferenceUi {

namespace {

class ImportCommands : public CommandContext {
public:
    using CommandContext::CommandContext;

    Handled run(RecordCommand command)
    {
        switch (command) {
        case RecordCommand::Import:
            if (code == W::Dishes) {
                session.CurrentWindowState = code;
                if (!openInEditor(RowEditor::CardImport, command, w.mainList()))
                    return false;
                w.activate();
                w.refresh();
                return true;
            }
            // false means the command is known but this book has no import; nullopt, below, means
            // it is some other command.
            if (!ImportAvailable(code))
                return false;
            importRows();
            return true;
        case RecordCommand::ExportCards:
            if (code != W::Dishes)
                return false;
            return openInEditor(RowEditor::CardExport, command, w.mainList());
        default:
            return std::nullopt;
        }
    }

private:
    using W = WindowState;

    void importRows()
    {
        session.CurrentWindowState = code;
        // The filter key is a store just in the stock book; other books pass 0.
        const qint64 store = code == W::StockLots ? filterKey(w) : 0;
        // Lots without a store would be nowhere to be found.
        if (code == W::StockLots && store <= 0)
            return warn(QStringLiteral("Выберите склад, на который загружаются остатки."));
        static_cast<void>(RunImport(session, code, store, &w)); // the import tells its own outcome
        // Done whatever the import's outcome, so the list shows the rows as they now stand.
        w.activate();
        w.refresh();
    }
};

} // namespace

Handled RunImportCommand(frmSprav& window, RecordCommand command)
{
    return ImportCommands(window).run(command);
}

} // namespace ReferenceUi
