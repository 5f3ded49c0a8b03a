/*
 * Builds the parameters dialog from the stored values and gathers its controls back into a
 * ParameterValues when the user confirms. The constructor loads the values once, fills the
 * controls and only then connects the handlers that tie one control to another, so loading never
 * sets those handlers off. Until accept() runs, edits live in the widgets alone; accept() passes
 * shownValues() to SaveParameters and closes the dialog only if saving succeeded. A new setting
 * therefore needs its control filled in the constructor and read in shownValues().
 */
#include "mainwindow/ui/frmParameters.h"

#include "runstate/Session.h"
#include "sql/ListCodes.h"
#include "widgets/ui/DesktopFiles.h"
#include "widgets/ui/FixedDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The box is made without a parent; it gets one when the layout holding it is installed on a
// widget. The caption is decoded as UTF-8 because the captions are Cyrillic, while the object name
// is plain ASCII.
QCheckBox* box(const char* name, const char* caption, bool checked)
{
    auto* b = new QCheckBox(QString::fromUtf8(caption));
    b->setObjectName(QLatin1String(name));
    b->setChecked(checked);
    return b;
}

QLineEdit* line(const char* name, const QString& text)
{
    auto* e = new QLineEdit(text);
    e->setObjectName(QLatin1String(name));
    return e;
}

// The content layout must already be filled when it is passed in. setLayout() makes the layout's
// widgets children of the group box, and findChildren() can only reach them after that, so a
// widget added later would miss the font step.
QGroupBox* group(const char* caption, QLayout* content)
{
    auto* g = new QGroupBox(QString::fromUtf8(caption));
    QFont bold = g->font();
    bold.setBold(true);
    g->setFont(bold);
    g->setLayout(content);
    // Only the caption is bold; the controls keep the dialog's font.
    for (QWidget* child : g->findChildren<QWidget*>())
        child->setFont(QFont());
    return g;
}

} // namespace

frmParameters::frmParameters(Session& session, QWidget* parent)
    : QDialog(parent, FixedDialogFlags)
    , m_session(session)
{
    setObjectName(QStringLiteral("frmParameters"));
    setWindowTitle(QStringLiteral("Параметры"));
    const ParameterValues v = LoadParameters(session);

    m_check16 = box("Check16", "Указывать диету в типе довольствующихся", v.tipAndtip);
    m_check1 = box("Check1", "План-меню и меню на день по приемам пищи", v.eatings);
    m_check2 = box("Check2", "Использовать справочник \"Нормы питания\"", v.norms);
    auto* menus = new QVBoxLayout;
    for (QWidget* w :
        { static_cast<QWidget*>(m_check16), static_cast<QWidget*>(m_check1), static_cast<QWidget*>(m_check2) })
        menus->addWidget(w);

    auto* week = new QHBoxLayout;
    const char* weekCaptions[] = { "5-дневная", "6-дневная", "7-дневная" };
    for (int i = 0; i < 3; ++i) {
        m_week[i] = new QRadioButton(QString::fromUtf8(weekCaptions[i]));
        m_week[i]->setObjectName(QStringLiteral("Option%1").arg(i + 1));
        week->addWidget(m_week[i]);
    }
    // The index is 0, 1 or 2 for the 5-, 6- and 7-day week, and v.week must lie in that range
    // because it indexes the array directly. With v.week = 1, Option2 ("6-дневная") is checked.
    m_week[v.week]->setChecked(true);

    m_combo1 = new QComboBox;
    m_combo1->setObjectName(QStringLiteral("Combo1"));
    for (const ListItem& item : ListItems(session.db(), ListCode::ListMenuReqForms, {}).items)
        m_combo1->addItem(item.text, QVariant::fromValue<qint64>(item.data));
    // Filling an empty combo box selects its first item, so -1 is set explicitly when no form is
    // stored; otherwise the first form would look chosen and be saved. findData() also gives -1
    // when the stored code is not in the list. The code is wrapped as qint64, the type the items
    // were added with.
    m_combo1->setCurrentIndex(v.schab ? m_combo1->findData(QVariant::fromValue<qint64>(*v.schab)) : -1);
    m_chOdin = box("ChOdin", "Выводить в печатной форме МТ количество продукта на 1 порцию", v.chOdin);
    auto* form = new QVBoxLayout;
    form->addWidget(m_combo1);
    form->addWidget(m_chOdin);

    m_check3 = box("Check3", "Вести складской учет", v.vestSkl);
    m_check4 = box("Check4", "Отключение автоматического списания", v.avtSpis);
    // The handler below reacts only to later changes, so the state that goes with the loaded value
    // is set here.
    m_check4->setEnabled(v.vestSkl);
    auto* store = new QVBoxLayout;
    store->addWidget(m_check3);
    store->addWidget(m_check4);
    // Switching store accounting off ticks Check4 and locks it. Switching it on again only unlocks
    // the box: the tick stays until the user removes it.
    connect(m_check3, &QCheckBox::toggled, this, [this](bool on) {
        m_check4->setEnabled(on);
        if (!on)
            m_check4->setChecked(true);
    });

    m_check6 = box("Check6", "Использовать справочник \"Сезонные проценты потерь\"", v.sezonnost);
    auto* season = new QVBoxLayout;
    season->addWidget(m_check6);

    m_text6 = line("Text6", v.rounding);
    m_upDn1 = new QSpinBox;
    m_upDn1->setObjectName(QStringLiteral("UpDn1_0"));
    m_upDn1->setRange(1, 5);
    m_upDn1->setMaximumWidth(20);
    // The spinner shows only its arrows; its steps go into the box.
    m_upDn1->setValue(ProgramParameters::ParseRoundingDigits(v.rounding).value_or(3));
    // Connected after the initial setValue(), so the loaded text stays as stored until the user
    // steps the spinner. When the text gives no digit count the spinner starts at 3, and one step
    // up writes "4" into the box. The text box, not the spinner, is what gets saved.
    connect(m_upDn1, &QSpinBox::valueChanged, this, [this](int value) { m_text6->setText(QString::number(value)); });
    auto* rounding = new QHBoxLayout;
    rounding->addWidget(new QLabel(QStringLiteral("Округлять до:")));
    rounding->addWidget(m_text6);
    rounding->addWidget(m_upDn1);
    rounding->addWidget(new QLabel(QStringLiteral("знаков")));

    m_check8 = box("Check8", "Использовать НДС", v.nds);
    m_text1 = line("Text1", v.ndsPercent);
    m_text1->setEnabled(v.nds);
    // Turning VAT on fills in 20 only when the rate is empty. A rate entered earlier survives
    // switching off and on, since switching off merely disables the field.
    connect(m_check8, &QCheckBox::toggled, this, [this](bool on) {
        m_text1->setEnabled(on);
        if (on && m_text1->text().isEmpty())
            m_text1->setText(QStringLiteral("20"));
    });
    auto* vat = new QGridLayout;
    vat->addWidget(m_check8, 0, 0, 1, 2);
    vat->addWidget(new QLabel(QStringLiteral("НДС, %")), 1, 0);
    vat->addWidget(m_text1, 1, 1);
    vat->addWidget(new QLabel(QStringLiteral("Ставка НДС начисляется на стоимость товара")), 2, 0, 1, 2);

    m_check9 = box("Check9", "Выводить выходы блюд", v.galka);
    m_check13 = box("Check13", "Запретить изменения в план-меню", v.zapretPlM);
    m_check7 = box("Check7", "Использовать автоматический расчет химического состава и стоимости блюда", v.ispAvtRas);
    m_check14 = box("Check14", "Печатать каждую ТК на отдельной странице", v.tkList);
    m_check15
        = box("Check15", "Выводить визы утверждения/согласования при печати плана-меню по СанПиН", v.printPMSogls);
    m_check10
        = box("Check10", "Выводить доп. реквизиты (организация, директор, ст. медсестра) при печати ТК", v.dopRekvizit);
    // The explicit hide() keeps the box hidden when the dialog is shown, although it is added to
    // the main layout below. It still carries the loaded value, which shownValues() reads back, so
    // saving passes that setting on unchanged.
    m_check10->hide();
    auto* plan = new QVBoxLayout;
    for (QCheckBox* b : { m_check9, m_check13, m_check7, m_check14, m_check15 })
        plan->addWidget(b);

    m_text2 = line("Text2", v.updateServer);
    // The placeholder shows only while the field is empty and is not part of text(), so an unset
    // server is still read back as an empty string.
    m_text2->setPlaceholderText(QStringLiteral("не задан: программа обновляется новой сборкой"));
    m_text3 = line("Text3", v.timeout);
    m_text4 = line("Text4", v.login);
    m_text5 = line("Text5", v.password);
    // Only the display is masked; text() still returns the characters as typed, and shownValues()
    // relies on that.
    m_text5->setEchoMode(QLineEdit::Password);
    auto* update = new QGridLayout;
    update->addWidget(new QLabel(QStringLiteral("Сервер")), 0, 0);
    update->addWidget(m_text2, 0, 1);
    update->addWidget(new QLabel(QStringLiteral("Таймаут")), 1, 0);
    update->addWidget(m_text3, 1, 1);
    auto* note = new QLabel(
        QStringLiteral("Авторизация для сервиса автообновления (Логин и Пароль заполняются, когда указан сервер):"));
    note->setWordWrap(true);
    update->addWidget(note, 2, 0, 1, 2);
    update->addWidget(new QLabel(QStringLiteral("Логин")), 3, 0);
    update->addWidget(m_text4, 3, 1);
    update->addWidget(new QLabel(QStringLiteral("Пароль")), 4, 0);
    update->addWidget(m_text5, 4, 1);

    auto* left = new QVBoxLayout;
    left->addWidget(group("Меню и нормы:", menus));
    left->addWidget(group("Рабочая неделя:", week));
    left->addWidget(group("Выберите шаблон меню-требования (МТ):", form));
    left->addWidget(group("Настройки складского учета:", store));
    left->addWidget(group("Использовать сезонность:", season));
    left->addWidget(group("Точность округления при расчетах:", rounding));
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(group("НДС:", vat));
    right->addWidget(group("План-меню и технологические карты:", plan));
    QGroupBox* updateGroup = group("Автоматическое обновление:", update);
    // The bold font is applied after group() because group() resets the font of every child
    // widget; set any earlier, it would be overwritten.
    QFont boldNote = note->font();
    boldNote.setBold(true);
    note->setFont(boldNote);
    right->addWidget(updateGroup);
    right->addStretch();

    QDialogButtonBox* buttons
        = OkCancelHelpButtons(this, session, QStringLiteral("OKButton"), QStringLiteral("CancelButton"));

    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(m_check10);
    layout->addWidget(buttons);
}

// Reads every control, including disabled and hidden ones, so a locked Check4 or a greyed VAT rate
// is still passed on. Text fields are returned exactly as typed, with no checking here.
ParameterValues frmParameters::shownValues() const
{
    ParameterValues v;
    v.tipAndtip = m_check16->isChecked();
    v.eatings = m_check1->isChecked();
    v.norms = m_check2->isChecked();
    // The inverse of the index used when loading: the second button gives 1, the third 2, and
    // anything else counts as 0, the 5-day week.
    v.week = m_week[1]->isChecked() ? 1 : m_week[2]->isChecked() ? 2 : 0;
    // With nothing selected, v.schab keeps its initial value instead of receiving a code made from
    // invalid item data.
    if (m_combo1->currentIndex() >= 0)
        v.schab = static_cast<int>(m_combo1->currentData().toLongLong());
    v.chOdin = m_chOdin->isChecked();
    v.vestSkl = m_check3->isChecked();
    v.avtSpis = m_check4->isChecked();
    v.sezonnost = m_check6->isChecked();
    v.rounding = m_text6->text();
    v.nds = m_check8->isChecked();
    v.ndsPercent = m_text1->text();
    v.galka = m_check9->isChecked();
    v.zapretPlM = m_check13->isChecked();
    v.ispAvtRas = m_check7->isChecked();
    v.tkList = m_check14->isChecked();
    v.printPMSogls = m_check15->isChecked();
    v.dopRekvizit = m_check10->isChecked();
    v.timeout = m_text3->text();
    v.updateServer = m_text2->text();
    v.login = m_text4->text();
    v.password = m_text5->text();
    return v;
}

// The outcome is stored before the test, so each attempt replaces the previous one. When saving
// fails, the base accept() is not called and the dialog stays open with the user's entries intact.
void frmParameters::accept()
{
    m_outcome = SaveParameters(m_session, shownValues());
    if (m_outcome.saved)
        QDialog::accept();
}
