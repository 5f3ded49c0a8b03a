// The technology text editor: one long text of a technological card in a large box. OK hands the
// text back without the blanks at its ends; Cancel, or No to the closing question, discards the edit.
#pragma once

#include <QDialog>
#include <optional>

class QPlainTextEdit;
class Session;

class frmEditTech : public QDialog {
    Q_OBJECT
public:
    frmEditTech(Session& session, const QString& text, QWidget* parent = nullptr);

    // The text to put into the card's field; nullopt when the edit was discarded.
    [[nodiscard]] std::optional<QString> result() const { return m_result; }
    QPlainTextEdit* editor() const { return m_text; }

    void Ok_Click();
    void Cancel_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    Session& m_session;
    QPlainTextEdit* m_text = nullptr;
    bool m_changed = false;
    bool m_done = false;
    std::optional<QString> m_result;
};

// Shows the editor modally over `text`; the edited text, or nullopt when it was discarded.
[[nodiscard]] std::optional<QString> EditTechnologyText(Session& session, const QString& text, QWidget* parent);
