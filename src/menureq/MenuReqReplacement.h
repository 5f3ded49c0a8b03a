// Replacement of a product in one line of a menu-requirement's working copy (one product of one dish
// for one type of eaters and, in a menu by meals, one meal) by a substitute: from the dish's recipe
// variants, from the replacement book or from any product the store holds; wholly or in part.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

class Database;
class Session;

enum class SubstituteSource { RecipeVariants, ReplacementBook, Stock };

// The line being replaced, as the menu-requirement window hands it over.
struct ReplacedLine {
    qint64 workId = 0;
    qint64 dayMenu = 0;
    QDate date;
    qint64 product = 0;
    qint64 dish = 0;
    // The meal of the line; left out of every key when the menu is arranged by dish categories.
    qint64 meal = 0;
    bool byCategories = false;
    qint64 eaterType = 0;
    // The window's store (0: every store) and the expense document left out of the stock.
    qint64 store = 0;
    qint64 expenseId = -1;
};

struct Substitute {
    qint64 product = 0;
    QString name;
};

// The quantities of a substitute: per eater in grams, for all eaters in its own unit.
struct SubstituteQuantities {
    double gross = 0;
    double net = 0;
    double grossAll = 0;
    double netAll = 0;
};

struct ReplacementApply {
    qint64 substitute = 0;
    SubstituteQuantities quantities;
    // The substitute's stock as shown.
    double substituteStock = 0;
    // A partial replacement keeps these totals of the replaced product (its unit).
    bool partial = false;
    double keptGross = 0;
    double keptNet = 0;
};

enum class ReplacementOutcome { Applied, NoLine, NoEaters, Failed };

class MenuReqReplacement {
public:
    MenuReqReplacement(Session& session, ReplacedLine line);

    // Reads the line (its sums over the meals of a menu by dish categories), the eaters and the units.
    // False when the data cannot be read (logged).
    [[nodiscard]] bool load();

    const ReplacedLine& line() const { return m_line; }
    bool hasLine() const { return m_lines > 0; }
    QString productName() const { return m_productName; }
    QString unitName() const { return m_unitName; }
    double unitGrams() const { return m_unitGrams; }
    double eaters() const { return m_eaters; }
    // The line's gross and net totals for all eaters, in the product's unit.
    double needGross() const { return m_kolv; }
    double needNet() const { return m_kolNv; }

    // Whether a source has anything to offer for the line.
    [[nodiscard]] bool available(SubstituteSource source) const;
    // The substitutes a source offers, by name.
    [[nodiscard]] std::optional<QList<Substitute>> substitutes(SubstituteSource source) const;
    // The quantities of `substitute` by the rule of `source`; nullopt when the source gives none
    // (no pair in the replacement book), the boxes then keep what they show.
    [[nodiscard]] std::optional<SubstituteQuantities> quantities(SubstituteSource source, qint64 substitute) const;
    // The substitute's unit name and grams per unit.
    [[nodiscard]] std::pair<QString, double> unitOf(qint64 product) const;
    // The substitute's stock on hand at the day menu's date in the window's store, in its unit.
    [[nodiscard]] double stockOf(qint64 product) const;

    // Writes the replacement into the working copy in one transaction. A full replacement puts the
    // substitute in place of the product, merged into the substitute's own line of the same dish, meal
    // and type when there is one; a partial one keeps the given totals of the product (its lines go
    // when the kept quantity per portion rounds to nothing) and adds the rest to the substitute.
    [[nodiscard]] ReplacementOutcome apply(const ReplacementApply& request);

    // The substitute's share in a partial replacement: what the product gives up, in the
    // substitute's unit.
    static double substituteShare(double mainTotal, double kept, double mainGrams, double substituteGrams);
    // What remains of the product when the substitute takes `substituteTotal`.
    static double mainRemainder(double need, double substituteTotal, double mainGrams, double substituteGrams);
    // A total for all eaters as grams per eater, to two decimals; nullopt without eaters.
    static std::optional<double> perEater(double total, double grams, double eaters);

private:
    QString lineKey(const QString& alias) const;
    QVariantList lineParams(qint64 product) const;
    int roundingDigits(qint64 product) const;

    Session& m_session;
    Database& m_db;
    ReplacedLine m_line;
    int m_lines = 0;
    QString m_productName;
    QString m_unitName;
    double m_unitGrams = 0;
    double m_eaters = 0;
    double m_kol = 0, m_kolN = 0, m_kolv = 0, m_kolNv = 0;
    // The first line's per-portion amounts (the replacement book and stock start from them).
    double m_firstKol = 0, m_firstKolN = 0;
    QList<double> m_outputs;
};
