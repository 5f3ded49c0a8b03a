// The product card editor's model: one product's ten fields and its composition per 100 g (the four
// nutrients in the product's row, every vitamin in vitamin_quantity). It loads the product, checks
// and saves it in one transaction and tells the window where the focus goes after a refusal.
#pragma once

#include "cards/CardFields.h"
#include "cards/TechCardEditor.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

class Database;
class Session;

class ProductCardEditor {
public:
    explicit ProductCardEditor(Session& session);

    enum class LoadStatus { Loaded, Missing };
    // Opens product `productId` (0: a new product; with `copy` a copy of it) with `presetGroup` chosen
    // for a new product. Missing: the row is gone, the message was shown.
    [[nodiscard]] LoadStatus load(qint64 productId, qint64 presetGroup, bool copy);

    [[nodiscard]] qint64 productId() const { return m_productId; }
    [[nodiscard]] bool isCopy() const { return m_copy; }
    [[nodiscard]] bool changed() const { return m_changed; }
    [[nodiscard]] bool saved() const { return m_saved; }
    [[nodiscard]] const QString& caption() const { return m_caption; }
    [[nodiscard]] bool hasUnsavedEdits() const { return m_caption.endsWith(QLatin1Char('*')); }
    [[nodiscard]] bool loading() const { return m_loading; }

    EditorFields fields;
    QList<FieldDescriptor> composition;
    QList<CompositionBox> chemistry;

    void MarkChanged();
    void setFieldText(int index, const QString& text);
    void setFieldChoice(int index, int position);
    void setChemistryText(int index, const QString& text);
    // The focus entered "Процент НДС, %": with the organisation's VAT on, an empty or zero rate takes
    // the organisation's default. Returns the text to show.
    QString vatEntered();

    // The save ("OK"); true when it succeeded (the window then closes).
    [[nodiscard]] bool save();
    // The closing question; true when the window may close.
    [[nodiscard]] bool mayClose();

    [[nodiscard]] FocusRequest takeFocus();

private:
    bool checkFields();
    bool write(qint64& id, QString& error);

    Session& m_session;
    Database* m_db = nullptr;
    qint64 m_productId = 0;
    qint64 m_presetGroup = 0;
    bool m_copy = false;
    bool m_changed = false;
    bool m_saved = false;
    bool m_loading = false;
    QString m_caption;
    QVariantMap m_row;
    QList<VitaminInfo> m_vitaminList;
    RefusalFocus m_focus;
};
