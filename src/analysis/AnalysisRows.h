// The rows an analysis gives its window: the texts of the shown columns and how the row is drawn.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

enum class RowLook {
    Plain,
    // The first column bold (a title, a heading, a day).
    Heading,
    // The first column bold in the colour of an active title bar (a type of eaters).
    TypeHeading,
    // Every column bold (a norm group, a marked dish).
    Bold,
};

struct AnalysisRow {
    QStringList cells; // the shown columns, from the first
    RowLook look = RowLook::Plain;
    // Every column red: a group off its norm, a repeated dish, a meal without a share.
    bool red = false;
    // The row's key where the window needs one (a dish, a product, a day); 0 otherwise.
    qint64 key = 0;
    friend bool operator==(const AnalysisRow&, const AnalysisRow&) = default;
};

using AnalysisRows = QList<AnalysisRow>;

// A number as the lists show it: the locale's decimal separator, no group separator, no trailing zeros.
QString AnalysisNumber(double value);

// A text for a list cell: each carriage-return and line-feed pair becomes a single space.
QString AnalysisCellText(const QString& text);

// The failure the analyses show when their main steps cannot run.
inline const QString AnalysisFailure
    = QStringLiteral("Извините, невозможно создать \"Анализ\", сообщите разработчику!");

// A card's number as the analyses show it: the number, and "/" and the recipe-collection number when
// there is one.
QString CardNumberText(const QString& number, const QString& numrec);
