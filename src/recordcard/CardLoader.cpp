/*
 * Builds the model behind a record card: the row is read, the layout gives the fields, and each
 * field receives its value, its baseline and, for a list, its items. LoadCard drives this in a
 * fixed order, since fields are filled in layout order and later ones read earlier ones; settings
 * that span several fields follow, and the caption comes last. The model is the shared state
 * throughout, with ComboFilterValue passing a choice from one list to the filling of the next. A
 * list can also be refilled, and the shares of a menu-requirement cell computed, on a model
 * already loaded.
 */
#include "recordcard/CardLoader.h"

#include "common/Prompt.h"
#include "common/Rounding.h"
#include "recordcard/ExactOrInterval.h"
#include "recordcard/FieldEvents.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/InfSwitch.h"
#include "sql/Sql.h"
#include "sql/SqlRows.h"
#include "sql/TableRegistry.h"
#include "store/LotBalances.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// Keys are lower-cased so that hasColumn and column find a name in whatever case the layout writes
// it.
QVariantMap readRecord(const Sql::RowReader& q)
{
    QVariantMap row;
    for (int c = 0; c < q.columnCount(); ++c)
        row.insert(q.columnName(c).toLower(), q.value(c));
    return row;
}

bool hasColumn(const CardModel& m, const QString& name)
{
    return m.hasRow && !name.isEmpty() && m.row.contains(name.toLower());
}

QVariant column(const CardModel& m, const QString& name)
{
    return m.row.value(name.toLower());
}

double number(const QVariant& v)
{
    bool ok = false;
    const double d = v.toString().replace(u',', u'.').toDouble(&ok);
    return ok ? d : 0;
}

QString withoutStars(QString text)
{
    return text.remove(u'*');
}

// Fills one model for one load. The request is read through a reference into the model, so
// LoadCard must store it there before a Loader is made, and the model must outlive the Loader.
class Loader {
public:
    Loader(Session& session, CardModel& model)
        : s(session)
        , db(session.db())
        , m(model)
        , r(model.request)
    {
    }

    void buildFields();
    void complete();
    void setCaption();

private:
    // When no naming field is known this is true for each index, so the last text, list or memo
    // field filled leaves its text in CardRecordName.
    bool isNameField(int i) const
    {
        const auto index = TableRegistry::TableNameFieldIndex(m.CardMode);
        // A code without a naming field lets every field name the row in turn.
        return !index || *index == i;
    }
    // Not the opposite of a new row: a mode for which LoadCard reads no row can have RecordId
    // above 0 and still give false here. Such a card gets neither the new-row defaults nor stored
    // values.
    bool existing() const { return r.RecordId > 0 && m.hasRow; }
    void textField(int i);
    void listField(int i);
    void checkField(int i);
    void dateField(int i);
    void memoField(int i);
    void timeField(int i);
    void choiceField(int i);
    void fillList(int i);

    Session& s;
    Database* db;
    CardModel& m;
    const CardRequest& r;
};

// Walks the fields in layout order, which matters: a handler may read the key of an earlier field,
// and a list leaves ComboFilterValue for the next one. The enabled flag is set before the handler
// so that the handler can still switch it off.
void Loader::buildFields()
{
    for (int i = 0; i < m.fields.size(); ++i) {
        CardField& f = m.fields[i];
        f.enabled = !m.CardReadOnly;
        switch (f.d.kind) {
        case FieldKind::Text:
            textField(i);
            break;
        case FieldKind::Password:
            // The stored hash is never shown: a password field starts empty and stays so unless typed.
            f.value = f.baseline = QString();
            break;
        case FieldKind::List:
            listField(i);
            break;
        case FieldKind::Check:
            checkField(i);
            break;
        case FieldKind::Date:
            dateField(i);
            break;
        case FieldKind::Memo:
            memoField(i);
            break;
        case FieldKind::Time:
            timeField(i);
            break;
        case FieldKind::Choice:
            choiceField(i);
            break;
        case FieldKind::Caption:
            break;
        }
    }
}

// Starts from an empty text and lets later conditions override earlier ones. A default such as the
// 0 of a numeric field goes into the value alone, so value and baseline of a new row differ from
// the start.
void Loader::textField(int i)
{
    CardField& f = m.fields[i];
    const WindowState mode = m.CardMode;
    f.value = f.baseline = QString();
    if (mode == WindowState::Vitamins && r.BuiltInVitaminEdit)
        f.enabled = false;
    if ((mode == WindowState::StockLots || mode == WindowState::Receipts)
        && f.d.name.compare(u"sum_NDS"_s, Qt::CaseInsensitive) == 0)
        f.enabled = false;

    if (r.RecordId < 1) {
        if (mode == WindowState::DayMenus)
            m.AttendanceRecorded = false;
        if (f.d.numberKind != NumberKind::Text)
            f.value = u"0"_s;
        if (mode == WindowState::MenuTypes && i == 5)
            f.value = u"7"_s;
        if (mode == WindowState::TechCards && i > 7)
            f.value = u"0"_s;
        if ((mode == WindowState::MenuReqEaterTypes || mode == WindowState::MenuReqLines) && !m.cellRows.isEmpty())
            f.value = f.baseline = DisplayText(m.cellRows.first().value(f.d.name.toLower()));
        if (mode == WindowState::Recipes && i == 0)
            f.value = u"100"_s;
        if (mode == WindowState::PhysiologicalNorms && i > 6)
            f.value = u"0"_s;
        if (mode == WindowState::DishVolumes && (i == 2 || i == 3))
            f.value = u"0"_s;
        if (mode == WindowState::MenuTypes && i == m.FieldIndex(u"Сумма долей сут. потребности, %"_s)) {
            // A share set in INF wins. Without one the sum from rasps_call is proposed if it lies
            // strictly between 0 and 100: 75 stays 75, while 0, 120 or a failed query gives 100.
            const double share = InfValue(db, u"type_dou_proc"_s).number(0);
            if (share != 0) {
                f.value = DisplayText(share);
            } else {
                const LookupResult sum = LookupValue(
                    db, u"SELECT sum(CASE WHEN status = 0 THEN proz1 ELSE proz2 END) AS s FROM rasps_call"_s, u"s"_s);
                const double total = sum.failed() ? 100 : sum.number(0);
                f.value = total > 0 && total < 100 ? DisplayText(total) : u"100"_s;
            }
        }
    } else if (existing()) {
        const QString& name = f.d.name;
        if (mode == WindowState::TechCards && i > 7) {
            // A stored NULL is shown as 0, but the baseline is made from the NULL itself and not
            // from the 0 on show.
            const QVariant v = column(m, name);
            f.value = v.isNull() ? u"0"_s : DisplayText(v);
            f.baseline = DisplayText(v);
        } else if (mode == WindowState::MenuTypes && name.isEmpty()) {
            f.value = f.baseline = u"0"_s;
        } else if (mode == WindowState::DayMenus && name == u"quantity"_s) {
            m.AttendanceRecorded = false;
            // The quantity lies in its own table, keyed by department, type of eaters and menu
            // point. The first two come from the lists in fields 2 and 3, which must therefore be
            // filled before this field; without both keys, or without a row, AttendanceRecorded
            // stays false and the text empty.
            const auto dept = m.fields.size() > 3 ? m.fields[2].key() : std::nullopt;
            const auto type = m.fields.size() > 3 ? m.fields[3].key() : std::nullopt;
            if (dept && type) {
                const LookupResult q = LookupValue(db,
                    u"SELECT quantity FROM quantity_eating WHERE ido = ? AND id_type_eating = ? "
                    "AND id_day_menu_point = ?"_s,
                    u"quantity"_s, { *dept, *type, r.RecordId });
                if (!q.failed() && !q.noRow()) {
                    f.value = f.baseline = DisplayText(q.value());
                    m.AttendanceRecorded = true;
                }
            }
        } else if (hasColumn(m, name)) {
            f.value = f.baseline = DisplayText(column(m, name));
        }
        if ((mode == WindowState::Expenses || mode == WindowState::WriteOffs) && i == 1)
            f.value = f.baseline = r.PresetUnitText;
        if ((mode == WindowState::Expenses || mode == WindowState::WriteOffs) && i == 4 && !m.fields.isEmpty()) {
            if (const auto lot = m.fields[0].key()) {
                const LookupResult store = LookupValue(db,
                    u"SELECT ss.name FROM storages AS ss, storage AS s WHERE s.IDSS = ss.IDSS AND s.id = ?"_s,
                    u"name"_s, { *lot });
                f.value = f.baseline = store.text();
            }
        }
        if (mode == WindowState::Recipes && i == 0) {
            // An output of NULL or 0 is shown as 100, which also makes the weights in fields 4 and
            // 5 come from their per-100 columns.
            const QVariant v = column(m, u"vih_kol"_s);
            f.value = f.baseline = v.isNull() || number(v) == 0 ? u"100"_s : DisplayText(v);
        }
        if (mode == WindowState::Recipes && (i == 4 || i == 5)) {
            // Weights per 100 g of output, or for the output given in field 0.
            const QString col = m.fields[0].value.toString() == u"100"_s ? name : name + u"2"_s;
            const QVariant v = column(m, col);
            f.value = f.baseline = v.isNull() ? u"0"_s : DisplayText(v);
        }
        if ((mode == WindowState::PhysiologicalNorms && i > 6 && name.startsWith(u'$'))
            || (mode == WindowState::Products && i > 13 && name.startsWith(u'$'))) {
            // The text after the $ is the vitamin's short name, so a field $C looks for shname C.
            // The amount is then read for this record and that vitamin's id.
            const LookupResult vitamin
                = LookupValue(db, u"SELECT id FROM vitamin WHERE shname = ?"_s, u"id"_s, { name.mid(1) });
            const LookupResult amount = mode == WindowState::PhysiologicalNorms
                ? LookupValue(db, u"SELECT kol FROM fnorms_vit WHERE idf = ? AND id_vitamin = ?"_s, u"kol"_s,
                    { r.RecordId, vitamin.id(0) })
                : LookupValue(db, u"SELECT quantity FROM vitamin_quantity WHERE id_product = ? AND id_vitamin = ?"_s,
                    u"quantity"_s, { r.RecordId, vitamin.id(0) });
            // No stored amount shows 0 with an empty baseline; a stored NULL shows 0 with baseline
            // 0. That keeps a missing row apart from an existing one.
            if (amount.failed() || amount.noRow())
                f.value = u"0"_s;
            else
                f.value = f.baseline = amount.isNull() ? u"0"_s : DisplayText(amount.value());
        }
    }

    if (isNameField(i))
        m.CardRecordName = f.value.toString();
    // The sum is worked out anew from the stored columns of the two fields just before it, hence
    // the check i >= 2. With 2,5 and 4 stored it shows 10; the baseline keeps the sum as stored.
    if (f.d.name.compare(u"sum"_s, Qt::CaseInsensitive) == 0 && existing() && i >= 2) {
        const double product = number(column(m, m.fields[i - 2].d.name)) * number(column(m, m.fields[i - 1].d.name));
        f.value = DisplayText(Rounding::roundEven(product, s.startup.RoundingDigits));
    }
    if (mode == WindowState::CategoryOutputs)
        f.value = u"0"_s;
}

void Loader::fillList(int i)
{
    const qint64 param = m.CardMode == WindowState::PlanMenu && i == 1 && r.PresetDish > 0 ? r.PresetDish : 0;
    FillCardList(s, m, i, param);
}

// The value of a list is a position in its items, with -1 for no choice, and not a key. Items must
// therefore be filled before anything is selected, and a key is turned into its position by the
// search below or by selectKey.
void Loader::listField(int i)
{
    CardField& f = m.fields[i];
    const WindowState mode = m.CardMode;
    f.value = f.baseline = -1;
    if (((mode == WindowState::Recipes && i == 1) || (mode == WindowState::Outputs && i == 0)) && r.CardFromCardEditor)
        f.d.locked = true;

    fillList(i);
    if (mode == WindowState::Search && (i == 2 || i == 3) && !f.items.isEmpty())
        f.value = 0;

    // Here PresetIndex is a position in the list and is checked against its size; for the two
    // modes further down the same member is passed to selectKey as a key.
    if (mode == WindowState::TechCards && i == 1 && r.PresetIndex >= 0 && r.PresetIndex < f.items.size())
        f.value = static_cast<int>(r.PresetIndex);
    if (mode == WindowState::TechCards && i == 6 && !f.items.isEmpty())
        f.value = 0;
    if ((mode == WindowState::FixedPlannedCosts || mode == WindowState::DishVolumes) && i == 0)
        m.selectKey(i, r.PresetIndex, false);
    if (mode == WindowState::Recipes && i == 8)
        NumberRepeatedNames(f.items);

    if (existing()) {
        f.baseline = -1;
        bool ok = false;
        // A stored value that cannot be converted counts as key 0.
        const qint64 v = column(m, f.d.name).toLongLong(&ok);
        const qint64 key = ok ? v : 0;
        const bool byCategory
            = mode == WindowState::DayMenus && i == 0 && r.CurrentMenuTypeStatus == MenuComposition::ByDishCategories;
        // Key 0 normally means no choice, so the search is skipped; for users and seasonal losses
        // it is looked up like other keys. The remaining cases search by a preset or the filter
        // and ignore the stored key, so they run whatever it is.
        const bool search = key > 0 || ((mode == WindowState::Users || mode == WindowState::SeasonalLosses) && key == 0)
            || byCategory || (mode == WindowState::PlanMenu && i == 0) || (mode == WindowState::Norms && i == 1);
        if (search) {
            int found = -1;
            // The first match wins, since the loop ends once found is no longer -1. Vitamins are
            // compared by kind too, as a product in that list may carry the same id.
            for (int p = 0; p < f.items.size() && found < 0; ++p) {
                const ListItem& item = f.items[p];
                if (mode == WindowState::PlanMenu && i == 0)
                    found = item.data == r.PresetDish ? p : -1;
                else if (mode == WindowState::Norms && i == 1)
                    found = item.text == r.PresetText ? p : -1;
                else if (byCategory)
                    found = item.data == m.ComboFilterValue ? p : -1;
                else if (mode == WindowState::Expenses && i == 0)
                    found = item.data == r.PresetLineProduct ? p : -1;
                else if (f.d.listCode() == ListCode::ListVitamins)
                    found = item.data == key && f.itemKinds.value(p) == ItemKind::Vitamin ? p : -1;
                else
                    found = item.data == key ? p : -1;
            }
            if (found >= 0)
                f.value = f.baseline = found;
            if (mode == WindowState::StockLots && i == 0)
                m.LoadedProductId = key;
        }
        // The department and the type of eaters are the row of the line the editor opened the card on;
        // loaded as the line's own, so that a save moving the line to another pair takes that row along.
        if (mode == WindowState::DayMenus && i == 2) {
            f.baseline = -1;
            if (r.PresetLineId > 0)
                m.selectKey(i, r.PresetLineId, true);
        }
        if (mode == WindowState::DayMenus && i == 3) {
            f.baseline = -1;
            if (r.PresetDish > 0)
                m.selectKey(i, r.PresetDish, true);
        }
        if (byCategory) {
            f.baseline = -1;
            // PresetUnitText carries the name of a dish category here; its id is looked up by that
            // name, and an unknown name leaves the selection as it is.
            if (!r.PresetUnitText.isEmpty()) {
                const LookupResult category
                    = LookupValue(db, u"SELECT id FROM type_meal WHERE tname = ?"_s, u"id"_s, { r.PresetUnitText });
                if (category.hasValue())
                    m.selectKey(i, category.id(0), false);
            }
        }
    }

    // Decides the filter that the next list is filled with. Field 2 of a plan menu and field 0 of
    // a day menu hand on their chosen key; other lists reset it to -1, so a filter reaches no
    // further than the next list.
    if (mode == WindowState::PlanMenu && i == 2) {
        if (f.value.toInt() < 0 && !f.items.isEmpty())
            f.value = 0;
        m.ComboFilterValue = f.key().value_or(m.ComboFilterValue);
    } else if (mode == WindowState::DayMenus && i == 0) {
        if (const auto key = f.key())
            m.ComboFilterValue = *key;
    } else {
        m.ComboFilterValue = -1;
    }

    // Presets of the opener choose for a new row only: a stored key is never replaced silently.
    if (!existing()) {
        if (mode == WindowState::SeasonalLosses && i == 0)
            m.selectKey(i, r.PresetIndex, false);
        if (mode == WindowState::Outputs && i == 0)
            m.selectKey(i, r.ParentId, false);
    }
    // Applied on each load: LoadCard reads no row in this mode, so no stored key could be
    // replaced.
    if (mode == WindowState::CategoryOutputs && i == 0)
        m.selectKey(i, r.PresetDishCategory, false);
    if (mode == WindowState::CategoryOutputs && i == 1)
        m.selectKey(i, r.PresetEaterType, false);

    if (isNameField(i))
        m.CardRecordName = f.text();
}

void Loader::checkField(int i)
{
    CardField& f = m.fields[i];
    const WindowState mode = m.CardMode;
    f.value = f.baseline = false;
    if (existing()) {
        if (mode == WindowState::PrintParameters || mode == WindowState::PrintParametersCopy) {
            // The preset is the index of the one option to switch on: 2 turns on field 2 and
            // leaves the others off. With 0 the choice is left to complete(), which takes it from
            // INF.
            if (r.PrintOptionPreset != 0)
                f.value = f.baseline = i == r.PrintOptionPreset;
        } else if (hasColumn(m, f.d.name)) {
            f.value = f.baseline = Sql::toBool(column(m, f.d.name));
        }
    }
    if (mode == WindowState::Search)
        f.value = f.baseline = true;
}

void Loader::dateField(int i)
{
    CardField& f = m.fields[i];
    if (r.RecordId < 1) {
        f.baseline = QDate();
        f.value = m.CardMode == WindowState::StockLots && r.DateTo.isValid() ? r.DateTo : s.today();
    } else if (existing()) {
        // An empty stored date stays empty: it is not replaced by today's date.
        const QDate d = hasColumn(m, f.d.name) ? Sql::toDate(column(m, f.d.name)) : QDate();
        f.value = f.baseline = d;
    } else {
        f.value = f.baseline = QDate();
    }
}

void Loader::memoField(int i)
{
    CardField& f = m.fields[i];
    f.value = f.baseline = QString();
    if (existing() && hasColumn(m, f.d.name))
        f.value = f.baseline = column(m, f.d.name).toString();
    if (isNameField(i))
        m.CardRecordName = f.value.toString();
}

void Loader::timeField(int i)
{
    CardField& f = m.fields[i];
    f.value = f.baseline = QTime();
    if (r.RecordId < 1) {
        const QTime now = QTime::currentTime();
        QTime proposed(now.hour(), now.minute(), now.second());
        if (m.CardMode == WindowState::VitaminJournal && (i == 6 || i == 7)) {
            const QString col = i == 6 ? u"time1"_s : u"time2"_s;
            proposed = i == 6 ? QTime(8, 0) : QTime(8, 5);
            // The time stored most often in the journal replaces the proposal; 8:00 and 8:05 stay
            // when the query fails or the table is empty. The column name is put into the text
            // because a name cannot be bound as a parameter.
            if (auto q = Sql::select(
                    *db, u"SELECT count(id), %1 FROM vitamin_report GROUP BY %1 ORDER BY count(id) DESC"_s.arg(col))) {
                if (q->next())
                    proposed = StoredTime(q->value(1));
            }
        }
        f.value = proposed;
    } else if (existing() && hasColumn(m, f.d.name)) {
        f.value = f.baseline = StoredTime(column(m, f.d.name));
    }
}

void Loader::choiceField(int i)
{
    CardField& f = m.fields[i];
    f.value = f.baseline = false;
    if (existing() && hasColumn(m, f.d.name) && Sql::toBool(column(m, f.d.name))) {
        // The buttons of one frame exclude each other: the last one switched on stays on.
        for (CardField& other : m.fields) {
            if (other.d.kind == FieldKind::Choice)
                other.value = false;
        }
        f.value = f.baseline = true;
    }
}

// Settles what depends on several fields or on the whole card. It must follow buildFields, because
// selectKey and key() need the filled lists and because values set here replace those given field
// by field.
void Loader::complete()
{
    const WindowState mode = m.CardMode;
    const bool newRow = r.RecordId < 1;
    if (mode == WindowState::NutrientDistributionShares || mode == WindowState::DishVolumes)
        ExactOrInterval::show(m, !newRow && m.hasRow && Sql::toBool(column(m, u"status"_s)), true);
    if ((mode == WindowState::StockLots || mode == WindowState::Receipts || mode == WindowState::Orders) && newRow) {
        for (int i : { 2, 3, 4 }) {
            if (i < m.fields.size())
                m.fields[i].value = u"0"_s;
        }
    }
    if (mode == WindowState::MenuReqEaterTypes) {
        m.caption = withoutStars(
            LookupValue(db, u"SELECT cname FROM card_recipes WHERE id = ?"_s, u"cname"_s, { r.MenuReqCellCard })
                .text());
    }
    if (mode == WindowState::DishDiets && db) {
        // Each menu type linked to the dish switches on the check whose caption equals its name,
        // from field 2 on. A type without such a check is passed over.
        if (auto q = Sql::select(*db,
                u"SELECT type_menu.tname FROM complect, type_menu WHERE type_menu.id = complect.id_type_menu "
                "AND id_card_recipes = ? ORDER BY id_type_menu"_s,
                { r.PresetDietCard })) {
            while (q->next()) {
                const QString name = q->value(0).toString();
                for (int i = 2; i < m.fields.size(); ++i) {
                    if (m.fields[i].d.caption == name) {
                        m.fields[i].value = m.fields[i].baseline = true;
                        break;
                    }
                }
            }
        }
    }
    if (mode == WindowState::Search) {
        if (!m.fields.isEmpty()) {
            m.fields[0].value = m.fields[0].baseline = -1;
            m.fields[0].typedText.clear();
        }
        m.caption = u"Найти: "_s + r.FindWindowCaption;
        m.okCaption = u"Найти далее"_s;
    }
    if (mode == WindowState::PlanMenu && newRow && m.fields.size() > 2) {
        if (r.PresetPlanCell == -1) {
            if (!m.fields[2].items.isEmpty())
                m.fields[2].value = 0;
        } else {
            m.selectKey(2, r.PresetPlanCell, false);
        }
    }
    // During the build ComboFilterValue was passed from list to list; now it gets the value the
    // finished card starts with. A plan menu takes it from field 2 for an existing row only, and a
    // new one gets -1.
    if (mode == WindowState::PlanMenu && !newRow && m.fields.size() > 2)
        m.ComboFilterValue = m.fields[2].key().value_or(-1);
    else if (mode == WindowState::DayMenus && r.CurrentMenuTypeStatus == MenuComposition::ByDishCategories
        && !m.fields.isEmpty())
        m.ComboFilterValue = m.fields[0].key().value_or(-1);
    else
        m.ComboFilterValue = -1;
    if ((mode == WindowState::PrintParameters || mode == WindowState::PrintParametersCopy) && db) {
        if (auto q = Sql::select(*db, u"SELECT allPrint, out FROM inf WHERE idlu = 1"_s); q && q->next()) {
            const int all = q->value(0).toInt();
            const int out = q->value(1).toInt();
            // Both numbers are mapped to field indexes: allPrint 2 switches on field 2, out 1
            // field 5 and out 2 field 6. A preset from the opener overrules allPrint, and values
            // outside the ranges are ignored.
            if (r.PrintOptionPreset == 0 && all >= 1 && all <= 3)
                m.fields[all].value = true;
            if (mode == WindowState::PrintParameters && (out == 1 || out == 2))
                m.fields[4 + out].value = true;
        }
        m.CardChanged = true;
    }
    if (mode == WindowState::Products && newRow && db) {
        const auto mostUsed = [&](const QString& col, int field) {
            // Ranks the stored values by how many products use them. On a tie the smaller value
            // wins, and NULL is left out so that it cannot become the proposal.
            auto q = Sql::select(*db,
                u"SELECT count(id), %1 FROM products WHERE %1 IS NOT NULL GROUP BY %1 ORDER BY count(id) DESC, %1"_s
                    .arg(col));
            if (q && q->next())
                m.selectKey(field, q->value(1).toLongLong(), true, true);
        };
        mostUsed(u"time_period"_s, 9);
        mostUsed(u"id_ed_izmer"_s, 2);
        m.selectKey(0, r.PresetDish, true);
        mostUsed(u"rule_okr"_s, 10);
    }
    if (mode == WindowState::DishDiets)
        m.selectKey(0, r.ListFilterValue, true);
    if (mode == WindowState::Norms && m.fields.size() > 3) {
        if (newRow) {
            m.selectKey(0, r.PresetDish, true, true);
            CardField& group = m.fields[1];
            for (int p = 0; p < group.items.size(); ++p) {
                if (group.items[p].text == r.PresetLineText)
                    group.value = group.baseline = p;
            }
        } else {
            m.LoadedGroupIndex = m.fields[1].value.toInt();
        }
        // The norm belongs to the pair of type and group, so it is read for the pair now selected.
        // Without a type the field is emptied; without a stored norm for the pair it keeps what it
        // had.
        const auto type = m.fields[0].key();
        const QString group = m.fields[1].text();
        if (!type || group.isEmpty()) {
            if (m.fields[0].items.isEmpty() || m.fields[1].items.isEmpty() || !type)
                m.fields[2].value = QString();
        } else {
            const LookupResult norm = LookupValue(
                db, u"SELECT norm FROM norms WHERE gname = ? AND id_type_eating = ?"_s, u"norm"_s, { group, *type });
            if (!norm.failed() && !norm.noRow())
                m.fields[2].value = DisplayText(norm.value());
        }
    }
    // Presets of the opener choose for a new row only.
    if ((mode == WindowState::Outputs || mode == WindowState::PlannedDays) && newRow)
        m.selectKey(0, r.PresetDish, true);
    // Field 0 of a lot is its product, so PresetRecipeRow carries a product key here.
    if (mode == WindowState::StockLots && newRow)
        m.selectKey(0, r.PresetRecipeRow, true);
    if (mode == WindowState::VitaminContents && newRow)
        m.selectKey(0, r.PresetRecipeRow, true, true);
    if (mode == WindowState::Recipes && newRow)
        m.selectKey(1, r.PresetRecipeRow, true, true);
    if ((mode == WindowState::PlanMenu || mode == WindowState::Substitutions) && newRow) {
        m.selectKey(0, r.PresetDish, true, true);
        m.selectKey(1, r.PresetRecipeRow, true, true);
    }
    if (mode == WindowState::Recipes && m.fields.size() > 8) {
        // The flag and the main line are remembered as loaded, before anyone can change them.
        // Field 8 is open only while the flag in field 7 or field 6 is set, which replaces the
        // enabled state from buildFields.
        m.LoadedVariantFlag = m.fields[6].value.toBool();
        m.LoadedMainLineId = m.fields[8].key().value_or(0);
        m.fields[8].enabled = m.fields[7].value.toBool() || m.LoadedVariantFlag;
    }
    if (mode == WindowState::MenuReqLines) {
        m.caption = u"Продукт: "_s
            + withoutStars(
                LookupValue(db, u"SELECT pname FROM products WHERE id = ?"_s, u"pname"_s, { r.MenuReqCellProduct })
                    .text());
    }
}

// Runs last, since it reads CardRecordName and field texts that the earlier steps settle. A copy
// is titled as new although its RecordId is that of the row copied.
void Loader::setCaption()
{
    const WindowState mode = m.CardMode;
    switch (mode) {
    case WindowState::Search:
    case WindowState::MenuReqEaterTypes:
    case WindowState::MenuReqLines:
        return;
    case WindowState::PrintParameters:
    case WindowState::PrintParametersCopy:
        m.caption = withoutStars(TableRegistry::TableItemCaptions(WindowState::PrintParameters));
        return;
    case WindowState::CategoryOutputs:
        m.caption = u"Выход по категориям блюд"_s;
        return;
    case WindowState::Organisation:
        m.caption
            = withoutStars(TableRegistry::TableItemCaptions(WindowState::Organisation) + u": "_s + m.CardRecordName);
        return;
    case WindowState::VitaminJournal:
        m.caption = withoutStars(TableRegistry::TableItemCaptions(WindowState::VitaminJournal) + u": "_s
            + (m.fields.size() > 2 ? m.fields[2].text() : QString()));
        return;
    default:
        m.caption = withoutStars(TableRegistry::TableItemCaptions(mode) + u": "_s
            + (r.RecordId == 0 || r.CopyMode ? u"Новая"_s : m.CardRecordName));
    }
}

} // namespace

SignedInUser SessionUser(const Session& session)
{
    return SignedInUser { session.signIn.SignedInUserName };
}

// Accepts a real time, a date with time, or text. From "2026-12-01 08:05:00" the part after the
// last blank is taken, otherwise the part after a T, or the whole text if it has neither. "8:05"
// fits only the last format; text that fits none gives an invalid time.
QTime StoredTime(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QTime();
    if (value.typeId() == QMetaType::QTime)
        return value.toTime();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().time();
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return QTime();
    const QString timePart = text.contains(u' ') ? text.section(u' ', -1) : text.section(u'T', -1);
    for (const QString& format : { u"HH:mm:ss"_s, u"H:mm:ss"_s, u"HH:mm"_s, u"H:mm"_s }) {
        const QTime t = QTime::fromString(timePart, format);
        if (t.isValid())
            return t;
    }
    return QTime();
}

// Replaces the items of field i and leaves its value alone, so the caller must select again: an
// old position may now point at another item. An index outside the fields is ignored.
void FillCardList(Session& session, CardModel& m, int i, qint64 param)
{
    if (i < 0 || i >= m.fields.size())
        return;
    Database* db = session.db();
    const CardRequest& r = m.request;
    CardField& f = m.fields[i];
    f.items.clear();
    f.itemKinds.clear();
    const ListCode code = f.d.listCode();
    if (code == ListCode::ListVitamins) {
        // Vitamins and the products of the vitamin groups, in one statement, each item keeping
        // which of the two its id belongs to: the ids of the two tables overlap.
        if (!db)
            return;
        // Items and kinds are filled in the same step, so position p in one list describes
        // position p in the other; the search in listField relies on this.
        ListResult list;
        QList<ItemKind> kinds;
        list.failed = !Sql::forEachRow(*db,
            u"SELECT 0 AS part, id, shname FROM vitamin UNION ALL SELECT 1, id, pname FROM products "
            "WHERE id_product_group IN (SELECT id FROM product_group WHERE pname LIKE '%витамин%') "
            "ORDER BY part, id"_s,
            {}, [&](const QSqlQuery& q) {
                list.items << ListItem { q.value(2).toString(), q.value(1).toLongLong() };
                kinds << (q.value(0).toInt() == 0 ? ItemKind::Vitamin : ItemKind::Product);
            });
        f.items = FieldItemsOrTell(list, session.prompt, f);
        f.itemKinds = kinds;
        return;
    }
    ListFilters filters;
    filters.ComboFilterValue = m.ComboFilterValue;
    filters.DependentListFilter = r.DependentListFilter;
    filters.PresetRecipeRow = r.PresetRecipeRow;
    filters.RecordId = r.RecordId;
    filters.CopyMode = r.CopyMode;
    filters.SearchTableIndex = r.SearchTableIndex;
    // A store line offers each lot with its balance at its document's date, the date its own check
    // counts at; a card outside a document counts at today's. Only that list asks the date: the
    // clock is read for it alone, as reading it costs more than a small list.
    if (code == ListCode::ListStockLots) {
        filters.today = m.CardDocumentDate.isValid() ? m.CardDocumentDate : session.today();
        filters.lotBalances = LotBalances::inExistingStores;
    }
    ListArguments args;
    args.param = param;
    if (m.CardMode == WindowState::DayMenus && f.d.name == u"id_type_eating"_s)
        args.menuTypes = DayMenuTypes(r.DayMenuTitle);
    f.items = FieldItemsOrTell(ListItems(db, code, filters, args), session.prompt, f);
    for (qsizetype k = 0; k < f.items.size(); ++k)
        f.itemKinds << ItemKind::Plain;
}

// Selects the product lines behind one cell, in IDMP1 order. Placeholders are filled by position,
// so each condition must append its parameter in the order of the text: with no eater type and
// meal 3 the parameters are card, 3, product, line. ComputeCellShares reads the first four columns
// by number, so they must stay in front.
RowQuery CellRowsQuery(const CardRequest& r)
{
    RowQuery q;
    q.sql = u"SELECT mp.kol, mp.kolv, mp.kolN, mp.kolNv, p.rule_okr, e.koef "
            "FROM menutr_point1 AS mp, products AS p, ed_izmer AS e WHERE mp.id_card = ?"_s;
    q.params = { r.MenuReqCellCard };
    if (r.MenuReqCellEaterType != 0) {
        q.sql += u" AND mp.id_type_eating = ?"_s;
        q.params << r.MenuReqCellEaterType;
    }
    // The meal narrows the cell only when the column has one; it never widens it to other dishes.
    if (r.MenuReqCellMeal != 0) {
        q.sql += u" AND mp.id_eating = ?"_s;
        q.params << r.MenuReqCellMeal;
    }
    q.sql += u" AND mp.id_product = ? AND p.id = mp.id_product AND e.id = p.id_ed_izmer AND mp.idm1 = ? "
             "ORDER BY mp.IDMP1"_s;
    q.params << r.MenuReqCellProduct << r.MenuReqLineId;
    return q;
}

CardLoadStatus LoadCard(Session& session, const CardRequest& request, CardModel& m)
{
    m = CardModel();
    m.request = request;
    m.CardMode = request.CurrentWindowState;
    m.okCaption = u"OK"_s;
    Database* db = session.db();
    if (!db)
        return CardLoadStatus::NoDatabase;
    const WindowState mode = m.CardMode;
    // The date must be known before the lists are filled, as FillCardList counts the lot balances
    // at it. In other modes it stays unset and today is used.
    if (mode == WindowState::Expenses)
        m.CardDocumentDate = request.DateFrom;
    if (mode == WindowState::WriteOffs)
        m.CardDocumentDate = request.PresetWriteOffDate;
    m.CardLoading = true;
    m.CardChanged = request.CopyMode;
    m.ComboFilterValue = request.ComboFilterValue;
    if (!LayoutProvider::hasLayout(mode))
        return CardLoadStatus::NoLayout;

    m.rowQuery = RecordSql(mode, request);
    // The rows through the connection's prepared statements: a card is opened again and again.
    if (mode == WindowState::MenuReqEaterTypes || mode == WindowState::MenuReqLines) {
        // A cell can stand for several rows, so they go into cellRows and hasRow is not set;
        // existing() is then false for these cards.
        if (auto q = Sql::RowReader::open(*db, m.rowQuery.sql, m.rowQuery.params)) {
            while (q->next())
                m.cellRows << readRecord(*q);
        }
    } else if (mode != WindowState::Search && mode != WindowState::CategoryOutputs && request.RecordId > 0) {
        auto q = Sql::RowReader::open(*db, m.rowQuery.sql, m.rowQuery.params);
        // A failed query and a vanished row end alike, with RowMissing and, if there is a prompt,
        // a message. Going on would show empty fields as if they were the stored ones.
        if (q && q->next()) {
            m.row = readRecord(*q);
            m.hasRow = true;
        } else {
            if (session.prompt) {
                session.prompt->message(u"Не найдена "_s + (request.CopyMode ? u"копируемая"_s : u"редактируемая"_s)
                        + u" запись. Обновите окно (F5), выделите другую строку."_s,
                    Prompt::Icon::Warning);
            }
            return CardLoadStatus::RowMissing;
        }
    }

    const CardLayout layout = LayoutProvider(db, request, SessionUser(session)).layout(mode);
    for (const FieldDescriptor& d : layout.fields)
        m.fields << CardField { d, {}, {}, {}, {}, {}, true, std::nullopt, false, {} };
    if (mode == WindowState::Recipes) {
        m.RecipeLineIsComment = layout.recipeLineIsComment;
        m.RecipeLineIsNested = layout.recipeLineIsNested;
    }
    if (layout.comboFilterValue)
        m.ComboFilterValue = *layout.comboFilterValue;

    Loader loader(session, m);
    loader.buildFields();
    loader.complete();
    FieldEvents::LoadedChoices(session, m);
    loader.setCaption();
    m.CardLoading = false;
    return CardLoadStatus::Loaded;
}

// Reads the rows of the cell afresh and passes each quantity column, in row order, to CellShares
// with the text of its field: kol goes with field 1, kolv with 2, kolN with 4 and kolNv with 5. It
// applies only to a cell not narrowed to one type of eaters.
void ComputeCellShares(Session& session, CardModel& m)
{
    if (m.CardMode != WindowState::MenuReqLines || m.request.MenuReqCellEaterType != 0 || !session.db()
        || m.fields.size() < 6)
        return;
    const RowQuery cell = CellRowsQuery(m.request);
    QList<double> kol, kolv, kolN, kolNv;
    auto q = Sql::RowReader::open(*session.db(), cell.sql, cell.params);
    // A failed query returns before anything is cleared, so the earlier rows and shares stay
    // together.
    if (!q)
        return;
    m.cellRows.clear();
    while (q->next()) {
        m.cellRows << readRecord(*q);
        kol << q->value(0).toDouble();
        kolv << q->value(1).toDouble();
        kolN << q->value(2).toDouble();
        kolNv << q->value(3).toDouble();
    }
    m.CellShareKol = CellShares(kol, m.fields[1].text());
    m.CellShareKolv = CellShares(kolv, m.fields[2].text());
    m.CellShareKolN = CellShares(kolN, m.fields[4].text());
    m.CellShareKolNv = CellShares(kolNv, m.fields[5].text());
}
