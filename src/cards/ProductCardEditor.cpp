/*
 * Fills the card with one product, checks what was typed and writes it back. load() reads the
 * product row and its vitamin rows into fields, composition and chemistry, and it has to run
 * before the other calls have anything to work on. composition and chemistry share one index: the
 * first four boxes are columns of the products row, and box i from 4 on belongs to m_vitaminList[i
 * - 4]. save() runs checkFields() on a changed card, then write() inside a transaction, and keeps
 * the new id only when that succeeded.
 */
#include "cards/ProductCardEditor.h"

#include "common/Prompt.h"
#include "common/TypedNumbers.h"
#include "recordcard/FieldLayout.h"
#include "runstate/Session.h"
#include "sql/InfSwitch.h"
#include "sql/Sql.h"
#include "sql/TableRegistry.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// Positions in the list ProductFieldTable returns; they have to follow a change of its order.
constexpr int GroupField = 0;
constexpr int VatField = 9;

// Gives an empty box a null of type double, so the column receives NULL and not 0.
QVariant boxValue(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QVariant(QMetaType(QMetaType::Double));
    // The check lets only numbers through; the leading reading stays for a text it never sees.
    return TypedNumbers::shownNumber(t);
}

} // namespace

ProductCardEditor::ProductCardEditor(Session& session)
    : CardEditorLife(session)
{
}

ProductCardEditor::LoadStatus ProductCardEditor::load(qint64 productId, qint64 presetGroup, bool copy)
{
    m_productId = productId;
    m_presetGroup = presetGroup;
    const QString plural = TableRegistry::TableListCaptions(WindowState::ProductCardEditor);
    if (!startLoad(u"SELECT * FROM products WHERE id = ?"_s, productId, copy))
        return LoadStatus::Missing;
    // Stars are taken out of the product's name because save() reads a star at the end of the
    // caption as the mark of unsaved edits and cuts it off.
    m_caption = plural
        + (productId <= 0 || m_copy ? u": Новый продукт"_s
                                    : u": "_s + m_row.value(u"pname"_s).toString().remove(QLatin1Char('*')));
    fields.build(m_db, m_session.prompt, u"products"_s, ProductFieldTable(LayoutProvider::mainCurrency(m_db)), m_row);
    if (productId <= 0)
        fields.selectLoaded(GroupField, presetGroup);
    m_vitaminList = m_db ? AllVitamins(*m_db).value_or(QList<VitaminInfo>()) : QList<VitaminInfo>();
    composition = CompositionFieldTable(m_vitaminList);
    chemistry.clear();
    // The rows come in id order and only the first one of a vitamin counts: with 1.5 stored before
    // 2.0 for the same vitamin, the box shows 1.5.
    QHash<qint64, QVariant> quantities;
    if (m_db && productId > 0)
        static_cast<void>(Sql::forEachRow(*m_db,
            u"SELECT id_vitamin, quantity FROM vitamin_quantity WHERE id_product = ? ORDER BY id"_s, { productId },
            [&quantities](const QSqlQuery& q) {
                if (!quantities.contains(q.value(0).toLongLong()))
                    quantities.insert(q.value(0).toLongLong(), q.value(1));
            })); // a vitamin that cannot be read shows 0, as one without a row
    for (int i = 0; i < composition.size(); ++i) {
        QVariant value;
        if (i < 4)
            value = m_row.value(composition[i].name.toLower());
        else
            value = quantities.value(m_vitaminList[i - 4].id);
        const QString text = value.isNull() || !value.isValid() ? u"0"_s : StoredNumberText(value);
        chemistry << CompositionBox { text, text };
    }
    m_loading = false;
    return LoadStatus::Loaded;
}

// Replaces the rate only when it is blank or reads "0" and the NDS switch can be read and is on.
// With NDS_PR at 20 a "0" becomes "20", while "10" is returned untouched.
QString ProductCardEditor::vatEntered()
{
    const QString current = fields.text(VatField);
    if (!(current.trimmed().isEmpty() || current == u"0"_s) || !InfSwitch(m_db, u"NDS"_s).value_or(false))
        return current;
    const double rate = InfValue(m_db, u"NDS_PR"_s).number();
    const QString text = rate == 0 ? u"0"_s : TypedNumbers::regionalText(rate);
    setFieldText(VatField, text);
    return text;
}

bool ProductCardEditor::checkFields()
{
    for (int i = 0; i < fields.count(); ++i) {
        if (const auto problem = fields.checkField(i))
            return m_focus.refuse(problem->message, CardFocus::Field, i);
        if (fields.fields[i].d.required != FieldRequirement::Unique)
            continue;
        // Compared as stored: trimmed, letter case ignored; a copy differs from its source too.
        const QString value = fields.trimmed(i);
        // Editing product 12 leaves id 12 out of the count, so its own name is no duplicate; a
        // copy of 12 leaves out only id 0 and is refused until the name differs.
        const qint64 other = m_copy ? 0 : m_productId;
        const auto n = CountRows(m_db,
            u"SELECT id FROM products WHERE lower(trim(\"%1\")) = lower(?) AND id <> ?"_s.arg(fields.fields[i].d.name),
            { value, other });
        if (!n)
            return m_focus.refuse(
                CardTexts::saveFailed(u"не удалось проверить данные справочника"_s), CardFocus::Field, i);
        if (*n > 0)
            return m_focus.refuse(CardTexts::alreadyExists(value, fields.fields[i].d.caption), CardFocus::Field, i);
    }
    if (const auto problem = CheckChemistryFields(fields.storedIn, composition, chemistry))
        return m_focus.refuse(problem->message, CardFocus::Chemistry, problem->index);
    return true;
}

bool ProductCardEditor::write(qint64& id, QString& error)
{
    // A copy still carries its source's id, so the flag has to decide along with the id.
    const bool inserting = id <= 0 || m_copy;
    QStringList columns;
    QVariantList values;
    if (m_changed || inserting) {
        for (int i = 0; i < fields.count(); ++i) {
            const QVariant v = fields.storedValue(i);
            if (!v.isValid())
                continue; // a text its number column does not take leaves the column as it was
            columns << fields.fields[i].d.name;
            values << v;
        }
        for (int i = 0; i < 4 && i < composition.size(); ++i) {
            if (!inserting && !chemistry[i].changed())
                continue;
            columns << composition[i].name;
            values << boxValue(chemistry[i].text);
        }
    }
    if (!WriteCardRow(*m_db, u"products"_s, columns, values, inserting, id, error))
        return false;
    // One row per vitamin; only the changed ones are rewritten, under the product's own id.
    for (int i = 4; i < composition.size(); ++i) {
        if (!inserting && !chemistry[i].changed())
            continue;
        const qint64 vitamin = m_vitaminList[i - 4].id;
        // Deleting first leaves one row per vitamin even where several were stored. An emptied box
        // still gets a row, with a null quantity, which load() shows as 0.
        if (!Sql::execute(*m_db, u"DELETE FROM vitamin_quantity WHERE id_product = ? AND id_vitamin = ?"_s,
                { id, vitamin }, &error)
            || !Sql::execute(*m_db,
                u"INSERT INTO vitamin_quantity (id_vitamin, id_product, quantity) VALUES (?, ?, ?)"_s,
                { vitamin, id, boxValue(chemistry[i].text) }, &error))
            return false;
    }
    return true;
}

bool ProductCardEditor::save()
{
    m_focus.clear();
    m_saved = false;
    if (!m_db)
        return false;
    if (m_changed && !checkFields())
        return false;
    if (const auto group = fields.key(GroupField))
        m_presetGroup = *group;
    // The transaction works on a local id, so a failed insert leaves m_productId as it was.
    qint64 id = m_productId;
    if (!writeInTransaction([this, &id](QString& error) { return write(id, error); })) {
        MarkChanged();
        return false;
    }
    m_productId = id;
    m_changed = false;
    if (m_caption.endsWith(QLatin1Char('*')))
        m_caption.chop(2);
    endSave();
    return true;
}

// No closes without saving, Yes closes only if the save succeeds, and another answer keeps the
// window open.
bool ProductCardEditor::mayClose()
{
    if (!hasUnsavedEdits())
        return true;
    const Prompt::Answer answer = askBeforeClose();
    if (answer == Prompt::Answer::No)
        return true;
    if (answer != Prompt::Answer::Yes)
        return false;
    return save();
}
