/*
 * Lets the person replace one product of a menu-requirement line by a substitute from one of three
 * sources, in full or in part, and hands the result to m_replacement. The constructor gives the
 * widgets object names, by which box() and label() find them later, and then picks a source. From
 * there fillSource lists the substitutes and chooseSubstitute writes the proposed quantities. A
 * typed quantity goes from the event filter to leaveBox, which recomputes the boxes that depend on
 * it. m_changed decides whether OK applies anything and whether Cancel asks first. Nothing reaches
 * m_replacement.apply before Ok_Click has checked the boxes.
 */
#include "menureq/ui/Form1.h"

#include "common/ColumnRanges.h"
#include "common/Prompt.h"
#include "common/TypedNumbers.h"
#include "runstate/Session.h"
#include "sql/FailureReason.h"
#include "sql/InfSwitch.h"
#include "widgets/ui/DesktopFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Watches the quantity boxes: leaving one recomputes what follows from it.
class LeaveFilter : public QObject {
public:
    // The dialog is both the parent and the target, so the filter is deleted along with the
    // dialog's other children.
    LeaveFilter(Form1* dialog)
        : QObject(dialog)
        , m_dialog(dialog)
    {
    }

protected:
    // The cast to QLineEdit holds because the constructor installs this filter on line edits and
    // on nothing else. Another kind of widget would need a type check here.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut)
            m_dialog->leaveBox(static_cast<QLineEdit*>(watched));
        // The base class returns false, so the box still handles its own loss of focus after the
        // recomputation.
        return QObject::eventFilter(watched, event);
    }

private:
    Form1* m_dialog;
};

// Holds the text the program itself last put into a box. readBox compares the current text with it
// to tell typing from a computed value.
const char* const TagProperty = "tag";
// A quantity box's caption, for what a refusal of its text says.
const char* const CaptionProperty = "caption";

} // namespace

// The order matters: the boxes and labels must exist under their names, and the line must be
// loaded, before a source is filled at the end, because fillSource reaches them through
// chooseSubstitute.
Form1::Form1(
    Session& session, const ReplacedLine& line, const MenuReqCellInfo& cell, bool byCategories, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
    , m_replacement(session, line)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    static_cast<void>(m_replacement.load()); // a line that cannot be read shows empty amounts
    m_caption = u"Замена продукта "_s + m_replacement.productName();
    setWindowTitle(m_caption);
    const QString unit = m_replacement.unitName();
    // The switch may be unreadable as well as off. In both cases the stock row below shows 0
    // instead of the stock of the cell.
    const std::optional<bool> accounting = InfSwitch(session.db(), u"VestSkl"_s);

    auto* layout = new QVBoxLayout(this);
    auto* upper = new QGroupBox(this);
    auto* info = new QFormLayout(upper);
    const auto addInfo = [&](const QString& caption, const QString& name, const QString& text) {
        auto* value = new QLabel(text, upper);
        value->setObjectName(name);
        info->addRow(caption, value);
    };
    addInfo(u"Продукт: "_s, u"Label2"_s, m_replacement.productName());
    addInfo(byCategories ? u"Категория блюда:"_s : u"Прием пищи:"_s, u"Label11"_s, cell.group);
    addInfo(u"Блюдо:"_s, u"Label1"_s, cell.dish);
    addInfo(u"Тип довольствующихся:"_s, u"Label12"_s, cell.eaterType);
    addInfo(u"Количество довольствующихся:"_s, u"Label13"_s, MenuReqNumberText(m_replacement.eaters()));
    addInfo(u"Остаток на складе:"_s, u"Label9"_s, accounting.value_or(false) ? cell.stock : u"0"_s);
    addInfo(u"Необходимое количество (брутто), "_s + unit + u":"_s, u"Label10"_s,
        MenuReqNumberText(m_replacement.needGross()));
    addInfo(u"Необходимое количество (нетто), "_s + unit + u":"_s, u"Label33"_s,
        MenuReqNumberText(m_replacement.needNet()));
    layout->addWidget(upper);

    auto* lower = new QGroupBox(u"Параметры замены:"_s, this);
    QFont bold = lower->font();
    bold.setBold(true);
    lower->setFont(bold);
    auto* lowerLayout = new QVBoxLayout(lower);
    m_option1 = new QRadioButton(u"Заменить по рецептуре (варианты)"_s, lower);
    m_option2 = new QRadioButton(u"Заменить по справочнику \"Замена продуктов\""_s, lower);
    m_option3 = new QRadioButton(u"Заменить по остаткам на складе"_s, lower);
    m_check1 = new QCheckBox(u"Частичная замена"_s, lower);
    for (QWidget* w : std::initializer_list<QWidget*> { m_option1, m_option2, m_option3, m_check1 })
        lowerLayout->addWidget(w);
    auto* quantities = new QFormLayout;
    m_combo1 = new QComboBox(lower);
    m_combo1->setObjectName(u"Combo1"_s);
    quantities->addRow(u"Продукт-заменитель"_s, m_combo1);
    const auto addBox = [&](const QString& caption, const QString& name, bool editable) {
        auto* edit = new QLineEdit(lower);
        edit->setObjectName(name);
        edit->setEnabled(editable);
        edit->setMaxLength(100);
        edit->setProperty(CaptionProperty, caption);
        quantities->addRow(caption, edit);
        return edit;
    };
    // The amounts per eater, Text1 and Text4, stay disabled: they are computed from the totals and
    // the number of eaters. Text2 and Text6 also start disabled, but setPartial enables them.
    addBox(u"Брутто: количество на одного, г"_s, u"Text1"_s, false);
    auto* text3 = addBox(u"Брутто: количество на всех"_s, u"Text3"_s, true);
    addBox(u"Нетто: количество на одного, г"_s, u"Text4"_s, false);
    auto* text5 = addBox(u"Нетто: количество на всех"_s, u"Text5"_s, true);
    auto* stock = new QLabel(u"0"_s, lower);
    stock->setObjectName(u"Label18"_s);
    quantities->addRow(u"Остаток на складе"_s, stock);
    auto* text2 = addBox(u"Количество основного продукта на всех, брутто, "_s + unit, u"Text2"_s, false);
    auto* text6 = addBox(u"Количество основного продукта на всех, нетто, "_s + unit, u"Text6"_s, false);
    for (const auto& [caption, name] :
        { std::pair { u"Количество продукта-заменителя на всех, брутто"_s, u"Label21"_s },
            std::pair { u"Количество продукта-заменителя на всех, нетто"_s, u"Label30"_s } }) {
        auto* share = new QLabel(u"0"_s, lower);
        share->setObjectName(name);
        quantities->addRow(caption, share);
    }
    lowerLayout->addLayout(quantities);
    layout->addWidget(lower);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(u"OK"_s, this);
    auto* cancel = new QPushButton(u"Отмена"_s, this);
    auto* help = new QPushButton(u"Справка"_s, this);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    layout->addLayout(buttons);

    m_leaveFilter = new LeaveFilter(this);
    // Text1 and Text4 are left out: being disabled, they cannot take the focus and so cannot lose
    // it.
    for (QLineEdit* edit : { text2, text3, text5, text6 })
        edit->installEventFilter(m_leaveFilter);
    connect(ok, &QPushButton::clicked, this, &Form1::Ok_Click);
    connect(cancel, &QPushButton::clicked, this, &Form1::Cancel_Click);
    connect(help, &QPushButton::clicked, this, [this] { OpenManualOnDesktop(m_session); });
    // The activated signal comes from the person's choice only, not from setCurrentIndex, which is
    // why fillSource calls chooseSubstitute itself.
    connect(m_combo1, &QComboBox::activated, this, [this] { chooseSubstitute(); });
    connect(m_check1, &QCheckBox::clicked, this, [this](bool on) {
        MarkChanged();
        setPartial(on);
    });
    // The clicked signal is not sent by setChecked, so the preselection below has to fill its
    // source explicitly.
    for (const auto s :
        { SubstituteSource::RecipeVariants, SubstituteSource::ReplacementBook, SubstituteSource::Stock })
        connect(source(s), &QRadioButton::clicked, this, [this, s] { fillSource(s, true); });

    // The first source that has something to offer is chosen; the recipe variants and the book
    // offer their first substitute as the change, the stock waits for the person's choice.
    const bool variants = m_replacement.available(SubstituteSource::RecipeVariants);
    const bool book = m_replacement.available(SubstituteSource::ReplacementBook);
    const bool store = m_replacement.available(SubstituteSource::Stock);
    m_option1->setEnabled(variants);
    m_option2->setEnabled(book);
    m_option3->setEnabled(store);
    if (variants) {
        // Filling with marks set makes the dialog count as changed from the start: OK pressed at
        // once applies the first substitute, and Cancel asks whether to save.
        m_option1->setChecked(true);
        fillSource(SubstituteSource::RecipeVariants, true);
    } else if (book) {
        m_option2->setChecked(true);
        fillSource(SubstituteSource::ReplacementBook, true);
    } else if (store) {
        m_option3->setChecked(true);
        // Remembers that the program chose the stock. With nothing marked, OK pressed at once just
        // closes the dialog without a replacement.
        m_stockPreselected = true;
        fillSource(SubstituteSource::Stock, false);
    }
    setPartial(false);
}

// The filters must go in this body: m_replacement and the other members are destroyed before the
// base class deletes the child boxes, and a late loss of focus would make leaveBox use them.
Form1::~Form1()
{
    // A box that holds the focus loses it as the dialog goes (a refused box keeps it): nothing is recomputed
    // in a dialog half gone.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->removeEventFilter(m_leaveFilter);
}

QRadioButton* Form1::source(SubstituteSource s) const
{
    switch (s) {
    case SubstituteSource::RecipeVariants:
        return m_option1;
    case SubstituteSource::ReplacementBook:
        return m_option2;
    case SubstituteSource::Stock:
        break;
    }
    return m_option3;
}

// Gives null for a name that the constructor did not assign. The callers here use the result
// unchecked, so a renamed box must be renamed in every place that looks it up.
QLineEdit* Form1::box(const QString& name) const
{
    return findChild<QLineEdit*>(name);
}

QLabel* Form1::label(const QString& name) const
{
    return findChild<QLabel*>(name);
}

// 0 stands for no choice. chooseSubstitute and Ok_Click both stop on it.
qint64 Form1::substitute() const
{
    return m_combo1->currentIndex() < 0 ? 0 : m_combo1->currentData().toLongLong();
}

// The stock is also the answer when no source is selected at all.
SubstituteSource Form1::currentSource() const
{
    if (m_option1->isChecked())
        return SubstituteSource::RecipeVariants;
    if (m_option2->isChecked())
        return SubstituteSource::ReplacementBook;
    return SubstituteSource::Stock;
}

// Only the first change touches the title, so the star is added once however many edits follow.
void Form1::MarkChanged()
{
    if (m_changed)
        return;
    m_changed = true;
    setWindowTitle(m_caption + u" *"_s);
}

// With marks set, a newly filled list counts as a change, except when the stock was preselected
// and its button is merely clicked again. Choosing either other source ends that exception, so a
// later return to the stock does count.
void Form1::fillSource(SubstituteSource s, bool marks)
{
    if (s != SubstituteSource::Stock)
        m_stockPreselected = false;
    if (marks && !(s == SubstituteSource::Stock && m_stockPreselected))
        MarkChanged();
    m_combo1->clear();
    if (const auto list = m_replacement.substitutes(s))
        for (const Substitute& item : *list)
            m_combo1->addItem(item.name, item.product);
    // Row 0 is the starting choice of each list. chooseSubstitute takes any other row as a change.
    m_listTag = 0;
    if (m_combo1->count() > 0) {
        m_combo1->setCurrentIndex(0);
        chooseSubstitute();
    }
}

void Form1::setBox(QLineEdit* edit, double value, bool tag)
{
    edit->setText(MenuReqNumberText(value));
    if (tag)
        edit->setProperty(TagProperty, edit->text());
}

// Replaces all four quantities of the substitute with the proposed ones, so amounts typed for the
// previous substitute are lost. Each is stored with its tag, so leaving a box untouched afterwards
// is not taken for an edit.
void Form1::chooseSubstitute()
{
    if (m_combo1->currentIndex() != m_listTag)
        MarkChanged();
    const qint64 s = substitute();
    if (s <= 0)
        return;
    if (const auto q = m_replacement.quantities(currentSource(), s)) {
        setBox(box(u"Text1"_s), q->gross, true);
        setBox(box(u"Text4"_s), q->net, true);
        setBox(box(u"Text3"_s), q->grossAll, true);
        setBox(box(u"Text5"_s), q->netAll, true);
    }
    label(u"Label18"_s)->setText(MenuReqNumberText(m_replacement.stockOf(s)));
}

// Switches between full and partial replacement and resets the quantities either way, so what was
// typed in the other mode is dropped.
void Form1::setPartial(bool on)
{
    for (const QString& name : { u"Text2"_s, u"Text6"_s })
        box(name)->setEnabled(on);
    label(u"Label21"_s)->setText(u"0"_s);
    label(u"Label30"_s)->setText(u"0"_s);
    if (!on) {
        // Empty main boxes are a signal as well: leaveBox sees that there is no kept amount and
        // leaves the remainder alone. chooseSubstitute then brings back the full quantities.
        box(u"Text2"_s)->clear();
        box(u"Text6"_s)->clear();
        chooseSubstitute();
        return;
    }
    // A partial replacement starts with the product keeping its whole need and the substitute
    // taking nothing. The zero totals are what lets leaveBox compute the substitute's rest when a
    // kept amount is entered first.
    setBox(box(u"Text2"_s), m_replacement.needGross(), true);
    setBox(box(u"Text6"_s), m_replacement.needNet(), true);
    for (const QString& name : { u"Text1"_s, u"Text3"_s, u"Text4"_s, u"Text5"_s })
        setBox(box(name), 0, true);
}

// Reads a box when it is left; an empty box counts as 0. For a text that is no number the person
// is told, the box takes the focus back and the result is nullopt, so the caller must not compute
// from it.
std::optional<double> Form1::readBox(QLineEdit* edit)
{
    const QString text = edit->text().trimmed();
    const std::optional<double> value = text.isEmpty() ? 0.0 : TypedNumbers::typedNumber(text);
    // A point typed for the decimal comma is shown as the comma it reads as.
    edit->setText(edit->text().replace(u'.', u','));
    // The comparison comes after the point has become a comma: if the program wrote 1,5 and the
    // person retypes it as 1.5, the texts match and nothing is marked as changed.
    if (edit->text() != edit->property(TagProperty).toString())
        MarkChanged();
    if (!value) {
        m_session.prompt->message(u"Здесь можно вводить только цифры!"_s, Prompt::Icon::Warning);
        // Moving the focus makes another box lose it, which would start leaveBox for that box
        // while this refusal is still being handled.
        m_refocusing = true;
        edit->setFocus();
        m_refocusing = false;
        edit->selectAll();
    }
    return value;
}

// Checks without telling: the message and the focus are left to Ok_Click. Kept and substitute
// totals are held to the same column, so Text2 shares its range with Text3, and Text6 with Text5.
std::optional<QString> Form1::refuseBox(QLineEdit* edit, double* value) const
{
    static const QHash<QString, QString> columns { { u"Text1"_s, u"kol"_s }, { u"Text4"_s, u"kolN"_s },
        { u"Text3"_s, u"kolv"_s }, { u"Text5"_s, u"kolNv"_s }, { u"Text2"_s, u"kolv"_s }, { u"Text6"_s, u"kolNv"_s } };
    const QString text = edit->text().trimmed();
    *value = 0;
    if (text.isEmpty())
        return std::nullopt;
    const double most = std::numeric_limits<double>::max();
    const TypedNumbers::Bounds bounds
        = ColumnRanges::of(u"menutr_point1"_s, columns.value(edit->objectName()), false, { -most, most, false });
    // The fault is settled before the number is taken, because the dereference further down relies
    // on the text being a number.
    const TypedNumbers::Fault fault = TypedNumbers::typedFault(text, bounds);
    if (fault != TypedNumbers::Fault::None)
        return TypedNumbers::refusalText(text, edit->property(CaptionProperty).toString(), fault, bounds);
    *value = *TypedNumbers::typedNumber(text);
    return std::nullopt;
}

// Gross and net follow the same steps on separate sets of boxes, picked here by name. A kept
// amount leads to the substitute's total, and a total leads to the amount per eater and back to
// the kept amount.
void Form1::leaveBox(QLineEdit* edit)
{
    if (m_refocusing)
        return;
    const QString name = edit->objectName();
    const bool gross = name == u"Text2"_s || name == u"Text3"_s;
    QLineEdit* main = box(gross ? u"Text2"_s : u"Text6"_s);
    QLineEdit* total = box(gross ? u"Text3"_s : u"Text5"_s);
    QLineEdit* perEater = box(gross ? u"Text1"_s : u"Text4"_s);
    QLabel* share = label(gross ? u"Label21"_s : u"Label30"_s);
    const auto value = readBox(edit);
    if (!value)
        return;
    // Units without a usable weight count as 1 gram, and a substitute's unit is never taken as
    // less than 1, so the conversions do not work with zero.
    const double mainGrams = m_replacement.unitGrams() > 0 ? m_replacement.unitGrams() : 1;
    const double substituteGrams = std::max(m_replacement.unitOf(substitute()).second, 1.0);
    const double need = gross ? m_replacement.needGross() : m_replacement.needNet();
    if (edit == main) {
        // The product keeps what is typed; the substitute takes the rest while it has no total yet.
        if (!total->text().isEmpty() && total->text() != u"0"_s)
            return;
        const double rest = MenuReqReplacement::substituteShare(need, *value, mainGrams, substituteGrams);
        share->setText(MenuReqNumberText(rest));
        // The box never goes below zero, while the label above shows the computed rest as it is:
        // for a rest of -2 the label says -2 and the total 0.
        setBox(total, std::max(rest, 0.0), true);
        // The total is handled as if it had been left, to get the amount per eater. The flag stops
        // that inner call before it overwrites the kept amount just typed.
        m_chained = true;
        leaveBox(total);
        m_chained = false;
        return;
    }
    // Without a result, the amount per eater stays as it was.
    if (const auto grams = MenuReqReplacement::perEater(*value, substituteGrams, m_replacement.eaters()))
        setBox(perEater, *grams, true);
    // An empty main box means a full replacement, where there is no remainder to work out.
    if (m_chained || main->text().isEmpty())
        return;
    setBox(main, MenuReqReplacement::mainRemainder(need, *value, mainGrams, substituteGrams), true);
    share->setText(MenuReqNumberText(*value));
}

// An unchanged dialog closes without applying. Otherwise a refusal leaves it open with the
// person's entries, and only a successful apply closes it as accepted.
void Form1::Ok_Click()
{
    if (!m_changed) {
        // The base class is named on purpose: the dialog's own reject() leads to Cancel_Click.
        QDialog::reject();
        return;
    }
    if (substitute() <= 0) {
        m_session.prompt->message(u"Выберите продукт-заменитель."_s, Prompt::Icon::Warning);
        return;
    }
    ReplacementApply request;
    request.substitute = substitute();
    request.partial = m_check1->isChecked();
    // Each box reaches the working copy through the range of the column it fills (an empty box is 0): a
    // text that is no number, or a number past the range, is refused with its reason and nothing is
    // applied. The totals typed come first, then the amounts per eater computed from them.
    struct Read {
        const char16_t* name;
        double* into;
        bool partialOnly;
    };
    const Read boxes[] = {
        { u"Text3", &request.quantities.grossAll, false },
        { u"Text5", &request.quantities.netAll, false },
        { u"Text2", &request.keptGross, true },
        { u"Text6", &request.keptNet, true },
        { u"Text1", &request.quantities.gross, false },
        { u"Text4", &request.quantities.net, false },
    };
    for (const auto& [name, into, partialOnly] : boxes) {
        // In a full replacement the kept amounts are not read and stay as the request was created.
        if (partialOnly && !request.partial)
            continue;
        QLineEdit* edit = box(QString::fromUtf16(name));
        const std::optional<QString> refused = refuseBox(edit, into);
        if (!refused)
            continue;
        m_session.prompt->message(*refused, Prompt::Icon::Warning);
        m_refocusing = true;
        edit->setFocus();
        m_refocusing = false;
        edit->selectAll();
        return;
    }
    // The stock is taken back from the label that chooseSubstitute filled, not looked up again. A
    // text that is no number counts as 0.
    request.substituteStock = TypedNumbers::typedNumber(label(u"Label18"_s)->text()).value_or(0);
    // The watch must exist before apply runs, since the Failed branch words its message through
    // it.
    const Sql::FailureWatch watch(*m_session.db());
    switch (m_replacement.apply(request)) {
    case ReplacementOutcome::Applied:
        m_applied = true;
        accept();
        return;
    case ReplacementOutcome::NoLine:
        m_session.prompt->message(u"Строка меню-требования с этим продуктом не найдена."_s, Prompt::Icon::Warning);
        // With the line gone another try cannot succeed, so the dialog closes, and applied() stays
        // false.
        QDialog::reject();
        return;
    case ReplacementOutcome::NoEaters:
        m_session.prompt->message(
            u"Для блюда не введено количество довольствующихся: частичная замена невозможна."_s, Prompt::Icon::Warning);
        // The dialog stays open, so the person can still clear the partial box and replace the
        // product in full.
        return;
    case ReplacementOutcome::Failed:
        m_session.prompt->message(watch.told(u"Не удалось заменить продукт."_s), Prompt::Icon::Warning);
        return;
    }
}

// Escape and the window's close button come here too, through the overridden reject(), so they ask
// the same question as the button.
void Form1::Cancel_Click()
{
    if (!m_changed) {
        QDialog::reject();
        return;
    }
    switch (m_session.prompt->ask(u"Сохранить изменения?"_s, Prompt::Buttons::YesNoCancel, Prompt::Icon::Warning)) {
    case Prompt::Answer::Yes:
        // Saving goes through the same checks as OK, so the dialog may stay open after Yes when a
        // box is refused.
        Ok_Click();
        return;
    case Prompt::Answer::No:
        // Calling the overridden reject() here would come straight back to this method and ask
        // again.
        QDialog::reject();
        return;
    default:
        return;
    }
}
