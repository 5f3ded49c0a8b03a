#include "reference/ui/ReferenceCommands.h"

#include "common/ActionLog.h"
#include "common/DocumentOpening.h"
#include "common/Prerequisites.h"
#include "common/Prompt.h"
#include "common/Session.h"
#include "common/Settings.h"
#include "common/Sql.h"
#include "common/ui/PrintCommands.h"
#include "common/ui/WindowOpener.h"
#include "common/ui/frmInput.h"
#include "haccp/HaccpDocuments.h"
#include "nutrition/CardRecalculation.h"
#include "planmenu/PlanDays.h"
#include "reference/BookPrintouts.h"
#include "reference/BulkCopy.h"
#include "reference/DishPrintouts.h"
#include "reference/ListPrint.h"
#include "reference/RecipeNavigation.h"
#include "reference/RecordCommands.h"
#include "reference/ReferenceList.h"
#include "reference/ReferenceRowModel.h"
#include "reference/ReferenceWindowSetup.h"
#include "reference/RowDelete.h"
#include "reference/RowMove.h"
#include "reference/StockPrintouts.h"
#include "reference/VitaminJournalFill.h"
#include "reference/WholeListCommands.h"
#include "reference/ui/CalculationCardPrint.h"
#include "reference/ui/frmImport.h"
#include "reference/ui/frmSprav.h"
#include "reference/ui/frmUrDial.h"
#include "store/ReceiptFromOrder.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTreeView>
#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace {

using W = WindowState;

QPointer<WindowOpener> g_opener;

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

class Commands {
public:
    explicit Commands(frmSprav& window)
        : w(window)
        , session(window.session())
        , code(window.windowState())
    {
    }

    bool run(const CommandChoice& choice, QTreeView* pressedIn)
    {
        QTreeView* list = listOf(choice.list, pressedIn);
        switch (choice.command) {
        case RecordCommand::OpenEditor:
            return openInEditor(RowEditor::TechCardEditor, choice.command, list);
        case RecordCommand::AddRow:
        case RecordCommand::EditRow:
        case RecordCommand::CopyRow:
            if (const RowEditor editor = EditorOf(code, choice.command); editor != RowEditor::RecordCard)
                return openInEditor(editor, choice.command, list);
            if (choice.command == RecordCommand::AddRow)
                AddRow();
            else if (choice.command == RecordCommand::EditRow)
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
        case RecordCommand::RecomputeComposition: {
            if (code != W::Recipes && code != W::TechCards)
                return false;
            const qint64 selected = selectedKey(w.mainList());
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
        case RecordCommand::DeleteAllNorms: {
            if (code != W::Norms)
                return false;
            const int position = w.mainList()->currentIndex().row();
            if (!DeleteAllNorms(session, filterKey(w), w.filterCombo()->currentText()))
                return true;
            w.refresh();
            if (position >= 0 && position < w.mainList()->model()->rowCount()) {
                w.mainList()->setCurrentIndex(w.mainList()->model()->index(position, 0));
                w.FillDetailList();
            }
            return true;
        }
        case RecordCommand::CategoryOutputs:
            categoryOutputs();
            return true;
        case RecordCommand::DeleteSelectedRows:
            deleteRows(list);
            return true;
        case RecordCommand::CopyNorms:
            bulkCopy(BulkCopyKind::Norms, filterKey(w));
            return true;
        case RecordCommand::CopySeasonalLosses:
            resolveTypedFilter();
            bulkCopy(BulkCopyKind::SeasonalLosses, filterKey(w));
            return true;
        case RecordCommand::CopySubstitutes:
            bulkCopy(BulkCopyKind::Substitutes, selectedKey(w.mainList()));
            return true;
        case RecordCommand::CopyOutputs:
            copyOutputs();
            w.refresh();
            return true;
        case RecordCommand::CopyRecipe:
            copyRecipe();
            return true;
        case RecordCommand::RecalcCardCosts:
            RecalcCardCosts(session, filterKey(w));
            w.refresh();
            return true;
        case RecordCommand::EnterDocument:
            if (code == W::DayMenus)
                return openInEditor(RowEditor::MenuRequirement, choice.command, w.mainList());
            if (code != W::Orders)
                return false;
            receiptFromOrder();
            return true;
        case RecordCommand::ShowDayMenuProducts:
            if (code != W::DayMenus)
                return false;
            return openInEditor(RowEditor::DayMenuProducts, choice.command, list);
        case RecordCommand::FillVitaminJournal:
            if (code != W::VitaminJournal)
                return false;
            // Refusals are reported by the fill; the list is refilled in every case.
            static_cast<void>(::FillVitaminJournal(session, w.periodStart()->date(), w.periodEnd()->date()));
            w.refresh();
            return true;
        case RecordCommand::MoveUp:
        case RecordCommand::MoveDown:
            MoveRow(choice.command == RecordCommand::MoveDown);
            return true;
        case RecordCommand::FocusDetail:
            w.detailList()->setFocus();
            return true;
        case RecordCommand::FocusMain:
            w.mainList()->setFocus();
            return true;
        case RecordCommand::FocusFilter:
            w.filterCombo()->setFocus();
            return true;
        case RecordCommand::OfferProductsBook:
            offerBook(QStringLiteral("Продукты редактируются в справочнике продуктов. Открыть справочник?"),
                W::Products, code);
            return true;
        case RecordCommand::Import:
            if (code == W::Dishes) {
                session.CurrentWindowState = code;
                if (!openInEditor(RowEditor::CardImport, choice.command, w.mainList()))
                    return false;
                w.activate();
                w.refresh();
                return true;
            }
            if (!ImportAvailable(code))
                return false;
            importRows();
            return true;
        case RecordCommand::ExportCards:
            if (code != W::Dishes)
                return false;
            return openInEditor(RowEditor::CardExport, choice.command, w.mainList());
        case RecordCommand::PrintList:
        case RecordCommand::PrintDocument:
        case RecordCommand::PrintListDirect:
        case RecordCommand::PrintMenuItem:
            if (!ListPrintAvailable(code))
                return false;
            printList(choice.command);
            return true;
        case RecordCommand::PrintTechCards:
        case RecordCommand::PrintCalculationCard:
        case RecordCommand::PrintComposition:
            if (code != W::Dishes)
                return false;
            printDishes(choice.command);
            return true;
        case RecordCommand::OfferTechCardsBook:
            offerBook(QStringLiteral("Блюда редактируются в справочнике технологических карт. Открыть справочник?"),
                W::TechCards, W::TechCards);
            return true;
        default:
            // The other commands come with their own services.
            return false;
        }
    }

private:
    // The rows of a book whose editor the program does not have are left alone.
    bool openInEditor(RowEditor editor, RecordCommand command, QTreeView* list)
    {
        return OpenRowEditor(editor, w, command, list);
    }

    QTreeView* listOf(CommandList which, QTreeView* pressedIn) const
    {
        switch (which) {
        case CommandList::Detail:
            return w.detailList();
        case CommandList::Active:
            return IsMasterDetailCode(code) ? w.detailList() : w.mainList();
        case CommandList::MainIfFocused:
            return w.mainList()->hasFocus() ? w.mainList() : w.detailList();
        case CommandList::Pressed:
            return pressedIn ? pressedIn : w.mainList();
        default:
            return w.mainList();
        }
    }

    Prompt::Answer ask(const QString& text)
    {
        if (!session.prompt)
            return Prompt::Answer::No;
        return session.prompt->ask(text, Prompt::Buttons::YesNo, Prompt::Icon::Warning, {}, Prompt::Answer::No);
    }

    void warn(const QString& text, Prompt::Icon icon = Prompt::Icon::Warning)
    {
        if (session.prompt)
            session.prompt->message(text, icon);
    }

    // Asks whether to open the book `book`; on Yes remembers this window's filter entry for it under
    // `settingCode` and opens it.
    void offerBook(const QString& text, WindowState book, WindowState settingCode)
    {
        if (ask(text) != Prompt::Answer::Yes)
            return;
        session.CurrentWindowState = book;
        // Kept by key, as the window reads it back; with nothing chosen the book opens on its first entry.
        const QVariant entry = w.filterCombo()->currentData();
        if (session.settings && entry.isValid())
            session.settings->setValue(Settings::User, FilterSettingKey(settingCode), entry.toLongLong());
        if (g_opener)
            g_opener->OpenTableWindow();
    }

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
            for (int column = 0; column + 1 < columns; ++column)
                cells << model->index(row, column).data().toString();
            list.rows << cells;
        }
        for (const QModelIndex& index : view->selectionModel()->selectedRows())
            list.selected << index.row();
        return list;
    }

    void importRows()
    {
        session.CurrentWindowState = code;
        const qint64 store = code == W::StockLots ? filterKey(w) : 0;
        // Lots without a store would be nowhere to be found.
        if (code == W::StockLots && store <= 0)
            return warn(QStringLiteral("Выберите склад, на который загружаются остатки."));
        static_cast<void>(RunImport(session, code, store, &w)); // the import tells its own outcome
        w.activate();
        w.refresh();
    }

    void printList(RecordCommand command)
    {
        const QComboBox* filter = w.filterCombo();
        const int mainRows = w.mainList()->model()->rowCount();
        if (command != RecordCommand::PrintDocument) {
            const PrintWay way = command == RecordCommand::PrintList ? PrintWay::Key
                : command == RecordCommand::PrintMenuItem            ? PrintWay::MenuItem
                                                                     : PrintWay::Command;
            const PrintStep step = PrintWayStep(*session.prompt, way, code, printedRecordId());
            if (step == PrintStep::Nothing)
                return;
            if (step == PrintStep::Norms) {
                openPrinted(PrintNorms(
                    session, filter->isHidden() ? 0 : filter->count(), filterKey(w), filter->currentText(), mainRows));
                return;
            }
        } else if (mainRows == 0) {
            return warn(QStringLiteral("Справочник пуст. Сначала заполните справочник, после чего можно будет "
                                       "распечатать документ."));
        }
        if (command == RecordCommand::PrintDocument && (code == W::VitaminContents || code == W::Substitutions)
            && w.detailList()->model()->rowCount() == 0)
            return warn(QStringLiteral("У выбранного продукта нет данных. Печать невозможна."));
        QString path;
        if (code == W::RoomEquipment) {
            static_cast<void>(Haccp::PrintEquipmentList(session, openSaved())); // it tells its own outcome
            return;
        }
        if (code == W::TechCards) {
            printDishes(RecordCommand::PrintCalculationCard);
            return;
        }
        if (code == W::StockLots) {
            const Prompt::Answer answer = session.prompt->ask(
                u"Печатать журнал учета движения товаров на складе по выделенным продуктам? \"Да\" - журнал учета "
                u"товаров на складе, \"Нет\" - остатки на выбранную дату, \"Отмена\" - не печатать."_s,
                Prompt::Buttons::YesNoCancel, Prompt::Icon::Question, {}, Prompt::Answer::No);
            if (answer == Prompt::Answer::Yes) {
                QList<qint64> products;
                for (const QModelIndex& index : w.mainList()->selectionModel()->selectedRows())
                    products << rowKey(w.mainList(), index.row());
                path = PrintStockMovements(session, filterKey(w), filter->currentText(), products, session.today());
            } else if (answer == Prompt::Answer::No) {
                path = PrintStockBalances(session, filterKey(w), filter->currentText(), w.periodStart()->date());
            }
        } else if (code == W::Dishes || code == W::Recipes) {
            path = PrintShownLists(session, code == W::Dishes ? u"Блюда"_s : u"Рецептуры"_s,
                { shownList(w.mainList(), {}),
                    shownList(w.detailList(),
                        hasSelectedRow(w.mainList())
                            ? w.mainList()->model()->index(w.mainList()->currentIndex().row(), 1).data().toString()
                            : QString()) });
        } else if (code == W::VitaminJournal) {
            if (mainRows == 0)
                return warn(QStringLiteral("Справочник пуст. Печать невозможна."));
            if (session.prompt->ask(u"Печатать журнал витаминизации в Excel?"_s, Prompt::Buttons::YesNo,
                    Prompt::Icon::Question, {}, Prompt::Answer::Yes)
                != Prompt::Answer::Yes)
                return;
            path = PrintShownLists(session, u"Журнал витаминизации"_s, { shownList(w.mainList(), {}) });
        } else if (code == W::SeasonalLosses) {
            path = PrintSeasonalLosses(session, mainRows, filterKey(w), filter->currentText());
        } else if (code == W::Norms) {
            path = PrintNorms(
                session, filter->isHidden() ? 0 : filter->count(), filterKey(w), filter->currentText(), mainRows);
        } else {
            path = printReferenceList();
        }
        openPrinted(path);
    }

    void openPrinted(const QString& path) { OpenSavedForm(session, path); }

    // The id of the row the print keys act on: the current row's, the first row's when none is current,
    // -1 for an empty list.
    qint64 printedRecordId() const
    {
        QTreeView* list = w.mainList();
        if (list->model()->rowCount() == 0)
            return -1;
        return rowKey(list, list->currentIndex().isValid() ? list->currentIndex().row() : 0);
    }

    std::function<bool(const QString&)> openSaved() const { return SavedFormOpener(session); }

    // A list as shown: its captions and rows without the key column.
    static ShownList shownList(QTreeView* view, const QString& heading)
    {
        const PrintedList list = printedList(view);
        ShownList shown;
        shown.heading = heading;
        shown.captions = list.captions.mid(0, std::max<qsizetype>(0, list.captions.size() - 1));
        shown.rows = list.rows;
        return shown;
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
        for (int row = 0; row < w.mainList()->model()->rowCount(); ++row)
            keys << rowKey(w.mainList(), row);
        const QList<qint64> dishes = PrintedDishes(keys, printedList(w.mainList()).selected);
        const QString path = command == RecordCommand::PrintTechCards ? PrintTechnologicalCards(session, dishes)
                                                                      : PrintChemicalComposition(session, dishes);
        openPrinted(path);
    }

    QString printReferenceList()
    {
        ListPrintRequest request;
        request.code = code;
        request.main = printedList(w.mainList());
        request.detail = printedList(w.detailList());
        const QComboBox* filter = w.filterCombo();
        request.filterChosen = !filter->isHidden() && filter->currentIndex() >= 0;
        request.filterText = filter->currentText();
        request.filterKey = filterKey(w);
        request.periodStart = w.periodStart()->date();
        request.periodEnd = w.periodEnd()->date();
        return PrintReferenceList(session, request, [this](const QStringList& captions, const QString& key) {
            return ChooseListColumns(session, &w, captions, key);
        });
    }

    // The delete command on `list`; afterwards the lists are refilled and the row at the place of the
    // first deleted one is selected.
    void deleteRows(QTreeView* list)
    {
        if (code == W::VitaminContents || code == W::Substitutions || code == W::StockLots)
            list = w.detailList();
        DeleteRequest request;
        request.code = code;
        request.filterKey = filterKey(w);
        QAbstractItemModel* model = list->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            DeleteListRow item;
            item.id = rowKey(list, row);
            for (int column = 0; column < model->columnCount(); ++column)
                item.cells << model->index(row, column).data().toString();
            request.rows << item;
        }
        for (const QModelIndex& index : list->selectionModel()->selectedRows())
            request.selected << index.row();
        std::sort(request.selected.begin(), request.selected.end());
        request.focused = list->currentIndex().isValid() ? list->currentIndex().row() : -1;

        const DeleteResult result = DeleteSelectedRows(session, request);
        list->setFocus();
        if (result.deleted == 0) {
            // Nothing went: the status line shows the list as it stands, not a count of nothing.
            w.showRowStatus(list);
            return;
        }
        // The count of rows deleted stays in the status line through the refill that follows.
        w.holdRowStatus(true);
        const auto release = qScopeGuard([this] { w.holdRowStatus(false); });
        int position = result.firstPosition;
        if (code == W::Recipes || code == W::Outputs || code == W::VitaminContents || code == W::Substitutions) {
            w.FillDetailList();
            if (code == W::Outputs)
                return;
        } else {
            // The refill starts the main list at its first row; rows deleted from the detail list stay
            // under the main row they were shown for.
            const qint64 mainRow = list == w.detailList() ? selectedKey(w.mainList()) : 0;
            w.refresh();
            if (selectKey(w.mainList(), mainRow))
                w.FillDetailList();
        }
        if (position >= list->model()->rowCount())
            position = list->model()->rowCount() - 1;
        list->clearSelection();
        if (position < 0)
            return;
        const QModelIndex index = list->model()->index(position, 0);
        list->setCurrentIndex(index);
        list->scrollTo(index);
        if (list == w.mainList() && w.detailList()->isVisible())
            w.FillDetailList();
    }

    // Shows the choice dialog over `items`; the chosen id, or nullopt after Cancel or when nothing was
    // chosen (then with the warning).
    std::optional<qint64> chooseTarget(const ListResult& items, const BulkCopyTexts& texts)
    {
        if (items.failed) {
            warn(QStringLiteral("Не удалось прочитать список для выбора."));
            return std::nullopt;
        }
        ChoiceRequest request;
        request.mode = ChoiceMode::CopyTarget;
        request.caption = texts.caption;
        request.frameCaption = texts.frame;
        request.okCaption = QStringLiteral("OK");
        request.items = items.items;
        request.listWidthTwips = 4200;
        const ChoiceResult answer = AskChoice(session, request, &w);
        if (!answer.DialogResult)
            return std::nullopt;
        if (answer.ChosenIds[0] == -1) {
            warn(texts.nothingChosen);
            return std::nullopt;
        }
        return answer.ChosenIds[0];
    }

    // Seasonal losses: a product typed into the filter counts when an entry has exactly that text.
    void resolveTypedFilter()
    {
        QComboBox* filter = w.filterCombo();
        if (filter->currentIndex() >= 0)
            return;
        const int index = filter->findText(filter->currentText(), Qt::MatchExactly);
        if (index >= 0)
            filter->setCurrentIndex(index);
    }

    void bulkCopy(BulkCopyKind kind, qint64 source)
    {
        const QString sourceText = w.filterCombo()->currentText();
        if (const auto refusal = BulkCopySourceRefusal(session, kind, source, sourceText))
            return warn(*refusal);
        const auto target = chooseTarget(BulkCopyTargets(session, kind, source), BulkCopyDialogTexts(kind));
        if (!target)
            return;
        const BulkCopyResult result = RunBulkCopy(session, kind, source, *target);
        if (kind == BulkCopyKind::Norms ? result.selectFilter == 0 : !result.copied)
            return;
        selectFilter(w, result.selectFilter);
        w.refresh();
        if (kind == BulkCopyKind::Substitutes && selectKey(w.mainList(), *target))
            w.FillDetailList();
    }

    void copyOutputs()
    {
        const auto source = chooseTarget(OutputCopySources(session), BulkCopyDialogTexts(BulkCopyKind::Outputs, true));
        if (!source)
            return;
        const auto target = chooseTarget(
            BulkCopyTargets(session, BulkCopyKind::Outputs, *source), BulkCopyDialogTexts(BulkCopyKind::Outputs));
        if (!target)
            return;
        static_cast<void>(RunBulkCopy(session, BulkCopyKind::Outputs, *source, *target)); // it tells its outcome
    }

    void copyRecipe()
    {
        const qint64 source = selectedKey(w.mainList());
        const auto hasLines = RecipeHasLines(session, source);
        if (!hasLines)
            return warn(QStringLiteral("Не удалось прочитать рецептуру блюда."));
        if (!*hasLines)
            return warn(RecipeCopyNoLinesText());
        for (;;) {
            ChoiceRequest request;
            request.mode = ChoiceMode::RecipeCopy;
            request.caption = QStringLiteral("Копирование рецептуры");
            request.okCaption = QStringLiteral("OK");
            request.copySourceDish = source;
            request.presets.CopyCategoryId = filterKey(w);
            const ChoiceResult answer = AskChoice(session, request, &w);
            if (!answer.DialogResult)
                return;
            if (answer.CopyTargetDish <= 0)
                return warn(QStringLiteral("Не выбрано блюдо, в которое копировать рецептуру."));
            if (answer.CopyTargetDish == source) {
                warn(RecipeCopySameDishText());
                continue;
            }
            if (CopyRecipe(session, source, answer.CopyTargetDish) != RecipeCopyStatus::Copied)
                return;
            selectFilter(w, answer.CopyCategoryId);
            w.refresh();
            if (selectKey(w.mainList(), answer.CopyTargetDish))
                w.FillDetailList();
            return;
        }
    }

public:
    // Opens the technological card or product editor on the selected row (a new row for AddRow, a
    // copy for CopyRow) with the filter's category or group; afterwards the filter and the row follow
    // what the editor hands back.
    void openCardEditor(RecordCommand command, QTreeView* list)
    {
        const bool product = EditorOf(code) == RowEditor::ProductEditor;
        qint64 id = 0;
        if (command != RecordCommand::AddRow) {
            id = selectedKey(list);
            if (id <= 0)
                return;
        }
        const auto openBook = [] {
            if (g_opener)
                g_opener->OpenTableWindow();
        };
        if (!EnsureFilled(session, code, openBook) || !g_opener)
            return;
        session.CopyMode = command == RecordCommand::CopyRow;
        session.DialogResult = false;
        if (product) {
            session.CurrentProductId = id;
            session.PresetProductGroup = filterKey(w);
            session.CurrentWindowState = W::ProductCardEditor;
        } else {
            session.CurrentCardId = id;
            session.PresetCardCategory = filterKey(w);
            session.CurrentWindowState = W::TechCardEditor;
        }
        g_opener->OpenTableWindow();
        session.CurrentWindowState = code;
        session.CopyMode = false;
        selectFilter(w, product ? session.PresetProductGroup : session.PresetCardCategory);
        w.refresh();
        if (selectKey(w.mainList(), product ? session.CurrentProductId : session.CurrentCardId)
            && w.detailList()->isVisible())
            w.FillDetailList();
        w.mainList()->setFocus();
    }

    // The open command on the selected recipe line: in the dishes book the nested dish's or product's
    // card; in the recipes book the nested dish in this list, or the product in the products book.
    void openRecipeLine()
    {
        QTreeView* detail = w.detailList();
        const QModelIndex current = detail->currentIndex();
        if (!current.isValid() || !g_opener)
            return;
        const ReferenceRowModel::Row& row = w.lists().detailModel().row(current.row());
        const SelectedRowKind kind = UpdateRowKind(code, row);
        const qint64 target = RecipeLineTarget(code, row);
        if (kind == SelectedRowKind::Nothing || target < 1)
            return;
        const auto lookup = [this, target](const QString& sql, const QString& field) {
            return LookupValue(session.db(), sql, field, { target }).id();
        };
        if (code == W::Dishes) {
            session.CopyMode = false;
            if (kind == SelectedRowKind::NestedDish) {
                session.CurrentCardId = target;
                session.PresetCardCategory = filterKey(w);
                session.CurrentWindowState = W::TechCardEditor;
            } else {
                session.CurrentProductId = target;
                session.PresetProductGroup
                    = lookup(u"SELECT id_product_group FROM products WHERE id = ?"_s, u"id_product_group"_s);
                session.CurrentWindowState = W::ProductCardEditor;
            }
            g_opener->OpenTableWindow();
            session.CurrentWindowState = code;
            w.FillDetailList();
            return;
        }
        if (kind == SelectedRowKind::Product) {
            // A navigation request the products book serves while it opens or comes forward.
            session.RefreshOnActivate = true;
            session.ReturnRowValue = target;
            session.ReturnRowKey
                = lookup(u"SELECT id_product_group FROM products WHERE id = ?"_s, u"id_product_group"_s);
            session.CurrentWindowState = W::Products;
            g_opener->OpenTableWindow();
            session.CurrentWindowState = code;
            session.RefreshOnActivate = false;
            session.ReturnRowValue = 0;
            session.ReturnRowKey = 0;
            return;
        }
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
        int row = detail->currentIndex().isValid() ? detail->currentIndex().row() : 0;
        const auto cell = [detail](int r, int column) { return detail->model()->index(r, column).data().toString(); };
        if (row < detail->model()->rowCount() && cell(row, 1).isEmpty())
            ++row;
        if (row < detail->model()->rowCount())
            request.PresetEaterType = EaterTypeOfOutputLine(session, cell(row, 0));
        static_cast<void>(OpenRecordCard(session, request, &w)); // the list is refreshed whatever it did
        w.refresh();
    }

    // Add, edit and copy in the document journals: the document editor, and for a new day menu the
    // day-menu creation dialog first.
    void documentCommand(RecordCommand command, QTreeView* list)
    {
        if (!g_opener)
            return;
        DocumentOpening opening;
        opening.kind = code;
        qint64 order = 0;
        if (command == RecordCommand::AddRow && code == W::Receipts) {
            // A receipt may be made from an approved order that has none yet.
            const OrderChoice choice = ChooseOrderForReceipt(session);
            if (choice.kind == OrderChoice::Kind::Stop)
                return;
            if (choice.kind == OrderChoice::Kind::Order) {
                const auto receipt = CreateReceiptFromOrder(session, choice.orderId, false);
                if (!receipt) {
                    session.prompt->message(
                        QStringLiteral("Не удалось записать документ прихода по заказу."), Prompt::Icon::Warning);
                    return;
                }
                order = choice.orderId;
                opening.RecordId = *receipt;
            }
            OpenDocumentEditor(session, *g_opener, opening);
            if (order > 0) {
                static_cast<void>(MarkOrderReceivedIfExecuted(*session.db(), order, opening.RecordId)); // logged
                opening.DocumentId = opening.RecordId;
            }
        } else if (command == RecordCommand::AddRow && code == W::DayMenus) {
            NewDayMenuFromPlan(session, *g_opener, opening, [this] { w.refresh(); });
        } else {
            if (command != RecordCommand::AddRow) {
                opening.RecordId = selectedKey(list);
                if (opening.RecordId <= 0)
                    return;
                opening.CopyMode = command == RecordCommand::CopyRow;
            }
            OpenDocumentEditor(session, *g_opener, opening);
        }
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
        if (w.mainList()->model()->rowCount() == 0 || order <= 0) {
            session.prompt->message(
                QStringLiteral("Нет документов для выполнения данной функции. Сначала выберите документ."),
                Prompt::Icon::Warning);
            return;
        }
        const auto receipt = EnterReceiptFromOrder(session, order);
        if (!receipt || !g_opener)
            return;
        DocumentOpening opening;
        opening.kind = W::Receipts;
        opening.RecordId = *receipt;
        OpenDocumentEditor(session, *g_opener, opening);
        static_cast<void>(MarkOrderReceivedIfExecuted(*session.db(), order, *receipt)); // logged
        w.refresh();
        selectKey(w.mainList(), order);
    }

    void AddRow()
    {
        CardRequest request;
        QTreeView* main = w.mainList();
        const qint64 selected = selectedKey(main);
        const bool mainEmpty = main->model()->rowCount() == 0;
        switch (code) {
        case W::VitaminContents:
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
            request.PresetDish = group;
            if (group != 0 && code == W::PlannedDays) {
                // A type of menu without days gets its whole cycle at once, not one day.
                const PlanDaysResult days = CreatePlanDays(session, group, 0);
                if (days.PlanDaysCreated)
                    w.refresh();
                if (days.PlanDaysCreated || days.failed)
                    return;
            }
            if (group != 0) {
                if (code == W::Norms)
                    request.PresetLineText = normGroupText();
                return OpenEditor(main, request);
            }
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
        if (code == W::Outputs && hasSelectedRow(list) && selectedKey(list) == 0)
            return warn(QStringLiteral("Выбранную строку невозможно отредактировать, она является вспомогательной."),
                Prompt::Icon::Information);
        if (!hasSelectedRow(list))
            return;
        request.RecordId = selectedKey(list);
        // The name is the first column of the units and vitamins lists.
        const QString name = list->currentIndex().siblingAtColumn(0).data().toString();
        if (code == W::Units && (request.RecordId == 1 || request.RecordId == 2))
            return warn(
                QStringLiteral("Невозможно редактировать базовую единицу измерения \"") + name + QStringLiteral("\"!"));
        if (code == W::Vitamins && request.RecordId >= 1 && request.RecordId <= 6) {
            warn(QStringLiteral("У базового витамина/минерала \"") + name
                + QStringLiteral("\" возможно отредактировать только поле \"Участвует в расчетах\"!"));
            request.BuiltInVitaminEdit = true;
        }
        if (code == W::VitaminContents)
            request.PresetRecipeRow = request.RecordId;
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
            if (w.mainList()->model()->rowCount() > 0)
                return warn(selectDishText(code));
            return offerBook(noDishes(code), W::TechCards, W::TechCards);
        }
        QTreeView* from = list;
        if (code == W::PlanMenu) {
            from = w.detailList();
            if (from->model()->rowCount() == 0)
                return warn(QStringLiteral("Нет строк для копирования!"));
        }
        request.RecordId = selectedKey(from);
        if (request.RecordId < 1)
            return;
        OpenEditor(from, request);
    }

    // Moves the selected meal or planned day one place; the list then comes back in the order of the ids.
    void MoveRow(bool down)
    {
        QTreeView* list = w.mainList();
        if (!list->hasFocus())
            return;
        if (!hasSelectedRow(list)) {
            warn(QStringLiteral("Не выделена строка. Сначала выделите строку, которую нужно переместить."));
            return;
        }
        const int row = list->currentIndex().row();
        const int neighbour = down ? row + 1 : row - 1;
        if (neighbour < 0 || neighbour >= list->model()->rowCount())
            return;
        if (!session.db() || !MoveReferenceRow(*session.db(), code, rowKey(list, row), rowKey(list, neighbour))) {
            warn(QStringLiteral("Не удалось переместить строку. Справочник не изменен."));
            return;
        }
        w.refresh();
        list->setFocus();
        const QModelIndex at = list->model()->index(neighbour, 0);
        list->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        list->scrollTo(at);
    }

    void OpenEditor(QTreeView* list, CardRequest request)
    {
        const auto openBook = [] {
            if (g_opener)
                g_opener->OpenTableWindow();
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
            if (request.RecordId == 0)
                request.DocumentId = 0;
        }
        if (code == W::Recipes || code == W::Substitutions) {
            request.PresetDish = selectedKey(w.mainList());
            request.PresetRecipeRow = request.PresetDish;
        }
        if (filter != 0) {
            request.PresetIndex = filter;
            request.ParentId = filter;
        }
        if (code == W::Norms)
            request.PresetText = LookupValue(session.db(), QStringLiteral("SELECT gname FROM norms WHERE id = ?"),
                QStringLiteral("gname"), { request.RecordId })
                                     .text();
        request.CurrentWindowState = code;
        if (code == W::Recipes && request.CopyMode) {
            request.RecordId = selectedKey(w.detailList());
            if (request.RecordId == 0)
                return;
        }
        if (code == W::Outputs) {
            request.PresetIndex = request.PresetDish;
            request.ParentId = request.PresetDish;
        }
        if (code == W::Norms && g_opener && g_opener->hasWindow(WindowKind::DocumentEditor))
            return openNorm(list, request);
        const CardResult result = OpenRecordCard(session, request, &w);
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
        OpenDocumentEditor(session, *g_opener, opening);
        if (opening.DialogResult)
            afterSave(list, request, opening.DocumentId);
        else
            list->setFocus();
        w.FillDetailList();
    }

    void afterSave(QTreeView* list, const CardRequest& request, qint64 saved)
    {
        if (code == W::Outputs || code == W::VitaminContents || code == W::Substitutions) {
            w.FillDetailList();
        } else {
            w.refresh();
            if (code == W::Norms)
                w.FillDetailList();
        }
        selectFilter(w, savedRowGroup(request, saved));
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
        switch (code) {
        case W::Recipes:
        case W::Outputs:
            return lookup("SELECT id_type_meal FROM card_recipes WHERE id = ?", "id_type_meal",
                code == W::Recipes ? request.PresetRecipeRow : request.PresetDish);
        case W::VitaminContents:
            return lookup(
                "SELECT id_product_group FROM products WHERE id = ?", "id_product_group", request.PresetRecipeRow);
        case W::StockLots:
            return lookup("SELECT idss FROM storage WHERE id = ?", "idss", saved);
        case W::PlannedDays:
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
        return first + QStringLiteral(" Сначала ") + verb + QStringLiteral(" справочник \"") + title
            + QStringLiteral("\", после чего можно будет создавать и/или редактировать ") + object
            + QStringLiteral(". Открыть справочник ") + genitive + QStringLiteral("?");
    }

    static QString noDishes(WindowState book)
    {
        return QStringLiteral("Список блюд пуст. Сначала заполните справочник \"Технологические карты\", после чего "
                              "можно будет вводить ")
            + (book == W::Recipes ? QStringLiteral("рецептуры") : QStringLiteral("выходы"))
            + QStringLiteral(". Открыть справочник технологических карт?");
    }

    static QString selectDishText(WindowState book)
    {
        return QStringLiteral("Сначала выберите блюдо, для которого необходимо ввести ")
            + (book == W::Recipes ? QStringLiteral("рецептуру.") : QStringLiteral("выход."));
    }

    frmSprav& w;
    Session& session;
    WindowState code;
};

} // namespace

void InstallReferenceCommands(WindowOpener* opener)
{
    g_opener = opener;
    // The card and document editors are part of the program: their books open them.
    for (RowEditor editor : { RowEditor::TechCardEditor, RowEditor::ProductEditor })
        InstallRowEditor(editor, [](RowListWindow& window, RecordCommand command, QTreeView* list) {
            Commands(static_cast<frmSprav&>(window))
                .openCardEditor(command == RecordCommand::OpenEditor ? RecordCommand::EditRow : command, list);
        });
    for (RowEditor editor : { RowEditor::DocumentEditor, RowEditor::DayMenuFromPlan })
        InstallRowEditor(editor, [](RowListWindow& window, RecordCommand command, QTreeView* list) {
            Commands(static_cast<frmSprav&>(window)).documentCommand(command, list);
        });
    InstallCalculationCardPrinting([](Session& session, QWidget* owner, qint64 dish) {
        static_cast<void>(AskCalculationCard(session, owner, dish)); // it opens what it saved
    });
    frmSprav::setCommandHandler([](frmSprav& window, const QString& key) {
        // The button's caption (its tool tip; a drop-down entry's text), then the window's.
        const QAction* button = window.findChild<QAction*>(key);
        window.session().log().write(QStringLiteral("Кнопка тулбара ") + (button ? button->text() : key)
            + QStringLiteral(" (") + window.windowTitle() + QStringLiteral(")"));
        return Commands(window).run(ToolbarCommand(key, window.windowState()), nullptr);
    });
    frmSprav::setListEventHandler([](frmSprav& window, const frmSprav::ListEvent& event) {
        QTreeView* pressedIn = event.inDetail ? window.detailList() : window.mainList();
        const CommandChoice choice = event.doubleClick
            ? MainDoubleClickCommand(window.windowState(), window.mainList()->model()->rowCount() > 0)
            : ListKeyCommand(event.key, event.modifiers, event.inDetail, window.windowState());
        // A key or double click runs only what the window's buttons and menus would run.
        if (!window.commandEnabled(choice) || !window.mayRun(choice))
            return false;
        return Commands(window).run(choice, pressedIn);
    });
}

qint64 SelectedRowKey(QTreeView* list)
{
    return list ? selectedKey(list) : 0;
}
