/*
 * Holds the card's value logic apart from any window: reading, setting and selecting field values,
 * and turning stored values into text. For a list field the value is a position in its items, not
 * a key, so key and text translate it and selectKey goes the other way. Edits pass through
 * setValue, which raises the changed flag and the caption star that windowCaption shows. The free
 * functions prepare list names, menu keys, shares and display text.
 */
#include "recordcard/CardModel.h"

#include "common/Prompt.h"
#include "common/TypedNumbers.h"

#include <cmath>

using namespace Qt::StringLiterals;

QList<ListItem> FieldItemsOrTell(const ListResult& list, Prompt* prompt, const CardField& field)
{
    if (list.failed && prompt)
        prompt->message(FieldListReadFailedText(field.labelText()), Prompt::Icon::Warning);
    return list.items;
}

std::optional<qint64> CardField::key() const
{
    const int index = value.toInt();
    // An invalid value converts to 0, which would pass for the first item, so validity is tested
    // as well as the range.
    if (d.kind != FieldKind::List || !value.isValid() || index < 0 || index >= items.size())
        return std::nullopt;
    return items[index].data;
}

QString CardField::text() const
{
    if (d.kind == FieldKind::List) {
        const int index = value.isValid() ? value.toInt() : -1;
        return index >= 0 && index < items.size() ? items[index].text : typedText;
    }
    return value.toString();
}

// Returns true just when this edit turns the changed mark on, so a caller can tell when the
// caption needs redrawing. The value is stored even while loading, but then nothing is marked.
bool CardModel::setValue(int index, const QVariant& value)
{
    if (index < 0 || index >= fields.size())
        return false;
    CardField& f = fields[index];
    f.value = value;
    if (CardLoading || !f.changed())
        return false;
    if (captionStar && CardChanged)
        return false;
    captionStar = true;
    CardChanged = true;
    return true;
}

int CardModel::FieldIndex(const QString& text) const
{
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].d.caption.compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return 0;
}

// With each set the search runs on and the last match wins; otherwise the first does. setTag moves
// the baseline along with the value. The changed mark is left alone.
bool CardModel::selectKey(int index, qint64 key, bool setTag, bool each, ItemKind kind)
{
    if (index < 0 || index >= fields.size())
        return false;
    CardField& f = fields[index];
    bool found = false;
    for (int p = 0; p < f.items.size(); ++p) {
        if (f.items[p].data != key)
            continue;
        // Positions beyond the end of itemKinds have no kind to compare and match on the key
        // alone.
        if (kind != ItemKind::Plain && p < f.itemKinds.size() && f.itemKinds[p] != kind)
            continue;
        f.value = p;
        if (setTag)
            f.baseline = p;
        found = true;
        if (!each)
            break;
    }
    return found;
}

QString CardModel::windowCaption() const
{
    return captionStar ? caption + u" *"_s : caption;
}

// Three items "Tea" become "Tea [1]", "Tea [2]" and "Tea [3]". Names already holding a bracket are
// skipped, so numbered ones are not numbered again.
void NumberRepeatedNames(QList<ListItem>& items)
{
    for (int p = 0; p < items.size(); ++p) {
        const QString text = items[p].text;
        if (text.contains(u'[') || text.contains(u']'))
            continue;
        int n = 1;
        for (int q = p + 1; q < items.size(); ++q) {
            if (items[q].text != text)
                continue;
            ++n;
            items[q].text += u" ["_s + QString::number(n) + u"]"_s;
            if (n == 2)
                items[p].text += u" [1]"_s;
        }
    }
}

// "12*A/x*B/7" gives just 12: "x" is no number and "7" has no star.
QList<qint64> DayMenuTypes(const QString& dayMenuTitle)
{
    QList<qint64> keys;
    const QStringList entries = dayMenuTitle.split(u'/', Qt::SkipEmptyParts);
    for (const QString& entry : entries) {
        const qsizetype star = entry.indexOf(u'*');
        if (star < 0)
            continue;
        bool ok = false;
        const qint64 key = entry.left(star).trimmed().toLongLong(&ok);
        // Only a whole number is a key; anything else would be text in a condition.
        if (ok)
            keys << key;
    }
    return keys;
}

QStringList CellShares(const QList<double>& rowValues, const QString& totalText)
{
    bool ok = false;
    const double total = QString(totalText).replace(u',', u'.').trimmed().toDouble(&ok);
    if (!ok || total == 0)
        return {};
    // The leading empty string shifts the shares by one: row i is at i + 1. A value of 1 in a
    // total of "3" gives "33.33333".
    QStringList shares { QString() };
    for (double v : rowValues) {
        const double share = std::round(v * 100.0 / total * 100000.0) / 100000.0;
        shares << QString::number(share, 'g', 15);
    }
    return shares;
}

QString DisplayText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        // Fifteen digits hide a double's binary noise; the digits are written out in full, since a
        // field with an exponent ("1e-05") would be no number the card reads back.
        return TypedNumbers::regionalText(QString::number(value.toDouble(), 'g', 15).toDouble());
    }
    return value.toString();
}
