// A date field that takes a typed date ("01.12.2026", also "1.12.2026") as readily as one chosen in
// its calendar. Qt's own date edit refuses a date typed over its selected text, which left the
// person only the calendar.
#pragma once

#include <QDate>
#include <QWidget>

class Prompt;
class QLineEdit;
class QToolButton;

// A date as a person types it, "01.12.2026" or "1.12.2026": the day and month of one or two digits and
// a four-digit year; an invalid date for anything else. Every field where a date is typed reads it so.
QDate TypedDate(const QString& text);

class DateField : public QWidget {
    Q_OBJECT
public:
    explicit DateField(QWidget* parent = nullptr);
    // The text field outlives this part of the object while QWidget takes the focus away from it: its
    // "editing finished" must not reach a field half destroyed.
    ~DateField() override;

    QDate date() const { return m_date; }
    // Shows `date`; dateChanged follows when it differs from the date shown before.
    void setDate(const QDate& date);
    QLineEdit* textEdit() const { return m_edit; }
    // Where a text left in the field that is no date is told, naming the field by `caption`; without a
    // prompt the field gives way to its date without a word.
    void tellNonDatesTo(Prompt* prompt, const QString& caption = {})
    {
        m_prompt = prompt;
        m_caption = caption;
    }
    QToolButton* calendarButton() const { return m_button; }

Q_SIGNALS:
    void dateChanged(const QDate& date);
    // The person left the field (or chose a day in the calendar).
    void editingFinished();

private:
    void typed(const QString& text);
    void left();
    void showCalendar();

    QDate m_date;
    Prompt* m_prompt = nullptr;
    QString m_caption;
    QLineEdit* m_edit = nullptr;
    QToolButton* m_button = nullptr;
};
