#include "documents/PostedCorrection.h"

#include "common/Database.h"
#include "common/NumberInput.h"
#include "common/Prompt.h"
#include "common/Rounding.h"
#include "common/Session.h"
#include "common/Sql.h"
#include "documents/DocumentHeader.h"
#include "documents/DocumentLayout.h"
#include "documents/DocumentLines.h"
#include "menureq/Repost.h"
#include "store/LotDays.h"
#include "store/RepostPending.h"

#include <QScopeGuard>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace {

const QString kFailed = QStringLiteral("Строки документа не изменены: не удалось перепровести склад. Данные остались "
                                       "прежними.");

QString dayText(const QVariant& value)
{
    return Sql::toDate(value).toString(QStringLiteral("dd.MM.yyyy"));
}

// "<kind> № <number> от <day>", the number left out when the document has none.
QString documentName(const QString& kind, const QVariant& number, const QVariant& day)
{
    const QString n = number.toString().trimmed();
    return kind + (n.isEmpty() ? QString() : QStringLiteral(" № ") + n) + QStringLiteral(" от ") + dayText(day);
}

std::optional<QList<qint64>> ids(Database& db, const QString& sql, const QVariantList& params)
{
    QList<qint64> out;
    if (!Sql::forEachRow(db, sql, params, [&](const QSqlQuery& q) { out << q.value(0).toLongLong(); }))
        return std::nullopt;
    return out;
}

// The lots the document's lines hold: a receipt's own lots, the lots an expense or write-off draws on.
std::optional<QList<qint64>> documentLots(Database& db, WindowState kind, qint64 id)
{
    switch (kind) {
    case WindowState::Receipts:
        return ids(db, QStringLiteral("SELECT id FROM storage WHERE id_receipt = ? ORDER BY id"), { id });
    case WindowState::Expenses:
        return ids(db,
            QStringLiteral("SELECT DISTINCT id_storage FROM expense WHERE id_expence_docum = ? ORDER BY id_storage"),
            { id });
    default:
        return ids(db,
            QStringLiteral("SELECT DISTINCT id_storage FROM spisanie_point WHERE id_spisanie = ? ORDER BY id_storage"),
            { id });
    }
}

// The expense documents that the re-posting of `asked` fills anew.
std::optional<QList<qint64>> refilledDocuments(Database& db, const AskedRepost& asked)
{
    if (asked.items.isEmpty())
        return QList<qint64>();
    QList<qint64> menuReqs;
    for (const RepostItem& item : asked.items)
        if (item.dayMenu > 0 && !menuReqs.contains(item.menuReq))
            menuReqs << item.menuReq;
    if (menuReqs.isEmpty())
        return QList<qint64>();
    QVariantList params;
    const QString in = Documents::IdMarks(menuReqs, params);
    return ids(db,
        QStringLiteral("SELECT DISTINCT id_ex FROM menutr WHERE IDM IN (%1) AND id_ex IS NOT NULL ORDER BY id_ex")
            .arg(in),
        params);
}

// The lots that the lines of expense documents `documents` draw on.
std::optional<QList<qint64>> lotsOfExpenses(Database& db, const QList<qint64>& documents)
{
    if (documents.isEmpty())
        return QList<qint64>();
    QVariantList params;
    const QString in = Documents::IdMarks(documents, params);
    return ids(db,
        QStringLiteral("SELECT DISTINCT id_storage FROM expense WHERE id_expence_docum IN (%1) ORDER BY id_storage")
            .arg(in),
        params);
}

// The lots followed by the check: the document's and, with the re-posting done, the re-posted
// expenses', added to `lots`.
bool addFollowedLots(Database& db, const LineChangeRequest& request, const AskedRepost& asked, QList<qint64>& lots)
{
    const auto own = documentLots(db, request.kind, request.documentId);
    if (!own)
        return false;
    lots += *own;
    if (asked.agreed) {
        const auto refilled = refilledDocuments(db, asked);
        const auto drawn = refilled ? lotsOfExpenses(db, *refilled) : std::nullopt;
        if (!drawn)
            return false;
        lots += *drawn;
    }
    std::sort(lots.begin(), lots.end());
    lots.erase(std::unique(lots.begin(), lots.end()), lots.end());
    return true;
}

// A lot that the change would take below zero on `day`, lower than it was, with the documents of
// that day that it could not cover.
struct Overdrawn {
    qint64 lot = 0;
    QString product;
    QDate day;
    double balance = 0;
    QList<LotDocument> documents;
};

// The overdrawn lot of the earliest day, then of the first product by name; none when the change
// keeps every lot as high as it was or at zero and above.
std::optional<std::optional<Overdrawn>> firstOverdrawn(
    Database& db, const QHash<qint64, LotCourse>& before, const QHash<qint64, LotCourse>& after)
{
    QList<Overdrawn> found;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const LotCourse& course = it.value();
        if (course.days.empty())
            continue;
        const auto was = before.constFind(it.key());
        const double lowestBefore
            = was != before.cend() && !was->days.empty() ? Rounding::roundEven(was->lowest(), 6) : 0;
        const double floor = std::min(0.0, lowestBefore);
        for (const LotDayBalance& d : course.days) {
            const double balance = Rounding::roundEven(d.balance, 6);
            if (balance >= floor)
                continue;
            found.append({ it.key(), QString(), d.day, balance, d.documents });
            break;
        }
    }
    if (found.isEmpty())
        return std::optional<Overdrawn>();
    for (Overdrawn& o : found) {
        const LookupResult product = LookupValue(&db,
            QStringLiteral("SELECT p.pname FROM storage s JOIN products p ON p.id = s.id_product WHERE s.id = ?"),
            QStringLiteral("pname"), { o.lot });
        if (product.failed())
            return std::nullopt;
        o.product = product.text();
    }
    std::sort(found.begin(), found.end(), [](const Overdrawn& a, const Overdrawn& b) {
        if (a.day != b.day)
            return a.day < b.day;
        const int byName = QString::localeAwareCompare(a.product, b.product);
        if (byName != 0)
            return byName < 0;
        return a.lot < b.lot;
    });
    return std::optional<Overdrawn>(found.first());
}

// A lot as the person finds it in the stock list: where it came from and its sale-by date.
std::optional<QString> lotText(Database& db, qint64 lot)
{
    std::optional<QString> text;
    if (!Sql::forEachRow(db,
            QStringLiteral("SELECT ifnull(s.status, 0) <> 0, s.rddate, r.\"№docum\", r.rdate, s.date_realization "
                           "FROM storage s LEFT JOIN receipt r ON r.id = s.id_receipt WHERE s.id = ?"),
            { lot }, [&](const QSqlQuery& q) {
                QString t = q.value(0).toBool() ? QStringLiteral("начальный остаток")
                        + (q.value(1).toString().isEmpty() ? QString() : QStringLiteral(" от ") + dayText(q.value(1)))
                                                : documentName(QStringLiteral("приход"), q.value(2), q.value(3));
                if (!q.value(4).isNull() && !q.value(4).toString().isEmpty())
                    t += QStringLiteral(", годен до ") + dayText(q.value(4));
                text = t;
            }))
        return std::nullopt;
    return text.value_or(QString());
}

// The document of that day the lot could not cover: one the re-posting does not fill anew first.
std::optional<QString> documentText(Database& db, const QList<LotDocument>& documents, const QList<qint64>& refilled)
{
    if (documents.isEmpty())
        return QString();
    auto chosen = std::find_if(documents.cbegin(), documents.cend(),
        [&](const LotDocument& d) { return d.kind == LotDocument::Kind::WriteOff || !refilled.contains(d.id); });
    if (chosen == documents.cend())
        chosen = documents.cbegin();
    const bool writeOff = chosen->kind == LotDocument::Kind::WriteOff;
    std::optional<QString> text;
    if (!Sql::forEachRow(db,
            writeOff ? QStringLiteral("SELECT \"№docum\", wdate FROM spisanie WHERE id = ?")
                     : QStringLiteral("SELECT \"№docum\", ddate FROM expence_docum WHERE id = ?"),
            { chosen->id }, [&](const QSqlQuery& q) {
                text = documentName(
                    writeOff ? QStringLiteral("Списание") : QStringLiteral("Расход"), q.value(0), q.value(1));
            }))
        return std::nullopt;
    return text.value_or(QString());
}

std::optional<QString> overdrawnText(Database& db, const Overdrawn& o, const QList<qint64>& refilled)
{
    const auto lot = lotText(db, o.lot);
    const auto document = documentText(db, o.documents, refilled);
    if (!lot || !document)
        return std::nullopt;
    QString text
        = QStringLiteral("Строки документа не изменены: остаток партии продукта \"%1\" (%2) стал бы меньше "
                         "нуля (%3) на %4")
              .arg(o.product, *lot, NumberInput::regionalText(o.balance), o.day.toString(QStringLiteral("dd.MM.yyyy")));
    if (!document->isEmpty())
        text += QStringLiteral(": партии не хватит на документ «%1»").arg(*document);
    return text + QStringLiteral(". Данные остались прежними.");
}

} // namespace

bool ChangeDocumentLines(Session& session, const LineChangeRequest& request, const std::function<bool()>& change)
{
    if (!Documents::MovesStock(request.kind) || request.documentId <= 0)
        return change();
    Database& db = *session.db();
    Prompt& prompt = *session.prompt;
    const Documents::Layout layout = Documents::LayoutOf(request.kind, QString());
    auto header = Sql::select(db,
        QStringLiteral("SELECT status, %1 FROM %2 WHERE id = ?").arg(layout.dateField, layout.headerTable),
        { request.documentId });
    if (!header) {
        prompt.message(QStringLiteral("Не удалось прочитать состояние документа."), Prompt::Icon::Warning);
        return false;
    }
    if (!header->next() || !Sql::toBool(header->value(0)))
        return change();
    // Whatever the outcome, the open stock list and journals show the store as it now stands.
    const auto refresh = qScopeGuard([&request] {
        if (request.refreshWindows)
            request.refreshWindows();
    });
    const QDate day = Sql::toDate(header->value(1));
    const auto pending = RepostPending::earliest(db);
    LookupResult ownDayMenu;
    if (request.kind == WindowState::Expenses)
        ownDayMenu = LookupValue(&db,
            QStringLiteral("SELECT m.ID_day_menu FROM menutr r JOIN menutm m ON m.IDM = r.IDM WHERE r.id_ex = ? "
                           "ORDER BY m.IDTM"),
            QStringLiteral("ID_day_menu"), { request.documentId });
    if (!day.isValid() || !pending || ownDayMenu.failed()) {
        prompt.message(QStringLiteral("Не удалось прочитать состояние документа."), Prompt::Icon::Warning);
        return false;
    }

    RepostRequest repost;
    repost.from = pending->isValid() && *pending < day ? *pending : day;
    if (ownDayMenu.id() > 0)
        repost.excludedDayMenu = ownDayMenu.id();
    repost.closeWindows = request.closeWindows;
    auto asked = SelectRepost(session, repost);
    if (!asked)
        return false;
    const auto refilled = refilledDocuments(db, *asked);
    if (!refilled) {
        prompt.message(kFailed, Prompt::Icon::Warning);
        return false;
    }
    // Deleted lots: a line the re-posting does not fill anew is refused before anything is asked;
    // the re-posted expenses' lines go with the lots, and come back on other lots.
    QList<qint64> deleted = request.deletedLots;
    if (request.deletesEveryLot) {
        const auto every = documentLots(db, request.kind, request.documentId);
        if (!every) {
            prompt.message(kFailed, Prompt::Icon::Warning);
            return false;
        }
        deleted = *every;
    }
    bool deletedDrawnOn = false;
    if (!deleted.isEmpty()) {
        if (Documents::RefuseUsedLots(session, deleted, *refilled))
            return false;
        if (!refilled->isEmpty()) {
            QVariantList params;
            const QString lots = Documents::IdMarks(deleted, params);
            const QString documents = Documents::IdMarks(*refilled, params);
            const auto drawn = CountRows(&db,
                QStringLiteral("SELECT 1 FROM expense WHERE id_storage IN (%1) AND id_expence_docum IN (%2) LIMIT 1")
                    .arg(lots, documents),
                params);
            if (!drawn) {
                prompt.message(kFailed, Prompt::Icon::Warning);
                return false;
            }
            deletedDrawnOn = *drawn > 0;
        }
    }

    // Asked, and the windows closed, before anything is written: a window closing may save its own
    // work, which a refused correction must not take back with it.
    AskRepostQuestions(session, repost, *asked);
    if (deletedDrawnOn && !asked->agreed) {
        prompt.message(QStringLiteral("Строки документа не удалены: по партиям есть расход меню-требований, который "
                                      "без перерасчета партий остался бы на удаленных партиях. Данные остались "
                                      "прежними."),
            Prompt::Icon::Warning);
        return false;
    }

    TransactionGuard guard(db);
    QList<qint64> lots;
    const bool followed = guard.active() && addFollowedLots(db, request, *asked, lots);
    const auto before = followed ? LotDays::from(db, lots, asked->from) : std::nullopt;
    if (!before) {
        prompt.message(kFailed, Prompt::Icon::Warning);
        return false;
    }
    if (deletedDrawnOn) {
        QVariantList params;
        const QString lotMarks = Documents::IdMarks(deleted, params);
        const QString documents = Documents::IdMarks(*refilled, params);
        if (!Sql::execute(db,
                QStringLiteral("DELETE FROM expense WHERE id_storage IN (%1) AND id_expence_docum IN (%2)")
                    .arg(lotMarks, documents),
                params)) {
            guard.rollback();
            prompt.message(kFailed, Prompt::Icon::Warning);
            return false;
        }
    }
    if (!change())
        return false;
    const auto reposted = RepostAsked(session, *asked);
    const auto refilledAfter = reposted ? refilledDocuments(db, *asked) : std::nullopt;
    const bool followedAfter = refilledAfter && addFollowedLots(db, request, *asked, lots);
    const auto after = followedAfter ? LotDays::from(db, lots, asked->from) : std::nullopt;
    const auto below = after ? firstOverdrawn(db, *before, *after) : std::nullopt;
    if (!below) {
        guard.rollback();
        prompt.message(reposted ? kFailed : RepostFailedText(), Prompt::Icon::Warning);
        return false;
    }
    if (*below) {
        const auto text = overdrawnText(db, **below, asked->agreed ? *refilledAfter : QList<qint64>());
        guard.rollback();
        prompt.message(text.value_or(kFailed), Prompt::Icon::Warning);
        return false;
    }
    if (!guard.commit()) {
        prompt.message(kFailed, Prompt::Icon::Warning);
        return false;
    }
    if (asked->items.isEmpty())
        return true;
    if (!asked->agreed) {
        prompt.message(RepostDeclinedText(), Prompt::Icon::Information);
        return true;
    }
    QString text = RepostDoneText();
    if (!reposted->documents.isEmpty())
        text += QStringLiteral(" Заново заполнены документы расхода: ") + reposted->documents.join(QStringLiteral(", "))
            + QLatin1Char('.');
    prompt.message(text, Prompt::Icon::Information);
    ShowRepostShortages(session, reposted->shortages);
    return true;
}
