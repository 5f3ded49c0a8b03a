/*
 * Formats numbers and texts for the cells of the analysis lists.
 */
#include "analysis/AnalysisRows.h"

#include <QLocale>

QString AnalysisNumber(double value)
{
    // Comparing with 0 also catches negative zero, which is replaced by plain zero so that no
    // stray minus sign is shown.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Sums of rounded values carry binary noise beyond 15 significant digits.
    return locale.toString(value == 0 ? 0.0 : value, 'g', 15);
}

QString AnalysisCellText(const QString& text)
{
    QString result = text;
    return result.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
}

QString CardNumberText(const QString& number, const QString& numrec)
{
    return numrec.isEmpty() ? number : number + QLatin1Char('/') + numrec;
}
