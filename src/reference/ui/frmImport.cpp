/*
 * Takes rows from a spreadsheet file into the data set chosen by a window code and a store.
 * RunImport asks for the file, builds the dialog, and shows it only if load could fill the list.
 * From then on the list widget holds the working data: sorting, checking and importing all act on
 * its items, and listRows turns them back into workbook rows. The column set fetched in the
 * constructor ties sheet cells, list columns and the import calls together by position.
 */
#include "reference/ui/frmImport.h"

#include "sheets/Workbook.h"

#include "common/Prompt.h"
#include "runstate/ActionLog.h"
#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "widgets/ui/DesktopFiles.h"
#include "widgets/ui/FileDialogs.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int TwipsPerPixel = 15;
constexpr int ListWidthTwips = 9255;
// The hidden first column holds the row's number in the sheet.
constexpr int SheetRowRole = Qt::UserRole;
} // namespace

// The column set is resolved here, before load can run, because headers, widths, alignments and
// cell positions all come from it.
frmImport::frmImport(Session& session, WindowState code, qint64 store, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
    , m_code(code)
    , m_store(store)
    , m_set(ImportColumnsFor(session, code))
{
    setObjectName(u"frmImport"_s);
    setWindowTitle(u"Импорт данных"_s);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // Sizes are kept in twips and divided down to pixels: 9270 / 15 gives 618 and 5760 / 15 gives
    // 384.
    resize(9270 / TwipsPerPixel, 5760 / TwipsPerPixel);
    auto* layout = new QVBoxLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(u"Спр"_s);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The extra first caption shifts everything by one: import column k is list column k + 1
    // throughout the class.
    QStringList headers { u"Сортировка"_s };
    for (const ImportColumn& c : m_set.columns)
        headers << c.caption;
    m_list->setHeaderLabels(headers);
    m_list->setColumnHidden(0, true);
    for (int k = 0; k < m_set.columns.size(); ++k) {
        const ImportColumn& c = m_set.columns.at(k);
        // A divisor is the column's share of the list width: 5 gives 9255 / 5 = 1851 twips, then
        // 123 pixels. Zero or less keeps the default width and avoids the division.
        if (c.widthDivisor > 0)
            m_list->setColumnWidth(k + 1, static_cast<int>(ListWidthTwips / c.widthDivisor) / TwipsPerPixel);
    }
    // The header emits sectionClicked only while its sections are clickable, so sorting depends on
    // this call.
    m_list->header()->setSectionsClickable(true);
    connect(m_list->header(), &QHeaderView::sectionClicked, this, &frmImport::sortBy);
    layout->addWidget(m_list, 1);
    m_label = new QLabel(this);
    m_label->setObjectName(u"Label1_0"_s);
    m_label->setStyleSheet(u"color: blue"_s);
    layout->addWidget(m_label);

    QDialogButtonBox* buttons = OkCancelHelpButtons(this, session, u"OKButton"_s, u"CancelButton"_s);
    // The import and the check decide when the window closes.
    disconnect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // The action role keeps this button from emitting accepted, so a check never starts the
    // import.
    QPushButton* check = buttons->addButton(u"Проверка"_s, QDialogButtonBox::ActionRole);
    check->setObjectName(u"CheckIt"_s);
    connect(check, &QPushButton::clicked, this, &frmImport::CheckIt_Click);
    connect(buttons, &QDialogButtonBox::accepted, this, &frmImport::OKButton_Click);
    layout->addWidget(buttons);
}

QString frmImport::label() const
{
    return m_label->text();
}

// Returns false, leaving the list as it was, when the file can't be read or the sheet as a whole
// is refused. Single refused rows only cause a warning, and the remaining rows are still loaded.
bool frmImport::load(const QString& path)
{
    Prompt& prompt = *m_session.prompt;
    QString error;
    const auto book = ReadImportWorkbook(path, &error);
    if (!book) {
        prompt.message(u"Не удалось прочитать файл: "_s + error, Prompt::Icon::Warning);
        return false;
    }
    const ImportSheet sheet = ReadImportSheet(m_session, *book, m_code, m_set);
    if (!sheet.refusal.isEmpty()) {
        prompt.message(sheet.refusal, Prompt::Icon::Warning);
        return false;
    }
    if (!sheet.refused.isEmpty())
        prompt.message(
            u"Не загружены строки, в числовых ячейках которых записано не число:\n"_s + RefusalText(sheet.refused),
            Prompt::Icon::Warning);
    m_list->setUpdatesEnabled(false);
    m_list->clear();
    QList<QTreeWidgetItem*> items;
    for (const WorkbookRow& row : sheet.rows) {
        auto* item = new QTreeWidgetItem;
        // The sheet row number is stored on the item, so it stays with its row after sorting or
        // deletion.
        item->setData(0, SheetRowRole, row.sheetRow);
        for (int k = 0; k < row.texts.size(); ++k) {
            item->setText(k + 1, row.texts.at(k));
            // Alignment 1 is right and 2 is centre; other values fall back to left. The lookup
            // requires that a row has no more texts than the set has columns.
            const int align = m_set.columns.at(k).alignment;
            item->setTextAlignment(k + 1,
                (align == 1          ? Qt::AlignRight
                        : align == 2 ? Qt::AlignHCenter
                                     : Qt::AlignLeft)
                    | Qt::AlignVCenter);
        }
        items << item;
    }
    // The items have no parent until this call, which hands their ownership to the list.
    m_list->addTopLevelItems(items);
    m_list->setUpdatesEnabled(true);
    m_label->setText(u"Строк: "_s + QString::number(items.size())
        + u". Требуется проверка качества данных. Нажмите кнопку \"Проверка\"."_s);
    prompt.status(u"Данные загружены в окно диалога."_s);
    return true;
}

// Rows come out in the order currently displayed, so with selectedOnly false a row's index equals
// its position in the list. CheckIt_Click relies on that match.
QList<WorkbookRow> frmImport::listRows(bool selectedOnly) const
{
    QList<WorkbookRow> rows;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_list->topLevelItem(i);
        if (selectedOnly && !item->isSelected())
            continue;
        WorkbookRow row;
        row.sheetRow = item->data(0, SheetRowRole).toInt();
        for (int k = 0; k < m_set.columns.size(); ++k)
            row.texts << item->text(k + 1);
        rows << row;
    }
    return rows;
}

void frmImport::CheckIt_Click()
{
    Prompt& prompt = *m_session.prompt;
    prompt.status(u"Идет проверка данных."_s);
    const ImportOutcome outcome = CheckImportRows(m_session, m_code, m_set, listRows(false));
    // Deletes from the end so that earlier positions stay valid: with rows 1 and 3 refused,
    // removing 1 first would move 3 to position 2. This needs the refused rows in ascending index
    // order. takeTopLevelItem gives up ownership, hence the delete.
    for (int i = static_cast<int>(outcome.refused.size()) - 1; i >= 0; --i)
        delete m_list->takeTopLevelItem(outcome.refused.at(i).index);
    m_label->setText(u"Строк к добавлению: "_s + QString::number(outcome.passed.size()));
    prompt.status(u"Проверка завершена."_s);
    if (!outcome.refused.isEmpty())
        prompt.message(u"Не будут добавлены строки листа:\n"_s + RefusalText(outcome.refused), Prompt::Icon::Warning);
    m_list->setFocus();
}

void frmImport::OKButton_Click()
{
    Prompt& prompt = *m_session.prompt;
    m_session.log().write(u"Импорт данных"_s);
    prompt.status(u"Идет импорт данных."_s);
    // A single selected row doesn't count as a choice: with none or one selected the whole list is
    // imported, with two or more only those rows.
    const bool selectedOnly = m_list->selectedItems().size() >= 2;
    const ImportOutcome outcome = ImportRows(m_session, m_code, m_set, listRows(selectedOnly), m_store);
    m_session.log().write(u"Окончание Импорт данных"_s);
    if (!outcome.failure.isEmpty()) {
        // Nothing was written: the window stays, so the rows can be mended or the import given up.
        prompt.message(outcome.failure, Prompt::Icon::Critical);
        prompt.status(u"Импорт не выполнен."_s);
        return;
    }
    // Closes the dialog before the result is shown; exec in RunImport returns once this handler
    // has finished.
    accept();
    QString text = u"Импортировано строк: "_s + QString::number(outcome.passed.size()) + u"."_s;
    if (!outcome.refused.isEmpty())
        text += u"\nНе добавлены строки листа:\n"_s + RefusalText(outcome.refused);
    prompt.message(text, Prompt::Icon::Information);
    prompt.status(u"Импорт завершен."_s);
}

// A repeated click on the same column reverses the order, while a click on another column keeps
// the current direction. The hidden column 0 is ignored.
void frmImport::sortBy(int column)
{
    if (column <= 0)
        return;
    if (column == m_sortColumn)
        m_descending = !m_descending;
    m_sortColumn = column;
    m_list->sortItems(column, m_descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// Returns true only when the dialog was accepted, which happens after an import without a failure;
// a cancelled file choice ends silently.
bool RunImport(Session& session, WindowState code, qint64 store, QWidget* parent)
{
    Settings* settings = session.settings;
    const QString folder
        = settings ? settings->text(Settings::User, u"frmImpFile"_s, session.folder.path()) : session.folder.path();
    const QStringList filters = ImportFileFilters();
    const int index = settings ? settings->integer(Settings::User, u"frmImpFltr"_s, 1, 1, 100) : 1;
    // The stored filter number counts from 1. A number beyond the list falls back to the first
    // filter: 3 with two filters looks up index 2 and finds nothing.
    QString chosenFilter = filters.value(index - 1, filters.first());
    const QString path = ChooseFileToOpen(parent, u"Импорт"_s, folder, filters.join(u";;"_s), &chosenFilter);
    if (path.isNull())
        return false;
    if (path.trimmed().isEmpty()) {
        session.prompt->message(u"Не было выбрано имя файла."_s, Prompt::Icon::Warning);
        return false;
    }
    // Folder and filter are saved before loading, so they are remembered even if the file is then
    // rejected.
    if (settings) {
        settings->setValue(Settings::User, u"frmImpFile"_s, QFileInfo(path).absolutePath());
        settings->setValue(Settings::User, u"frmImpFltr"_s, static_cast<int>(filters.indexOf(chosenFilter)) + 1);
    }
    frmImport window(session, code, store, parent);
    if (!window.load(path))
        return false;
    return window.exec() == QDialog::Accepted;
}
