// The product card editor's model: one product's ten fields and its composition per 100 g (the four
// nutrients in the product's row, every vitamin in vitamin_quantity). It loads the product, checks
// and saves it in one transaction and tells the window where the focus goes after a refusal.
#pragma once

#include "cards/CardEditorLife.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

class Database;
class Session;

class ProductCardEditor : public CardEditorLife {
public:
    explicit ProductCardEditor(Session& session);

    enum class LoadStatus { Loaded, Missing };
    // Opens product `productId` (0: a new product; with `copy` a copy of it) with `presetGroup` chosen
    // for a new product. Missing: the row is gone, the message was shown.
    [[nodiscard]] LoadStatus load(qint64 productId, qint64 presetGroup, bool copy);

    [[nodiscard]] qint64 productId() const { return m_productId; }
    // The group of the product saved last (the preset before).
    [[nodiscard]] qint64 presetGroup() const { return m_presetGroup; }

    // The focus entered "Процент НДС, %": with the organisation's VAT on, an empty or zero rate takes
    // the organisation's default. Returns the text to show.
    QString vatEntered();

    // The save ("OK"); true when it succeeded (the window then closes).
    [[nodiscard]] bool save();
    // The closing question; true when the window may close.
    [[nodiscard]] bool mayClose();

private:
    bool checkFields();
    bool write(qint64& id, QString& error);

    qint64 m_productId = 0;
    qint64 m_presetGroup = 0;
};
