// The day menu for parents, as the day menu's editor prints it.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class Session;

// Prints the day menu `dayMenu` of `date` for parents from its lines as its editor lists them (the day
// menu's layout). With the calculation, once a menu-requirement of the day menu is saved, each dish is
// priced as the day's printed menu-requirements price it (MenuReqDishCosts of the menu-requirement its
// window opens first, in its store), so that a type's day costs what those forms say one eater of it
// costs; before that, at the lines' own prices. The saved file's path; empty when nothing was saved (told).
QString PrintDayMenuForParents(
    Session& session, qint64 dayMenu, const QDate& date, QList<QStringList> lines, bool withCost);
