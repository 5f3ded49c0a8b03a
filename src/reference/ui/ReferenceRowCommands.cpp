/*
 * Carries out the commands that act on rows of a reference window: adding, editing, copying and
 * moving them, following recipe lines, and recomputing or filling a book. run() splits them
 * between the record card, handled here through OpenEditor() and afterSave(), and installed row
 * editors, which lead back to openCardEditor() or documentCommand(). A request is filled in stages
 * from the filter, the selected rows and the book, so the order of those steps matters. After an
 * editor closes, the lists are refilled first and the row is selected afterwards. Several paths
 * also set the session's current book again once another window has been open.
 */
#include "reference/ui/ReferenceRowCommands.h"

#include <QPointer>

#include "nutrition/CardRecalculation.h"
#include "openings/CardEditorOpening.h"
#include "openings/DocumentOpening.h"
#include "openings/ListRowOpening.h"
#include "planmenu/PlanDays.h"
#include "reference/RecipeNavigation.h"
#include "reference/RecordCommands.h"
#include "reference/ReferenceList.h"
#include "reference/ReferenceRowModel.h"
#include "reference/RowMove.h"
#include "reference/VitaminJournalFill.h"
#include "reference/WholeListCommands.h"
#include "reference/ui/frmSprav.h"
#include "runstate/Session.h"
#include "sql/FailureReason.h"
#include "sql/Sql.h"
#include "store/ReceiptFromOrder.h"
#include "widgets/Prerequisites.h"
#include "widgets/ui/DateField.h"
#include "widgets/ui/WindowOpener.h"
#include "widgets/ui/WindowRequests.h"

#include <QComboBox>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace ReferenceUi {

namespace {

using W = WindowState;

// Made for a single command and then dropped; what must last between commands lives in the window,
// the session or the opener.
class RowCommands : public CommandContext {
public:
    using CommandContext::CommandContext;

    Handled run(RecordCommand command, QTreeView* list)
    {
        switch (command) {
        case RecordCommand::OpenEditor:
            return openInEditor(RowEditor::TechCardEditor, command, list);
        case RecordCommand::AddRow:
        case RecordCommand::EditRow:
        case RecordCommand::CopyRow:
            // Books kept in a record card go on below. The others leave through openInEditor(),
            // which for cards and documents reaches the functions that InstallRowEditors() put in
            // place.
            if (const RowEditor editor = EditorOf(code, command); editor != RowEditor::RecordCard)
                return openInEditor(editor, command, list);
            if (command == RecordCommand::AddRow)
                AddRow();
            else if (command == RecordCommand::EditRow)
                EditRow(list);
            else
                CopyRow(list);
            return true;
        case RecordCommand::OpenNestedDish:
        case RecordCommand::GoToNestedDish:
            if (code != W::Dishes && code != W::Recipes)
                return false;
            openRecipeLine();
            return true;
        case RecordCommand::CategoryOutputs:
            categoryOutputs();
            return true;
        case RecordCommand::MoveUp:
        case RecordCommand::MoveDown:
            MoveRow(command == RecordCommand::MoveDown);
            return true;
        case RecordCommand::EnterDocument:
            // The same command has two meanings: in the day menus it opens the menu requirement,
            // in the orders it makes a receipt. Other books answer false.
            if (code == W::DayMenus)
                return openInEditor(RowEditor::MenuRequirement, command, w.mainList());
            if (code != W::Orders)
                return false;
            receiptFromOrder();
            return true;
        case RecordCommand::ShowDayMenuProducts:
            if (code != W::DayMenus)
                return false;
            return openInEditor(RowEditor::DayMenuProducts, command, list);
        case RecordCommand::OfferProductsBook:
            offerBook(QStringLiteral("Продукты редактируются в справочнике продуктов. Открыть справочник?"),
                W::Products, code);
            return true;
        case RecordCommand::OfferTechCardsBook:
            offerBook(QStringLiteral("Блюда редактируются в справочнике технологических карт. Открыть справочник?"),
                W::TechCards, W::TechCards);
            return true;
        default:
            // Commands unknown here get a second chance; if that switch does not know them either,
            // its nullopt goes back to the caller.
            return runWholeList(command);
        }
    }

    // The commands that recompute or fill the whole book.
    Handled runWholeList(RecordCommand command)
    {
        switch (command) {
        case RecordCommand::RecomputeComposition: {
            if (code != W::Recipes && code != W::TechCards)
                return false;
            // Remembered before the refill, which does not keep the selection.
            const qint64 selected = selectedKey(w.mainList());
            // The refill depends on the recomputation having run, but the row is selected again in
            // both cases.
            if (RecomputeComposition(session, code, selected).ran)
                w.refresh();
            if (selectKey(w.mainList(), selected) && code == W::Recipes)
                w.FillDetailList();
            return true;
        }
        case RecordCommand::IncludeAllVitamins:
            if (IncludeAllVitamins(session))
                w.refresh();
            return true;
        case RecordCommand::RecalcCardCosts:
            RecalcCardCosts(session, filterKey(w));
            w.refresh();
            return true;
        case RecordCommand::FillVitaminJournal:
            if (code != W::VitaminJournal)
                return false;
            // Refusals are reported by the fill; the list is refilled in every case.
            static_cast<void>(::FillVitaminJournal(session, w.periodStart()->date(), w.periodEnd()->date()));
            w.refresh();
            return true;
        default:
            return std::nullopt;
        }
    }

    // Opens the technological card or product editor on the selected row (a new row for AddRow, a
    // copy for CopyRow) with the filter's category or group; afterwards the filter and the row follow
    // what the editor hands back.
    void openCardEditor(RecordCommand command, QTreeView* list)
    {
        // Decides which of the two card editors opens; any book whose editor is not the product
        // editor gets the technological card.
        const bool product = EditorOf(code) == RowEditor::ProductEditor;
        qint64 id = 0;
        // An id of 0 stands for a new row, so edit and copy must stop without a selected row or
        // they would open a new card instead.
        if (command != RecordCommand::AddRow) {
            id = selectedKey(list);
            if (id <= 0)
                return;
        }
        // Handed to EnsureFilled() so that it can open another book; the opener is tested again
        // when the callback runs.
        const auto openBook = [held = opener] {
            if (held)
                held->OpenTableWindow();
        };
        // The opener is tested after EnsureFilled(), so the check on the book takes place even
        // when no editor could be opened.
        if (!EnsureFilled(session, code, openBook) || !opener)
            return;
        CardEditorOpening opening;
        opening.kind = product ? W::ProductCardEditor : W::TechCardEditor;
        opening.RecordId = id;
        opening.PresetGroup = filterKey(w);
        opening.CopyMode = command == RecordCommand::CopyRow;
        // The opening is both request and answer: its group and record id are read again below,
        // after the editor may have changed them.
        OpenCardEditor(session, *opener, opening);
        // Set after the editor returns, so that the session names this book whatever the editor
        // left there.
        session.CurrentWindowState = code;
        // The filter moves before the refill and the row is looked for after it. If the group was
        // cleared, 0 is used.
        selectFilter(w, opening.PresetGroup.value_or(0));
        w.refresh();
        if (selectKey(w.mainList(), opening.RecordId) && w.detailList()->isVisible())
            w.FillDetailList();
        w.mainList()->setFocus();
    }

    // The open command on the selected recipe line: in the dishes book the nested dish's or product's
    // card; in the recipes book the nested dish in this list, or the product in the products book.
    void openRecipeLine()
    {
        QTreeView* detail = w.detailList();
        const QModelIndex current = detail->currentIndex();
        if (!current.isValid() || !opener)
            return;
        // A reference into the detail model, so kind and target are taken from it before something
        // refills that list.
        const ReferenceRowModel::Row& row = w.lists().detailModel().row(current.row());
        const SelectedRowKind kind = UpdateRowKind(code, row);
        const qint64 target = RecipeLineTarget(code, row);
        // A line without a target id, or one that is neither dish nor product, does nothing.
        if (kind == SelectedRowKind::Nothing || target < 1)
            return;
        // Runs a query with the target bound to its single placeholder and gives the field as an
        // id.
        const auto lookup = [this, target](const QString& sql, const QString& field) {
            return LookupValue(session.db(), sql, field, { target }).id();
        };
        if (code == W::Dishes) {
            CardEditorOpening opening;
            opening.RecordId = target;
            if (kind == SelectedRowKind::NestedDish) {
                opening.kind = W::TechCardEditor;
                // A nested dish opens with the category the filter shows, while a product's group
                // has to be read from the database, since this book's filter knows no product
                // groups.
                opening.PresetGroup = filterKey(w);
            } else {
                opening.kind = W::ProductCardEditor;
                opening.PresetGroup
                    = lookup(u"SELECT id_product_group FROM products WHERE id = ?"_s, u"id_product_group"_s);
            }
            OpenCardEditor(session, *opener, opening);
            session.CurrentWindowState = code;
            // Just the detail rows are read again; the main list keeps its selected dish.
            w.FillDetailList();
            return;
        }
        if (kind == SelectedRowKind::Product) {
            // A navigation request the products book serves while it opens or comes forward.
            ListRowOpening product;
            product.RowKey = target;
            product.FilterKey = lookup(u"SELECT id_product_group FROM products WHERE id = ?"_s, u"id_product_group"_s);
            OpenListAtRow(session, *opener, W::Products, product);
            session.CurrentWindowState = code;
            return;
        }
        // The nested dish may belong to another category than the one shown, so the filter goes to
        // its category before the row is looked for.
        selectFilter(w, lookup(u"SELECT id_type_meal FROM card_recipes WHERE id = ?"_s, u"id_type_meal"_s));
        if (selectKey(w.mainList(), target))
            w.FillDetailList();
        w.mainList()->setFocus();
    }

    // The record card of the outputs of a whole dish category, preset with the filter's category and
    // the type of eaters of the selected output (the first under a selected menu type heading).
    void categoryOutputs()
    {
        CardRequest request;
        request.CurrentWindowState = W::CategoryOutputs;
        request.PresetDishCategory = filterKey(w);
        QTreeView* detail = w.detailList();
        // Without a current row the search for a type of eaters starts at row 0.
        int row = detail->currentIndex().isValid() ? detail->currentIndex().row() : 0;
        const auto cell = [detail](int r, int column) { return detail->model()->index(r, column).data().toString(); };
        // An empty second column marks a heading, and the line below it is taken: with a heading
        // in row 0 and an output in row 1, a selected row 0 gives row 1.
        if (row < detail->model()->rowCount() && cell(row, 1).isEmpty())
            ++row;
        // The step past a heading can run off the end of the list, so the range is tested again;
        // then no type of eaters is preset.
        if (row < detail->model()->rowCount())
            request.PresetEaterType = EaterTypeOfOutputLine(session, cell(row, 0));
        static_cast<void>(OpenRecordCard(session, request, &w)); // the list is refreshed whatever it did
        w.refresh();
    }

    // Add, edit and copy in the document journals: the document editor, and for a new day menu the
    // day-menu creation dialog first.
    void documentCommand(RecordCommand command, QTreeView* list)
    {
        if (!opener)
            return;
        // Starts with no record, which means a new document, and comes back from the editor with
        // its outcome. The tests at the end read that outcome.
        DocumentOpening opening;
        opening.kind = code;
        // 0 means the receipt does not come from an order; the steps after the editor depend on
        // it.
        qint64 order = 0;
        if (command == RecordCommand::AddRow && code == W::Receipts) {
            // A receipt may be made from an approved order that has none yet.
            const OrderChoice choice = ChooseOrderForReceipt(session);
            if (choice.kind == OrderChoice::Kind::Stop)
                return;
            // When the choice is neither Stop nor Order, the editor opens on a new receipt with no
            // order behind it.
            if (choice.kind == OrderChoice::Kind::Order) {
                // Set up before the write, so that it can add the reason for a failure to the
                // message.
                const Sql::FailureWatch watch(*session.db());
                const auto receipt = CreateReceiptFromOrder(session, choice.orderId, false);
                if (!receipt) {
                    session.prompt->message(
                        watch.told(QStringLiteral("Не удалось записать документ прихода по заказу.")),
                        Prompt::Icon::Warning);
                    return;
                }
                order = choice.orderId;
                // The receipt is already stored at this point, so the editor opens it as an
                // existing record.
                opening.RecordId = *receipt;
            }
            OpenDocumentEditor(session, *opener, opening);
            // The order can be marked only after the editor has closed, as the receipt may be
            // executed there. Setting DocumentId makes the test below see a document even after a
            // Cancel: a stored receipt 7 gives DocumentId 7, so the journal refills and shows it.
            if (order > 0) {
                static_cast<void>(MarkOrderReceivedIfExecuted(*session.db(), order, opening.RecordId)); // logged
                opening.DocumentId = opening.RecordId;
            }
        } else if (command == RecordCommand::AddRow && code == W::DayMenus) {
            // The plan dialog may write before an editor is done, so it receives its own way to
            // refill the journal.
            NewDayMenuFromPlan(session, *opener, opening, [this] { w.refresh(); });
        } else {
            if (command != RecordCommand::AddRow) {
                // Edit and copy need a stored document, and an id of 0 or less ends the command
                // without a message.
                opening.RecordId = selectedKey(list);
                if (opening.RecordId <= 0)
                    return;
                opening.CopyMode = command == RecordCommand::CopyRow;
            }
            OpenDocumentEditor(session, *opener, opening);
        }
        // Leaves the journal alone only if the editor was not accepted, no copy was being made and
        // no document id came back. Each of the three on its own is enough to cause a refill.
        if (!opening.DialogResult && !opening.CopyMode && opening.DocumentId == 0) {
            list->setFocus();
            return;
        }
        w.refresh();
        w.showSavedRecord(opening.DocumentId);
    }

private:
    // "Ввести на основании" in the orders journal: the selected approved order becomes a draft receipt
    // shown in the document editor; the order counts as received once the receipt is executed.
    void receiptFromOrder()
    {
        const qint64 order = selectedKey(w.mainList());
        // An empty journal and a missing selection get the same message, because in both cases
        // there is no order to work from.
        if (w.mainList()->model()->rowCount() == 0 || order <= 0) {
            session.prompt->message(
                QStringLiteral("Нет документов для выполнения данной функции. Сначала выберите документ."),
                Prompt::Icon::Warning);
            return;
        }
        const auto receipt = EnterReceiptFromOrder(session, order);
        if (!receipt || !opener)
            return;
        DocumentOpening opening;
        opening.kind = W::Receipts;
        opening.RecordId = *receipt;
        OpenDocumentEditor(session, *opener, opening);
        // Follows the editor, since it is there that the receipt can be executed; a receipt left
        // as a draft leaves the order as it was.
        static_cast<void>(MarkOrderReceivedIfExecuted(*session.db(), order, *receipt)); // logged
        w.refresh();
        // The refill loses the selected row, so the order is found again by its id.
        selectKey(w.mainList(), order);
    }

    // Sets the presets a new row needs in this book and passes them to OpenEditor(). Where a
    // parent row or filter entry is missing, it offers to open the book that supplies it or asks
    // for a selection. Books with no such need fall through to a plain new record.
    void AddRow()
    {
        CardRequest request;
        QTreeView* main = w.mainList();
        const qint64 selected = selectedKey(main);
        const bool mainEmpty = main->model()->rowCount() == 0;
        switch (code) {
        case W::VitaminContents:
            // The checks run from the outermost need inwards: no product groups at all, then a
            // selected product, then a group without products, and last a filled list with nothing
            // selected. Each has its own message.
            if (w.filterCombo()->count() == 0)
                return offerBook(
                    QStringLiteral("Списки групп продуктов и продуктов пусты. Сначала заполните справочник \"Группы "
                                   "продуктов\", затем справочник \"Продукты\", после чего возможно заполнение "
                                   "справочника \"Содержание витаминов\". Открыть справочник \"Группы продуктов\"?"),
                    W::ProductGroups, W::ProductGroups);
            request.PresetRecipeRow = selected;
            if (selected != 0)
                return OpenEditor(w.detailList(), request);
            if (mainEmpty)
                return offerBook(QStringLiteral("Список продуктов для группы продуктов \"")
                        + w.filterCombo()->currentText()
                        + QStringLiteral("\" пуст. Сначала заполните справочник \"Продукты\", после чего возможно "
                                         "заполнение справочника \"Содержание витаминов\". Открыть справочник "
                                         "продуктов?"),
                    W::Products, W::Products);
            return warn(
                QStringLiteral("Сначала выберите продукт, для которого необходимо ввести содержание витаминов."));
        case W::Norms:
        case W::PlannedDays: {
            const qint64 group = filterKey(w);
            // The request field carries the filter's key for these two books, not a selected row.
            request.PresetDish = group;
            if (group != 0 && code == W::PlannedDays) {
                // A type of menu without days gets its whole cycle at once, not one day.
                const PlanDaysResult days = CreatePlanDays(session, group, 0);
                if (days.PlanDaysCreated)
                    w.refresh();
                // The card for a single day follows only when no days were created and nothing
                // failed, as for a type of menu that already has its days.
                if (days.PlanDaysCreated || days.failed)
                    return;
            }
            if (group != 0) {
                // The group text is read from the list now, while the row that the new norm should
                // follow is still selected.
                if (code == W::Norms)
                    request.PresetLineText = normGroupText();
                return OpenEditor(main, request);
            }
            // The filter has entries but none is chosen, so there is no missing book to offer and
            // the command ends quietly.
            if (w.filterCombo()->count() > 0)
                return;
            if (code == W::Norms)
                return offerBook(
                    offerC(QStringLiteral("Справочник типов довольствующихся пуст или все типы не стоят на "
                                          "довольствии."),
                        QStringLiteral("заполните и/или измените"), QStringLiteral("Типы довольствующихся"),
                        QStringLiteral("нормы питания"), QStringLiteral("типов довольствующихся")),
                    W::EaterTypes, W::EaterTypes);
            return offerBook(offerC(QStringLiteral("Справочник типов меню пуст."), QStringLiteral("заполните"),
                                 QStringLiteral("Типы меню"), QStringLiteral("справочник плановых дней"),
                                 QStringLiteral("типов меню")),
                W::MenuTypes, W::MenuTypes);
        }
        case W::Recipes:
        case W::Outputs:
            // The selected dish goes into a different field for each book, and later steps rely on
            // that: OpenEditor() takes the parent of an output from PresetDish, and
            // savedRowGroup() reads the same two fields.
            if (code == W::Recipes)
                request.PresetRecipeRow = selected;
            else
                request.PresetDish = selected;
            if (selected != 0)
                return OpenEditor(w.detailList(), request);
            if (mainEmpty)
                return offerBook(noDishes(code), W::TechCards, W::TechCards);
            return warn(selectDishText(code));
        case W::StockLots:
            request.PresetDish = filterKey(w);
            request.PresetRecipeRow = selected;
            // The new lot takes its date from the start of the period shown in the window.
            request.DateTo = w.periodStart()->date();
            return OpenEditor(w.detailList(), request);
        case W::MenuTypes:
            // Its save offers to fill the new plan-menu from another one.
            request.MenuTypeAddedFromList = true;
            return OpenEditor(main, request);
        default:
            return OpenEditor(main, request);
        }
    }

    void EditRow(QTreeView* list)
    {
        CardRequest request;
        // An output row with key 0 is a helper row such as a heading. It is tested first so that
        // the person gets an explanation, where a missing selection just ends the command.
        if (code == W::Outputs && hasSelectedRow(list) && selectedKey(list) == 0)
            return warn(QStringLiteral("Выбранную строку невозможно отредактировать, она является вспомогательной."),
                Prompt::Icon::Information);
        if (!hasSelectedRow(list))
            return;
        request.RecordId = selectedKey(list);
        // The name is the first column of the units and vitamins lists.
        const QString name = list->currentIndex().siblingAtColumn(0).data().toString();
        // Units 1 and 2 are built in and cannot be edited at all, unlike the built-in vitamins
        // below, which still open.
        if (code == W::Units && (request.RecordId == 1 || request.RecordId == 2))
            return warn(
                QStringLiteral("Невозможно редактировать базовую единицу измерения \"") + name + QStringLiteral("\"!"));
        // Ids 1 to 6 open after the warning with a flag that marks the limited edit; id 7 opens as
        // an ordinary record.
        if (code == W::Vitamins && request.RecordId >= 1 && request.RecordId <= 6) {
            warn(QStringLiteral("У базового витамина/минерала \"") + name
                + QStringLiteral("\" возможно отредактировать только поле \"Участвует в расчетах\"!"));
            request.BuiltInVitaminEdit = true;
        }
        if (code == W::VitaminContents)
            request.PresetRecipeRow = request.RecordId;
        // The last guard: without a positive id the card would be taken for a new record.
        if (request.RecordId > 0)
            OpenEditor(list, request);
    }

    void CopyRow(QTreeView* list)
    {
        CardRequest request;
        request.CopyMode = true;
        if (code == W::Outputs && hasSelectedRow(list) && selectedKey(list) == 0)
            return warn(QStringLiteral("Выбранную строку невозможно скопировать, она является вспомогательной."),
                Prompt::Icon::Information);
        if (code == W::Recipes || code == W::Outputs) {
            // Recipes copy the line of the selected dish; outputs the selected output.
            const qint64 source = code == W::Recipes ? selectedKey(w.mainList()) : selectedKey(w.detailList());
            if (source != 0) {
                if (code == W::Recipes) {
                    request.PresetRecipeRow = source;
                } else {
                    request.PresetDish = source;
                    request.RecordId = source;
                }
                return OpenEditor(w.detailList(), request);
            }
            // With dishes in the list the person has only to select one; an empty list leads to
            // the offer of the technological cards.
            if (w.mainList()->model()->rowCount() > 0)
                return warn(selectDishText(code));
            return offerBook(noDishes(code), W::TechCards, W::TechCards);
        }
        QTreeView* from = list;
        // A plan-menu is copied from its detail rows, whichever list the command came from.
        if (code == W::PlanMenu) {
            from = w.detailList();
            if (from->model()->rowCount() == 0)
                return warn(QStringLiteral("Нет строк для копирования!"));
        }
        request.RecordId = selectedKey(from);
        // A copy needs a stored source, so a row without a real id ends here without a message.
        if (request.RecordId < 1)
            return;
        OpenEditor(from, request);
    }

    // Moves the selected meal or planned day one place; the list then comes back in the order of the ids.
    void MoveRow(bool down)
    {
        QTreeView* list = w.mainList();
        // A move must come from the main list, so the command does nothing while another control
        // has the focus.
        if (!list->hasFocus())
            return;
        if (!hasSelectedRow(list)) {
            warn(QStringLiteral("Не выделена строка. Сначала выделите строку, которую нужно переместить."));
            return;
        }
        const int row = list->currentIndex().row();
        // The row changes places with the one next to it: row 3 goes to 4 when moved down and to 2
        // when moved up. In a list of 5, moving row 4 down gives 5, which is outside the list, and
        // nothing happens.
        const int neighbour = down ? row + 1 : row - 1;
        if (neighbour < 0 || neighbour >= list->model()->rowCount())
            return;
        // Tested here because the two steps below dereference the connection.
        if (!session.db()) {
            warn(QStringLiteral("Не удалось переместить строку. Справочник не изменен."));
            return;
        }
        const Sql::FailureWatch watch(*session.db());
        // Passes the ids of both rows, read before the refill while the positions still match
        // them.
        if (!MoveReferenceRow(*session.db(), code, rowKey(list, row), rowKey(list, neighbour))) {
            warn(watch.told(QStringLiteral("Не удалось переместить строку. Справочник не изменен.")));
            return;
        }
        w.refresh();
        list->setFocus();
        // After the refill the moved row stands at the neighbour's place, so it is selected by
        // position and not by its former id.
        const QModelIndex at = list->model()->index(neighbour, 0);
        // Sets the current row and the selection in one step and replaces what the refill had
        // selected.
        list->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        list->scrollTo(at);
    }

    // Takes the request by value because it completes it: the callers give what they know, and the
    // book's own presets are added here in an order where later ones may replace earlier ones.
    // Then the card opens, and afterSave() or a return of the focus ends the command.
    void OpenEditor(QTreeView* list, CardRequest request)
    {
        const auto openBook = [held = opener] {
            if (held)
                held->OpenTableWindow();
        };
        if (!EnsureFilled(session, code, openBook))
            return;
        const qint64 filter = filterKey(w);
        if (code == W::DishDiets) {
            request.ListFilterValue = filter;
            request.PresetDietCard = filter;
        }
        if (code == W::StockLots) {
            request.LotCardFromStockList = true;
            // A lot with no record id is new and belongs to no document.
            if (request.RecordId == 0)
                request.DocumentId = 0;
        }
        if (code == W::Recipes || code == W::Substitutions) {
            // Replaces what the caller may have set: both fields become the row selected in the
            // main list, which is the parent of the detail rows in these books.
            request.PresetDish = selectedKey(w.mainList());
            request.PresetRecipeRow = request.PresetDish;
        }
        // A filter key of 0 leaves the request without a parent instead of storing 0 as one.
        if (filter != 0) {
            request.PresetIndex = filter;
            request.ParentId = filter;
        }
        if (code == W::Norms)
            request.PresetText = LookupValue(session.db(), QStringLiteral("SELECT gname FROM norms WHERE id = ?"),
                QStringLiteral("gname"), { request.RecordId })
                                     .text();
        request.CurrentWindowState = code;
        // CopyRow() passes just the dish, so the line to copy is taken here from the detail list.
        // With no line selected, id 0 would mean a new line, so the copy stops.
        if (code == W::Recipes && request.CopyMode) {
            request.RecordId = selectedKey(w.detailList());
            if (request.RecordId == 0)
                return;
        }
        // Must stay after the general filter step: an output hangs on its dish, so the dish
        // replaces the filter's category as parent.
        if (code == W::Outputs) {
            request.PresetIndex = request.PresetDish;
            request.ParentId = request.PresetDish;
        }
        // Without a registered document editor a norm falls back to the plain record card below.
        if (code == W::Norms && opener && opener->hasWindow(WindowKind::DocumentEditor))
            return openNorm(list, request);
        CardResult result;
        if (code == W::StockLots && session.SaveStockLot) {
            // Saved with the store re-posted from the lot's day; a refused save was taken back and told.
            if (!session.SaveStockLot(request.CopyMode ? 0 : request.RecordId,
                    [&] {
                        result = OpenRecordCard(session, request, &w);
                        return result.DialogResult;
                    })
                && result.DialogResult) {
                // The card was accepted but the save was taken back. Clearing the result keeps
                // afterSave() from looking for a row that was not stored, while the refill shows
                // the lots as they are.
                result.DialogResult = false;
                w.refresh();
            }
        } else {
            result = OpenRecordCard(session, request, &w);
        }
        // A cancelled card leaves lists and filter untouched and gives the keyboard back to the
        // list.
        if (result.DialogResult)
            afterSave(list, request, result.RecordId);
        else
            list->setFocus();
        if (code == W::Norms)
            w.FillDetailList();
    }

    // A norm opens in the document editor, where its norms per meal are edited with it.
    void openNorm(QTreeView* list, const CardRequest& request)
    {
        DocumentOpening opening;
        opening.kind = W::Norms;
        opening.RecordId = request.RecordId;
        opening.CopyMode = request.CopyMode;
        opening.ParentId = request.ParentId;
        opening.PresetLineText = request.PresetLineText;
        // The caller has tested the opener, so it can be dereferenced here.
        OpenDocumentEditor(session, *opener, opening);
        // The saved norm's id comes back in DocumentId, while RecordId was the one asked for.
        if (opening.DialogResult)
            afterSave(list, request, opening.DocumentId);
        else
            list->setFocus();
        w.FillDetailList();
    }

    // Refills what the save changed, moves the filter to the saved row's group and then selects
    // the row. Selection comes last because a refill does not keep it.
    void afterSave(QTreeView* list, const CardRequest& request, qint64 saved)
    {
        // In these books the saved row is in the detail list, so the main list need not be read at
        // this point.
        if (code == W::Outputs || code == W::VitaminContents || code == W::Substitutions) {
            w.FillDetailList();
        } else {
            w.refresh();
            if (code == W::Norms)
                w.FillDetailList();
        }
        selectFilter(w, savedRowGroup(request, saved));
        // Here the row may have gone to another group or store, so the window refills for the new
        // filter, then finds the parent row, fills its details and at last selects the saved row
        // among them. Each step needs the one before it.
        if (code == W::Recipes || code == W::VitaminContents || code == W::StockLots) {
            w.refresh();
            if (selectKey(w.mainList(), request.PresetRecipeRow))
                w.FillDetailList();
            if (selectKey(w.detailList(), saved))
                w.detailList()->setFocus();
            w.showRowStatus(w.detailList());
            return;
        }
        selectKey(list, saved);
        // The status line follows the row the save selected, not the one clicked before.
        w.showRowStatus(list);
    }

    // The filter value of the saved row, for the books whose filter follows it; 0 for none.
    qint64 savedRowGroup(const CardRequest& request, qint64 saved)
    {
        const auto lookup = [this](const char* sql, const char* field, qint64 id) {
            return LookupValue(session.db(), QString::fromUtf8(sql), QString::fromUtf8(field), { id }).id();
        };
        // Where the group depends on the parent, the lookup uses the preset of the request; where
        // the saved row itself holds it, it uses the new id.
        switch (code) {
        case W::Recipes:
        case W::Outputs:
            // The dish is in the field that AddRow() set for each of the two books.
            return lookup("SELECT id_type_meal FROM card_recipes WHERE id = ?", "id_type_meal",
                code == W::Recipes ? request.PresetRecipeRow : request.PresetDish);
        case W::VitaminContents:
            return lookup(
                "SELECT id_product_group FROM products WHERE id = ?", "id_product_group", request.PresetRecipeRow);
        case W::StockLots:
            return lookup("SELECT idss FROM storage WHERE id = ?", "idss", saved);
        case W::PlannedDays:
            // Asks for the id by that same id, so a value comes back only while the type of menu
            // exists.
            return lookup("SELECT id FROM type_menu WHERE id = ?", "id", request.PresetIndex);
        case W::DishVolumes:
            return lookup("SELECT id_type_eating FROM sobblud WHERE id = ?", "id_type_eating", saved);
        case W::SeasonalLosses:
            return lookup("SELECT id_product FROM sezon WHERE id = ?", "id_product", saved);
        default:
            return 0;
        }
    }

    // The product group of a new norm: the group text of the selected row or the nearest above it.
    QString normGroupText() const
    {
        QTreeView* main = w.mainList();
        if (!hasSelectedRow(main))
            return {};
        // Walks upwards because a group's name may stand just in its first row: with texts "A", ""
        // and "" and row 2 selected, rows 2 and 1 are passed over and row 0 gives "A".
        for (int row = main->currentIndex().row(); row >= 0; --row) {
            // The product group is the first column of the norms list.
            const QString text = main->model()->index(row, 0).data().toString();
            if (!text.isEmpty())
                return text;
        }
        return {};
    }

    static QString offerC(
        const QString& first, const QString& verb, const QString& title, const QString& object, const QString& genitive)
    {
        // The pieces must already be in the grammatical case the sentence needs; they are joined
        // as they stand.
        return first + QStringLiteral(" Сначала ") + verb + QStringLiteral(" справочник \"") + title
            + QStringLiteral("\", после чего можно будет создавать и/или редактировать ") + object
            + QStringLiteral(". Открыть справочник ") + genitive + QStringLiteral("?");
    }

    static QString noDishes(WindowState book)
    {
        // Every book other than the recipes gets the wording for outputs, so a new caller should
        // pass one of these two codes.
        return QStringLiteral("Список блюд пуст. Сначала заполните справочник \"Технологические карты\", после чего "
                              "можно будет вводить ")
            + (book == W::Recipes ? QStringLiteral("рецептуры") : QStringLiteral("выходы"))
            + QStringLiteral(". Открыть справочник технологических карт?");
    }

    static QString selectDishText(WindowState book)
    {
        // Chooses its ending by the same rule as noDishes(); this text is for a list that has
        // dishes but none selected.
        return QStringLiteral("Сначала выберите блюдо, для которого необходимо ввести ")
            + (book == W::Recipes ? QStringLiteral("рецептуру.") : QStringLiteral("выход."));
    }
};

} // namespace

Handled RunRowCommand(frmSprav& window, WindowOpener* opener, RecordCommand command, QTreeView* list)
{
    // A temporary object is enough, because the command has finished when run() returns.
    return RowCommands(window, opener).run(command, list);
}

void InstallRowEditors(WindowOpener* opener)
{
    // The installed functions outlive this call. A guarded pointer turns null when the opener is
    // destroyed, and the methods that use it test for that.
    const QPointer<WindowOpener> held(opener);
    // The card and document editors are part of the program: their books open them.
    for (RowEditor editor : { RowEditor::TechCardEditor, RowEditor::ProductEditor })
        InstallRowEditor(editor, [held](RowListWindow& window, RecordCommand command, QTreeView* list) {
            // The cast holds only if these editors are called for a frmSprav. A plain open command
            // is passed on as an edit, so it needs a selected row.
            RowCommands(static_cast<frmSprav&>(window), held)
                .openCardEditor(command == RecordCommand::OpenEditor ? RecordCommand::EditRow : command, list);
        });
    for (RowEditor editor : { RowEditor::DocumentEditor, RowEditor::DayMenuFromPlan })
        InstallRowEditor(editor, [held](RowListWindow& window, RecordCommand command, QTreeView* list) {
            // The command goes through unchanged; documentCommand() itself tells a new receipt, a
            // new day menu and the remaining cases apart.
            RowCommands(static_cast<frmSprav&>(window), held).documentCommand(command, list);
        });
}

} // namespace ReferenceUi
