#include "exchange/AccountingExport.h"

#include "common/Prompt.h"
#include "formats/WholeFile.h"
#include "formats/XmlText.h"
#include "runstate/OwnerOnly.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/DatabaseHold.h"
#include "sql/InfSwitch.h"
#include "sql/Sql.h"
#include "statements/StatementData.h"
#include "store/LotMoney.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

namespace {

// The kinds of ExportParameters::kinds, in their stored order.
enum ExportKind : int {
    ReceiptKind = 0,
    ExpenseKind = 1,
    WriteOffKind = 2,
    OrderKind = 3,
    MenuRequirementKind = 4,
    OpeningBalancesKind = 5,
};
static_assert(MenuRequirementKind == ExportMenuRequirementKind);
static_assert(OpeningBalancesKind + 1 == std::tuple_size_v<decltype(ExportParameters::kinds)>);

struct Line {
    QString store;
    QString product;
    QString code;
    QString unit;
    double quantity = 0;
    std::optional<double> netQuantity;
    std::optional<double> price;
    // The line's money: its quantity at its price, rounded to the kopeck; present with the price.
    std::optional<double> sum;
    std::optional<double> vat;
    std::optional<double> sumWithVat;
    qint64 lineId = 0; // a line drawn from a lot: its row id
    QString eaterType;
    QString reason;
};

struct Document {
    QString element;
    qint64 id = 0;
    QString number;
    QDate date;
    QString supplier;
    QString comment;
    std::optional<double> cost;
    QList<Line> lines;
};

// Quantities, prices and sums as xs:decimal; six places keep a gram of a kilogram and a kopeck.
QString decimal(double v)
{
    return XmlText::decimal(v, 6);
}

std::optional<double> optionalNumber(const QVariant& v)
{
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return std::nullopt;
    return v.toDouble();
}

QString text(const QVariant& v)
{
    return v.toString().trimmed();
}

// A line of a lot (or of an order) in the product's own unit, as every statement shows it: `quantity`
// and `price` are in the lot's unit; the money stays the lot's quantity at the lot's price.
void inProductUnit(Line& l, const StatementCatalogue& catalogue, qint64 product, qint64 unit, double quantity)
{
    const double factor = catalogue.toProductUnit(product, unit);
    l.unit = catalogue.product(catalogue.rowOf(product, unit)).unit;
    l.quantity = quantity * factor;
    if (l.price) {
        if (!l.sum)
            l.sum = LotMoney::money(LotMoney::kopecks(quantity, *l.price));
        l.price = *l.price / factor;
    }
}

class Reader {
public:
    Reader(Database& db, const ExportParameters& p, const StatementCatalogue& catalogue)
        : m_db(db)
        , m_from(Sql::dateValue(p.from))
        , m_to(Sql::dateValue(p.to))
        , m_catalogue(catalogue)
    {
    }

    // The posted documents of one kind: `headers` selects id, number, date, supplier, comment, cost
    // with the period's two dates as its parameters; `lines` selects the columns of a line for one
    // document id.
    // `lotKind` (LotMoney::LineKind) for lines drawn from lots, whose `lines` select the line's and the lot's
    // ids after the lot's product and unit: their money is their amount by the lots' one rule.
    bool documents(
        const QString& element, const QString& headers, const QString& lines, QList<Document>& out, int lotKind = 0)
    {
        QList<Document> read;
        std::vector<LotMoney::DraftLine> drafts;
        if (!Sql::forEachRow(m_db, headers, { m_from, m_to }, [&](const QSqlQuery& q) {
                Document d;
                d.element = element;
                d.id = q.value(0).toLongLong();
                d.number = text(q.value(1));
                d.date = Sql::toDate(q.value(2));
                d.supplier = text(q.value(3));
                d.comment = text(q.value(4));
                d.cost = optionalNumber(q.value(5));
                read.append(d);
            }))
            return false;
        for (Document& d : read) {
            if (!Sql::forEachRow(m_db, lines, { d.id }, [&](const QSqlQuery& q) {
                    Line l;
                    l.store = text(q.value(0));
                    l.product = text(q.value(1));
                    l.code = text(q.value(2));
                    l.unit = text(q.value(3));
                    l.quantity = q.value(4).toDouble();
                    l.netQuantity = optionalNumber(q.value(5));
                    l.price = optionalNumber(q.value(6));
                    l.vat = optionalNumber(q.value(7));
                    l.sumWithVat = optionalNumber(q.value(8));
                    l.eaterType = text(q.value(9));
                    l.reason = text(q.value(10));
                    // Lines of lots and orders carry their product and unit; a menu-requirement's lines
                    // are in the product's own unit already.
                    if (!q.value(11).isNull())
                        inProductUnit(l, m_catalogue, q.value(11).toLongLong(), q.value(12).toLongLong(), l.quantity);
                    if (lotKind != 0) {
                        l.lineId = q.value(13).toLongLong();
                        drafts.push_back(
                            { l.lineId, q.value(14).toLongLong(), q.value(4).toDouble(), q.value(6).toDouble() });
                    }
                    d.lines.append(l);
                }))
                return false;
        }
        if (lotKind != 0) {
            const auto amounts = LotMoney::lineAmounts(m_db, lotKind, drafts);
            if (!amounts)
                return false;
            for (Document& d : read)
                for (Line& l : d.lines)
                    if (l.price)
                        l.sum = LotMoney::money(amounts->value(l.lineId));
        }
        out += read;
        return true;
    }

    // The lots with a balance at the end of the day before the period, in the stores that exist.
    bool openingBalances(const QDate& from, QList<Line>& out)
    {
        // The lots' balances and worth as every statement reads them at that day's end.
        const QDate day = from.addDays(-1);
        const auto lots = ReadLotTurnover(m_db, { day, day, std::nullopt, std::nullopt });
        if (!lots)
            return false;
        QHash<qint64, Line> lotData;
        if (!Sql::forEachRow(m_db,
                u"SELECT l.id, st.name, p.pname, p.schif, l.cost, l.nds FROM storage l "
                "LEFT JOIN products p ON p.id = l.id_product LEFT JOIN STORAGES st ON st.IDSS = l.IDSS"_s,
                {}, [&](const QSqlQuery& q) {
                    Line l;
                    l.store = text(q.value(1));
                    l.product = text(q.value(2));
                    l.code = text(q.value(3));
                    l.price = optionalNumber(q.value(4));
                    l.vat = optionalNumber(q.value(5));
                    lotData.insert(q.value(0).toLongLong(), l);
                }))
            return false;
        for (const LotTurnover& lot : *lots) {
            if (lot.closing == 0)
                continue;
            Line l = lotData.value(lot.lot);
            inProductUnit(l, m_catalogue, lot.product, lot.unit, lot.closing);
            if (l.price)
                l.sum = lot.closingSum;
            out.append(l);
        }
        return true;
    }

private:
    Database& m_db;
    QString m_from;
    QString m_to;
    const StatementCatalogue& m_catalogue;
};

// Columns of a line: store, product, code, unit, quantity, net quantity, price, VAT rate, sum with
// VAT, type of eaters, reason, and the lot's product and unit.
const QString LotColumns
    = u"st.name, p.pname, p.schif, e.ename, %1, NULL, l.cost, l.nds, %2, %3, %4, l.id_product, l.id_ed_izmer "_s;
const QString LotJoins = u"LEFT JOIN products p ON p.id = l.id_product LEFT JOIN ed_izmer e ON e.id = l.id_ed_izmer "
                         "LEFT JOIN STORAGES st ON st.IDSS = l.IDSS "_s;

QString period(const char16_t* column)
{
    return u"substr(%1, 1, 10) BETWEEN ? AND ?"_s.arg(QString::fromUtf16(column));
}

// A text as the export writes it: names stored before the program refused control characters lose
// what XML cannot hold, so that the file stays readable.
QString xml(const QString& text)
{
    return XmlText::withoutForbidden(text);
}

void writeLine(QXmlStreamWriter& x, const Line& l)
{
    x.writeStartElement(u"line"_s);
    if (!l.store.isEmpty())
        x.writeTextElement(u"store"_s, xml(l.store));
    x.writeStartElement(u"product"_s);
    if (!l.code.isEmpty())
        x.writeAttribute(u"code"_s, xml(l.code));
    if (!l.unit.isEmpty())
        x.writeAttribute(u"unit"_s, xml(l.unit));
    x.writeCharacters(xml(l.product));
    x.writeEndElement();
    if (!l.eaterType.isEmpty())
        x.writeTextElement(u"eaterType"_s, xml(l.eaterType));
    x.writeTextElement(u"quantity"_s, decimal(l.quantity));
    if (l.netQuantity)
        x.writeTextElement(u"netQuantity"_s, decimal(*l.netQuantity));
    if (l.price) {
        x.writeTextElement(u"price"_s, decimal(*l.price));
        x.writeTextElement(u"sum"_s, decimal(l.sum.value_or(0)));
    }
    if (l.vat)
        x.writeTextElement(u"vat"_s, decimal(*l.vat));
    if (l.sumWithVat)
        x.writeTextElement(u"sumWithVat"_s, decimal(*l.sumWithVat));
    if (!l.reason.isEmpty())
        x.writeTextElement(u"reason"_s, xml(l.reason));
    x.writeEndElement();
}

} // namespace

QString AccountingExportFileName(const QDate& from, const QDate& to)
{
    return u"Экспорт документов с %1 по %2.xml"_s.arg(from.toString(u"dd.MM.yyyy"_s), to.toString(u"dd.MM.yyyy"_s));
}

AccountingExportResult WriteAccountingExport(Session& session, const ExportParameters& p, const QString& path)
{
    AccountingExportResult result;
    result.path = path;
    Database* db = session.db();
    if (!db) {
        result.error = u"База данных не открыта."_s;
        return result;
    }
    Prompt* prompt = session.prompt;
    const auto kind = [&](ExportKind k) { return p.kinds[k] && (p.storeAccounting || k == MenuRequirementKind); };
    const QString failed = u"Не удалось прочитать документы для экспорта: "_s;

    if (prompt)
        prompt->status(u"Идет экспорт документов..."_s);
    const auto catalogue = StatementCatalogue::read(*db);
    if (!catalogue) {
        result.error = failed + db->connection().lastError().text();
        return result;
    }
    // A posted line on a lot that does not count moves nothing: rather than leave it out or keep it
    // unnoticed, the export names its documents and writes nothing until they are put right.
    if (kind(ExpenseKind) || kind(WriteOffKind)) {
        const auto uncounted = DocumentsWithUncountedLots(*db, p.from, p.to);
        if (!uncounted) {
            result.error = failed + db->connection().lastError().text();
            return result;
        }
        QStringList named;
        for (const UncountedLotDocument& document : *uncounted)
            if (kind(document.kind == MovementKind::Expense ? ExpenseKind : WriteOffKind))
                named << document.text;
        if (!named.isEmpty()) {
            result.error = UncountedLotsText + named.join(u", "_s) + u"."_s;
            return result;
        }
    }
    Reader reader(*db, p, *catalogue);
    QList<Document> documents;
    bool ok = true;
    if (ok && kind(ReceiptKind))
        ok = reader.documents(u"receipt"_s,
            u"SELECT r.id, r.\"№docum\", r.rdate, s.sname, r.comment, NULL FROM receipt r "
            "LEFT JOIN supplier s ON s.id = r.id_supplier WHERE r.status <> 0 AND "_s
                + period(u"r.rdate") + u" ORDER BY substr(r.rdate, 1, 10), r.id"_s,
            u"SELECT "_s + LotColumns.arg(u"l.quantity"_s, u"l.sum_NDS"_s, u"NULL"_s, u"NULL"_s) + u"FROM storage l "_s
                + LotJoins + u"WHERE l.id_receipt = ? ORDER BY l.id"_s,
            documents);
    if (ok && kind(ExpenseKind))
        ok = reader.documents(u"expense"_s,
            u"SELECT d.id, d.\"№docum\", d.ddate, NULL, d.comment, NULL FROM expence_docum d WHERE d.status <> 0 AND "_s
                + period(u"d.ddate") + u" ORDER BY substr(d.ddate, 1, 10), d.id"_s,
            u"SELECT "_s + LotColumns.arg(u"x.quantity"_s, u"NULL"_s, u"te.shname"_s, u"NULL"_s)
                + u", x.id, x.id_storage "_s + u"FROM expense x JOIN storage l ON l.id = x.id_storage "_s + LotJoins
                + u"LEFT JOIN type_eating te ON te.id = x.id_type_eating WHERE x.id_expence_docum = ? ORDER BY x.id"_s,
            documents, LotMoney::Issue);
    if (ok && kind(WriteOffKind))
        ok = reader.documents(u"writeOff"_s,
            u"SELECT d.id, d.\"№docum\", d.wdate, NULL, d.comment, NULL FROM spisanie d WHERE d.status <> 0 AND "_s
                + period(u"d.wdate") + u" ORDER BY substr(d.wdate, 1, 10), d.id"_s,
            u"SELECT "_s + LotColumns.arg(u"w.quantity"_s, u"NULL"_s, u"NULL"_s, u"w.why"_s)
                + u", w.id, w.id_storage "_s + u"FROM spisanie_point w JOIN storage l ON l.id = w.id_storage "_s
                + LotJoins + u"WHERE w.id_spisanie = ? ORDER BY w.id"_s,
            documents, LotMoney::WriteOff);
    if (ok && kind(OrderKind))
        ok = reader.documents(u"order"_s,
            u"SELECT o.id, o.\"№docum\", o.odate, s.sname, o.comment, NULL FROM orders o "
            "LEFT JOIN supplier s ON s.id = o.id_supplier WHERE o.status <> 0 AND "_s
                + period(u"o.odate") + u" ORDER BY substr(o.odate, 1, 10), o.id"_s,
            u"SELECT st.name, p.pname, p.schif, e.ename, l.quantity, NULL, l.cost, NULL, NULL, NULL, NULL, "
            "l.id_product, l.id_ed_izmer FROM order_point l "_s
                + LotJoins + u"WHERE l.id_orders = ? ORDER BY l.id"_s,
            documents);
    if (ok && kind(MenuRequirementKind))
        ok = reader.documents(u"menuRequirement"_s,
            u"SELECT m.IDM, m.nom_m, m.date, NULL, NULL, m.STOIM FROM MENUTR m WHERE m.status <> 0 AND "_s
                + period(u"m.date") + u" ORDER BY substr(m.date, 1, 10), m.IDM"_s,
            // A requirement's lines per product, for all eaters, in the product's own unit.
            u"SELECT NULL, p.pname, p.schif, e.ename, sum(l.kolv), sum(l.kolNv), NULL, NULL, NULL, NULL, NULL "
            "FROM MENUTR_POINT l JOIN products p ON p.id = l.id_product LEFT JOIN ed_izmer e ON e.id = p.id_ed_izmer "
            "WHERE l.IDM = ? GROUP BY l.id_product, p.pname, p.schif, e.ename ORDER BY p.pname, l.id_product"_s,
            documents);
    QList<Line> opening;
    if (ok && kind(OpeningBalancesKind))
        ok = reader.openingBalances(p.from, opening);
    if (!ok) {
        result.error = failed + db->connection().lastError().text();
        return result;
    }

    // The file is made in memory and written whole: a disk that fills up half-way leaves no file.
    QByteArray bytes;
    QXmlStreamWriter x(&bytes);
    x.setAutoFormatting(true);
    x.writeStartDocument();
    x.writeStartElement(u"export"_s);
    x.writeAttribute(u"program"_s, u"Едокрон"_s);
    x.writeAttribute(u"from"_s, Sql::dateValue(p.from));
    x.writeAttribute(u"to"_s, Sql::dateValue(p.to));
    x.writeAttribute(u"created"_s, Sql::dateValue(session.today()));
    const LookupResult name = InfValue(db, u"Naim"_s);
    const LookupResult inn = InfValue(db, u"INN"_s);
    x.writeStartElement(u"organisation"_s);
    if (!inn.failed() && !inn.text().trimmed().isEmpty())
        x.writeAttribute(u"inn"_s, xml(inn.text().trimmed()));
    x.writeCharacters(name.failed() ? QString() : xml(name.text().trimmed()));
    x.writeEndElement();
    const int total = int(documents.size()) + (kind(OpeningBalancesKind) ? 1 : 0);
    int done = 0;
    if (kind(OpeningBalancesKind)) {
        x.writeStartElement(u"openingBalances"_s);
        x.writeAttribute(u"date"_s, Sql::dateValue(p.from));
        for (const Line& l : std::as_const(opening))
            writeLine(x, l);
        x.writeEndElement();
        if (prompt)
            prompt->progress(++done, total);
    }
    for (const Document& d : std::as_const(documents)) {
        x.writeStartElement(d.element);
        x.writeAttribute(u"id"_s, QString::number(d.id));
        x.writeTextElement(u"number"_s, xml(d.number));
        x.writeTextElement(u"date"_s, Sql::dateValue(d.date));
        if (!d.supplier.isEmpty())
            x.writeTextElement(u"supplier"_s, xml(d.supplier));
        if (!d.comment.isEmpty())
            x.writeTextElement(u"comment"_s, xml(d.comment));
        if (d.cost)
            x.writeTextElement(u"cost"_s, decimal(*d.cost));
        for (const Line& l : d.lines)
            writeLine(x, l);
        x.writeEndElement();
        if (prompt)
            prompt->progress(++done, total);
    }
    x.writeEndElement();
    x.writeEndDocument();
    if (prompt)
        prompt->progress(0, 0);
    QString why = u"недопустимые знаки в тексте"_s;
    if (x.hasError() || !SaveWholeFile(path, bytes, &why)) {
        result.error = u"Ошибка записи файла: "_s + why + u"."_s;
        return result;
    }
    result.written = true;
    result.documents = int(documents.size());
    return result;
}

AccountingExportResult ExportToAccounting(Session& session, const ExportParameters& parameters)
{
    const QString folder = session.folder.file(u"Экспорт"_s);
    AccountingExportResult result;
    // Made the owner's only, as at load; one that stands keeps the rights its owner gave it.
    if (folder.isEmpty() || (!QFileInfo(folder).isDir() && !OwnerOnly::makeFolder(folder, nullptr))) {
        result.error = u"Не удалось создать папку "_s + QDir::toNativeSeparators(folder);
    } else {
        result = WriteAccountingExport(
            session, parameters, QDir(folder).filePath(AccountingExportFileName(parameters.from, parameters.to)));
        // The schema beside the file, so that any XML tool can check it there.
        const QString schema = QDir(folder).filePath(AccountingSchemaName);
        if (result.written && !QFileInfo::exists(schema) && DatabaseHold::writeRefusal(schema).isEmpty())
            static_cast<void>(QFile::copy(QDir(ProgramFolder::dataFolder()).filePath(AccountingSchemaName), schema));
    }
    if (session.prompt) {
        if (result.written)
            session.prompt->message(u"Экспорт выполнен: документов "_s + QString::number(result.documents)
                    + u". Файл "_s + QDir::toNativeSeparators(result.path),
                Prompt::Icon::Information);
        else
            session.prompt->message(u"Экспорт не выполнен, файл не записан. "_s + result.error, Prompt::Icon::Warning);
        session.prompt->status(u"Готово"_s);
    }
    return result;
}
