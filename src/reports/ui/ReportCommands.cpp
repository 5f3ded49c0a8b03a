#include "reports/ui/ReportCommands.h"

#include "common/ChoiceDialog.h"
#include "common/Prompt.h"
#include "common/Session.h"
#include "common/ui/CommandHost.h"
#include "common/ui/DesktopFiles.h"
#include "common/ui/frmInput.h"
#include "printing/ReportConvention.h"
#include "reports/ChemicalComposition.h"
#include "reports/EaterDays.h"
#include "reports/RationControl.h"
#include "reports/RejectionJournals.h"

#include <QApplication>
#include <QCursor>
#include <functional>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

struct Period {
    QDate from, to;
};

// The period asked in the choice dialog; nullopt when it is cancelled.
std::optional<Period> askPeriod(CommandHost& host, ChoiceMode mode, const QString& caption, QDate first, QDate second)
{
    ChoiceRequest request;
    request.mode = mode;
    request.caption = caption;
    request.first = first;
    request.second = second;
    const ChoiceResult answer = AskChoice(host.commandSession(), request, host.commandOwner());
    if (!answer.DialogResult)
        return std::nullopt;
    return Period { answer.DateFrom, answer.DateTo };
}

// Makes the report with the wait cursor and opens the saved workbook.
void run(CommandHost& host, const std::function<QString()>& make)
{
    Session& session = host.commandSession();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString path = make();
    QApplication::restoreOverrideCursor();
    if (!path.isEmpty() && session.settings && OpenSavedReports(*session.settings))
        static_cast<void>(OpenWithDesktop(path)); // saved; a desktop without a program for it shows nothing
}

// The last ten working days, the end by the rule of the dialog.
void tenDays(CommandHost& host, const QString& caption, const std::function<QString(const Period&)>& make)
{
    Session& session = host.commandSession();
    const int week = ReadWorkWeek(session.db());
    const QDate first = reports::LastTenWorkingDaysStart(session.today(), week);
    const auto period = askPeriod(host, ChoiceMode::WorkingPeriod, caption, first, TenWorkingDaysEnd(first, week));
    if (period)
        run(host, [&] { return make(*period); });
}

void plainPeriod(CommandHost& host, const QString& caption, QDate first, QDate second,
    const std::function<QString(const Period&)>& make)
{
    const auto period = askPeriod(host, ChoiceMode::PlainPeriod, caption, first, second);
    if (period)
        run(host, [&] { return make(*period); });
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
    if (session.prompt)
        session.prompt->message(
            u"Отчет составляется на основе данных журналов меню-требований."_s, Prompt::Icon::Information);
    tenDays(host, ReportByNetto ? u"Отчет о химическом составе (нетто)"_s : u"Отчет о химическом составе (брутто)"_s,
        [&session, ReportByNetto](
            const Period& p) { return reports::PrintChemicalComposition(session, p.from, p.to, ReportByNetto); });
}

void monthReport(CommandHost& host, const QString& caption, QString (*print)(Session&, const QDate&, const QDate&))
{
    Session& session = host.commandSession();
    const QDate today = session.today();
    plainPeriod(host, caption, QDate(today.year(), today.month(), 1), today,
        [&session, print](const Period& p) { return print(session, p.from, p.to); });
}

void dayJournal(CommandHost& host, const QString& caption, QString (*print)(Session&, const QDate&, const QDate&))
{
    Session& session = host.commandSession();
    const QDate today = session.today();
    plainPeriod(
        host, caption, today, today, [&session, print](const Period& p) { return print(session, p.from, p.to); });
}

} // namespace

void RegisterReportCommands(CommandHost& host)
{
    host.setCommand(u"mnuVedKon"_s, [&host] { rationControl(host, true); });
    host.setCommand(u"mnuVedKon1"_s, [&host] { rationControl(host, false); });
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
    for (const QString& item : { u"mnuOtBr"_s, u"mnuBrakerajProd"_s, u"mnuKeyBrSkorProd"_s })
        host.setCommand(
            item, [&host] { dayJournal(host, u"Бракераж пищевых продуктов"_s, &reports::PrintPerishableJournal); });
}
