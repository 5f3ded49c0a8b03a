/*
 * Takes a copy command from the window's current choice to a written copy and then shows the
 * result. The source comes from the filter, the selected main row or, for outputs, a first dialog;
 * a choice dialog then gives the target. After a successful copy the filter and lists move on to
 * what was copied, except for outputs, which just refresh. A refusal, a Cancel or a failed read
 * ends the path early, yet the command still counts as handled.
 */
#include "reference/ui/ReferenceCopyCommands.h"

#include "reference/BulkCopy.h"
#include "reference/ReferenceList.h"
#include "reference/ui/frmSprav.h"
#include "sql/ListCodes.h"
#include "widgets/ui/frmInput.h"

#include <QComboBox>
#include <QTreeView>

namespace ReferenceUi {

namespace {

class CopyCommands : public CommandContext {
public:
    using CommandContext::CommandContext;

    Handled run(RecordCommand command)
    {
        switch (command) {
        case RecordCommand::CopyNorms:
            bulkCopy(BulkCopyKind::Norms, filterKey(w));
            return true;
        case RecordCommand::CopySeasonalLosses:
            // Must run before filterKey(w), so that the key is read after a typed name has become
            // the current entry.
            resolveTypedFilter();
            bulkCopy(BulkCopyKind::SeasonalLosses, filterKey(w));
            return true;
        case RecordCommand::CopySubstitutes:
            bulkCopy(BulkCopyKind::Substitutes, selectedKey(w.mainList()));
            return true;
        case RecordCommand::CopyOutputs:
            copyOutputs();
            // Runs after a Cancel too, because copyOutputs() does not report how it ended.
            w.refresh();
            return true;
        case RecordCommand::CopyRecipe:
            copyRecipe();
            return true;
        default:
            return std::nullopt;
        }
    }

private:
    // Shows the choice dialog over `items`; the chosen id, or nullopt after Cancel or when nothing was
    // chosen (then with the warning).
    std::optional<qint64> chooseTarget(const ListResult& items, const BulkCopyTexts& texts)
    {
        if (items.failed) {
            warn(ListReadFailedText(QStringLiteral("для выбора")));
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
        // -1 in first place means OK was pressed with nothing chosen; an accepted answer is
        // expected to hold at least one id.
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
        // Checked before the dialog, so nobody picks a target for a source that is refused anyway.
        if (const auto refusal = BulkCopySourceRefusal(session, kind, source, sourceText))
            return warn(*refusal);
        const auto target = chooseTarget(BulkCopyTargets(session, kind, source), BulkCopyDialogTexts(kind));
        if (!target)
            return;
        const BulkCopyResult result = RunBulkCopy(session, kind, source, *target);
        // Norms are judged by the filter value handed back, the other kinds by copied; without
        // success the window stays as it was.
        if (kind == BulkCopyKind::Norms ? result.selectFilter == 0 : !result.copied)
            return;
        selectFilter(w, result.selectFilter);
        w.refresh();
        // For substitutes the target is a row of the main list, so it is selected again after the
        // refill and its detail rows are read.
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
        // An empty result means the read failed, false that the dish has no lines; the two get
        // different warnings.
        const auto hasLines = RecipeHasLines(session, source);
        if (!hasLines)
            return warn(QStringLiteral("Не удалось прочитать рецептуру блюда."));
        if (!*hasLines)
            return warn(RecipeCopyNoLinesText());
        // Repeats just for a target equal to the source: source 12 with target 12 warns and asks
        // again, target 0 warns and ends, target 15 goes on to the copy.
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
            // The category chosen in the dialog can differ from the window's filter, so the filter
            // moves first and the dish is looked for after the refill.
            selectFilter(w, answer.CopyCategoryId);
            w.refresh();
            if (selectKey(w.mainList(), answer.CopyTargetDish))
                w.FillDetailList();
            return;
        }
    }
};

} // namespace

Handled RunCopyCommand(frmSprav& window, RecordCommand command)
{
    return CopyCommands(window).run(command);
}

} // namespace ReferenceUi
