// The field layouts of the record card: per mode, one descriptor per field (caption, width in
// width units, kind, bound column, length or list code, required, locked, number kind).
#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "common/TypedNumbers.h"
#include "common/WindowState.h"
#include "sql/ListCode.h"

class Database;
struct CardRequest;

enum class FieldKind : int {
    Text = 0,
    List = 1,
    Check = 2,
    Date = 3,
    Memo = 4,
    Password = 5,
    Time = 6,
    Caption = 10,
    Choice = 11,
};

// Whether a field must be filled in; the numbers are those of the layout tables.
enum class FieldRequirement : int {
    Optional = 0,
    Required = 1,
    // Required, and no other row of the table may hold the same value.
    Unique = 2,
};

struct FieldDescriptor {
    QString caption;
    int width = 2;
    FieldKind kind = FieldKind::Text;
    // The bound column; empty for none; "$" + short name for a vitamin field.
    QString name;
    // Maximum length of a text or memo field (0: none), or the list code of a list field.
    int limit = 0;
    FieldRequirement required = FieldRequirement::Optional;
    bool locked = false;
    NumberKind numberKind = NumberKind::Text;
    // The row a check box stands for (the dish-and-diets card: the diet's type_menu id); 0 for none.
    qint64 rowKey = 0;

    // The list code of a list field (its limit).
    [[nodiscard]] ListCode listCode() const { return toListCode(limit); }
    void setListCode(ListCode code) { limit = listNumber(code); }
    [[nodiscard]] bool isRequired() const { return required != FieldRequirement::Optional; }

    friend bool operator==(const FieldDescriptor&, const FieldDescriptor&) = default;
};

// The kind of the recipe line that mode Recipes edits.
enum class RecipeLineKind { Product, Nested, Comment };

struct CardLayout {
    QList<FieldDescriptor> fields;
    // Mode Recipes: the stored line's flags (both clear for a new line).
    bool recipeLineIsComment = false;
    bool recipeLineIsNested = false;
    // Mode DayMenus: the dish category of the edited line, the first filter of its dish list.
    std::optional<qint64> comboFilterValue;
};

// The signed-in person as far as the users card needs it: unknown when nobody signed in by name.
struct SignedInUser {
    std::optional<QString> name;
};

class LayoutProvider {
public:
    LayoutProvider(Database* db, const CardRequest& request, SignedInUser user = {});

    // The layout of `mode`; no fields for a mode without a layout.
    [[nodiscard]] CardLayout layout(WindowState mode) const;

    // Whether a mode has a layout at all.
    static bool hasLayout(WindowState mode);

    // Mode Recipes by line kind: caption, column and list of field 3 and the flags of fields 4, 5 and 8.
    static void applyRecipeLineKind(QList<FieldDescriptor>& fields, RecipeLineKind kind, bool variant);
    // Mode Users: the role is locked only when the signed-in person is an operator or a plain user.
    [[nodiscard]] static bool roleLocked(Database* db, const SignedInUser& user);
    // The short name of the main currency; empty when none is marked or it cannot be read.
    [[nodiscard]] static QString mainCurrency(Database* db);

private:
    QList<FieldDescriptor> vitaminFields(bool allVitamins) const;

    Database* m_db;
    const CardRequest& m_request;
    SignedInUser m_user;
};
