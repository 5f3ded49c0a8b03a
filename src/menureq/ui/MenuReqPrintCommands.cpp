#include "menureq/ui/MenuReqPrintCommands.h"
#include "menureq/MenuReqMoney.h"

#include "common/Prompt.h"
#include "menureq/MenuReqIssueDocuments.h"
#include "menureq/MenuReqPrint.h"
#include "menureq/MenuReqPrintNumbered.h"
#include "menureq/MenuReqPrintOkud.h"
#include "menureq/ui/FrmParamMT.h"
#include "menureq/ui/MenuReqPrintForms.h"
#include "menureq/ui/frmHPos.h"
#include "printing/ReportConvention.h"
#include "runstate/Session.h"
#include "sql/InfSwitch.h"
#include "widgets/ui/PrintCommands.h"

#include <QApplication>
#include <QDir>

using namespace Qt::StringLiterals;

namespace {

std::function<bool(const QString&)>& opener()
{
    static std::function<bool(const QString&)> open;
    return open;
}

// The organisation's printed forms of the menu-requirement, as INF.schab stores them.
namespace ChosenForm {
constexpr int ByProducts = 0;
constexpr int NumberedTemplate = 1;
constexpr int Okud0504202 = 2;
constexpr int IssueRequirement = 3;
} // namespace ChosenForm

// The organisation's printed form of the menu-requirement (INF.schab); 0 when it cannot be read.
int chosenForm(Session& session)
{
    return static_cast<int>(InfValue(session.db(), u"schab"_s).number(0));
}

// The request of the window's saved menu-requirement. The forms read the saved lines, so changes not
// yet saved are saved first when the person wants them printed; nullopt when nothing is to print.
std::optional<MenuReqPrintRequest> savedRequest(const MenuReqPrintContext& context)
{
    Session& session = *context.session;
    Prompt& prompt = *session.prompt;
    auto* window = qobject_cast<frmHPos*>(context.owner);
    qint64 saved = context.savedMenuReqId;
    if (window && window->changed()) {
        const Prompt::Answer answer
            = prompt.ask(u"Меню-требование изменено. Сохранить изменения перед печатью? \"Да\" - сохранить и "
                         u"печатать, \"Нет\" - печатать сохраненное меню-требование, \"Отмена\" - не печатать."_s,
                Prompt::Buttons::YesNoCancel, Prompt::Icon::Question);
        if (answer == Prompt::Answer::Cancel)
            return std::nullopt;
        if (answer == Prompt::Answer::Yes) {
            window->saveCommand();
            // The save may have been refused, or the window closed after an expense.
            if (window->changed())
                return std::nullopt;
            saved = window->savedMenuReqId();
        }
    }
    if (saved <= 0) {
        prompt.message(
            u"Меню-требование не сохранено. Сохраните меню-требование, после чего его можно будет распечатать."_s,
            Prompt::Icon::Warning);
        return std::nullopt;
    }
    return MenuReqWindowPrintRequest(session, context.dayMenu, saved, context.store);
}

// Opens a saved form, and gives its path back; empty when none was made (refused, failed or cancelled:
// the form has said why).
QString show(Session& session, const QString& path)
{
    if (!path.isEmpty() && opener() && session.settings && OpenSavedReports(*session.settings))
        static_cast<void>(opener()(path)); // the file is saved; a desktop without a program for it shows nothing
    return path;
}

// The options of the OKUD 0504202 form are asked before it is made; Cancel prints nothing.
QString printOkud(Session& session, const MenuReqPrintRequest& request)
{
    FrmParamMT options(session, QApplication::activeWindow());
    if (!options.PrintOptionsAccepted())
        return {};
    return PrintMenuReq0504202(session, request);
}

// The menu-requirement in the organisation's form; any form not made here gives the form by products.
QString printMenuRequirement(Session& session, const MenuReqPrintRequest& request, bool gross)
{
    MenuReqPrintRequest r = request;
    r.gross = gross;
    switch (chosenForm(session)) {
    case ChosenForm::Okud0504202:
        return show(session, printOkud(session, r));
    case ChosenForm::NumberedTemplate:
        return show(session, PrintMenuReqNumbered(session, r));
    default:
        return show(session, PrintMenuReqByProducts(session, r));
    }
}

QString printDocument(Session& session, IssueDocument document, const MenuReqPrintRequest& request,
    bool withCosts = true, bool announce = true)
{
    return show(session, PrintIssueDocument(session, document, request, withCosts, announce));
}

void install(const char* key, std::function<void(Session&, const MenuReqPrintRequest&)> form)
{
    InstallMenuReqPrintForm(QString::fromUtf8(key), [form = std::move(form)](const MenuReqPrintContext& context) {
        if (!context.session || !context.session->db())
            return;
        const auto request = savedRequest(context);
        if (request)
            form(*context.session, *request);
    });
}

} // namespace

void InstallMenuReqPrintCommands(std::function<bool(const QString&)> open)
{
    opener() = std::move(open);
    install("keyVse", [](Session& session, const MenuReqPrintRequest& request) {
        QStringList made;
        if (chosenForm(session) == ChosenForm::IssueRequirement) {
            made << printDocument(session, IssueDocument::MenuLayout, request);
            made << printDocument(session, IssueDocument::Requirement, request);
        } else {
            made << printMenuRequirement(session, request, false);
        }
        // The closing message below names the folder of every document: the sheet says nothing of its own.
        made << printDocument(session, IssueDocument::Distribution, request, true, false);
        // A document not made has said why: the closing message would call it done.
        if (made.contains(QString()))
            return;
        session.prompt->message(u"Печатные формы документов на выдачу продуктов выполнены и сохранена в  \""_s
                + QDir::toNativeSeparators(ReportResultsFolder(session.folder)) + u"\"."_s,
            Prompt::Icon::Information);
    });
    install("keyVedPorc", [](Session& session, const MenuReqPrintRequest& request) {
        printDocument(session, IssueDocument::MenuLayout, request);
    });
    install("keyTreb", [](Session& session, const MenuReqPrintRequest& request) {
        if (chosenForm(session) == ChosenForm::IssueRequirement)
            printDocument(session, IssueDocument::Requirement, request);
        else
            printMenuRequirement(session, request, true);
    });
    install("keyVedRasd", [](Session& session, const MenuReqPrintRequest& request) {
        printDocument(session, IssueDocument::Distribution, request);
    });
    install("keySvodPorc", [](Session& session, const MenuReqPrintRequest& request) {
        printDocument(session, IssueDocument::Summary, request);
    });
    for (const auto& [key, gross] : { std::pair { "keyPrintPovar", false }, std::pair { "keyPrintPovarBrut", true } })
        install(key, [gross = gross](Session& session, const MenuReqPrintRequest& request) {
            MenuReqPrintRequest r = request;
            r.gross = gross;
            show(session, PrintMenuReqForCook(session, r));
        });
    install("keyRodM", [](Session& session, const MenuReqPrintRequest& request) {
        printDocument(session, IssueDocument::DayMenu, request, true);
    });
    install("keyRodM1", [](Session& session, const MenuReqPrintRequest& request) {
        const bool withCosts = session.prompt->ask(u"Печатать меню со стоимостью блюд?"_s, Prompt::Buttons::YesNo,
                                   Prompt::Icon::Question)
            == Prompt::Answer::Yes;
        printDocument(session, IssueDocument::DayMenu, request, withCosts);
    });
}
