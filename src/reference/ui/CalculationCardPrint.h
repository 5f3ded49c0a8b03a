// "Калькуляционная карточка" as every window that offers it asks for it: per 100 g or by the outputs,
// then the card's date, price method and store in the choice dialog, then the card, opened when the
// settings say so. The same choice prices the plan-menu's printouts.
#pragma once

#include "widgets/ChoiceDialog.h"

#include <QString>
#include <QtGlobal>
#include <optional>

class QWidget;
class Session;

// Asks for and prints the calculation card of `dish`; nothing without a dish (0 or below) or when the
// person cancels either question. The saved file's path, or empty.
QString AskCalculationCard(Session& session, QWidget* owner, qint64 dish);

// The date, price method and store of the calculation card, asked in the choice dialog; nullopt when
// the person cancels it.
std::optional<CalculationCosting> AskCalculationCosting(Session& session, QWidget* owner);
