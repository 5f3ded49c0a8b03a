/*
 * Lets a person correct one card's import parameters before the card is written. The constructor
 * fills the fields from the proposal, with one page of outputs per type of eaters and a paged grid
 * of diets. On OK or Ctrl+Enter, confirm() gathers the fields through answers(), has them checked,
 * and either returns the focus to the refused field or applies them to the card's state and
 * closes. The lists for tabs and for diets run parallel and are joined by index, so entries must
 * be added to them together.
 */
#include "exchange/ui/ImpCar.h"

#include "common/Prompt.h"
#include "widgets/ui/FixedDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <utility>

namespace {

QComboBox* choiceBox(const char* name, const QList<ImportChoice>& items, int chosen)
{
    auto* combo = new QComboBox;
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(true);
    // Enter in an editable list would otherwise add the typed text as an item, and that item would
    // carry no key.
    combo->setInsertPolicy(QComboBox::NoInsert);
    for (const ImportChoice& item : items)
        combo->addItem(item.text, item.key);
    // An index of -1 clears the selection that adding the first item made, so a list without a
    // proposal starts empty.
    combo->setCurrentIndex(chosen);
    return combo;
}

QLineEdit* edit(const QString& name, const QString& text)
{
    auto* e = new QLineEdit(text);
    e->setObjectName(name);
    return e;
}

} // namespace

ImpCar::ImpCar(const CardImportProposal& setup, CardImportState& state, Prompt& prompt, ActionLog log, QWidget* parent)
    : QDialog(parent, FixedDialogFlags)
    , m_state(state)
    , m_prompt(prompt)
    , m_log(std::move(log))
    , m_xmlOutputs(setup.xmlOutputs)
{
    setWindowTitle(QStringLiteral("Параметры импорта"));
    auto* top = new QGroupBox;
    top->setObjectName(QStringLiteral("Frame1"));
    auto* form = new QFormLayout(top);
    m_name = edit(QStringLiteral("Text3"), setup.cardName);
    m_name->setReadOnly(true);
    m_number = edit(QStringLiteral("Text2"), setup.cardNumber);
    m_recipeNumber = edit(QStringLiteral("Text6"), setup.recipeNumber);
    m_collection = choiceBox("Combo1", setup.collections, setup.collection);
    m_category = choiceBox("Combo4", setup.categories, setup.category);
    m_culinary = choiceBox("Combo2", setup.culinaries, setup.culinary);
    form->addRow(QStringLiteral("Название технологической карты"), m_name);
    form->addRow(QStringLiteral("Номер карты"), m_number);
    form->addRow(QStringLiteral("Номер рецептуры"), m_recipeNumber);
    const struct {
        QComboBox* combo;
        const char* note;
        const char16_t* caption;
        const char16_t* fresh;
    } lists[] = { { m_collection, "Label5", u"Сборник рецептур", u"Новый сборник" },
        { m_category, "Label10", u"Категория блюд", u"Новая категория" },
        { m_culinary, "Label6", u"Вид обработки", u"Новый вид" } };
    for (const auto& l : lists) {
        auto* note = new QLabel;
        note->setObjectName(QLatin1String(l.note));
        form->addRow(QString::fromUtf16(l.caption), l.combo);
        form->addRow(QString(), note);
        const QString fresh = QString::fromUtf16(l.fresh);
        QComboBox* combo = l.combo;
        // The label, list and text are captured by value because the loop's variables are gone
        // when the signals fire.
        auto update = [this, combo, note, fresh] { updateNote(combo, note, fresh); };
        connect(combo, &QComboBox::currentIndexChanged, this, update);
        connect(combo, &QComboBox::editTextChanged, this, update);
        // Called once by hand, since the list got its proposed item before the signals were
        // connected.
        update();
    }

    m_tabs = new QTabBar;
    m_tabs->setObjectName(QStringLiteral("TabStrip1"));
    m_pages = new QStackedWidget;
    m_pages->setObjectName(QStringLiteral("Frame2"));
    for (int i = 0; i < setup.tabs.size(); ++i) {
        const CardImportProposal::EaterTab& tab = setup.tabs[i];
        m_tabs->addTab(tab.caption);
        // Position i in m_tabKeys, m_xmlTypes and the three output lists belongs to tab i and page
        // i; answers() and the focus handling rely on this.
        m_tabKeys << tab.typeEatingId;
        auto* page = new QWidget;
        auto* pageForm = new QFormLayout(page);
        auto* xml = new QComboBox;
        xml->setObjectName(QStringLiteral("Cmm1_%1").arg(i));
        for (int k = 0; k < setup.xmlOutputs.size(); ++k)
            xml->addItem(setup.xmlOutputs[k].shname, k);
        // Without this call a tab with no matching type in the file (xmlType -1) would show the
        // first type as if it had been matched.
        xml->setCurrentIndex(tab.xmlType);
        m_xmlTypes << xml;
        // Guards the index used in the lambda below: a tab without a match gets empty output
        // fields, not zeros.
        const bool proposed = tab.xmlType >= 0 && tab.xmlType < setup.xmlOutputs.size();
        const auto output = [&](double CardImportProposal::XmlOutput::*field) {
            return proposed ? QString::number(setup.xmlOutputs[tab.xmlType].*field) : QString();
        };
        m_output1 << edit(QStringLiteral("Text1_%1").arg(i), output(&CardImportProposal::XmlOutput::output1));
        m_output2 << edit(QStringLiteral("Text4_%1").arg(i), output(&CardImportProposal::XmlOutput::output2));
        m_output3 << edit(QStringLiteral("Text5_%1").arg(i), output(&CardImportProposal::XmlOutput::output3));
        pageForm->addRow(QStringLiteral("Тип довольствующегося из XML"), xml);
        pageForm->addRow(QStringLiteral("Выход1 блюда из XML"), m_output1.last());
        pageForm->addRow(QStringLiteral("Выход2 блюда из XML"), m_output2.last());
        pageForm->addRow(QStringLiteral("Выход3 блюда из XML"), m_output3.last());
        m_pages->addWidget(page);
        // The activated signal comes only from a person's choice, so the setCurrentIndex call
        // above does not overwrite the proposed outputs.
        connect(xml, &QComboBox::activated, this, [this, i] { showXmlOutputs(i); });
    }
    connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);

    auto* dietFrame = new QGroupBox(QStringLiteral("Диеты:"));
    dietFrame->setObjectName(QStringLiteral("Frame3"));
    auto* dietGrid = new QGridLayout;
    for (int k = 0; k < setup.diets.size(); ++k) {
        auto* box = new QCheckBox(setup.diets[k].caption);
        box->setObjectName(QStringLiteral("Ch1_%1").arg(k));
        box->setChecked(setup.diets[k].ticked);
        m_diets << box;
        m_dietKeys << setup.diets[k].typeMenuId;
        // Two columns of a page side by side: the column within the page, then the row.
        dietGrid->addWidget(box, k % DietPages::ColumnHeight, (k / DietPages::ColumnHeight) % 2);
    }
    // Auto-default is off so that QDialog does not press one of these buttons when Enter is typed
    // in a field; eventFilter decides what Enter does.
    auto button = [](const char* name, const QString& text, const QString& tip = {}) {
        auto* b = new QPushButton(text);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tip);
        b->setAutoDefault(false);
        return b;
    };
    auto* back = button("Cmd1_0", QStringLiteral("<"));
    auto* next = button("Cmd1_1", QStringLiteral(">"));
    auto* none = button("Otmetit_0", QStringLiteral("--"), QStringLiteral("Отметить все"));
    auto* all = button("Otmetit_1", QStringLiteral("+"), QStringLiteral("Отметить все"));
    connect(back, &QPushButton::clicked, this, [this] {
        // Paging changes only which boxes are visible. Hidden boxes keep their ticks and still go
        // into the answers.
        m_column = DietPages::back(m_column);
        showDietPage();
    });
    connect(next, &QPushButton::clicked, this, [this] {
        m_column = DietPages::forward(m_column, static_cast<int>(m_diets.size()));
        showDietPage();
    });
    connect(none, &QPushButton::clicked, this, [this] {
        // Acts on the diets of every page, not just the visible ones.
        for (QCheckBox* b : std::as_const(m_diets))
            b->setChecked(false);
    });
    connect(all, &QPushButton::clicked, this, [this] {
        for (QCheckBox* b : std::as_const(m_diets))
            b->setChecked(true);
    });
    auto* pageButtons = new QHBoxLayout;
    for (QPushButton* b : { back, next, none, all })
        pageButtons->addWidget(b);
    auto* dietLayout = new QVBoxLayout(dietFrame);
    dietLayout->addLayout(dietGrid);
    dietLayout->addLayout(pageButtons);

    auto* ok = button("Ok", QStringLiteral("OK"));
    auto* cancel = button("Cancel", QStringLiteral("Отмена"));
    m_ok = ok;
    m_cancel = cancel;
    connect(ok, &QPushButton::clicked, this, &ImpCar::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* left = new QVBoxLayout;
    left->addWidget(top);
    left->addWidget(m_tabs);
    left->addWidget(m_pages);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 3);
    columns->addWidget(dietFrame, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    // Adding the nested layouts to the dialog's own layout makes the widgets its descendants. This
    // must come before findChildren below, or they would get no event filter.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);

    // 11355 twips wide, as the dialog has always opened.
    resize(757, sizeHint().height());
    // The dialog sees every key first (Enter moves along the fields, Ctrl+Enter confirms).
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    // Needed before the first showing: diet columns 0 and 2 share the same grid cells, so their
    // boxes would overlap if all were visible.
    showDietPage();
}

// The note marks a choice that would be a new row: the text matches no item, ignoring case, or the
// current item has key 0, as the one proposed under the file's name does.
void ImpCar::updateNote(QComboBox* combo, QLabel* note, const QString& text)
{
    const int typed = combo->findText(combo->currentText(), Qt::MatchFixedString);
    const bool fresh = typed < 0 || (combo->currentIndex() >= 0 && combo->currentData().toLongLong() == 0);
    note->setText(fresh ? text : QString());
}

void ImpCar::showXmlOutputs(int tab)
{
    // The item's data is the index into m_xmlOutputs, set when the list was filled.
    const int k = m_xmlTypes[tab]->currentData().toInt();
    if (k < 0 || k >= m_xmlOutputs.size())
        return;
    // A type chosen here gives its outputs in whole grams.
    m_output1[tab]->setText(QString::number(qRound(m_xmlOutputs[k].output1)));
    // qRound goes to the nearest whole number, so 120.6 would become 121.
    m_output2[tab]->setText(QString::number(qRound(m_xmlOutputs[k].output2)));
    m_output3[tab]->setText(QString::number(qRound(m_xmlOutputs[k].output3)));
}

void ImpCar::showDietPage()
{
    for (int k = 0; k < m_diets.size(); ++k)
        m_diets[k]->setVisible(DietPages::shown(k, m_column));
}

// Typing in an editable list can leave the current index on the earlier item, so the text is
// compared with that item's before its key is used. A positive key is an existing row, 0 the new
// row proposed from the file, and -1 no item.
ImportChoice ImpCar::choice(const QComboBox* combo) const
{
    // A typed text that names no item chooses nothing.
    if (combo->currentIndex() < 0 || combo->currentText() != combo->itemText(combo->currentIndex()))
        return { combo->currentText(), -1 };
    return { combo->currentText(), combo->currentData().toLongLong() };
}

CardImportAnswers ImpCar::answers() const
{
    CardImportAnswers a;
    a.cardName = m_name->text();
    a.cardNumber = m_number->text();
    a.recipeNumber = m_recipeNumber->text();
    a.collection = choice(m_collection);
    a.category = choice(m_category);
    a.culinary = choice(m_culinary);
    // Outputs are passed on as typed; CheckCardImportAnswers judges them, so a bad number is
    // refused there and not silently turned into 0 here.
    for (int i = 0; i < m_tabKeys.size(); ++i)
        a.outputs.append({ m_tabKeys[i], m_output1[i]->text(), m_output2[i]->text(), m_output3[i]->text() });
    for (int k = 0; k < m_diets.size(); ++k)
        a.diets.append({ m_dietKeys[k], m_diets[k]->isChecked() });
    return a;
}

void ImpCar::confirm()
{
    const CardImportAnswers a = answers();
    // A refusal leaves the dialog open and the state untouched, so the person can correct the
    // field and confirm again.
    if (const auto refusal = CheckCardImportAnswers(a)) {
        m_prompt.message(refusal->message, Prompt::Icon::Warning);
        switch (refusal->field) {
        case CardImportField::Name:
            m_name->setFocus();
            break;
        case CardImportField::Number:
            m_number->setFocus();
            break;
        case CardImportField::Collection:
            m_collection->setFocus();
            break;
        case CardImportField::Category:
            m_category->setFocus();
            break;
        case CardImportField::Culinary:
            m_culinary->setFocus();
            break;
        case CardImportField::Output:
            // The tab is switched first because the field may lie on a hidden page, where it could
            // not take the focus. Output 0, 1 or 2 selects m_output1, m_output2 or m_output3.
            m_tabs->setCurrentIndex(refusal->tab);
            (refusal->output == 2 ? m_output3 : refusal->output == 1 ? m_output2 : m_output1)[refusal->tab]->setFocus();
            break;
        }
        return;
    }
    // The state is changed only here, after the check has passed, so Cancel and Escape leave it as
    // it was read from the file.
    ApplyCardImportAnswers(a, m_state);
    m_log.write(QStringLiteral("Импорт карты XML"));
    accept();
}

// Handles Enter, Ctrl+Enter and Escape for the child widgets. Returning true consumes the key;
// other events go to the base class and on to the widget.
bool ImpCar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier; masking it out makes that key work like the main
    // Enter.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (enter && mods == Qt::ControlModifier) {
        confirm();
        return true;
    }
    if (key->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
        reject();
        return true;
    }
    if (!enter || mods != Qt::NoModifier)
        return QDialog::eventFilter(watched, event);
    if (watched == m_ok) {
        confirm();
        return true;
    }
    // Enter on the cancel button does not cancel but returns to the first field; a click or Escape
    // closes the dialog.
    if (watched == m_cancel) {
        m_name->setFocus();
        return true;
    }
    QList<QWidget*> order { m_name, m_number, m_recipeNumber, m_collection, m_category, m_culinary };
    // With no tabs the current index is -1; it becomes 0, the size check below then fails, and the
    // output fields are left out of the order.
    const int tab = std::max(0, m_tabs->currentIndex());
    if (tab < m_xmlTypes.size())
        order << m_xmlTypes[tab] << m_output1[tab] << m_output2[tab] << m_output3[tab];
    // With tabs, Enter in m_culinary (position 5) goes to the current tab's type list at 6, then
    // its outputs at 7 to 9, then OK at 10. Without tabs, OK follows directly at 6.
    order << m_ok;
    QWidget* w = qobject_cast<QWidget*>(watched);
    // An editable list's line edit stands for its list.
    if (w && qobject_cast<QComboBox*>(w->parentWidget()))
        w = w->parentWidget();
    const qsizetype at = order.indexOf(w);
    // Widgets outside the order, such as the diet boxes and paging buttons, keep their usual
    // handling of Enter.
    if (at < 0 || at + 1 >= order.size())
        return QDialog::eventFilter(watched, event);
    order[at + 1]->setFocus();
    return true;
}
