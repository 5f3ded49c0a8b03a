// The printouts of two books that do not print their list as shown: the seasonal loss percentages
// (all products or the chosen one) and the norms of nutrition (all types of eaters or the chosen one).
#pragma once

#include <QString>
#include <QtGlobal>

class Session;

// The seasonal losses: `listRows` is the window's row count, `product` the filter's product (0: none).
// The saved file's path, or empty.
QString PrintSeasonalLosses(Session& session, int listRows, qint64 product, const QString& productText);

// The norms of nutrition: `filterItems` the filter's item count, `type` and `typeText` its chosen type of
// eaters, `listRows` the window's row count. The saved file's path, or empty.
QString PrintNorms(Session& session, int filterItems, qint64 type, const QString& typeText, int listRows);
