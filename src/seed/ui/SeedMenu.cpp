#include "seed/ui/SeedMenu.h"

#include "common/InfSwitch.h"
#include "common/Prompt.h"
#include "common/Session.h"
#include "common/Settings.h"
#include "common/ui/CommandHost.h"
#include "exchange/AccountingExport.h"
#include "exchange/CardFileImport.h"
#include "reference/ui/ReferenceCommands.h"
#include "reference/ui/frmSprav.h"
#include "seed/ui/Frm1c.h"
#include "seed/ui/ImpCar.h"
#include "seed/ui/NormsSwitchCommand.h"

#include <QFileDialog>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// "Экспорт данных в XML...": the parameters, then the export of the documents they choose.
void ExportToAccountingCommand(Session& session, QWidget* owner)
{
    if (!session.db() || !session.settings)
        return;
    const std::optional<bool> store = InfSwitch(session.db(), u"VestSkl"_s);
    Frm1c dialog(session, store.value_or(true), owner);
    if (dialog.exec() != QDialog::Accepted)
        return;
    static_cast<void>(ExportToAccounting(session,
        LoadExportParameters(*session.settings, session.today(), store.value_or(true)))); // it tells its outcome
}

ImpCarSetup setupOf(const CardImportProposal& p)
{
    ImpCarSetup s;
    s.cardName = p.cardName;
    s.cardNumber = p.cardNumber;
    s.recipeNumber = p.recipeNumber;
    s.collections = p.collections;
    s.categories = p.categories;
    s.culinaries = p.culinaries;
    s.collection = p.collection;
    s.category = p.category;
    s.culinary = p.culinary;
    for (const auto& o : p.xmlOutputs)
        s.xmlOutputs.append({ o.shname, qRound(o.output1), qRound(o.output2), qRound(o.output3) });
    for (const auto& t : p.tabs) {
        ImpCarSetup::EaterTab tab { t.typeEatingId, t.caption, t.xmlType, {}, {}, {} };
        if (t.xmlType >= 0) {
            const auto& o = p.xmlOutputs[t.xmlType];
            tab.output1 = QString::number(o.output1);
            tab.output2 = QString::number(o.output2);
            tab.output3 = QString::number(o.output3);
        }
        s.tabs.append(tab);
    }
    for (const auto& d : p.diets)
        s.diets.append({ d.typeMenuId, d.caption, d.ticked });
    return s;
}

// The dishes book's "Импорт технологических карт из XML": a file, then each of its cards in
// "Параметры импорта" before it is written.
void ImportCardsCommand(Session& session, QWidget* owner)
{
    Settings* settings = session.settings;
    const QString folder = settings
        ? settings->text(Settings::User, u"frmImpCardFile"_s, session.folder.file(u"Импорт"_s))
        : session.folder.path();
    const QString path = QFileDialog::getOpenFileName(
        owner, u"Импорт технологических карт из XML"_s, folder, u"Файлы XML (*.xml);;Все файлы (*)"_s);
    if (path.isEmpty())
        return;
    if (settings)
        settings->setValue(Settings::User, u"frmImpCardFile"_s, QFileInfo(path).absolutePath());
    const CardFileImportResult result
        = ImportCardsFromFile(session, path, [&](CardImportState& state, const CardImportProposal& proposal) {
              ImpCar dialog(setupOf(proposal), state, *session.prompt, session.log(), owner);
              return dialog.exec() == QDialog::Accepted;
          });
    if (result.imported)
        session.prompt->message(u"Импортировано технологических карт: "_s + QString::number(result.cards) + u"."_s,
            Prompt::Icon::Information);
}

} // namespace

void RegisterSeedMenu(CommandHost& host)
{
    host.setCommand(
        QStringLiteral("mnuNewSanPiN"), [&host] { NormsSwitchCommand(host.commandSession(), host.commandOwner()); });
    host.setCommand(
        QStringLiteral("mnu1C"), [&host] { ExportToAccountingCommand(host.commandSession(), host.commandOwner()); });
    InstallRowEditor(RowEditor::CardImport,
        [](frmSprav& window, RecordCommand, QTreeView*) { ImportCardsCommand(window.session(), &window); });
}
