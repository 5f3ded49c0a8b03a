/*
 * Binds main menu item names to the printing of reports. A command runs through one of two
 * helpers, for ten working days or for a plain period: it works out the dates to offer, asks for
 * the period, and only on an accepted answer hands MakeAndOpenForm a callback that calls the
 * report's print function. The thin functions between them and the menu choose the caption, the
 * dates offered and the print function. The session is taken from the host when a command runs, so
 * today's date and the work week are read afresh each time.
 */
#include "reports/ui/ReportCommands.h"

#include "common/Prompt.h"
#include "reports/ChemicalComposition.h"
#include "reports/EaterDays.h"
#include "reports/RationControl.h"
#include "reports/RejectionJournals.h"
#include "runstate/Session.h"
#include "widgets/ChoiceDialog.h"
#include "widgets/ui/CommandHost.h"
#include "widgets/ui/PrintCommands.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using Period = PrintPeriod;

// The last ten working days, the end by the rule of the dialog.
void tenDays(CommandHost& host, const QString& caption, const std::function<QString(const Period&)>& make)
{
    Session& session = host.commandSession();
    const int week = ReadWorkWeek(session.db());
    const QDate first = reports::LastTenWorkingDaysStart(session.today(), week);
    // The end is counted from `first` with the same `week`, not taken from today, so both offered
    // dates follow one calendar.
    const auto period = AskPrintPeriod(host, caption, first, TenWorkingDaysEnd(first, week), ChoiceMode::WorkingPeriod);
    if (period)
        MakeAndOpenForm(session, [&] { return make(*period); });
}

// Offers `first` to `second` in the dialog's default mode; the report gets the dates the person
// accepted, not these. A cancelled dialog leaves `period` empty and `make` is not called.
void plainPeriod(CommandHost& host, const QString& caption, QDate first, QDate second,
    const std::function<QString(const Period&)>& make)
{
    const auto period = AskPrintPeriod(host, caption, first, second);
    // The callback borrows `period` and `make` by reference, so it is valid only until this
    // function returns.
    if (period)
        MakeAndOpenForm(host.commandSession(), [&] { return make(*period); });
}

void rationControl(CommandHost& host, bool gross)
{
    // The form takes ten working days from the start, whatever end the person had in mind.
    tenDays(host,
        gross ? u"Ведомость контроля за рационом питания (брутто): 10 рабочих дней с начальной даты"_s
              : u"Ведомость контроля за рационом питания (нетто): 10 рабочих дней с начальной даты"_s,
        [&host, gross](
            const Period& p) { return reports::PrintRationControl(host.commandSession(), p.from, p.to, gross); });
}

void chemicalComposition(CommandHost& host, bool ReportByNetto)
{
    Session& session = host.commandSession();
    // A session without a prompt skips the notice and goes on to the period dialog.
    if (session.prompt)
        session.prompt->message(
            u"Отчет составляется на основе данных журналов меню-требований."_s, Prompt::Icon::Information);
    tenDays(host, ReportByNetto ? u"Отчет о химическом составе (нетто)"_s : u"Отчет о химическом составе (брутто)"_s,
        [&session, ReportByNetto](
            const Period& p) { return reports::PrintChemicalComposition(session, p.from, p.to, ReportByNetto); });
}

// Offers the current month up to today: on 10 March, 1 to 10 March; on the first of a month, that
// single day.
void monthReport(CommandHost& host, const QString& caption, QString (*print)(Session&, const QDate&, const QDate&))
{
    Session& session = host.commandSession();
    const QDate today = session.today();
    plainPeriod(host, caption, QDate(today.year(), today.month(), 1), today,
        [&session, print](const Period& p) { return print(session, p.from, p.to); });
}

// Both offered dates are today, so accepting them unchanged prints a one-day journal.
void dayJournal(CommandHost& host, const QString& caption, QString (*print)(Session&, const QDate&, const QDate&))
{
    Session& session = host.commandSession();
    const QDate today = session.today();
    plainPeriod(
        host, caption, today, today, [&session, print](const Period& p) { return print(session, p.from, p.to); });
}

} // namespace

// The handlers keep `host` by reference, so it must outlive their last call.
void RegisterReportCommands(CommandHost& host)
{
    host.setCommand(u"mnuVedKon"_s, [&host] { rationControl(host, true); });
    host.setCommand(u"mnuVedKon1"_s, [&host] { rationControl(host, false); });
    // The flag's sense is the reverse of the one above: `true` means net here, but gross for
    // rationControl.
    host.setCommand(u"mnuSostav"_s, [&host] { chemicalComposition(host, true); });
    host.setCommand(u"mnuSostav1"_s, [&host] { chemicalComposition(host, false); });
    host.setCommand(
        u"mnuOtchDetodni"_s, [&host] { monthReport(host, u"Отчет по койко-дням"_s, &reports::PrintEaterDays); });
    host.setCommand(u"mnuAnDD"_s, [&host] {
        monthReport(
            host, u"Анализ отклонения фактической себестоимости койко-дня от плана"_s, &reports::PrintCostDeviation);
    });
    // The journal of the finished dishes is one operation from the reports and the HACCP menu; so is the
    // journal of the perishable products from both reports menus and the HACCP menu.
    for (const QString& item : { u"mnuBrakeragGP"_s, u"mnuKeyBrGotHassp"_s })
        host.setCommand(
            item, [&host] { dayJournal(host, u"Бракераж готовой продукции"_s, &reports::PrintFinishedDishJournal); });
    // `item` serves only as the key and is not captured, so the handlers don't depend on the
    // temporary list.
    for (const QString& item : { u"mnuOtBr"_s, u"mnuBrakerajProd"_s, u"mnuKeyBrSkorProd"_s })
        host.setCommand(
            item, [&host] { dayJournal(host, u"Бракераж пищевых продуктов"_s, &reports::PrintPerishableJournal); });
}
