/*
 * Checks values from the file against the columns that are to take them, and keeps the account of
 * what was not imported. read gets the column's limits, readOrSkip turns a refusal into a skip,
 * and refuseUnreadable does the same for a whole row. Entries name their place through currentFile
 * and elementPath, so currentFile must be set before anything is skipped.
 */
#include "imports/ImportContext.h"

#include "common/Prompt.h"
#include "formats/XmlText.h"
#include "imports/ImportXml.h"

#include <QFileInfo>
#include <QStringList>
#include <utility>

// The database and the prompt are held by reference and must outlive the context.
ImportContext::ImportContext(Database& database, Prompt& p, ProgramFolder programFolder, ActionLog actionLog)
    : db(database)
    , prompt(p)
    , folder(std::move(programFolder))
    , log(std::move(actionLog))
    , store(database)
    , columns(database)
{
}

ImportValues::Reading ImportContext::read(
    const QString& table, const QString& column, const QString& text, ImportValues::Kind kind)
{
    const StoredColumn stored = columns.of(table, column);
    if (kind == ImportValues::Kind::Text) {
        // A text that fits is returned exactly as given, untrimmed; it does not pass through
        // ImportValues::read, which handles the other kinds.
        if (const QString fault = ImportValues::textFault(text, stored.length); !fault.isEmpty())
            return { {}, fault };
        return { text, {} };
    }
    return ImportValues::read(text, kind, stored.bounds);
}

QVariant ImportContext::readOrSkip(pugi::xml_node element, const QString& field, const QString& table,
    const QString& column, const QString& text, ImportValues::Kind kind)
{
    const ImportValues::Reading r = read(table, column, text, kind);
    if (r.refused()) {
        skip(element, QStringLiteral("значение «%1» поля %2 не подходит: %3").arg(text, field, r.fault));
        // An invalid QVariant is the sign of refusal, so callers test isValid(); the reason has
        // already been told.
        return {};
    }
    return r.value;
}

void ImportContext::advance()
{
    ++FillProgress;
    // Only the value shown is capped. The count starts at 1, so the first call shows 2 of 13, and
    // a count of 14 is still shown as 13.
    prompt.progress(std::min(FillProgress, FillProgressMaximum), FillProgressMaximum);
}

void ImportContext::label(const QString& text)
{
    if (progressLabel)
        progressLabel(text);
}

void ImportContext::skip(pugi::xml_node element, const QString& reason)
{
    ++m_skipped;
    m_skippedLines << QStringLiteral("файл %1, элемент %2: %3")
                          .arg(QFileInfo(currentFile).fileName(), elementPath(element), reason);
    log.write(QStringLiteral("Импорт данных: не импортировано: ") + m_skippedLines.last());
    if (onSkip)
        onSkip(element, reason);
}

void ImportContext::passOver(pugi::xml_node element, const QString& reason)
{
    // Neither skippedLines() nor onSkip learns of this element.
    ++m_passedOver;
    log.write(QStringLiteral("Импорт данных: оставлено, как выбрано при создании: файл %1, элемент %2: %3")
                  .arg(QFileInfo(currentFile).fileName(), elementPath(element), reason));
}

bool ImportContext::refuseUnreadable(pugi::xml_node row)
{
    // Bytes that are no UTF-8 and a NUL character are told by the decoder; a U+FFFD the file holds
    // (as the export writes a character the database could not give back) is text like any other.
    bool undecodable = false;
    const QString text = ImportXml::text(row, &undecodable);
    // Tested before the forbidden characters, which can be judged only in text that was read
    // whole. The return keeps a row from being counted twice.
    if (undecodable) {
        skip(row,
            QStringLiteral("текст не прочитан: знаки не в кодировке файла или нулевой знак (строка не импортирована)"));
        return true;
    }
    if (XmlText::hasForbidden(text)) {
        skip(row,
            QStringLiteral("текст содержит управляющие символы, которые нельзя сохранить в документах "
                           "(строка не импортирована)"));
        return true;
    }
    return false;
}

QString ImportContext::elementPath(pugi::xml_node node)
{
    QStringList parts;
    // Climbs to the root and stops at the document node, which is no element. A null node gives an
    // empty path.
    for (pugi::xml_node n = node; n && n.type() == pugi::node_element; n = n.parent()) {
        const pugi::xml_node parent = n.parent();
        auto numbers = m_siblingNumbers.find(parent.internal_object());
        if (numbers == m_siblingNumbers.end()) {
            // The totals need a pass of their own, because the first of several siblings must
            // already know that others follow. Children ingredient, ingredient, note get 1 of 2, 2
            // of 2 and 1 of 1, and appear as ingredient[1], ingredient[2] and note.
            QHash<QByteArray, int> counts;
            for (pugi::xml_node s = parent.first_child(); s; s = s.next_sibling())
                if (s.type() == pugi::node_element)
                    ++counts[QByteArray(s.name())];
            QHash<const void*, SiblingNumber> numbered;
            QHash<QByteArray, int> seen;
            for (pugi::xml_node s = parent.first_child(); s; s = s.next_sibling())
                if (s.type() == pugi::node_element) {
                    const QByteArray name(s.name());
                    numbered.insert(s.internal_object(), { ++seen[name], counts.value(name) });
                }
            numbers = m_siblingNumbers.insert(parent.internal_object(), numbered);
        }
        const SiblingNumber place = numbers->value(n.internal_object());
        QString part = QString::fromUtf8(n.name());
        if (place.count > 1)
            part += QStringLiteral("[%1]").arg(place.number);
        // The walk goes from the element upwards, so each part is put in front.
        parts.prepend(part);
    }
    return parts.join(u'/');
}
