#include "exchange/CardFileImport.h"

#include "common/Database.h"
#include "common/Prompt.h"
#include "common/Session.h"
#include "common/Sql.h"
#include "seed/CardImport.h"
#include "seed/ImportContext.h"
#include "seed/ImportFile.h"
#include "seed/ImportValues.h"
#include "seed/ImportXml.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// The rows of a reference book as list items, and the item to propose: the row the file names when
// there is one (`existing`), else a new row under the file's name.
bool choices(Database& db, const QString& sql, qint64 existing, const QString& fileName, QList<ImportChoice>& items,
    int& proposed)
{
    if (!Sql::forEachRow(db, sql, {}, [&](const QSqlQuery& q) {
            items.append({ q.value(1).toString(), q.value(0).toLongLong() });
        }))
        return false;
    proposed = -1;
    for (int i = 0; i < items.size(); ++i)
        if (existing > 0 && items[i].key == existing)
            proposed = i;
    if (proposed < 0 && !fileName.trimmed().isEmpty()) {
        items.append({ fileName, 0 });
        proposed = int(items.size()) - 1;
    }
    return true;
}

QString folded(const QString& s)
{
    return s.trimmed().toLower();
}

} // namespace

std::optional<CardImportProposal> ProposeCardImport(Session& session, const CardImportState& state, pugi::xml_node card)
{
    Database* db = session.db();
    if (!db)
        return std::nullopt;
    CardImportProposal p;
    p.cardName = state.ImportCardName;
    p.cardNumber = state.ImportCardNumber;
    p.recipeNumber = state.ImportRecipeNumber;
    if (!choices(*db, u"SELECT ID, namesh FROM RECEPTUR ORDER BY namesh, ID"_s, state.ImportCollectionId,
            state.ImportCollectionName, p.collections, p.collection)
        || !choices(*db, u"SELECT id, tname FROM type_meal ORDER BY tname, id"_s, state.ImportCategoryId,
            state.ImportCategoryName, p.categories, p.category)
        || !choices(*db, u"SELECT id, cname FROM type_culinary ORDER BY cname, id"_s, state.ImportCulinaryId,
            state.ImportCulinaryName, p.culinaries, p.culinary))
        return std::nullopt;
    QStringList diets;
    for (pugi::xml_node e = card.first_child(); e; e = e.next_sibling()) {
        if (ImportXml::named(e, "weight")) {
            CardImportProposal::XmlOutput o;
            o.shname = ImportXml::childText(e, "type");
            o.output1 = ImportValues::decimalOrZero(ImportXml::childText(e, "output1"));
            o.output2 = ImportValues::decimalOrZero(ImportXml::childText(e, "output2"));
            o.output3 = ImportValues::decimalOrZero(ImportXml::childText(e, "output3"));
            p.xmlOutputs.append(o);
        } else if (ImportXml::named(e, "complect")) {
            for (pugi::xml_node d = e.first_child(); d; d = d.next_sibling())
                diets << folded(ImportXml::text(d));
        }
    }
    if (!Sql::forEachRow(*db, u"SELECT id, shname, ename FROM type_eating ORDER BY id"_s, {}, [&](const QSqlQuery& q) {
            CardImportProposal::EaterTab tab;
            tab.typeEatingId = q.value(0).toLongLong();
            tab.caption = q.value(1).toString().trimmed();
            for (int i = 0; i < p.xmlOutputs.size() && tab.xmlType < 0; ++i)
                if (folded(p.xmlOutputs[i].shname) == folded(tab.caption))
                    tab.xmlType = i;
            p.tabs.append(tab);
        }))
        return std::nullopt;
    if (!Sql::forEachRow(*db, u"SELECT id, tname FROM type_menu ORDER BY id"_s, {}, [&](const QSqlQuery& q) {
            const QString name = q.value(1).toString();
            p.diets.append({ q.value(0).toLongLong(), name, diets.contains(folded(name)) });
        }))
        return std::nullopt;
    return p;
}

CardFileImportResult ImportCardsFromFile(Session& session, const QString& path, const CardImportConfirm& confirm)
{
    CardFileImportResult result;
    Database* db = session.db();
    if (!db || !session.prompt)
        return result;
    // A card's outputs are by types of eaters: without them no card can be written.
    const auto types = CountRows(db, u"SELECT id FROM type_eating"_s);
    if (!types || *types == 0) {
        session.prompt->message(
            u"В базе данных нет типов довольствующихся. Сначала заполните справочник \"Типы довольствующихся\"."_s,
            Prompt::Icon::Warning);
        return result;
    }
    ImportContext ctx(*db, *session.prompt, session.folder, session.log());
    if (confirm) {
        ctx.confirmCard = [&](CardImportState& state) {
            const auto proposal = ProposeCardImport(session, state, ctx.currentCard);
            return proposal && confirm(state, *proposal);
        };
    }
    session.prompt->status(u"Идет импорт технологических карт..."_s);
    result.imported = ImportDataFile(ctx, path, u"Файл не содержит технологических карт. Импорт невозможен."_s,
        [&](const pugi::xml_document& doc) { ImpRecipes(ctx, doc); });
    if (result.imported)
        for (const ImportCardRow& row : std::as_const(ctx.card.ImportCardRows))
            if (row.CardId > 0)
                ++result.cards;
    session.prompt->status(u"Готово"_s);
    return result;
}
