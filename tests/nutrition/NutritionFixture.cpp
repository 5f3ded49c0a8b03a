/*
 * Turns short calls into rows of the test database, so that a test can state its data in a few
 * lines. The row builders go through insert(), which quotes the names, binds the values and
 * returns the new key; that key is then passed on to link the next row, so parents are created
 * before their lines. Extra columns of a product or dish are written by updates after the insert.
 * A failed statement is reported as a test failure at the spot, and most helpers then carry on.
 */
#include "NutritionFixture.h"

#include "sql/Database.h"
#include "sql/Sql.h"

#include <QStringList>
#include <gtest/gtest.h>

// Keeps a plain pointer and does not free the database, so env has to outlive this object.
NutritionDb::NutritionDb(TestEnvironment& env)
    : m_db(&env.createDatabase())
{
}

// Names are put in double quotes so that a column such as SUM is read as a name. A failure is
// recorded with EXPECT_TRUE because ASSERT_TRUE cannot be used in a function that returns a value;
// the id returned after a failure is not meaningful.
qint64 NutritionDb::insert(const QString& table, Row values)
{
    QStringList names, marks;
    QVariantList params;
    for (const auto& [name, value] : values) {
        names.append(QLatin1Char('"') + name + QLatin1Char('"'));
        marks.append(QStringLiteral("?"));
        params.append(value);
    }
    // An empty column list is not valid SQL in SQLite, hence the separate form for a row of
    // defaults.
    const QString sql = values.size() == 0
        ? QStringLiteral("INSERT INTO \"%1\" DEFAULT VALUES").arg(table)
        : QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
              .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    QString error;
    EXPECT_TRUE(Sql::execute(*m_db, sql, params, &error)) << error.toStdString();
    return Sql::lastInsertId(*m_db);
}

// Gives the first column of the first row. A query without rows fails the test and yields a null
// variant, while a NULL in the column yields null without a failure.
QVariant NutritionDb::value(const QString& sql, const QVariantList& params)
{
    auto q = Sql::select(*m_db, sql, params);
    EXPECT_TRUE(q && q->next()) << sql.toStdString();
    return q && q->isValid() ? q->value(0) : QVariant();
}

qint64 NutritionDb::unit(double koef)
{
    return insert(QStringLiteral("ed_izmer"),
        { { QStringLiteral("ename"), QStringLiteral("ед") }, { QStringLiteral("koef"), koef } });
}

qint64 NutritionDb::product(const QString& name, qint64 unitId, Row more)
{
    const qint64 id = insert(
        QStringLiteral("products"), { { QStringLiteral("PNAME"), name }, { QStringLiteral("id_ed_izmer"), unitId } });
    // Runs after the insert, so an entry in more can also replace the name or unit set above.
    for (const auto& [column, v] : more)
        EXPECT_TRUE(
            Sql::execute(*m_db, QStringLiteral("UPDATE products SET \"%1\" = ? WHERE id = ?").arg(column), { v, id }));
    return id;
}

qint64 NutritionDb::dish(const QString& name, Row more)
{
    const qint64 id = insert(QStringLiteral("card_recipes"), { { QStringLiteral("cname"), name } });
    for (const auto& [column, v] : more)
        EXPECT_TRUE(Sql::execute(
            *m_db, QStringLiteral("UPDATE card_recipes SET \"%1\" = ? WHERE id = ?").arg(column), { v, id }));
    return id;
}

qint64 NutritionDb::productLine(qint64 dishId, qint64 productId, double brutto, double netto)
{
    return insert(QStringLiteral("recipes"),
        { { QStringLiteral("id_card_recipes"), dishId }, { QStringLiteral("id_product"), productId },
            { QStringLiteral("brutto"), brutto }, { QStringLiteral("netto"), netto }, { QStringLiteral("isCard"), 0 },
            { QStringLiteral("isComment"), 0 }, { QStringLiteral("isVariant"), 0 } });
}

// Takes netto before brutto, the reverse of productLine(). A brutto of 0 means no loss:
// nestedLine(soup, broth, 50) writes 50 for both. With isCard at -1, id_product holds a dish id.
qint64 NutritionDb::nestedLine(qint64 dishId, qint64 nested, double netto, double brutto)
{
    return insert(QStringLiteral("recipes"),
        { { QStringLiteral("id_card_recipes"), dishId }, { QStringLiteral("id_product"), nested },
            { QStringLiteral("brutto"), brutto == 0 ? netto : brutto }, { QStringLiteral("netto"), netto },
            { QStringLiteral("isCard"), -1 }, { QStringLiteral("isComment"), 0 }, { QStringLiteral("isVariant"), 0 } });
}

void NutritionDb::portion(qint64 dishId, qint64 typeEating, int grams)
{
    insert(QStringLiteral("output"),
        { { QStringLiteral("id_card_recipe"), dishId }, { QStringLiteral("id_type_eating"), typeEating },
            { QStringLiteral("output1"), grams } });
}

// ASSERT_TRUE leaves this helper only; the calling test goes on after a failure.
void NutritionDb::setSeasonalLosses(bool on)
{
    ASSERT_TRUE(Sql::execute(*m_db, QStringLiteral("UPDATE INF SET Sezonnost = ?"), { on ? -1 : 0 }));
}
