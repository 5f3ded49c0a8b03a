// Technological cards written to an XML file in the very form the card import reads (the collection
// file's "recipe" elements), so that cards taken from one database go into another with their
// recipe lines, nested cards, products, composition, outputs and diets.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Database;

struct CardExportResult {
    bool written = false;
    // The cards written: those chosen and every card nested in them.
    int cards = 0;
    // Why nothing was written (empty when written).
    QString error;
    // What the form cannot carry and was left out (a vitamin whose short name is no XML name).
    QStringList leftOut;
};

// Writes the cards `cardIds` (each once, in any order) and the cards nested in them, each nested
// card before the cards that use it, to `path`, whole or not at all. Product lines carry their
// product's data so that a database without the product creates it. Numbers are written with a
// decimal point.
[[nodiscard]] CardExportResult WriteCardsXml(Database& db, const QList<qint64>& cardIds, const QString& path);

// The file name offered for an export of cards: "Технологические карты.xml", or the card's name
// when there is one card.
QString CardExportFileName(const QString& singleCardName);
