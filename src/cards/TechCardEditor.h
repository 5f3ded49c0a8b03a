// The technological card editor's model: one dish's card fields, its composition per 100 g shown for
// a number of grams, its heat-treatment losses, its recipe lines and outputs. It loads the card,
// recalculates the composition for other grams, checks and saves the card in one transaction (the
// card row, its vitamin rows, a copy's recipe lines and outputs), and tells the window where the
// focus goes after a refusal. Questions and messages go through the session's prompt.
#pragma once

#include "cards/CardEditorLife.h"
#include "cards/CardLists.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

class Database;
class Session;

class TechCardEditor : public CardEditorLife {
public:
    explicit TechCardEditor(Session& session);

    enum class LoadStatus { Loaded, Missing };
    // Opens card `cardId` (0: a new card; with `copy` a copy of it) with `presetCategory` chosen for
    // a new card. Missing: the card's row is gone; the message was shown and nothing is to be shown.
    [[nodiscard]] LoadStatus load(qint64 cardId, qint64 presetCategory, bool copy);

    // The window's state.
    [[nodiscard]] qint64 cardId() const { return m_cardId; }
    // A new card saved gets an output for this type of eaters (0: none).
    void setPlanCellEaterType(qint64 eaterType) { m_planCellEaterType = eaterType; }
    [[nodiscard]] qint64 presetCategory() const { return m_presetCategory; }
    // "Химический состав на " + the grams + " г:".
    [[nodiscard]] QString chemistryCaption() const;
    // The heat-loss boxes are enabled unless the kind of processing reads "Без обработки".
    [[nodiscard]] bool lossesEnabled() const;
    // The index of the field "Вид обработки", "Номер" and "Наименование".
    [[nodiscard]] int culinaryField() const { return fields.FieldIndex(QStringLiteral("Вид обработки")); }

    QList<CompositionBox> losses;
    CompositionBox grams;
    QList<EditorListRow> ingredients;
    QList<EditorListRow> outputs;

    // Typed in a heat-loss box or the grams box: the card is changed when it differs from the loaded value.
    void setLossText(int index, const QString& text);
    void setGramsText(const QString& text);

    // The focus left the grams box holding its text: a refusal (message shown, focus back) or the
    // composition shown again for the new grams, so that what is shown always matches them.
    [[nodiscard]] bool gramsLeft();

    // The composition and heat losses as stored (the grams box too), and the two lists.
    void FillChemistry();
    void FillHeatLosses();
    void FillIngredients();
    void FillOutputs();

    // "Пересчитать": the composition shown for the grams typed, from the stored values per 100 g.
    void Recalculate();

    // The save ("Сохранить карту"); true when it succeeded. After a refusal takeFocus() tells where to go.
    [[nodiscard]] bool save();
    // Makes sure the card is stored before a command acts on its lists; true: the command may go on.
    [[nodiscard]] bool EnsureCardSaved(bool deleting, bool silent);
    // The closing question and checks; true when the window may close.
    [[nodiscard]] bool mayClose();
    // Rows were deleted from a list: the card counts as edited, but nothing waits to be saved.
    void rowsDeleted(bool recipeLines);

private:
    struct StoredVitamin {
        bool exists = false;
        QVariant kol, kolVih, kolpr, vih;
    };
    void readCard();
    [[nodiscard]] int gramsNow() const;
    void setCaptionSaved();
    bool checkFields();
    bool writeCard(qint64& id, QString& error);
    bool copyRows(qint64 source, qint64 target, QString& error);
    std::optional<double> perHundred(int index, int grams) const;
    bool isNutrient(int index) const;
    qint64 vitaminId(int index) const;

    qint64 m_cardId = 0;
    qint64 m_sourceId = 0;
    qint64 m_presetCategory = 0;
    qint64 m_planCellEaterType = 0;
    QString m_pluralCaption;
    // The card's vitamin rows by vitamin id.
    QHash<qint64, StoredVitamin> m_vitamins;
    // Per composition box: the stored value per 100 g, and the text that showed it.
    QList<std::optional<double>> m_basis;
    QStringList m_shown;
    // The grams the composition boxes show their values for.
    int m_shownGrams = 100;
};

// The whole grams a typed text stands for; 0 for a text that is no whole number of grams ("1,5",
// "-5", "1e3"), which the save refuses.
[[nodiscard]] int GramsOf(const QString& text);
