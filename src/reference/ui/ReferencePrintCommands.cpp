/*
 * Turns a print command into a saved printout and opens it. List prints first pass the checks of
 * their print way and of the book, then branch by book: some have a printout of their own, and the
 * rest go through a general request built from both lists. The dishes book also prints cards and
 * composition for chosen rows. Most branches yield a path for openPrinted(), while equipment lists
 * and calculation cards open their own result and return early.
 */
#include "reference/ui/ReferencePrintCommands.h"

#include "haccp/HaccpDocuments.h"
#include "printing/ReportConvention.h"
#include "reference/BookPrintouts.h"
#include "reference/DishPrintouts.h"
#include "reference/ListPrint.h"
#include "reference/ReferenceList.h"
#include "reference/StockPrintouts.h"
#include "reference/ui/CalculationCardPrint.h"
#include "reference/ui/frmSprav.h"
#include "reference/ui/frmUrDial.h"
#include "runstate/Session.h"
#include "sql/InfSwitch.h"
#include "sql/Sql.h"
#include "widgets/ui/DateField.h"
#include "widgets/ui/LoadedWindows.h"
#include "widgets/ui/PrintCommands.h"
#include "widgets/ui/WindowRequests.h"

#include <QComboBox>
#include <QSqlQuery>
#include <QTreeView>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace ReferenceUi {

namespace {

class PrintCommands : public CommandContext {
public:
    using CommandContext::CommandContext;

    // false tells the caller that the command is a print command this book does not serve, nullopt
    // that it is not a print command.
    Handled run(RecordCommand command)
    {
        switch (command) {
        case RecordCommand::PrintList:
        case RecordCommand::PrintDocument:
        case RecordCommand::PrintListDirect:
        case RecordCommand::PrintMenuItem:
            // The main window's print reaches the books printed elsewhere too, which say where.
            if (command == RecordCommand::PrintListDirect && !ListPrintAvailable(code)) {
                static_cast<void>(opening()); // it ends there with its message, or for a book without a print
                return true;
            }
            if (!ListPrintAvailable(code))
                return false;
            printList(command);
            return true;
        case RecordCommand::PrintTechCards:
        case RecordCommand::PrintCalculationCard:
        case RecordCommand::PrintComposition:
            if (code != WindowState::Dishes)
                return false;
            printDishes(command);
            return true;
        default:
            return std::nullopt;
        }
    }

private:
    using W = WindowState;

    // The list as the print reads it: captions and texts of every column, the key column last.
    static PrintedList printedList(QTreeView* view)
    {
        PrintedList list;
        const QAbstractItemModel* model = view->model();
        const int columns = model->columnCount();
        for (int column = 0; column < columns; ++column)
            list.captions << model->headerData(column, Qt::Horizontal).toString();
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            // Stops one short of the last column, so the key does not reach the cells although its
            // caption is kept: 4 columns give 4 captions and 3 cells in each row.
            for (int column = 0; column + 1 < columns; ++column)
                cells << model->index(row, column).data().toString();
            list.rows << cells;
        }
        // These are row positions, not ids, and they stay valid only until the list is refilled.
        for (const QModelIndex& index : view->selectionModel()->selectedRows())
            list.selected << index.row();
        return list;
    }

    // Works in three stages: the checks that belong to the way of printing, the book's opening
    // steps, then the branch for the book. Each may end the print, so a branch added for a book
    // belongs after opening().
    void printList(RecordCommand command)
    {
        const QComboBox* filter = w.filterCombo();
        const int mainRows = w.mainList()->model()->rowCount();
        // A document print has no way of its own: it skips PrintWayStep() and instead refuses an
        // empty main list itself.
        if (command != RecordCommand::PrintDocument) {
            const PrintWay way = command == RecordCommand::PrintList ? PrintWay::Key
                : command == RecordCommand::PrintMenuItem            ? PrintWay::MenuItem
                                                                     : PrintWay::Command;
            const PrintStep step = PrintWayStep(*session.prompt, way, code, printedRecordId());
            if (step == PrintStep::Nothing)
                return;
            if (step == PrintStep::Norms) {
                // The print command reaches the norms through the list print's first steps; the key
                // goes to them straight.
                if (way == PrintWay::Command && !opening())
                    return;
                // A hidden filter counts as having no entries, even if the combo still holds some.
                openPrinted(PrintNorms(
                    session, filter->isHidden() ? 0 : filter->count(), filterKey(w), filter->currentText(), mainRows));
                return;
            }
        } else if (mainRows == 0) {
            return warn(QStringLiteral("Справочник пуст. Сначала заполните справочник, после чего можно будет "
                                       "распечатать документ."));
        }
        // These two books print the detail rows of the selected product, so a filled main list
        // alone is not enough.
        if (command == RecordCommand::PrintDocument && (code == W::VitaminContents || code == W::Substitutions)
            && w.detailList()->model()->rowCount() == 0)
            return warn(QStringLiteral("У выбранного продукта нет данных. Печать невозможна."));
        if (!opening())
            return;
        // Stays empty when the stock question is cancelled, and openPrinted() then receives the
        // empty path.
        QString path;
        // Opens its result through the callback, so it must not go on to openPrinted() as well.
        if (code == W::RoomEquipment) {
            static_cast<void>(Haccp::PrintEquipmentList(session, openSaved())); // it tells its own outcome
            return;
        }
        if (code == W::TechCards) {
            printDishes(RecordCommand::PrintCalculationCard);
            return;
        }
        // Yes prints movements of the selected products, with today's date passed along; No prints
        // the balances for the date in the period's start field and ignores the selection.
        if (code == W::StockLots) {
            const Prompt::Answer answer = session.prompt->ask(
                u"Печатать журнал учета движения товаров на складе по выделенным продуктам? \"Да\" - журнал учета "
                u"товаров на складе, \"Нет\" - остатки на выбранную дату, \"Отмена\" - не печатать."_s,
                Prompt::Buttons::YesNoCancel, Prompt::Icon::Question, {}, Prompt::Answer::No);
            if (answer == Prompt::Answer::Yes) {
                QList<qint64> products;
                // The movements are asked for by row id, so the selected positions are turned into
                // keys first.
                for (const QModelIndex& index : w.mainList()->selectionModel()->selectedRows())
                    products << rowKey(w.mainList(), index.row());
                path = PrintStockMovements(session, filterKey(w), filter->currentText(), products, session.today());
            } else if (answer == Prompt::Answer::No) {
                path = PrintStockBalances(session, filterKey(w), filter->currentText(), w.periodStart()->date());
            }
        } else if (code == W::Dishes || code == W::Recipes) {
            // Prints the main and the detail list together. The detail list gets the dish as its
            // heading just when a main row is selected, because the heading is built from the
            // current row.
            path = PrintShownLists(session, code == W::Dishes ? u"Блюда"_s : u"Рецептуры"_s,
                { shownList(w.mainList(), w.lists().layout().main.columns, {}),
                    shownList(w.detailList(), w.lists().layout().detail.columns,
                        hasSelectedRow(w.mainList()) ? RecipeHeading(
                            *w.mainList()->model(), w.lists().layout().main.columns, w.mainList()->currentIndex().row())
                                                     : QString()) });
        } else if (code == W::VitaminJournal) {
            if (mainRows == 0)
                return warn(EmptyBookText);
            if (session.prompt->ask(u"Печатать журнал витаминизации в Excel?"_s, Prompt::Buttons::YesNo,
                    Prompt::Icon::Question, {}, Prompt::Answer::Yes)
                != Prompt::Answer::Yes)
                return;
            path = PrintShownLists(
                session, u"Журнал витаминизации"_s, { shownList(w.mainList(), w.lists().layout().main.columns, {}) });
        } else if (code == W::SeasonalLosses) {
            path = PrintSeasonalLosses(session, mainRows, filterKey(w), filter->currentText());
        } else if (code == W::Norms) {
            // Reached by a document print of the norms, and by the other ways when their step was
            // not the norms step.
            path = PrintNorms(
                session, filter->isHidden() ? 0 : filter->count(), filterKey(w), filter->currentText(), mainRows);
        } else {
            path = printReferenceList();
        }
        openPrinted(path);
    }

    // The list print's first steps (ListPrintOpening); false when the print ends there.
    bool opening() const
    {
        // The callback lets the opening steps close the search card.
        return ListPrintOpening(*session.prompt, code, [] { CloseFindCard(); });
    }

    void openPrinted(const QString& path) { OpenSavedForm(session, path); }

    // The id of the row the print keys act on: the current row's, the first row's when none is current,
    // -1 for an empty list.
    qint64 printedRecordId() const
    {
        QTreeView* list = w.mainList();
        if (list->model()->rowCount() == 0)
            return -1;
        // Falls back to row 0, which exists because the empty list was dealt with above.
        return rowKey(list, list->currentIndex().isValid() ? list->currentIndex().row() : 0);
    }

    std::function<bool(const QString&)> openSaved() const { return SavedFormOpener(session); }

    // A list as shown: the captions and rows of its shown columns, in the view's order.
    static ShownList shownList(QTreeView* view, const QList<ColumnSpec>& columns, const QString& heading)
    {
        return ShownListOf(*view->model(), columns, heading);
    }

    // The printouts of the dishes book: the technological cards and the chemical composition of the
    // chosen dishes, the calculation card of the selected one.
    void printDishes(RecordCommand command)
    {
        if (command == RecordCommand::PrintCalculationCard) {
            static_cast<void>(AskCalculationCard(session, &w, selectedKey(w.mainList()))); // it opens what it saved
            return;
        }
        QList<qint64> keys;
        // Ids of all rows in list order. The list serves twice: selected positions are looked up
        // in it, and it is itself the choice of all dishes shown.
        for (int row = 0; row < w.mainList()->model()->rowCount(); ++row)
            keys << rowKey(w.mainList(), row);
        // The positions fit the keys because both are read from the same model with no refill in
        // between.
        const QList<qint64> dishes = PrintedDishes(keys, printedList(w.mainList()).selected);
        if (command == RecordCommand::PrintTechCards) {
            printTechCards(dishes, keys);
            return;
        }
        openPrinted(PrintChemicalComposition(session, dishes));
    }

    // The technological cards after their print options: the chosen dishes, those of the dish category
    // the book shows, or every dish; printed as the options stored.
    void printTechCards(const QList<qint64>& chosen, const QList<qint64>& shown)
    {
        Database* db = session.db();
        if (!db)
            return;
        // Must come before allPrint is read, since the choice made in this dialog is taken from
        // the stored options; a Cancel prints nothing.
        if (!AskTechCardPrintOptions(session, false, &w))
            return;
        const LookupResult which = InfValue(db, u"allPrint"_s);
        // Empty means a read failed, which differs from a list with no dishes: a failure is
        // reported below, an empty list goes on to the print.
        std::optional<QList<qint64>> dishes;
        if (!which.failed()) {
            // The stored choice is 1 for the chosen dishes and 2 for the shown ones; another
            // value, such as 0, reads every dish from the database.
            if (which.id() == 1)
                dishes = chosen;
            else if (which.id() == 2)
                dishes = shown;
            else {
                // The optional needs a list before the row callback can append to it. If the query
                // fails part way, the reset drops the rows read so far, so that a partial set is
                // not printed as if it were whole.
                dishes = QList<qint64>();
                if (!Sql::forEachRow(*db, u"SELECT id FROM card_recipes ORDER BY id"_s, {},
                        [&](const QSqlQuery& q) { dishes->append(q.value(0).toLongLong()); }))
                    dishes.reset();
            }
        }
        if (!dishes) {
            static_cast<void>(PrintReadFailed(*session.prompt, ReportKind::ReferenceBook, u"блюда"_s)); // said
            return;
        }
        openPrinted(PrintTechnologicalCards(session, *dishes));
    }

    QString printReferenceList()
    {
        ListPrintRequest request;
        request.code = code;
        request.main = printedList(w.mainList());
        request.detail = printedList(w.detailList());
        const QComboBox* filter = w.filterCombo();
        // A visible filter with free text but no current entry does not count as chosen, though
        // its text is still passed on.
        request.filterChosen = !filter->isHidden() && filter->currentIndex() >= 0;
        request.filterText = filter->currentText();
        request.filterKey = filterKey(w);
        request.periodStart = w.periodStart()->date();
        request.periodEnd = w.periodEnd()->date();
        // The callback lets the print ask for its columns in a dialog over this window, at the
        // moment it knows the captions.
        return PrintReferenceList(session, request, [this](const QStringList& captions, const QString& key) {
            return ChooseListColumns(session, &w, captions, key);
        });
    }
};

} // namespace

Handled RunPrintCommand(frmSprav& window, RecordCommand command)
{
    return PrintCommands(window).run(command);
}

} // namespace ReferenceUi
