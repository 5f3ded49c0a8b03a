// The field layouts of the record card: per mode, one descriptor per field (caption, width in
// width units, kind, bound column, length or list code, required, locked, number kind).
#pragma once

#include <QList>
#include <QString>
#include <optional>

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

struct FieldDescriptor {
    QString caption;
    int width = 2;
    FieldKind kind = FieldKind::Text;
    // The bound column; empty for none; "$" + short name for a vitamin field.
    QString name;
    // Maximum length of a text or memo field (0: none), or the list code of a list field.
    int limit = 0;
    // 0 optional, 1 required, 2 required and unique.
    int required = 0;
    bool locked = false;
    // 0 text, 1 whole number, 2 whole or decimal number.
    int numberKind = 0;
    // The row a check box stands for (the dish-and-diets card: the diet's type_menu id); 0 for none.
    qint64 rowKey = 0;

    friend bool operator==(const FieldDescriptor&, const FieldDescriptor&) = default;
};

// The kind of the recipe line that mode 4 edits.
enum class RecipeLineKind { Product, Nested, Comment };

struct CardLayout {
    QList<FieldDescriptor> fields;
    // Mode 4: the stored line's flags (both clear for a new line).
    bool recipeLineIsComment = false;
    bool recipeLineIsNested = false;
    // Mode 11: the dish category of the edited line, the first filter of its dish list.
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
    [[nodiscard]] CardLayout layout(int mode) const;

    // Whether a mode has a layout at all.
    static bool hasLayout(int mode);

    // Mode 4 by line kind: caption, column and list of field 3 and the flags of fields 4, 5 and 8.
    static void applyRecipeLineKind(QList<FieldDescriptor>& fields, RecipeLineKind kind, bool variant);
    // Mode 36: the role stays editable only when the signed-in person is positively an administrator.
    [[nodiscard]] static bool roleLocked(Database* db, const SignedInUser& user);
    // The short name of the main currency; empty when none is marked or it cannot be read.
    [[nodiscard]] static QString mainCurrency(Database* db);

private:
    QList<FieldDescriptor> vitaminFields(bool allVitamins) const;

    Database* m_db;
    const CardRequest& m_request;
    SignedInUser m_user;
};
