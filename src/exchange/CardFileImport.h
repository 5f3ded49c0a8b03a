// Technological cards imported from an XML file the person chooses (one written by the card export
// of this or another database): each card is shown for correction before it is written, and the
// whole file is written in one transaction.
#pragma once

#include "imports/CardImportParameters.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <pugixml.hpp>

class Session;
struct CardImportState;

// What the parameters dialog of one card proposes, read from the card element and the database:
// the three lists with the item to propose (the file's row when the database has one of that name,
// else a new row under the file's name), the types of eaters of the database each with the file's
// type of the same short name, and the diets of the database ticked as the card's "complect" names them.
struct CardImportProposal {
    QString cardName;
    QString cardNumber;
    QString recipeNumber;
    QList<ImportChoice> collections;
    QList<ImportChoice> categories;
    QList<ImportChoice> culinaries;
    int collection = -1;
    int category = -1;
    int culinary = -1;
    struct XmlOutput {
        QString shname;
        double output1 = 0;
        double output2 = 0;
        double output3 = 0;
    };
    QList<XmlOutput> xmlOutputs;
    struct EaterTab {
        qint64 typeEatingId = 0;
        QString caption;
        int xmlType = -1;
    };
    QList<EaterTab> tabs;
    struct Diet {
        qint64 typeMenuId = 0;
        QString caption;
        bool ticked = false;
    };
    QList<Diet> diets;
};

// The proposal for the card just read into `state` from `card`; nullopt when the database cannot
// be read.
[[nodiscard]] std::optional<CardImportProposal> ProposeCardImport(
    Session& session, const CardImportState& state, pugi::xml_node card);

// Shows one card for correction: true to write it (the answers applied to the state), false to skip it.
using CardImportConfirm = std::function<bool(CardImportState& state, const CardImportProposal& proposal)>;

struct CardFileImportResult {
    bool imported = false; // the file was read and written
    int cards = 0; // cards written
    // The cards refused, each "«name»: reason", in the order they were met.
    QStringList refused;
};

// Imports the cards of `path`, nested cards first, each after `confirm` (unset: every card as the
// file has it, its diets and outputs matched by name). Products missing from the database are made
// from the data the lines carry; a product of the same name is used as it is. A file larger than a
// workbook may be is refused before it is read; a card with a text longer than its card editor
// takes, or with characters XML forbids, is refused with its reason. Refusals of the file are
// reported through the session's prompt.
CardFileImportResult ImportCardsFromFile(Session& session, const QString& path, const CardImportConfirm& confirm);

// What the person is told after an import: the cards written and, when some were refused, which and
// why (as many as a message lists, then how many more).
QString CardImportOutcomeText(const CardFileImportResult& result);

// Why a card element cannot be imported whole: a text longer than the card editor's field for it
// (the card's name, number or recipe number, a product's name), or than the column of the file's
// structure that keeps it (the card's category, kind of processing and collection; the unit and
// group of a product that `productExists` does not know, as the import makes it), naming the field
// and its limit; empty when it can.
QString CardFieldRefusal(pugi::xml_node card, const std::function<bool(const QString& product)>& productExists);
