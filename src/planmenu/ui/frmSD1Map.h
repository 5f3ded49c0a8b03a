// The dish picker: the modal dialog in which the dietitian chooses the dish of one plan-menu cell, finds
// it by name or by product, sets its output for the type of eaters and saves the cell. Its lists and its
// save are the core's (DishPicker); the dialog renders them.
#pragma once

#include "planmenu/DishPicker.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeView;
class Session;
class WindowOpener;

class frmSD1Map : public QDialog {
    Q_OBJECT
public:
    // `opener` opens the technological card editor for "Новая карта"; without one the button is disabled.
    frmSD1Map(Session& session, const DishPickerRequest& request, WindowOpener* opener, QWidget* parent = nullptr);

    const DishPickerResult& result() const { return m_result; }

    // The choice of the selected dish of the found list ("Выбрать").
    void ChooseDish();
    // "Изменить": the typed output into the chosen dish's row.
    void ApplyOutput();
    void Ok_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    void refreshFound();
    void fill(QTreeView* view, const std::optional<QList<PickerDish>>& rows, std::optional<qint64> outputOverride = {});
    void checkOutputBox();
    void addCard();
    void focusOn(PickerFocus focus);
    std::optional<qint64> chosenDish() const;

    Session& m_session;
    DishPickerRequest m_request;
    WindowOpener* m_opener = nullptr;
    DishPickerResult m_result;
    int m_selectedRow = 0;
    QLabel* m_eaters = nullptr;
    QLabel* m_leftOut = nullptr;
    QComboBox* m_day = nullptr;
    QComboBox* m_meal = nullptr;
    QTreeView* m_chosen = nullptr;
    QLineEdit* m_output = nullptr;
    QPushButton* m_apply = nullptr;
    QRadioButton* m_byName = nullptr;
    QRadioButton* m_byProduct = nullptr;
    QLineEdit* m_search = nullptr;
    QTreeView* m_found = nullptr;
    QPushButton* m_choose = nullptr;
};
