/*
 * Joins the product card's model to its two panels in one window. Signals from the panels go into
 * the model, which supplies the caption, and the checks made on leaving a field may send a
 * corrected text back to both model and panel. OK and Cancel both end in closeEvent(), where the
 * model decides whether the window may close. The opening is held by reference and written back
 * through handBack(), so it must outlive the window.
 */
#include "cards/ui/FrmProd.h"

#include "cards/CardFields.h"
#include "cards/ui/CardPanels.h"
#include "common/Prompt.h"
#include "openings/CardEditorOpening.h"
#include "runstate/Session.h"
#include "widgets/ui/DesktopFiles.h"
#include "widgets/ui/WindowSize.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Row of the field whose gaining of the focus calls vatEntered() on the model.
constexpr int VatField = 9;

} // namespace

FrmProd::FrmProd(Session& session, CardEditorOpening& opening, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_opening(opening)
    , m_model(session)
{
    setObjectName(u"FrmProd"_s);
    // An opening without a preset group loads with group 0.
    m_loaded = m_model.load(opening.RecordId, opening.PresetGroup.value_or(0), opening.CopyMode)
        == ProductCardEditor::LoadStatus::Loaded;
    // The panels are not created on this path and their pointers stay null, so the caller has to
    // check loaded() before using the window.
    if (!m_loaded)
        return;
    RememberWindowSize(this, m_session.settings, u"FrmProd"_s, QSize(900, 640));
    // The card has no status line of its own: the list's behind it must not stay.
    if (m_session.prompt)
        m_session.prompt->status(u"Готово"_s);
    m_fields = new CardFieldsPanel(this);
    m_fields->build(m_model.fields);
    m_chemistry = new CompositionPanel(u"Химический состав на 100 г:"_s, u"TextH"_s, u"Cmd1"_s, 12, this);
    m_chemistry->setObjectName(u"Frame3"_s);
    m_chemistry->build(ChemistryCaptions(m_model.composition));
    m_chemistry->display(m_model.chemistry);

    m_ok = new QPushButton(u"OK"_s, this);
    m_ok->setObjectName(u"Ok"_s);
    auto* cancel = new QPushButton(u"Отмена"_s, this);
    cancel->setObjectName(u"Cancel"_s);
    auto* help = new QPushButton(u"Помощь"_s, this);
    help->setObjectName(u"Комманда2"_s);
    auto* frames = new QHBoxLayout;
    frames->addWidget(m_fields);
    frames->addWidget(m_chemistry, 0, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : { m_ok, cancel, help }) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto* column = new QVBoxLayout(this);
    column->addLayout(frames);
    column->addLayout(buttons);

    // The model is changed first because the caption is read from it.
    connect(m_fields, &CardFieldsPanel::textEdited, this, [this](int i, const QString& text) {
        m_model.setFieldText(i, text);
        setWindowTitle(m_model.caption());
    });
    connect(m_fields, &CardFieldsPanel::choiceChanged, this, [this](int i, int position) {
        m_model.setFieldChoice(i, position);
        setWindowTitle(m_model.caption());
    });
    // Checks a named text field once the focus leaves it. A corrected text goes to the model and
    // the box before a message appears, so both agree while the message is open. A warning also
    // brings the focus back with the text selected, ready to be typed over.
    connect(m_fields, &CardFieldsPanel::left, this, [this](int i) {
        if (!m_model.fields.fields[i].d.name.isEmpty() && m_model.fields.fields[i].d.kind == FieldKind::Text) {
            const LeaveOutcome outcome = ProductFieldLeft(m_model.fields.fields[i].d, m_model.fields.text(i));
            if (outcome.text != m_model.fields.text(i)) {
                m_model.setFieldText(i, outcome.text);
                m_fields->setText(i, outcome.text);
            }
            if (!outcome.notice.isEmpty() && m_session.prompt)
                m_session.prompt->message(outcome.notice, Prompt::Icon::Information);
            if (!outcome.warning.isEmpty()) {
                if (m_session.prompt)
                    m_session.prompt->message(outcome.warning, Prompt::Icon::Warning);
                if (auto* edit = qobject_cast<QLineEdit*>(m_fields->control(i))) {
                    edit->setFocus();
                    edit->selectAll();
                }
            }
        }
    });
    // Captions have no control and are stepped over; after the last field the focus goes on to the
    // first composition box.
    connect(m_fields, &CardFieldsPanel::enterPressed, this, [this](int i) {
        for (int next = i + 1; next < m_model.fields.count(); ++next)
            if (QWidget* c = m_fields->control(next))
                return c->setFocus();
        if (QLineEdit* first = m_chemistry->box(0))
            first->setFocus();
    });
    // The panel already filters this control; the window adds its own filter to catch the focus
    // coming in, and passes the event on so the panel's filter still sees it.
    if (auto* vat = qobject_cast<QLineEdit*>(m_fields->control(VatField)))
        vat->installEventFilter(this);
    connect(m_chemistry, &CompositionPanel::textEdited, this, [this](int i, const QString& text) {
        m_model.setChemistryText(i, text);
        setWindowTitle(m_model.caption());
    });
    // The same check for a composition box: the corrected text is stored first, then a warning
    // returns the focus to the box.
    connect(m_chemistry, &CompositionPanel::left, this, [this](int i) {
        const LeaveOutcome outcome = CompositionBoxLeft(m_model.chemistry[i].text);
        if (outcome.text != m_model.chemistry[i].text) {
            m_model.setChemistryText(i, outcome.text);
            m_chemistry->setText(i, outcome.text);
        }
        if (!outcome.warning.isEmpty()) {
            if (m_session.prompt)
                m_session.prompt->message(outcome.warning, Prompt::Icon::Warning);
            m_chemistry->box(i)->setFocus();
            m_chemistry->box(i)->selectAll();
        }
    });
    // The page is turned before the focus moves: from box 11, Enter goes to box 12, the first on
    // page 1. After the last box comes OK.
    connect(m_chemistry, &CompositionPanel::enterPressed, this, [this](int i) {
        if (i + 1 >= m_chemistry->count())
            return m_ok->setFocus();
        m_chemistry->showPageOf(i + 1);
        m_chemistry->box(i + 1)->setFocus();
    });
    connect(m_ok, &QPushButton::clicked, this, &FrmProd::Ok_Click);
    connect(cancel, &QPushButton::clicked, this, &FrmProd::Cancel_Click);
    connect(help, &QPushButton::clicked, this, [this] { OpenManualOnDesktop(m_session); });
    setWindowTitle(m_model.caption());
    if (m_session.prompt)
        m_session.prompt->status(QString());
    // A group list that is still empty gets the focus first; otherwise work starts at the next
    // field.
    QWidget* first = m_fields->control(0);
    auto* group = qobject_cast<QComboBox*>(first);
    (group && group->currentText().isEmpty() ? first : m_fields->control(1))->setFocus();
}

// Takes the place the model asked for after a refused save or close. A composition box may be on
// another page, so that page is shown first.
void FrmProd::applyFocus()
{
    const FocusRequest focus = m_model.takeFocus();
    QWidget* target = nullptr;
    if (focus.where == CardFocus::Field)
        target = m_fields->control(focus.index);
    else if (focus.where == CardFocus::Chemistry) {
        m_chemistry->showPageOf(focus.index);
        target = m_chemistry->box(focus.index);
    }
    if (target)
        target->setFocus();
}

// A successful save closes the window through closeEvent(). A refused one keeps it open and puts
// the cursor where the model asks.
void FrmProd::Ok_Click()
{
    if (m_model.save()) {
        handBack();
        close();
        return;
    }
    setWindowTitle(m_model.caption());
    applyFocus();
}

// Entering the field shows the text the model returns from vatEntered() and selects it, so typing
// replaces it. The event is not consumed.
bool FrmProd::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && m_fields && watched == m_fields->control(VatField)) {
        const QString text = m_model.vatEntered();
        m_fields->setText(VatField, text);
        setWindowTitle(m_model.caption());
        if (auto* vat = qobject_cast<QLineEdit*>(watched))
            vat->selectAll();
    }
    return QWidget::eventFilter(watched, event);
}

// Discards nothing itself: closeEvent() asks the model, as it does for the window's own close
// button.
void FrmProd::Cancel_Click()
{
    close();
}

void FrmProd::closeEvent(QCloseEvent* event)
{
    if (!m_loaded) {
        event->accept();
        return;
    }
    // Handed back before the question, so the opening is current even if the close is refused, and
    // again after it, since mayClose() may have changed the model.
    handBack();
    if (!m_model.mayClose()) {
        setWindowTitle(m_model.caption());
        applyFocus();
        event->ignore();
        return;
    }
    handBack();
    event->accept();
}

void FrmProd::handBack()
{
    m_opening.RecordId = m_model.productId();
    m_opening.PresetGroup = m_model.presetGroup();
    m_opening.DialogResult = m_model.dialogResult();
}
