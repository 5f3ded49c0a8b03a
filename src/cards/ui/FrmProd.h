// The product card editor: the product's fields on the left, its composition per 100 g on the right,
// OK, Cancel and Help under them. A modal window over ProductCardEditor; a save closes it.
#pragma once

#include "cards/ProductCardEditor.h"
#include "widgets/ui/ChildWindow.h"

#include <QWidget>

class CardFieldsPanel;
class CompositionPanel;
class QPushButton;
struct CardEditorOpening;
class Session;

class FrmProd : public QWidget, public ChildWindow {
    Q_OBJECT
public:
    // Opens the product of the opening (a copy, a new one with its group preset); the opening gets
    // back what was saved when the window closes.
    FrmProd(Session& session, CardEditorOpening& opening, QWidget* parent = nullptr);

    // False when the product's row is missing: the window is not to be shown.
    [[nodiscard]] bool loaded() const { return m_loaded; }
    ProductCardEditor& model() { return m_model; }

    WindowState windowState() const override { return WindowState::ProductCardEditor; }
    qint64 recordId() const override { return m_model.productId(); }

    void Ok_Click();
    void Cancel_Click();
    CardFieldsPanel* fieldsPanel() const { return m_fields; }
    CompositionPanel* compositionPanel() const { return m_chemistry; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyFocus();
    void handBack();

    Session& m_session;
    CardEditorOpening& m_opening;
    ProductCardEditor m_model;
    bool m_loaded = false;
    CardFieldsPanel* m_fields = nullptr;
    CompositionPanel* m_chemistry = nullptr;
    QPushButton* m_ok = nullptr;
};
