// "Калькуляционная карточка" as every window that offers it asks for it: per 100 g or by the outputs,
// then the card's date, price method and store in the choice dialog, then the card, opened when the
// settings say so.
#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;
class Session;

// Asks for and prints the calculation card of `dish`; nothing without a dish (0 or below) or when the
// person cancels either question. The saved file's path, or empty.
QString AskCalculationCard(Session& session, QWidget* owner, qint64 dish);
