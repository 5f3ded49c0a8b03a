// The record card: one modal dialog that edits one row of most reference books and the lines of
// store documents and day menus, and serves the search and print-option dialogs. It renders the
// CardModel that the loader fills for its mode; OK hands the model to a RecordSaver.
#pragma once

#include "openings/CardRequest.h"
#include "recordcard/CardLoader.h"

#include <QDialog>
#include <QList>
#include <memory>

class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QPushButton;
class RecordSaver;
class Session;

class frmSD1 : public QDialog {
    Q_OBJECT
public:
    // Loads the card; a card whose row is missing or whose mode has no layout shows nothing
    // (loadStatus() tells which) and is not to be shown.
    frmSD1(Session& session, const CardRequest& request, QWidget* parent = nullptr);
    ~frmSD1() override;

    [[nodiscard]] CardLoadStatus loadStatus() const { return m_status; }
    CardModel& model() { return m_model; }
    const CardResult& result() const { return m_result; }
    // Replaces the save (tests; the next stage's rules).
    void setSaver(RecordSaver* saver) { m_saver = saver; }

    // The input of a field; the caption label for a caption field; null for none.
    QWidget* FieldControl(int index) const;
    QLabel* FieldLabel(int index) const;
    // Moves the focus from field `index` to the next input field (or to OK after the last).
    void NextField(int index);

    void Ok_Click();
    void Cancel_Click();
    QPushButton* okButton() const { return m_ok; }

Q_SIGNALS:
    // The find card's "Найти далее" kept the pattern and options and hid the card: the opener searches.
    void findRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void build();
    QWidget* makeControl(int i, QWidget* frame, QButtonGroup* choices, bool ownCaptions);
    QHBoxLayout* makeButtons();
    void orderTabs();
    void dateEdited(int index, const QVariant& value);
    void comboTyped(int index, const QString& text);
    // Shows the model again; the control of field `source` keeps what the person is typing.
    void sync(int source = -1);
    // The focus left field `index`: its checks and what follows from them.
    void focusLeft(int index);
    // The close question; true when the card may close.
    bool mayClose();
    void activate();
    int fieldOf(QObject* control) const;

    Session& m_session;
    CardModel m_model;
    CardLoadStatus m_status = CardLoadStatus::NoLayout;
    CardResult m_result;
    std::unique_ptr<RecordSaver> m_defaultSaver;
    RecordSaver* m_saver = nullptr;
    QList<QWidget*> m_controls;
    QList<QLabel*> m_labels;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_help = nullptr;
    bool m_building = false;
    bool m_leaving = false;
    bool m_refocusPending = false;
};

// Opens the record card modally for the request and returns what it did. The request and the
// result are kept in the session while the card is open.
CardResult openRecordCard(Session& session, const CardRequest& request, QWidget* parent = nullptr);

// Makes the record card the answer to the windows' requests for it (OpenRecordCard).
void InstallRecordCardWindow();
