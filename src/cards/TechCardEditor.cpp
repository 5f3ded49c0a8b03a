/*
 * Shows a dish's composition for a chosen number of grams while keeping the values per 100 g
 * behind it. composition, chemistry, losses, m_basis and m_shown share one index; m_basis holds
 * the exact value per 100 g, m_shown the text that displayed it, and m_shownGrams the grams those
 * texts stand for. load() fills them from the card row and the vitamin rows, gramsLeft() and
 * Recalculate() rescale them, and perHundred() turns a box back when the card is written. save()
 * first brings the boxes in line with the grams, then checks a changed card, writes it in one
 * transaction and reads it again.
 */
#include "cards/TechCardEditor.h"

#include "common/Prompt.h"
#include "common/Rounding.h"
#include "common/TypedNumbers.h"
#include "recordcard/FieldLayout.h"
#include "runstate/Session.h"
#include "sql/Sql.h"
#include "sql/TableRegistry.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

QVariant nullDouble()
{
    return QVariant(QMetaType(QMetaType::Double));
}

QString withoutStars(QString text)
{
    return text.remove(QLatin1Char('*'));
}

// A box's number, once its check has passed: as it is typed.
double boxNumber(const QString& text)
{
    return TypedNumbers::typedNumber(text).value_or(0);
}

} // namespace

int GramsOf(const QString& text)
{
    return static_cast<int>(TypedNumbers::typedWhole(text, std::numeric_limits<int>::max()).value_or(0));
}

TechCardEditor::TechCardEditor(Session& session)
    : CardEditorLife(session)
{
}

// The order matters: the vitamin list decides the composition table, the boxes are sized by that
// table, and the heat losses read the vitamin rows that FillChemistry() has fetched.
TechCardEditor::LoadStatus TechCardEditor::load(qint64 cardId, qint64 presetCategory, bool copy)
{
    m_cardId = cardId;
    m_sourceId = copy ? cardId : 0;
    m_presetCategory = presetCategory;
    m_pluralCaption = TableRegistry::TableListCaptions(WindowState::TechCardEditor);
    if (!startLoad(u"SELECT * FROM card_recipes WHERE id = ?"_s, cardId, copy))
        return LoadStatus::Missing;
    if (cardId > 0) {
        m_caption = m_pluralCaption + u": "_s + withoutStars(m_row.value(u"cname"_s).toString())
            + (m_copy ? u" *"_s : QString());
    } else {
        m_caption = m_pluralCaption + u": Новая карта *"_s;
    }
    fields.build(
        m_db, m_session.prompt, u"card_recipes"_s, TechCardFieldTable(LayoutProvider::mainCurrency(m_db)), m_row);
    if (cardId <= 0) {
        // A new card: the preset category, the first kind of processing and collection.
        fields.selectLoaded(1, presetCategory);
        // Both fields hold a list index; a negative one means nothing is chosen yet, and an empty
        // list stays without a choice.
        for (int i : { 6, 7 })
            if (!fields.fields[i].items.isEmpty() && fields.fields[i].value.toInt() < 0)
                fields.fields[i].value = 0;
    } else if (!fields.key(1) && !m_row.value(u"id_type_meal"_s).toLongLong()) {
        // A stored card gets the preset only when its id_type_meal is null or 0. A stored id that
        // merely has no match in the list is left alone.
        fields.selectLoaded(1, presetCategory);
    }
    m_vitaminList = m_db ? CardVitamins(*m_db).value_or(QList<VitaminInfo>()) : QList<VitaminInfo>();
    composition = CompositionFieldTable(m_vitaminList);
    FillChemistry();
    FillHeatLosses();
    m_loading = false;
    FillIngredients();
    return LoadStatus::Loaded;
}

QString TechCardEditor::chemistryCaption() const
{
    return u"Химический состав на "_s + grams.text + u" г:"_s;
}

bool TechCardEditor::lossesEnabled() const
{
    return fields.text(culinaryField()) != u"Без обработки"_s;
}

// An index outside the boxes is ignored. Typing the loaded text again does not take back a mark
// set earlier.
void TechCardEditor::setLossText(int index, const QString& text)
{
    if (index < 0 || index >= losses.size())
        return;
    losses[index].text = text;
    if (!m_loading && losses[index].changed())
        MarkChanged();
}

// Only the text changes here; the composition follows in gramsLeft(), or in save() if the box was
// never left.
void TechCardEditor::setGramsText(const QString& text)
{
    grams.text = text;
    if (!m_loading && grams.changed())
        MarkChanged();
}

int TechCardEditor::gramsNow() const
{
    return GramsOf(grams.text);
}

// A name starting with $ belongs to a vitamin, whose values are kept in card_vitamin; other names
// are columns of card_recipes.
bool TechCardEditor::isNutrient(int index) const
{
    return !composition[index].name.startsWith(QLatin1Char('$'));
}

// Vitamins follow the four nutrients, so box 6 is m_vitaminList[2]. A nutrient or an index past
// the list gives 0.
qint64 TechCardEditor::vitaminId(int index) const
{
    const int v = index - 4;
    return v >= 0 && v < m_vitaminList.size() ? m_vitaminList[v].id : 0;
}

// atGrams must be the grams the boxes currently show, or the result is scaled wrongly. An empty
// box gives no value, which is stored as NULL.
std::optional<double> TechCardEditor::perHundred(int index, int atGrams) const
{
    const QString text = chemistry[index].text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // A box still showing its stored value keeps that value whole; a typed one is turned back.
    if (chemistry[index].text == m_shown.value(index) && m_basis.value(index))
        return *m_basis[index];
    // A typed "30" shown for 150 g gives 30 * 100 / 150 = 20 per 100 g; zero grams count as 1 to
    // avoid a division by zero.
    return boxNumber(text) * 100 / (atGrams == 0 ? 1 : atGrams);
}

// A text GramsLeft() objects to leaves the boxes and m_shownGrams alone. Otherwise each filled box
// is rescaled from its value per 100 g, not from its rounded text: 0.333 shows as 0.03 for 10 g
// and comes back as 0.33 for 100 g, where the text alone would give 0.3.
bool TechCardEditor::gramsLeft()
{
    const GramsOutcome outcome = GramsLeft(grams.text);
    if (!outcome.notice.isEmpty() || !outcome.warning.isEmpty()) {
        if (m_session.prompt)
            m_session.prompt->message(outcome.notice.isEmpty() ? outcome.warning : outcome.notice,
                outcome.notice.isEmpty() ? Prompt::Icon::Warning : Prompt::Icon::Information);
        m_focus.set(CardFocus::Grams, 0);
        return false;
    }
    const int n = gramsNow();
    if (n == m_shownGrams || n <= 0)
        return true;
    // The values per 100 g stay; what is shown follows the grams.
    for (int i = 0; i < chemistry.size(); ++i) {
        // The boxes still show the old grams, so m_shownGrams may move only after the loop.
        const auto basis = perHundred(i, m_shownGrams);
        if (!basis)
            continue;
        const QString text = TypedNumbers::regionalText(Rounding::roundEven(*basis * n / 100, 2));
        // Basis and text are stored as a pair; perHundred() uses the basis only while the box
        // still reads exactly this text.
        m_basis[i] = basis;
        m_shown[i] = text;
        setChemistryText(i, text);
    }
    m_shownGrams = n;
    return true;
}

// Refreshes m_row and m_vitamins from the database. If the card row is not found, the earlier
// m_row stays; a new card ends up with no vitamin rows.
void TechCardEditor::readCard()
{
    m_vitamins.clear();
    if (!m_db || m_cardId <= 0)
        return;
    bool found = false;
    const QVariantMap row = ReadCardRow(m_db, u"SELECT * FROM card_recipes WHERE id = ?"_s, m_cardId, &found);
    if (found)
        m_row = row;
    // The first row of each vitamin counts, as everywhere else.
    static_cast<void>(Sql::forEachRow(*m_db,
        u"SELECT id_vitamin, kol, kol_vih, kolpr, vih FROM card_vitamin WHERE id_card_recipes = ? ORDER BY IDcv"_s,
        { m_cardId }, [this](const QSqlQuery& q) {
            const qint64 id = q.value(0).toLongLong();
            if (m_vitamins.contains(id))
                return;
            m_vitamins.insert(id, { true, q.value(1), q.value(2), q.value(3), q.value(4) });
        })); // a vitamin that cannot be read shows 0, as one without a row
}

// Sets the grams, the boxes, the bases and the shown texts back to what is stored, dropping typed
// values. A new card starts at 100 g with zeros. m_loading is raised meanwhile and then restored,
// since callers may already have it set.
void TechCardEditor::FillChemistry()
{
    const bool wasLoading = m_loading;
    m_loading = true;
    readCard();
    const bool stored = m_cardId > 0 && !m_row.isEmpty();
    const QVariant vih = m_row.value(u"vih"_s);
    if (m_cardId <= 0)
        grams = { u"100"_s, u"100"_s };
    else if (stored)
        grams.text = grams.loaded = vih.isNull() ? u"100"_s : StoredNumberText(vih);
    // Stays above zero whatever is stored, because perHundred() divides by it.
    m_shownGrams = gramsNow() > 0 ? gramsNow() : 100;
    chemistry.resize(composition.size());
    m_basis = QList<std::optional<double>>(composition.size());
    m_shown = QStringList(composition.size(), QString());
    for (int i = 0; i < composition.size(); ++i) {
        QString text = u"0"_s;
        if (stored && isNutrient(i)) {
            const QString f = composition[i].name.toLower();
            const QVariant per100 = m_row.value(f);
            // Without stored grams the card is shown for 100 g, so the value per 100 g is also the
            // one to show.
            const QVariant shown = vih.isNull() ? per100 : m_row.value(f + u"_vih"_s);
            if (!per100.isNull())
                m_basis[i] = per100.toDouble();
            if (!shown.isNull())
                text = StoredNumberText(shown);
        } else if (stored) {
            const StoredVitamin v = m_vitamins.value(vitaminId(i));
            if (!v.kol.isNull() && v.exists)
                m_basis[i] = v.kol.toDouble();
            // The stored amount is shown only if the row has both kol_vih and its grams in vih.
            // Otherwise a kol of 12 on a card for 250 g shows 12 * 250 / 100 = 30.
            if (v.exists && !v.vih.isNull() && !v.kolVih.isNull())
                text = StoredNumberText(v.kolVih);
            else if (m_basis[i])
                // Stored per 100 g only: shown for the card's grams like everything else.
                text = TypedNumbers::regionalText(Rounding::roundEven(*m_basis[i] * m_shownGrams / 100, 2));
        }
        m_shown[i] = text;
        chemistry[i] = { text, text };
    }
    m_loading = wasLoading;
}

// Nutrient losses come from the pr_ columns of the card row, vitamin losses from m_vitamins, so
// FillChemistry() has to run first to load them.
void TechCardEditor::FillHeatLosses()
{
    losses.resize(composition.size());
    const bool stored = m_cardId > 0 && !m_row.isEmpty();
    for (int i = 0; i < composition.size(); ++i) {
        QVariant value;
        if (stored && isNutrient(i))
            value = m_row.value(u"pr_"_s + composition[i].name.toLower());
        else if (stored)
            value = m_vitamins.value(vitaminId(i)).kolpr;
        const QString text = value.isNull() ? u"0"_s : StoredNumberText(value);
        losses[i] = { text, text };
    }
}

// Refills both lists. Until a copy is saved m_cardId is still the source's id, so the source's
// lines are shown.
void TechCardEditor::FillIngredients()
{
    ingredients.clear();
    outputs.clear();
    if (!m_db || m_cardId == 0)
        return;
    ingredients = IngredientRows(*m_db, m_cardId).value_or(QList<EditorListRow>());
    FillOutputs();
}

void TechCardEditor::FillOutputs()
{
    outputs.clear();
    if (!m_db || m_cardId <= 0)
        return;
    outputs = OutputRows(*m_db, m_cardId).value_or(QList<EditorListRow>());
}

// Starts from the stored values per 100 g, so a composition value typed since the last save is
// replaced; a box whose stored value is null keeps its text. Stored 12 per 100 g with 250 typed
// shows 30.
void TechCardEditor::Recalculate()
{
    const int n = GramsOf(grams.text);
    if (m_cardId < 1 || !m_db)
        return;
    bool found = false;
    const QVariantMap row = ReadCardRow(m_db, u"SELECT * FROM card_recipes WHERE id = ?"_s, m_cardId, &found);
    if (!found)
        return;
    m_row = row;
    readCard();
    for (int i = 0; i < composition.size(); ++i) {
        QVariant per100
            = isNutrient(i) ? m_row.value(composition[i].name.toLower()) : m_vitamins.value(vitaminId(i)).kol;
        if (per100.isNull())
            continue;
        const QString text = TypedNumbers::regionalText(Rounding::roundEven(per100.toDouble() * n / 100, 2));
        m_basis[i] = per100.toDouble();
        m_shown[i] = text;
        setChemistryText(i, text);
    }
    if (n > 0)
        m_shownGrams = n;
}

// Runs from the fields to the composition, the losses and the card number, and stops at the first
// refusal. Some duplicates are only asked about; with no prompt to ask, the answer counts as No.
bool TechCardEditor::checkFields()
{
    // A copy leaves out id 0 and not its source, so an unchanged name counts as a duplicate.
    const qint64 other = m_copy ? 0 : m_cardId;
    for (int i = 0; i < fields.count(); ++i) {
        if (const auto problem = fields.checkField(i))
            return m_focus.refuse(problem->message, CardFocus::Field, i);
        const FieldDescriptor& d = fields.fields[i].d;
        if (d.required != FieldRequirement::Unique || (d.kind != FieldKind::Text && d.kind != FieldKind::Memo))
            continue;
        // Compared as stored: trimmed, letter case ignored.
        const QString value = fields.trimmed(i);
        const auto n = CountRows(m_db,
            u"SELECT id FROM card_recipes WHERE lower(trim(\"%1\")) = lower(?) AND id <> ?"_s.arg(d.name),
            { value, other });
        if (!n)
            return m_focus.refuse(
                CardTexts::saveFailed(u"не удалось проверить данные справочника"_s), CardFocus::Field, i);
        if (*n == 0)
            continue;
        if (i != fields.FieldIndex(u"Наименование"_s))
            return m_focus.refuse(CardTexts::alreadyExists(value, d.caption), CardFocus::Field, i);
        const QString question = u"Значение \""_s + value + u"\" поля \""_s + d.caption
            + u"\" уже имеется в другой строке справочника. Продолжить сохранение?"_s;
        if (!m_session.prompt
            || m_session.prompt->ask(question, Prompt::Buttons::YesNo, Prompt::Icon::Question) != Prompt::Answer::Yes) {
            m_focus.set(CardFocus::Field, i);
            return false;
        }
    }
    m_dialogResult = false;
    if (const auto problem = CheckChemistryFields(fields.storedIn, composition, chemistry))
        return m_focus.refuse(problem->message, CardFocus::Chemistry, problem->index);
    if (const auto problem = CheckChemistryFields(fields.storedIn, composition, losses, true))
        return m_focus.refuse(problem->message, CardFocus::Loss, problem->index);
    // The same number and recipe number in the same collection is asked about.
    const qint64 exclude = m_copy ? m_sourceId : m_cardId;
    // Here a copy leaves its source out, so keeping the source's numbers raises no question by
    // itself. ifnull makes a null number equal to a blank one.
    const auto same = CountRows(m_db,
        u"SELECT id FROM card_recipes WHERE id_receptur = ? AND id <> ? AND trim(ifnull(number, '')) = ? "
        "AND trim(ifnull(numrec, '')) = ?"_s,
        { fields.key(7).value_or(0), exclude, fields.trimmed(2), fields.trimmed(3) });
    if (same && *same > 0) {
        const QString question = u"Технологическая карта с номером \""_s + fields.trimmed(2)
            + u"\" из сборника рецептур \""_s + fields.text(7) + u"\" уже добавлена. Продолжить сохранение?"_s;
        if (!m_session.prompt
            || m_session.prompt->ask(question, Prompt::Buttons::YesNo, Prompt::Icon::Question) != Prompt::Answer::Yes) {
            m_focus.set(CardFocus::Field, 2);
            return false;
        }
    }
    return true;
}

// Writes the card row first, because the vitamin rows need its id, then the vitamins. It takes the
// grams from m_shownGrams, which save() has brought in line with the grams box.
bool TechCardEditor::writeCard(qint64& id, QString& error)
{
    const bool inserting = id <= 0 || m_copy;
    const int n = m_shownGrams;
    const QVariant storedVih = m_row.value(u"vih"_s);
    // A card stored without grams showed its values per 100 g.
    const bool gramsMoved = inserting || (storedVih.isNull() ? n != 100 : storedVih.toInt() != n);
    QStringList columns;
    QVariantList values;
    if (m_changed || inserting) {
        for (int i = 0; i < fields.count(); ++i) {
            const FieldDescriptor& d = fields.fields[i].d;
            if (d.name.isEmpty() || d.kind == FieldKind::Caption || d.name.startsWith(QLatin1Char('$')))
                continue;
            const QVariant v = fields.storedValue(i);
            if (!v.isValid())
                continue; // a text its number column does not take leaves the column as it was
            columns << d.name;
            values << v;
        }
    }
    // Only what changed is written, and per 100 g at full precision.
    for (int i = 0; i < composition.size(); ++i) {
        if (!isNutrient(i))
            continue;
        const QString f = composition[i].name;
        // Moved grams rewrite each nutrient, as the _vih amounts hold only for the stored vih. A
        // box left unedited keeps its exact value per 100 g through perHundred().
        if (inserting || gramsMoved || chemistry[i].changed()) {
            const auto per100 = perHundred(i, n);
            const QString shown = chemistry[i].text.trimmed();
            columns << f << f + u"_vih"_s;
            values << (per100 ? QVariant(*per100) : nullDouble())
                   << (shown.isEmpty() ? nullDouble() : QVariant(boxNumber(shown)));
        }
        if (inserting || losses[i].changed()) {
            const QString loss = losses[i].text.trimmed();
            columns << u"pr_"_s + f;
            values << (loss.isEmpty() ? nullDouble() : QVariant(boxNumber(loss)));
        }
    }
    if (inserting || gramsMoved) {
        columns << u"vih"_s;
        values << n;
    }
    if (!WriteCardRow(*m_db, u"card_recipes"_s, columns, values, inserting, id, error))
        return false;
    // Vitamins: a row per vitamin whose values changed, written under the card's own id.
    for (int i = 0; i < composition.size(); ++i) {
        if (isNutrient(i))
            continue;
        const qint64 vitamin = vitaminId(i);
        const StoredVitamin stored = m_vitamins.value(vitamin);
        // Each vitamin row carries its own vih, so it is compared apart from the card's; a null
        // there counts as 100 g.
        const bool vihMoved = stored.exists && (stored.vih.isNull() ? n != 100 : stored.vih.toInt() != n);
        if (!inserting && !chemistry[i].changed() && !losses[i].changed() && !vihMoved)
            continue;
        const auto per100 = perHundred(i, n);
        const QString shown = chemistry[i].text.trimmed();
        const QString loss = losses[i].text.trimmed();
        // The order kol, kol_vih, kolpr, vih serves both statements below, which then take the
        // card id and the vitamin id.
        const QVariantList row
            = { per100 ? QVariant(*per100) : nullDouble(), shown.isEmpty() ? nullDouble() : QVariant(boxNumber(shown)),
                  loss.isEmpty() ? nullDouble() : QVariant(boxNumber(loss)), n };
        bool ok = false;
        // For a copy m_vitamins still describes the source's rows, so an insert must win over
        // exists.
        if (stored.exists && !inserting) {
            // The lowest IDcv is the row readCard() shows; further rows of the same vitamin stay
            // untouched.
            ok = Sql::execute(*m_db,
                u"UPDATE card_vitamin SET kol = ?, kol_vih = ?, kolpr = ?, vih = ? WHERE IDcv = (SELECT min(IDcv) "
                "FROM card_vitamin WHERE id_card_recipes = ? AND id_vitamin = ?)"_s,
                row + QVariantList { id, vitamin }, &error);
        } else {
            ok = Sql::execute(*m_db,
                u"INSERT INTO card_vitamin (kol, kol_vih, kolpr, vih, id_card_recipes, id_vitamin) "
                "VALUES (?, ?, ?, ?, ?, ?)"_s,
                row + QVariantList { id, vitamin }, &error);
        }
        if (!ok)
            return false;
    }
    return true;
}

bool TechCardEditor::copyRows(qint64 source, qint64 target, QString& error)
{
    struct Line {
        qint64 id, mainLine;
        QVariantList values;
    };
    QList<Line> lines;
    const bool read = Sql::forEachRow(*m_db,
        u"SELECT id, ifnull(id_MainCard, 0), id_product, brutto, netto, isComment, isVariant, comment, isCard, "
        "vih_kol, brutto2, netto2 FROM recipes WHERE id_card_recipes = ?"_s,
        { source }, [&lines](const QSqlQuery& q) {
            Line l { q.value(0).toLongLong(), q.value(1).toLongLong(), {} };
            for (int c = 2; c <= 11; ++c)
                l.values << q.value(c);
            lines << l;
        });
    if (!read) {
        error = u"не удалось прочитать рецептуру"_s;
        return false;
    }
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
        return recipeLineBefore({ a.id, a.mainLine }, { b.id, b.mainLine });
    });
    // Attached lines (variants, comments) follow their main line, so its new id is known by then.
    QHash<qint64, qint64> newIds;
    for (const Line& l : lines) {
        // 0 marks a line without a main line; a link to a line that was not read also becomes 0.
        const qint64 main = l.mainLine != 0 ? newIds.value(l.mainLine, 0) : 0;
        if (!Sql::execute(*m_db,
                u"INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isComment, isVariant, comment, "
                "isCard, vih_kol, brutto2, netto2, id_MainCard) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                QVariantList { target } + l.values + QVariantList { main }, &error))
            return false;
        newIds.insert(l.id, Sql::lastInsertId(*m_db));
    }
    return Sql::execute(*m_db,
        u"INSERT INTO output (id_card_recipe, id_type_eating, output1, output2, output3) "
        "SELECT ?, id_type_eating, output1, output2, output3 FROM output WHERE id_card_recipe = ? ORDER BY id"_s,
        { target, source }, &error);
}

// Refuses zero grams first, then rescales, checks and writes. cardId() changes only after the
// transaction succeeded; then the boxes are read back so that bases and loaded texts match the
// database.
bool TechCardEditor::save()
{
    m_focus.clear();
    if (!m_db)
        return false;
    if (GramsOf(grams.text) == 0)
        return m_focus.refuse(
            u"Укажите количество грамм отличное от нуля в поле \"Химический состав на:\"!"_s, CardFocus::Grams, 0);
    // Grams typed and not yet left: the composition follows them before anything is written.
    if (gramsNow() != m_shownGrams && !gramsLeft())
        return false;
    if (m_changed && !checkFields())
        return false;
    const bool inserting = m_cardId <= 0 || m_copy;
    qint64 id = m_cardId;
    // A failure keeps nothing of the save: the card is as it was before it.
    const bool ok = writeInTransaction([this, inserting, &id](QString& error) {
        bool written = writeCard(id, error);
        if (written && inserting && m_planCellEaterType != 0)
            written = Sql::execute(*m_db,
                u"INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?, ?, 0)"_s,
                { id, m_planCellEaterType }, &error);
        if (written && m_copy)
            written = copyRows(m_sourceId, id, error);
        return written;
    });
    if (!ok)
        return false;
    m_cardId = id;
    m_sourceId = 0;
    // Set rather than cleared, because mayClose() asks about missing ingredients or outputs only
    // while it is set.
    m_changed = true;
    endSave();
    if (const auto category = fields.key(1))
        m_presetCategory = *category;
    // What is stored now is the loaded state of every field and box.
    for (CardField& f : fields.fields)
        f.baseline = f.value;
    m_loading = true;
    FillChemistry();
    FillHeatLosses();
    m_loading = false;
    if (inserting)
        FillIngredients();
    m_caption = u"Технологическая карта: "_s + withoutStars(fields.text(fields.FieldIndex(u"Наименование"_s)));
    return true;
}

// With no edits a stored card passes and an unstored one is refused with a message. With silent
// set, a stored card passes with its edits still unsaved; otherwise the save decides.
bool TechCardEditor::EnsureCardSaved(bool deleting, bool silent)
{
    // An unsaved copy carries its source's id, so the id alone does not prove the card is stored.
    const bool stored = m_cardId != 0 && !m_copy;
    if (!hasUnsavedEdits()) {
        if (stored)
            return true;
        if (m_session.prompt)
            m_session.prompt->message(
                u"Необходимо сначала заполнить поля для технологической карты."_s, Prompt::Icon::Warning);
        m_focus.set(CardFocus::Field, 2);
        return false;
    }
    if (stored && silent)
        return true;
    QString text;
    if (stored)
        text = u"Есть несохраненные данные, необходимо сохранить карту."_s;
    else if (deleting)
        text = u"Карта не сохранена, сохраните карту и повторите действие удаления."_s;
    else
        text = u"Необходимо сохранить карту."_s;
    if (m_session.prompt)
        m_session.prompt->message(text, Prompt::Icon::Information);
    const bool savedNow = save();
    // A stored card goes on with the command once its edits are saved, a deletion too; the rows a
    // copy showed before its first save belonged to the card it was copied from.
    return savedNow && (stored || !deleting);
}

// Unsaved edits are asked about first, and a save from here closes without the question about
// empty lists. A card saved earlier but still marked changed closes freely only when both lists
// have rows; otherwise the user has to answer Yes.
bool TechCardEditor::mayClose()
{
    if (hasUnsavedEdits()) {
        const Prompt::Answer answer = askBeforeClose();
        if (answer == Prompt::Answer::No)
            return true;
        if (answer != Prompt::Answer::Yes)
            return false;
        m_saved = false;
        if (!save())
            return false;
        m_changed = false;
        return true;
    }
    if (!m_changed)
        return true;
    if (!ingredients.isEmpty() && !outputs.isEmpty())
        return true;
    const QString question = ingredients.isEmpty() ? u"Вы не внесли данные об ингредиентах. Закрыть окно?"_s
                                                   : u"Вы не внесли данные о выходах блюда. Закрыть окно?"_s;
    if (m_session.prompt
        && m_session.prompt->ask(question, Prompt::Buttons::YesNo, Prompt::Icon::Warning) == Prompt::Answer::Yes) {
        m_changed = false;
        return true;
    }
    return false;
}

// Losing recipe lines reloads the lists, composition and losses from the database, replacing typed
// values; losing outputs reloads only the outputs.
void TechCardEditor::rowsDeleted(bool recipeLines)
{
    // The rows are gone from the database already: nothing of them waits for a save.
    m_changed = true;
    if (recipeLines) {
        FillIngredients();
        FillChemistry();
        FillHeatLosses();
    } else {
        FillOutputs();
    }
}
