/*
 * Prices products either by their latest deliveries, read up front, or by the planned price each
 * product carries. The choice is made once in load, and perGram follows it by whether m_delivered
 * is filled.
 */
#include "nutrition/CalculationPrices.h"

#include "nutrition/RecipeGraph.h"
#include "sql/Database.h"
#include "sql/Sql.h"

using namespace Qt::StringLiterals;

std::optional<CalculationPrices> CalculationPrices::load(
    Database& db, const CalculationCosting& costing, const QSet<qint64>& products)
{
    CalculationPrices p;
    // An empty m_delivered stands for planned prices, unlike nullopt, which means a failed read.
    if (!costing.lastDelivery)
        return p;
    auto delivered = DeliveryPrices::load(db, costing.date, costing.store, &products);
    if (!delivered)
        return std::nullopt;
    p.m_delivered = std::move(*delivered);
    return p;
}

std::optional<double> CalculationPrices::perGram(qint64 product, const ProductInfo* info) const
{
    if (m_delivered)
        return m_delivered->pricePerGram(product);
    // A planned price of 50 with koef 1000 gives 0.05 a gram; a zero koef means no price, as it
    // cannot divide.
    if (info && info->plpris && info->koef && *info->koef != 0)
        return *info->plpris / *info->koef;
    return std::nullopt;
}

QString CalculationPricingLine(Database& db, const CalculationCosting& costing)
{
    if (!costing.lastDelivery)
        return u"Цены: по плановой цене продуктов"_s;
    if (costing.store == 0)
        return u"Цены: по последней поставке, все склады"_s;
    const LookupResult name
        = LookupValue(&db, u"SELECT name FROM STORAGES WHERE IDSS = ?"_s, u"name"_s, { costing.store });
    // The store's number stands in when its name cannot be had.
    return u"Цены: по последней поставке, склад «"_s + (name.hasValue() ? name.text() : QString::number(costing.store))
        + u'»';
}
