#include "exchange/CardFileImport.h"

#include "cards/CardFields.h"
#include "common/CappedLines.h"
#include "common/Prompt.h"
#include "database/TableDeclaration.h"
#include "formats/XmlText.h"
#include "imports/CardImport.h"
#include "imports/ImportContext.h"
#include "imports/ImportFile.h"
#include "imports/ImportValues.h"
#include "imports/ImportXml.h"
#include "runstate/Session.h"
#include "sheets/XlsxReader.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <QFileInfo>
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

// The length the card editor's field `name` takes (0: any).
int fieldLimit(const QList<FieldDescriptor>& fields, const QString& name)
{
    for (const FieldDescriptor& d : fields)
        if (d.name == name)
            return d.limit;
    return 0;
}

// The characters a text column of the file's structure takes; 0 when the structure declares no such text.
int DeclaredTextSize(const QString& table, const QString& column)
{
    const auto size = [&](const TableDeclaration& t) -> std::optional<int> {
        if (t.CurrentTableName.compare(table, Qt::CaseInsensitive) != 0)
            return std::nullopt;
        const FieldDeclaration* f = t.field(column);
        return f && f->type == FieldType::Text ? f->size : 0;
    };
    for (int position = 1; position <= Schema::BaseTableCount; ++position)
        if (const auto s = size(Schema::baseTable(position)))
            return *s;
    for (int number = 1; number <= Schema::FurtherTableCount; ++number)
        if (const auto s = size(*Schema::furtherTable(number)))
            return *s;
    return 0;
}

} // namespace

QString CardFieldRefusal(pugi::xml_node card, const std::function<bool(const QString&)>& productExists)
{
    const QList<FieldDescriptor> cardFields = TechCardFieldTable({});
    const QList<FieldDescriptor> productFields = ProductFieldTable({});
    const auto tooLong = [](const QString& text, int limit, const QString& field) {
        const QString fault = ImportValues::textFault(text, limit);
        return fault.isEmpty() ? QString() : u"поле «%1» "_s.arg(field) + fault;
    };
    struct Field {
        const char* element;
        const char* name;
        const char16_t* caption;
    };
    // Every element of the name: the card takes the last one of them.
    for (const Field& f : { Field { "name", "cname", u"Наименование" }, Field { "number", "number", u"Номер" },
             Field { "numrec", "numrec", u"Номер рецептуры" } }) {
        for (pugi::xml_node e = card.first_child(); e; e = e.next_sibling()) {
            if (!ImportXml::named(e, f.element))
                continue;
            const QString why = tooLong(
                ImportXml::text(e), fieldLimit(cardFields, QString::fromLatin1(f.name)), QString::fromUtf16(f.caption));
            if (!why.isEmpty())
                return why;
        }
    }
    // The rows of the reference books a card brings are stored as the file names them: each within
    // its column's size in the file's structure.
    const pugi::xml_node author = ImportXml::child(card, "author");
    struct Reference {
        QString text;
        const char* table;
        const char* column;
        const char16_t* caption;
        const char16_t* book; // the book named before the field, when the field's caption is the book's own
    };
    for (const Reference& r :
        { Reference { ImportXml::childText(card, "type"), "type_meal", "tname", u"Категория блюда", u"" },
            Reference { ImportXml::childText(card, "sub-type"), "type_culinary", "cname", u"Вид обработки", u"" },
            Reference { ImportXml::text(ImportXml::nthChild(author, 2)), "RECEPTUR", "namesh", u"Краткое наименование",
                u"сборник рецептур: " },
            Reference { ImportXml::childText(author, "namev"), "RECEPTUR", "namev", u"Наименование",
                u"сборник рецептур: " } }) {
        const QString why
            = tooLong(r.text, DeclaredTextSize(QString::fromLatin1(r.table), QString::fromLatin1(r.column)),
                QString::fromUtf16(r.caption));
        if (!why.isEmpty())
            return QString::fromUtf16(r.book) + why;
    }
    // A line's weight that is no number, below 0 or past any kitchen's refuses the card rather than leave
    // the line out unseen or bring it in as no person could type it.
    for (pugi::xml_node e = card.first_child(); e; e = e.next_sibling()) {
        if (!ImportXml::named(e, "ingredient"))
            continue;
        struct Weight {
            const char* element;
            const char16_t* caption;
        };
        for (const Weight& w : { Weight { "brutto", u"Брутто" }, Weight { "netto", u"Нетто" },
                 Weight { "brutto2", u"Брутто" }, Weight { "netto2", u"Нетто" } }) {
            const QString text = ImportXml::childText(e, w.element);
            if (const QString fault = ReadImportWeight(text).fault; !fault.isEmpty())
                return u"строка «%1»: вес «%2» поля «%3» %4"_s.arg(
                    ImportXml::childText(e, "name"), text.trimmed(), QString::fromUtf16(w.caption), fault);
        }
    }
    const int productName = fieldLimit(productFields, u"pname"_s);
    for (pugi::xml_node e = card.first_child(); e; e = e.next_sibling()) {
        // A line whose marks are no switches refuses the card in the import itself.
        if (!ImportXml::named(e, "ingredient") || !ReadLineMarks(e).product())
            continue;
        const QString name = ImportXml::childText(e, "name");
        QString why = tooLong(name, productName, u"Наименование"_s);
        // A product the database has is used as it stands; a new one is made with the unit and group
        // its line carries.
        if (why.isEmpty() && !name.trimmed().isEmpty() && !(productExists && productExists(name))) {
            const pugi::xml_node data = ImportXml::child(e, "product");
            why = tooLong(ImportXml::text(ImportXml::nthChild(ImportXml::child(data, "ed_izmer"), 0)),
                DeclaredTextSize(u"ed_izmer"_s, u"ename"_s), u"Ед.изм."_s);
            if (why.isEmpty())
                why = tooLong(ImportXml::childText(data, "product_group"),
                    DeclaredTextSize(u"product_group"_s, u"pname"_s), u"Группа продуктов"_s);
            if (why.isEmpty())
                why = tooLong(
                    ImportXml::childText(data, "schif"), fieldLimit(productFields, u"schif"_s), u"Шифр продукта"_s);
        }
        if (!why.isEmpty())
            return u"продукт: "_s + why;
    }
    return {};
}

QString CardImportOutcomeText(const CardFileImportResult& result)
{
    QString text = u"Импортировано технологических карт: "_s + QString::number(result.cards) + u"."_s;
    if (!result.refused.isEmpty())
        text += u"\nНе импортированы технологические карты:\n"_s + CappedLines(result.refused);
    return text;
}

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
            const auto grams = [&](const char* output) {
                return static_cast<double>(ReadImportOutput(ImportXml::childText(e, output), OutputSource::File).grams);
            };
            o.output1 = grams("output1");
            o.output2 = grams("output2");
            o.output3 = grams("output3");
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
    // The file is read whole into memory, with its document beside it: as large as a workbook may be.
    if (QFileInfo(path).size() > sheets::MaxWorkbookBytes) {
        session.prompt->message(
            u"Файл %1 слишком велик: больше %2 МБ. Файл не был открыт."_s.arg(QFileInfo(path).fileName())
                .arg(sheets::MaxWorkbookBytes / (1024 * 1024)),
            Prompt::Icon::Warning);
        return result;
    }
    ImportContext ctx(*db, *session.prompt, session.folder, session.log());
    ctx.refuseCard = [&ctx](pugi::xml_node card) {
        return CardFieldRefusal(card,
            [&ctx](const QString& product) { return ctx.store.idByName(u"products"_s, u"pname"_s, product) != 0; });
    };
    ctx.onSkip = [&](pugi::xml_node element, const QString& reason) {
        // A card's own refusal (not one of its lines'): the card element is a child of the root.
        if (!element.parent() || element.parent().parent() != element.root())
            return;
        const QString name = XmlText::withoutForbidden(ImportXml::childText(element, "name").trimmed());
        result.refused << u"«%1»: %2"_s.arg(name.size() > 100 ? name.left(100) + u"…"_s : name, reason);
    };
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
