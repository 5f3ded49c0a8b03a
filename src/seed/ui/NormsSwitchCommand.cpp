/*
 * Runs the dialog steps that lead to the norms switch: a yes/no question first, then the parameter
 * form, then SwitchToNewNorms with the edition constant and the form's request. Each step returns
 * early when refused, so the switch starts only after both answers.
 */
#include "seed/ui/NormsSwitchCommand.h"

#include "common/Prompt.h"
#include "runstate/Session.h"
#include "seed/NormsSwitch.h"
#include "seed/ui/FrmPNewS.h"

namespace {

// List 250: "СанПиН 2.3/2.4.3590-20 (ред. 23г)".
constexpr int NormsEditionInForce = 4;

} // namespace

void NormsSwitchCommand(Session& session, QWidget* owner)
{
    // The database is dereferenced below to fill the form, so without an open one the command ends
    // silently.
    if (!session.db())
        return;
    Prompt& prompt = *session.prompt;
    const QString question
        = QStringList { QStringLiteral("Для применения к текущей базе данных норм лечебного питания в соответствии с "
                                       "приказом Минздрава России от 5 августа 2003 г. № 330 (в редакции приказа от "
                                       "21 июня 2013 года № 395н) и письмом Минздрава России от 24 марта 2017 г. № "
                                       "28-1/10/2-1994 требуется обновление общих справочников программы."),
              QStringLiteral("Выполнить обновление справочников?"),
              QStringLiteral("\"Да\" - создать резервную копию базы данных и продолжить обновление справочников."),
              QStringLiteral("\"Нет\" - отказ от обновления справочников.") }
              .join(QStringLiteral("\r\n"));
    // An answer other than Yes leaves before the form is even built.
    if (prompt.ask(question, Prompt::Buttons::YesNo, Prompt::Icon::Question) != Prompt::Answer::Yes)
        return;
    // The two NormsCategories lists differ only in their last argument, 0 then 1, so their order
    // matters.
    FrmPNewS parameters(DatabaseEaterTypes(*session.db()), NormsCategories(prompt, session.folder, 0),
        NormsCategories(prompt, session.folder, 1), owner);
    if (parameters.exec() != QDialog::Accepted)
        return;
    // The status bar and the logs carry the outcome either way.
    [[maybe_unused]] const bool switched = SwitchToNewNorms(session, NormsEditionInForce, false, parameters.request());
}
