/*
 * Asks the person for the dates, list items or ticks of one task in a modal dialog and returns
 * them as a ChoiceResult. AskChoice puts the mode into the session and runs the dialog, whose
 * constructor builds the groups of fields, shows the one the mode needs and fills it from the
 * database, the settings and the request. The handlers read the mode from the session again at
 * each call, so the session's code must stay the dialog's while it is open. The print button
 * gathers the controls into plain values and ApplyChoiceOk accepts or refuses them.
 */
#include "widgets/ui/frmInput.h"

#include "common/Prompt.h"
#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "sql/InfSwitch.h"
#include "sql/ListCode.h"
#include "widgets/ui/DateField.h"
#include "widgets/ui/DesktopFiles.h"
#include "widgets/ui/FixedDialog.h"
#include "widgets/ui/ListFiller.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// An inch has 1440 twips, which at 96 pixels to the inch makes 15 to a pixel: a list width of 3000
// twips becomes 200 pixels.
constexpr int kTwipsPerPixel = 15;

DateField* datePicker(const QString& name, QWidget* parent)
{
    auto* picker = new DateField(parent);
    // The object names matter at run time: bPrint_Click finds the field to focus by its name.
    picker->setObjectName(name);
    return picker;
}

QComboBox* combo(const QString& name, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    return box;
}

QGroupBox* groupBox(const QString& name, const QString& caption, QWidget* parent)
{
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    // Groups start hidden; layOut shows the one the mode needs.
    box->hide();
    return box;
}

void fill(QComboBox* box, const QList<ListItem>& items)
{
    // Clearing and refilling moves the current index, so handlers tied to currentIndexChanged can
    // run before the caller picks an item.
    box->clear();
    for (const ListItem& item : items)
        box->addItem(item.text, QVariant::fromValue<qint64>(item.data));
}

// The opener's choice: the first item without a key, none when no item carries the key.
void select(QComboBox* box, std::optional<qint64> key)
{
    if (!key) {
        box->setCurrentIndex(box->count() > 0 ? 0 : -1);
        return;
    }
    // The key is looked up as qint64, the type fill() stored. A key that is missing gives -1,
    // which leaves the box without a choice.
    box->setCurrentIndex(box->findData(QVariant::fromValue<qint64>(*key)));
}

} // namespace

frmInput::frmInput(Session& session, const ChoiceRequest& request, QWidget* parent)
    : QDialog(parent, FixedDialogFlags)
    , m_session(session)
    , m_result(request.presets)
    , m_copySourceDish(request.copySourceDish)
{
    setObjectName(QStringLiteral("frmInput"));
    setWindowTitle(ChoiceInitialCaption);
    build();
    // The order is fixed: build() makes the controls the other two use, and the layout is taken
    // from the mode at load, before setUp may switch the session to the answer mode.
    layOut(mode());
    setUp(request);
}

frmInput::~frmInput() = default;

int frmInput::mode() const
{
    // Read from the session at each call and not stored, so the result changes once setUp has
    // written the answer mode.
    return stateNumber(m_session.CurrentWindowState);
}

QGroupBox* frmInput::frame(ChoiceFrame which) const
{
    switch (which) {
    case ChoiceFrame::Period:
        return Frame1;
    case ChoiceFrame::List:
        return Frame2;
    case ChoiceFrame::Year:
        return Frm3;
    case ChoiceFrame::Day:
        return Frame3;
    case ChoiceFrame::Statement:
        return Frame4;
    case ChoiceFrame::RecipeCopy:
        return Frame5;
    case ChoiceFrame::CalculationCard:
        return Frame6;
    }
    return nullptr;
}

void frmInput::build()
{
    auto* root = new QVBoxLayout(this);

    Frame1 = groupBox(QStringLiteral("Frame1"), QStringLiteral("Выберите период:"), this);
    {
        auto* form = new QFormLayout(Frame1);
        DT1 = datePicker(QStringLiteral("DT1"), Frame1);
        DT2 = datePicker(QStringLiteral("DT2"), Frame1);
        Check3 = new QCheckBox(QStringLiteral("C учетом цены"), Frame1);
        Check3->setObjectName(QStringLiteral("Check3"));
        // Shown by setUp when the request asks for the price tick.
        Check3->hide();
        form->addRow(QStringLiteral("С:"), DT1);
        form->addRow(QStringLiteral("По:"), DT2);
        form->addRow(Check3);
    }
    Frame1->show();

    Frame2 = groupBox(QStringLiteral("Frame2"), QStringLiteral("Выберите плановый день:"), this);
    {
        auto* box = new QVBoxLayout(Frame2);
        Cm1 = combo(QStringLiteral("Cm1"), Frame2);
        box->addWidget(Cm1);
    }

    Frm3 = groupBox(QStringLiteral("Frm3"), QStringLiteral("Выберите год:"), this);
    {
        auto* row = new QHBoxLayout(Frm3);
        // The text field is what controls() reads; the spin box beside it only writes into it. In
        // the year mode setUp replaces the built-in 2009 by the current year.
        Txt1 = new QLineEdit(QStringLiteral("2009"), Frm3);
        Txt1->setObjectName(QStringLiteral("Txt1"));
        Txt1->setToolTip(QStringLiteral("год"));
        UpDown1 = new QSpinBox(Frm3);
        UpDown1->setObjectName(QStringLiteral("UpDown1"));
        UpDown1->setToolTip(QStringLiteral("Выберите год"));
        // Limits the arrows only: a year typed into the text field does not pass through this
        // range.
        UpDown1->setRange(1900, 2100);
        UpDown1->setValue(2009);
        row->addWidget(Txt1);
        row->addWidget(UpDown1);
    }

    Frame3 = groupBox(QStringLiteral("Frame3"), QStringLiteral("Выберите день:"), this);
    {
        auto* box = new QVBoxLayout(Frame3);
        DTPicker2 = datePicker(QStringLiteral("DTPicker2"), Frame3);
        box->addWidget(DTPicker2);
    }

    Frame4 = groupBox(QStringLiteral("Frame4"), QStringLiteral("Параметры печати:"), this);
    {
        auto* grid = new QVBoxLayout(Frame4);
        grid->addWidget(new QLabel(QStringLiteral("Период:"), Frame4));
        auto* period = new QFormLayout;
        // DTP3 is the start of the period and DTP1 its end, whatever their numbers suggest; setUp
        // gives them the request's first and second dates in that order.
        DTP3 = datePicker(QStringLiteral("DTP3"), Frame4);
        DTP1 = datePicker(QStringLiteral("DTP1"), Frame4);
        period->addRow(QStringLiteral("С:"), DTP3);
        period->addRow(QStringLiteral("По:"), DTP1);
        grid->addLayout(period);
        auto* store = new QHBoxLayout;
        lblStore = new QLabel(QStringLiteral("Склад:"), Frame4);
        lblStore->setObjectName(QStringLiteral("lblStore"));
        Cmb1 = combo(QStringLiteral("Cmb1"), Frame4);
        store->addWidget(lblStore);
        store->addWidget(Cmb1, 1);
        grid->addLayout(store);
        lblInclude = new QLabel(QStringLiteral("Включать в ведомость:"), Frame4);
        lblInclude->setObjectName(QStringLiteral("lblInclude"));
        grid->addWidget(lblInclude);
        Check1 = new QCheckBox(QStringLiteral("Сумму"), Frame4);
        Check1->setObjectName(QStringLiteral("Check1"));
        Check2 = new QCheckBox(QStringLiteral("Количество"), Frame4);
        Check2->setObjectName(QStringLiteral("Check2"));
        auto* ticks = new QHBoxLayout;
        ticks->addWidget(Check1);
        ticks->addWidget(Check2);
        grid->addLayout(ticks);
        // Takes the place of the ticks in the modes that ask for a product; layOut switches
        // between them.
        Combo3 = combo(QStringLiteral("Combo3"), Frame4);
        Combo3->hide();
        grid->addWidget(Combo3);
    }

    Frame5 = groupBox(QStringLiteral("Frame5"), QStringLiteral("Параметры копирования:"), this);
    {
        auto* box = new QVBoxLayout(Frame5);
        Combo1 = combo(QStringLiteral("Combo1"), Frame5);
        Combo2 = combo(QStringLiteral("Combo2"), Frame5);
        box->addWidget(new QLabel(QStringLiteral("Выберите категорию блюда:"), Frame5));
        box->addWidget(Combo1);
        box->addWidget(new QLabel(QStringLiteral("Выберите блюдо:"), Frame5));
        box->addWidget(Combo2);
    }

    Frame6 = groupBox(QStringLiteral("Frame6"), QStringLiteral("Параметры печати:"), this);
    {
        auto* form = new QFormLayout(Frame6);
        DTPicker3 = datePicker(QStringLiteral("DTPicker3"), Frame6);
        Combo4 = combo(QStringLiteral("Combo4"), Frame6);
        Combo5 = combo(QStringLiteral("Combo5"), Frame6);
        lblCalcStore = new QLabel(QStringLiteral("Склад:"), Frame6);
        lblCalcStore->setObjectName(QStringLiteral("lblCalcStore"));
        form->addRow(QStringLiteral("Выберите дату:"), DTPicker3);
        form->addRow(QStringLiteral("Цена:"), Combo4);
        form->addRow(lblCalcStore, Combo5);
    }

    for (QGroupBox* box : { Frame1, Frame2, Frm3, Frame3, Frame4, Frame5, Frame6 })
        root->addWidget(box);

    auto* buttons = new QHBoxLayout;
    bPrint = new QPushButton(QStringLiteral("Печать"), this);
    bPrint->setObjectName(QStringLiteral("bPrint"));
    bPrint->setDefault(true);
    bCancel = new QPushButton(QStringLiteral("Отмена"), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    bHelp = new QPushButton(QStringLiteral("Помощь"), this);
    bHelp->setObjectName(QStringLiteral("Комманда2"));
    // Without this a focused help or cancel button would take over the Enter key from the print
    // button.
    bHelp->setAutoDefault(false);
    bCancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(bPrint);
    buttons->addWidget(bCancel);
    buttons->addWidget(bHelp);
    root->addLayout(buttons);
    // The dialog follows the size its visible contents need, so it fits the one group shown and
    // can't be resized by hand.
    root->setSizeConstraint(QLayout::SetFixedSize);

    connect(bPrint, &QPushButton::clicked, this, &frmInput::bPrint_Click);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(bHelp, &QPushButton::clicked, this, [this] {
        if (m_session.prompt)
            OpenManualOnDesktop(m_session);
    });
    for (DateField* picker : { DT1, DT2, DTP3, DTP1, DTPicker2, DTPicker3 })
        picker->tellNonDatesTo(m_session.prompt);
    connect(DT1, &DateField::dateChanged, this, &frmInput::startDateChanged);
    // The link goes one way: a year typed into the text does not move the spin box.
    connect(UpDown1, &QSpinBox::valueChanged, this, [this](int year) {
        if (mode() == int(ChoiceMode::Year))
            Txt1->setText(QString::number(year));
    });
    connect(Combo4, &QComboBox::currentIndexChanged, this, &frmInput::priceMethodChanged);
    // This signal also comes when the program changes the index, so filling the stores in setUp
    // loads the products of the first store too.
    connect(Cmb1, &QComboBox::currentIndexChanged, this, &frmInput::storeChanged);
    // The activated signal comes from the person's choice alone, unlike the two above, so set-up
    // can select a category without running the handler.
    connect(Combo1, &QComboBox::activated, this, &frmInput::categoryChanged);
}

void frmInput::layOut(int modeAtLoad)
{
    const ChoiceLayout layout = ChoiceLayoutOf(modeAtLoad);
    for (QGroupBox* box : { Frame1, Frame2, Frm3, Frame3, Frame4, Frame5, Frame6 })
        box->hide();
    // Exactly one group ends up visible. An empty caption in the layout leaves the title given
    // earlier.
    QGroupBox* shown = frame(layout.frame);
    shown->show();
    if (!layout.frameCaption.isEmpty())
        shown->setTitle(layout.frameCaption);
    if (!layout.caption.isEmpty())
        setWindowTitle(layout.caption);
    // The product mode hides the ticks and the store label and shows the product list. The store
    // list itself stays, since the products depend on it.
    Check1->setVisible(!layout.productCombo);
    Check2->setVisible(!layout.productCombo);
    lblStore->setVisible(!layout.productCombo);
    Combo3->setVisible(layout.productCombo);
}

void frmInput::setUp(const ChoiceRequest& r)
{
    Database* db = m_session.db();
    const ChoiceFrame shownFrame = ChoiceLayoutOf(mode()).frame;
    {
        // Pickers the opener leaves alone show today.
        const QSignalBlocker blocker(DT1);
        // DT1 is silenced because startDateChanged would, in the working-period modes, overwrite
        // the preset dates in the result with a span starting today.
        for (DateField* picker : { DT1, DT2, DTP3, DTP1, DTPicker2, DTPicker3 })
            picker->setDate(m_session.today());
    }
    switch (static_cast<ChoiceMode>(mode())) {
    case ChoiceMode::CalculationCard: {
        // Must be known before priceMethodChanged runs below, which uses it; a switch that can't
        // be read counts as off.
        m_storeAccounting = InfSwitch(db, QStringLiteral("VestSkl")).value_or(false);
        if (m_session.settings)
            DTPicker3->setDate(CalculationCardDate(*m_session.settings, m_session.today()));
        else
            DTPicker3->setDate(m_session.today());
        const QString rememberedStore
            = m_session.settings ? m_session.settings->text(Settings::User, CalculationCardKeys::Store) : QString();
        const QString rememberedPrice
            = m_session.settings ? m_session.settings->text(Settings::User, CalculationCardKeys::Price) : QString();
        const QList<ListItem> stores = listed(CalculationCardStores(db), QStringLiteral("складов"));
        fill(Combo5, stores);
        Combo5->setCurrentIndex(RememberedItemIndex(stores, rememberedStore));
        const QList<ListItem> prices = ListItems(db, ListCode::ListPriceMethodsShort, {}).items; // a fixed list
        fill(Combo4, prices);
        Combo4->setCurrentIndex(RememberedItemIndex(prices, rememberedPrice));
        // Called directly because setCurrentIndex sends no signal when the index does not change,
        // and the store field would then keep its built state.
        priceMethodChanged();
        break;
    }
    case ChoiceMode::Year: {
        const int year = m_session.today().year();
        // Set apart from the spin box, which sends nothing when the year equals the value it
        // already has.
        Txt1->setText(QString::number(year));
        UpDown1->setValue(year);
        break;
    }
    case ChoiceMode::StockStatement: {
        const auto [sum, quantity] = StatementTicksAtLoad(m_session);
        Check1->setChecked(sum);
        Check2->setChecked(quantity);
        break;
    }
    case ChoiceMode::RecipeCopy: {
        // Selecting the category at set-up must not refill the dishes: only the user's choice does.
        fill(Combo1, listed(ListItems(db, ListCode::ListDishCategories, {}), QStringLiteral("категорий блюд")));
        // A preset category missing from the list leaves the box empty, while the dishes below are
        // still filtered by the preset.
        Combo1->setCurrentIndex(Combo1->findData(QVariant::fromValue<qint64>(m_result.CopyCategoryId)));
        ListFilters filters;
        filters.CopyDishCategory = m_result.CopyCategoryId;
        filters.CopySourceDish = m_copySourceDish;
        fill(Combo2, listed(ListItems(db, ListCode::ListCopyTargetDishes, filters), QStringLiteral("блюд")));
        Combo2->setCurrentIndex(Combo2->count() > 0 ? 0 : -1);
        break;
    }
    default:
        break;
    }

    // The opener's part: its lists, dates, captions and the mode it answers in.
    if (shownFrame == ChoiceFrame::List) {
        // Only the list of the visible group is filled from the request; for the other frames the
        // items are ignored.
        fill(Cm1, r.items);
        select(Cm1, r.selectKey);
        if (r.listWidthTwips > 0)
            Cm1->setMinimumWidth(r.listWidthTwips / kTwipsPerPixel);
    } else if (shownFrame == ChoiceFrame::Statement) {
        fill(Cmb1, r.items);
        select(Cmb1, r.selectKey);
    }
    // An invalid date leaves today in place. The start pickers of three groups are set together,
    // whichever of them is visible.
    if (r.first.isValid()) {
        const QSignalBlocker blocker(DT1);
        for (DateField* picker : { DT1, DTP3, DTPicker2 })
            picker->setDate(r.first);
    }
    // DT1 was silent above, so the end is not worked out from the start here: it is the request's
    // second date, or today when none is given.
    if (r.second.isValid()) {
        for (DateField* picker : { DT2, DTP1 })
            picker->setDate(r.second);
    }
    Check3->setVisible(r.withPrice);
    if (!r.caption.isEmpty())
        setWindowTitle(r.caption);
    // Optional, unlike the captions around it, so the request can set an empty title on purpose;
    // for the others empty means no change.
    if (r.frameCaption)
        frame(shownFrame)->setTitle(*r.frameCaption);
    if (!r.okCaption.isEmpty())
        bPrint->setText(r.okCaption);
    // Stays last: from here on mode() gives the answer mode, and the choices above had to be made
    // by the mode at load. The visible group does not change.
    if (r.answerMode)
        m_session.CurrentWindowState = toWindowState(int(*r.answerMode));
}

ChoiceControls frmInput::controls() const
{
    // Hidden controls are read too and hold whatever build() or setUp left in them, so the mode
    // has to decide which values count.
    ChoiceControls c;
    c.DT1 = DT1->date();
    c.DT2 = DT2->date();
    c.Check3 = Check3->isChecked();
    c.Cm1 = ItemKey(Cm1);
    c.Txt1 = Txt1->text();
    c.DTPicker2 = DTPicker2->date();
    c.DTP3 = DTP3->date();
    c.DTP1 = DTP1->date();
    c.Cmb1 = ItemKey(Cmb1);
    c.Combo3 = ItemKey(Combo3);
    c.Check1 = Check1->isChecked();
    c.Check2 = Check2->isChecked();
    c.Combo1 = ItemKey(Combo1);
    c.Combo2 = ItemKey(Combo2);
    c.DTPicker3 = DTPicker3->date();
    c.Combo4 = ItemKey(Combo4);
    c.Combo5 = ItemKey(Combo5);
    return c;
}

void frmInput::bPrint_Click()
{
    const auto refusal = ApplyChoiceOk(mode(), controls(), m_result, m_session);
    // A refusal leaves the dialog open. The message comes first and the focus moves after it, so
    // the person returns to the field at fault; without a prompt the focus still moves.
    if (refusal) {
        if (m_session.prompt)
            m_session.prompt->message(refusal->message, Prompt::Icon::Warning);
        if (auto* target = findChild<QWidget*>(refusal->focus))
            target->setFocus();
        return;
    }
    accept();
}

void frmInput::startDateChanged(const QDate& date)
{
    // In the other modes the two dates are independent and the end stays as the person set it.
    const int current = mode();
    if (current != int(ChoiceMode::WorkingPeriod) && current != int(ChoiceMode::FixedWorkingPeriod))
        return;
    m_result.DateFrom = date;
    // The end is worked out anew from the work week in the database at each change of the start,
    // replacing an end picked by hand.
    m_result.DateTo = TenWorkingDaysEnd(date, ReadWorkWeek(m_session.db()));
    DT2->setDate(m_result.DateTo);
}

void frmInput::priceMethodChanged()
{
    if (mode() != int(ChoiceMode::CalculationCard))
        return;
    // Whether a store may be chosen depends on the store accounting switch and the price method
    // together. A disabled box keeps its item, so controls() still reads it.
    const bool open = CalculationStoreEnabled(m_storeAccounting, ItemKey(Combo4));
    Combo5->setEnabled(open);
    lblCalcStore->setEnabled(open);
}

void frmInput::storeChanged()
{
    if (mode() != int(ChoiceMode::StoreProduct))
        return;
    // Emptied before the store is checked, so no products of the former store remain when none is
    // selected.
    Combo3->clear();
    const auto store = ItemKey(Cmb1);
    if (!store)
        return;
    fill(Combo3, listed(StoreProducts(m_session.db(), *store), QStringLiteral("продуктов")));
    // The first product is offered; an empty list gives -1, which is no choice.
    Combo3->setCurrentIndex(Combo3->count() > 0 ? 0 : -1);
}

void frmInput::categoryChanged()
{
    if (mode() != int(ChoiceMode::RecipeCopy))
        return;
    const auto category = ItemKey(Combo1);
    if (!category)
        return;
    // Written at once, before the print button is pressed; AskChoice drops it again if the person
    // cancels.
    m_result.CopyCategoryId = *category;
    // The dishes of the new category still leave out the source dish: a recipe is never copied onto itself.
    ListFilters filters;
    filters.CopyDishCategory = *category;
    filters.CopySourceDish = m_copySourceDish;
    fill(Combo2, listed(ListItems(m_session.db(), ListCode::ListCopyTargetDishes, filters), QStringLiteral("блюд")));
    // The former dish belonged to the old category, so the choice starts again at the first dish,
    // or at none when the category has no dish to offer.
    Combo2->setCurrentIndex(Combo2->count() > 0 ? 0 : -1);
}

QList<ListItem> frmInput::listed(const ListResult& list, const QString& of)
{
    return ItemsOrTell(list, m_session.prompt, of);
}

ChoiceResult AskChoice(Session& session, const ChoiceRequest& request, QWidget* parent)
{
    const WindowState callerState = session.CurrentWindowState;
    // Must come before the dialog is made, because its constructor takes the layout and the lists
    // from this code.
    session.CurrentWindowState = toWindowState(int(request.mode));
    ChoiceResult result = request.presets;
    {
        frmInput dialog(session, request, parent);
        // Cancel hands back the presets: nothing a control's event wrote on the way counts.
        if (dialog.exec() == QDialog::Accepted)
            result = dialog.answer();
    }
    // Runs after the dialog has been destroyed, so its handlers never see the caller's code. This
    // also undoes an answer mode that setUp wrote.
    session.CurrentWindowState = callerState;
    return result;
}
