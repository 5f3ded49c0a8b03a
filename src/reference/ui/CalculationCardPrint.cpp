/*
 * Leads the person from two questions to a saved and opened calculation card. AskCalculationCard
 * settles the layout, takes the costing from AskCalculationCosting, then prints; a cancelled step
 * ends the chain before anything is printed. The costing step also serves on its own.
 */
#include "reference/ui/CalculationCardPrint.h"

#include "common/Prompt.h"
#include "reference/DishPrintouts.h"
#include "runstate/Session.h"
#include "sql/InfSwitch.h"
#include "widgets/ChoiceDialog.h"
#include "widgets/ui/PrintCommands.h"
#include "widgets/ui/frmInput.h"

using namespace Qt::StringLiterals;

std::optional<CalculationCosting> AskCalculationCosting(Session& session, QWidget* owner)
{
    ChoiceRequest request;
    request.mode = ChoiceMode::CalculationCard;
    const ChoiceResult chosen = AskChoice(session, request, owner);
    if (!chosen.DialogResult)
        return std::nullopt;
    // Read only once the dialog is accepted; a switch that cannot be read counts as no store
    // accounting.
    const bool storeAccounting = InfSwitch(session.db(), u"VestSkl"_s).value_or(false);
    return CalculationCostingOf(chosen, storeAccounting);
}

QString AskCalculationCard(Session& session, QWidget* owner, qint64 dish)
{
    const Prompt::Answer answer = session.prompt->ask(
        u"Печатать Калькуляционную карточку в Excel? \"Да\" - на 100 г, \"Нет\" - по выходам категорий "
        u"довольствующихся, \"Отмена\" - не печатать."_s,
        Prompt::Buttons::YesNoCancel, Prompt::Icon::Question, {}, Prompt::Answer::Yes);
    // The dish is checked after the question, so the person is asked even when there is none. Yes
    // later becomes the per 100 g flag of the printout.
    if ((answer != Prompt::Answer::Yes && answer != Prompt::Answer::No) || dish <= 0)
        return {};
    const auto costing = AskCalculationCosting(session, owner);
    if (!costing)
        return {};
    const QString path = PrintCalculationCard(session, dish, answer == Prompt::Answer::Yes, *costing);
    OpenSavedForm(session, path);
    return path;
}
