// The life both card editors (the technological card and the product) share: the row loaded or
// found missing, a copy of it, the change mark on the caption and the edits that set it, the save in
// one transaction with its failure told, and the question before closing with unsaved edits.
#pragma once

#include "cards/CardFields.h"
#include "common/Prompt.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>

class Database;
class Session;

class CardEditorLife {
public:
    [[nodiscard]] bool isCopy() const { return m_copy; }
    [[nodiscard]] bool changed() const { return m_changed; }
    [[nodiscard]] bool saved() const { return m_saved; }
    // A save went through since the load (the technological card clears it again when a later save
    // passes its name checks).
    [[nodiscard]] bool dialogResult() const { return m_dialogResult; }
    [[nodiscard]] const QString& caption() const { return m_caption; }
    [[nodiscard]] bool hasUnsavedEdits() const { return m_caption.endsWith(QLatin1Char('*')); }
    [[nodiscard]] bool loading() const { return m_loading; }

    EditorFields fields;
    QList<FieldDescriptor> composition;
    QList<CompositionBox> chemistry;

    // The change mark: " *" after the caption once, and the changed flag.
    void MarkChanged();
    // What the person typed or chose; each marks the card changed when it differs from the loaded value.
    void setFieldText(int index, const QString& text);
    void setFieldChoice(int index, int position);
    void setChemistryText(int index, const QString& text);

    [[nodiscard]] FocusRequest takeFocus();

protected:
    explicit CardEditorLife(Session& session);
    ~CardEditorLife() = default;
    CardEditorLife(const CardEditorLife&) = delete;
    CardEditorLife& operator=(const CardEditorLife&) = delete;

    // Starts the load of row `id` read by `sql` (0: a new one; with `copy` a copy of it): loading,
    // no save yet, and a new row or a copy counts as edited from the start, so that its first save
    // checks and writes it whole. False when the row is gone: the message was shown and the load
    // has ended.
    [[nodiscard]] bool startLoad(const QString& sql, qint64 id, bool copy);
    // Runs `write` in one transaction; false, with nothing of it kept and the failure told, when it
    // or the commit failed.
    [[nodiscard]] bool writeInTransaction(const std::function<bool(QString& error)>& write);
    // A save went through: a copy is a row of its own now, the caller is told of the save, and the
    // lists no longer wait to follow a card the record card added.
    void endSave();
    // Asks whether unsaved edits are to be saved before the window closes: Yes, No or Cancel
    // (Cancel when there is nobody to ask).
    [[nodiscard]] Prompt::Answer askBeforeClose() const;

    Session& m_session;
    Database* m_db = nullptr;
    bool m_copy = false;
    bool m_changed = false;
    bool m_saved = false;
    bool m_loading = false;
    bool m_dialogResult = false;
    QString m_caption;
    // The row as read.
    QVariantMap m_row;
    QList<VitaminInfo> m_vitaminList;
    RefusalFocus m_focus;
};
