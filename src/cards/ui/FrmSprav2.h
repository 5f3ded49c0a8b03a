// The technological card editor: a toolbar with the row commands and the save, the card's fields,
// the composition and heat-loss panels, and the lists of recipe lines and outputs. A modal window over
// TechCardEditor; recipe lines and outputs are edited in the record card.
#pragma once

#include "cards/TechCardEditor.h"
#include "widgets/ui/ChildWindow.h"

#include <QWidget>

class CardFieldsPanel;
class CompositionPanel;
class QLineEdit;
class QPushButton;
class QToolBar;
class QTreeWidget;
struct CardEditorOpening;
class Session;

class FrmSprav2 : public QWidget, public ChildWindow {
    Q_OBJECT
public:
    // Opens the card of the opening (a copy, a new one with its category preset); the opening gets
    // back the card and category shown last when the window closes.
    FrmSprav2(Session& session, CardEditorOpening& opening, QWidget* parent = nullptr);

    [[nodiscard]] bool loaded() const { return m_loaded; }
    TechCardEditor& model() { return m_model; }

    WindowState windowState() const override { return WindowState::TechCardEditor; }
    qint64 recordId() const override { return m_model.cardId(); }
    bool toolbarCommand(const QString& key) override;
    void activate() override;

    void Ok_Click();
    void cmdCallc_Click();
    // The row commands on a list (Спр2: recipe lines, Спр3: outputs).
    void AddRow(QTreeWidget* list);
    void EditRow(QTreeWidget* list);
    void CopyRow(QTreeWidget* list);
    void DeleteRows(QTreeWidget* list);

    QTreeWidget* ingredientList() const { return m_ingredients; }
    QTreeWidget* outputList() const { return m_outputs; }
    CardFieldsPanel* fieldsPanel() const { return m_fields; }
    CompositionPanel* chemistryPanel() const { return m_chemistry; }
    CompositionPanel* lossPanel() const { return m_losses; }
    QLineEdit* gramsBox() const { return m_grams; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* buildToolbar();
    void buildPanels();
    void showEdited();
    void connectFields();
    void connectCompositionPanels();
    void connectLists();
    void showModel();
    void fillLists();
    void applyFocus();
    void editSubRow(QTreeWidget* list, qint64 recordId, bool copy);
    void editMemo(int index);
    // The list the row commands act on: the recipe lines when they have the focus, else the outputs.
    QTreeWidget* activeList() const;
    qint64 currentId(QTreeWidget* list) const;
    void select(QTreeWidget* list, qint64 id);

    Session& m_session;
    CardEditorOpening& m_opening;
    TechCardEditor m_model;
    bool m_loaded = false;
    bool m_lastIngredients = false;
    CardFieldsPanel* m_fields = nullptr;
    CompositionPanel* m_chemistry = nullptr;
    CompositionPanel* m_losses = nullptr;
    QLineEdit* m_grams = nullptr;
    QToolBar* m_toolbar = nullptr;
    QPushButton* m_ok = nullptr;
    QTreeWidget* m_ingredients = nullptr;
    QTreeWidget* m_outputs = nullptr;
};
