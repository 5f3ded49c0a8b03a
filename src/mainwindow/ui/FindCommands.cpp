#include "mainwindow/ui/FindCommands.h"

#include "mainwindow/FindCommand.h"
#include "openings/CardRequest.h"
#include "planmenu/ui/frmPM.h"
#include "recordcard/ui/frmSD1.h"
#include "reference/ui/ReferenceFindTarget.h"
#include "reference/ui/frmSprav.h"
#include "runstate/Session.h"
#include "widgets/FindInList.h"
#include "widgets/ui/ListFindTarget.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <memory>

namespace {

// The plan-menu's day list as the search engine sees it: a day found lists its dishes, as a click does.
class PlanMenuFindTarget : public ListFindTarget {
public:
    explicit PlanMenuFindTarget(frmPM& window)
        : ListFindTarget(window.dayList(), window.menuTypeCombo())
        , m_window(window)
    {
    }
    void showRow(qsizetype row) override
    {
        ListFindTarget::showRow(row);
        m_window.PMDayList(static_cast<int>(row - 1));
    }

private:
    frmPM& m_window;
};

// The windows with a list the search walks and its group list: the reference books and the plan-menu.
QWidget* searchableOf(const QMdiSubWindow* sub)
{
    QWidget* w = sub ? sub->widget() : nullptr;
    return qobject_cast<frmSprav*>(w) || qobject_cast<frmPM*>(w) ? w : nullptr;
}

std::unique_ptr<FindTarget> targetOf(QWidget* window)
{
    if (auto* reference = qobject_cast<frmSprav*>(window))
        return std::make_unique<ReferenceFindTarget>(*reference);
    if (auto* planMenu = qobject_cast<frmPM*>(window))
        return std::make_unique<PlanMenuFindTarget>(*planMenu);
    return nullptr;
}

} // namespace

FindCommands::FindCommands(Session& session, QMdiArea* mdi, QWidget* owner)
    : QObject(owner)
    , m_session(session)
    , m_mdi(mdi)
    , m_owner(owner)
{
}

frmSD1* FindCommands::card() const
{
    return m_card;
}

bool FindCommands::canSearch(const QMdiSubWindow* sub) const
{
    const QWidget* w = searchableOf(sub);
    return w && SearchableTableCode(m_session.db(), w->windowTitle()).has_value();
}

void FindCommands::find()
{
    const QWidget* w = searchableOf(m_mdi->currentSubWindow());
    if (!w)
        return;
    const QString caption = w->windowTitle();
    const std::optional<int> code = SearchableTableCode(m_session.db(), caption);
    if (!code)
        return;
    m_caption = caption;
    // A card built for another table is built anew; for the same table it keeps what it held.
    if (m_card && m_cardCode != *code)
        delete m_card.data();
    m_session.CurrentWindowState = WindowState::Search;
    if (!m_card) {
        CardRequest request;
        request.CurrentWindowState = WindowState::Search;
        request.SearchTableIndex = *code;
        request.FindWindowCaption = caption;
        auto* card = new frmSD1(m_session, request, m_owner);
        if (card->loadStatus() != CardLoadStatus::Loaded) {
            delete card;
            return;
        }
        card->setAttribute(Qt::WA_DeleteOnClose, false);
        connect(card, &frmSD1::findRequested, this, &FindCommands::searchFromCard);
        m_card = card;
        m_cardCode = *code;
    }
    m_card->show();
    m_card->raise();
    m_card->activateWindow();
}

void FindCommands::findNext()
{
    // The search goes on only in the window it was made in, and only while that window is in front.
    if (m_card && m_target) {
        const QWidget* front = searchableOf(m_mdi->currentSubWindow());
        if (!front || front->windowTitle() != m_target->windowTitle())
            return;
        search();
        return;
    }
    find();
}

void FindCommands::searchFromCard()
{
    m_target = nullptr;
    for (QMdiSubWindow* sub : m_mdi->subWindowList()) {
        if (QWidget* w = searchableOf(sub); w && w->windowTitle() == m_caption) {
            m_target = w;
            m_mdi->setActiveSubWindow(sub);
            break;
        }
    }
    if (m_target)
        search();
}

void FindCommands::search()
{
    const FindState& f = m_session.search.Find;
    const std::unique_ptr<FindTarget> target = targetOf(m_target);
    if (!target)
        return;
    const FindOutcome outcome = FindInList(
        m_session, *target, f.FindPattern, f.FindField, f.FindDirection, f.FindAllSections, f.FindWholeWordOption);
    // At the end of a cycle the card comes back with its settings for the next one.
    if (outcome == FindOutcome::CycleEnded && m_card)
        m_card->show();
}
