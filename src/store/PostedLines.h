// The posted lines of one movement out of the lots (LotRule::Movement): its lines `l` whose document `d`
// exists and is posted, read with the caller's columns. Every read of a movement's lines across its
// documents is built here, so that what counts and the joins the indexes serve are written once.
#pragma once

#include "store/LotRule.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class PostedLines {
public:
    // The table the engine starts from; the joins keep that order (CROSS JOIN) unless told Free.
    enum class Lead {
        Documents, // "<document> d, <lines> l": the documents by their date, then their lines
        Lines, // "<lines> l, <document> d": the lines by their lot, then their documents
        Lots, // "storage s, <lines> l, <document> d": a product's lots, then their lines
    };
    enum class Order { Kept, Free };
    // Whether the documents without a date go with those from a day on.
    enum class Undated { Counted, Left };

    // A statement and its bound values, in the order of its marks.
    struct Query {
        QString sql;
        QVariantList params;
    };

    explicit PostedLines(const LotRule::Movement& m, Lead lead = Lead::Documents, Order order = Order::Kept);

    // The condition that a movement's document, of alias `document`, is posted: for a reader of the
    // documents themselves (those without a line among them) beside the lines read here.
    static QString postedDocument(const QString& document = QStringLiteral("d"));

    // The conditions below are joined with AND in the order they are added, their values with them.

    // Documents dated from `day` (stored text, compared as is), and those without a date when told so.
    PostedLines& from(const QString& day, Undated undated);
    // Documents dated before `day` (the undated never are).
    PostedLines& before(const QString& day);
    // Documents whose date's day (its first ten characters) is `day` or earlier, or from `first` to `last`.
    PostedLines& upTo(const QString& day);
    PostedLines& daysBetween(const QString& first, const QString& last);
    PostedLines& undatedOnly();
    PostedLines& datedOnly();

    // The lines of the lots `in`: marks with their values, or a sub-select of lot ids.
    PostedLines& lotsIn(const QString& in, const QVariantList& params = {});
    PostedLines& lotsIn(const QList<qint64>& lots);
    // The lines of one lot: a value, or a column of the caller's outer query.
    PostedLines& lot(const QString& expression, const QVariantList& params = {});

    PostedLines& document(qint64 id);
    PostedLines& line(qint64 id);
    // Others' lines: all but those of a document (or documents) or but one line.
    PostedLines& exceptDocument(qint64 id);
    PostedLines& exceptDocuments(const QList<qint64>& ids);
    PostedLines& exceptLine(qint64 id);

    // The caller's own tables joined after the movement's, and its own condition.
    PostedLines& join(const QString& tables);
    PostedLines& where(const QString& condition, const QVariantList& params = {});

    // The document's date column, "d.<date>", for the caller's columns and conditions.
    QString date() const;

    // "SELECT <columns> FROM ... WHERE ...", for the caller's grouping and order to follow; the values of
    // marks in `columns` come first.
    Query select(const QString& columns, const QVariantList& columnParams = {}) const;
    Query count() const;

private:
    PostedLines& add(const QString& condition, const QVariantList& params = {});

    LotRule::Movement m_movement;
    Lead m_lead;
    Order m_order;
    QString m_joins;
    QStringList m_conditions;
    QVariantList m_params;
};
