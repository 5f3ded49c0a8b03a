// The two panels both card editors are made of: the card's fields laid out from their table, and a
// composition panel of boxes turned page by page. They show the model's values and report what the
// person types; the editors pass it on to their model.
#pragma once

#include "cards/CardFields.h"

#include <QGroupBox>
#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CardFieldsPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit CardFieldsPanel(QWidget* parent = nullptr);

    // Builds one label and control per field (Text1, Cm1, Text2 by kind, indexed by the row).
    void build(const EditorFields& fields);
    // Shows the values of `fields` without reporting them as typed.
    void display(const EditorFields& fields);

    QWidget* control(int index) const { return m_controls.value(index); }
    // The row of a control of this panel; -1 for none.
    int indexOf(const QObject* control) const;
    void setText(int index, const QString& text);

Q_SIGNALS:
    void textEdited(int index, const QString& text);
    void choiceChanged(int index, int position);
    // The focus left a single-line field or a list.
    void left(int index);
    void memoDoubleClicked(int index);
    // Enter in a field (the editor moves on).
    void enterPressed(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QWidget*> m_controls;
    bool m_showing = false;
};

class CompositionPanel : public QGroupBox {
    Q_OBJECT
public:
    // `prefix` names the boxes (TextH, TextP) and `buttons` the page buttons (Cmd1, Cmd2).
    CompositionPanel(
        const QString& title, const QString& prefix, const QString& buttons, int pageSize, QWidget* parent = nullptr);

    // One box per row; `labels` are the captions beside them.
    void build(const QStringList& labels);
    void display(const QList<CompositionBox>& boxes);
    void setText(int index, const QString& text);
    QLineEdit* box(int index) const { return m_boxes.value(index); }
    int count() const { return static_cast<int>(m_boxes.size()); }
    int page() const { return m_page; }
    // Turns to the previous (false) or next (true) page; the next only when it holds a box.
    void turn(bool next);
    // Shows the page of box `index`.
    void showPageOf(int index);
    void setBoxesEnabled(bool enabled);

Q_SIGNALS:
    void textEdited(int index, const QString& text);
    void left(int index);
    void enterPressed(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPage();

    QString m_prefix;
    int m_pageSize;
    int m_page = 0;
    QList<QLineEdit*> m_boxes;
    QList<QLabel*> m_labels;
    QPushButton* m_back = nullptr;
    QPushButton* m_next = nullptr;
    QWidget* m_grid = nullptr;
    bool m_showing = false;
};
