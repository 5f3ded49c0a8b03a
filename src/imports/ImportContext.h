// The values one import of standard data works with: the answers of the new-database dialog, the
// progress of the fill, the state of the card import shared with its parameters dialog, and the
// account of what could not be imported.
#pragma once

#include "imports/ImportStore.h"
#include "imports/ImportValues.h"
#include "imports/StoredColumns.h"
#include "runstate/ActionLog.h"
#include "runstate/ProgramFolder.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <pugixml.hpp>

class Database;
class Prompt;

// One card element of a collection file, by its position among the root's children.
struct ImportCardRow {
    bool Ready = false; // the card has a name
    bool Nested = false; // one of its ingredients is another card
    QString CardName;
    qint64 CardId = 0;
};

// A diet that a card's "complect" names: the card's name and the menu type's key.
struct ImportDietLink {
    QString cardName;
    qint64 typeMenuId = 0;
};

// An output of the dish for one type of eaters (grams).
struct ImportOutput {
    qint64 typeEatingId = 0; // 0 when the type was not found
    double output1 = 0;
    double output2 = 0;
    double output3 = 0;
};

// The card import's state: read from a card element, optionally corrected by the parameters
// dialog, then written.
struct CardImportState {
    QList<ImportCardRow> ImportCardRows;
    QList<ImportDietLink> ImportDietLinks;
    // The diets of ImportDietLinks by card name, in their order, when a whole collection was read: a
    // card looks up its own instead of going over every card's. Empty when the links were set otherwise.
    QHash<QString, QList<qint64>> ImportDietLinksByCard;
    QString ImportCardName;
    QString ImportCardNumber;
    QString ImportRecipeNumber;
    QString ImportCollectionName;
    QString ImportCategoryName;
    QString ImportCulinaryName;
    qint64 ImportCollectionId = -1;
    qint64 ImportCategoryId = -1;
    qint64 ImportCulinaryId = -1;
    QList<ImportOutput> ImportOutputs;
    bool CardImportStopped = false;
};

class ImportContext {
public:
    // `folder` holds the packages and the unpacking folder; `log` receives the import's entries.
    ImportContext(Database& db, Prompt& prompt, ProgramFolder folder, ActionLog log);

    Database& db;
    Prompt& prompt;
    ProgramFolder folder;
    ActionLog log;
    ImportStore store;
    // What each column of the file's tables takes.
    StoredColumns columns;

    // Answers of the new-database dialog.
    int EstablishmentType = 0; // 0 hospitals, 1 sanatoriums
    int AgeCategory = 2; // 0 adults, 1 children, 2 all
    bool FillPlanMenu = true;
    // The progress bar of the fill, 1 to FillProgressMaximum.
    int FillProgress = 1;
    static constexpr int FillProgressMaximum = 13;
    // The caption above the progress bar; may be empty.
    std::function<void(const QString&)> progressLabel;

    CardImportState card;
    // An interactive import of one card shows its parameters between reading and writing the card;
    // false skips the card. Empty for the import of a collection file, which writes every card.
    std::function<bool(CardImportState&)> confirmCard;
    // The card element being read while confirmCard runs (what its dialog proposes comes from it).
    pugi::xml_node currentCard;

    // Types of eaters of the database paired with those of a norms file ("id||shname/*/" entries).
    QString NormsTypeMapping;

    // A card of a file the person chose is refused when this gives a reason (the limits of the card
    // editor, which the standard data need not keep); unset: no such check.
    std::function<QString(pugi::xml_node card)> refuseCard;
    // Told of each element skip() refuses, while the document is still open.
    std::function<void(pugi::xml_node element, const QString& reason)> onSkip;

    // The data file being imported (its name goes into the log of skipped rows).
    QString currentFile;
    // Set when the engine rolled back the transaction the import writes in by itself (a full
    // disk, an I/O error): why; nothing more is imported after it.
    std::optional<ImportAborted> stopped;

    // `text` for `column` of `table` read as `kind`: a number held to the column's range, a text to its
    // length (ImportValues::read).
    [[nodiscard]] ImportValues::Reading read(
        const QString& table, const QString& column, const QString& text, ImportValues::Kind kind);
    // The same, the value skipped with its reason when refused (`element` and `field` naming it):
    // invalid then.
    [[nodiscard]] QVariant readOrSkip(pugi::xml_node element, const QString& field, const QString& table,
        const QString& column, const QString& text, ImportValues::Kind kind);

    // Adds 1 to FillProgress and shows it.
    void advance();
    void label(const QString& text);
    // Writes to the action log that the element (or a value of it) was not imported and why, and
    // counts it.
    void skip(pugi::xml_node element, const QString& reason);
    int skipped() const { return m_skipped; }
    // What each skip() refused, in order: "файл Продукты.xml, элемент entities/products/product[2]: ...".
    const QStringList& skippedLines() const { return m_skippedLines; }
    // Writes to the action log that the element was left out as the answers asked (a plan-menu of a
    // type of eaters the establishment does not have), and counts it apart from the failures: it is no
    // failure and warns nobody.
    void passOver(pugi::xml_node element, const QString& reason);
    int passedOver() const { return m_passedOver; }
    // The names of the menu types (lower case) left out with their types of eaters by the age category.
    QSet<QString> menuTypesLeftOut;
    // A row whose texts did not read whole (bytes not in the file's encoding, a NUL character) or
    // hold characters XML forbids (control characters, U+FFFE) is refused as a bad row: skipped with
    // the reason, true then. Its names would be stored garbled or cut short otherwise, or make every
    // XML file they are written to unreadable.
    bool refuseUnreadable(pugi::xml_node row);

    // The element's place in its file: names from the root, each with its number among the siblings
    // of its name when there are several ("entities/recipe[3]/ingredient[2]"). The children of a
    // parent are numbered once, so that telling every line of a long card costs no more than reading it.
    QString elementPath(pugi::xml_node node);

private:
    int m_skipped = 0;
    QStringList m_skippedLines;
    int m_passedOver = 0;
    // By parent: each child element's number among its siblings of its name, and how many there are.
    struct SiblingNumber {
        int number = 0;
        int count = 0;
    };
    QHash<const void*, QHash<const void*, SiblingNumber>> m_siblingNumbers;
};
