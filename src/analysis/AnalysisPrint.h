// The printed form of an analysis: the window's lists as a workbook with the report heading (the
// window's caption and the analysed period), saved in the documents folder.
#pragma once

#include "analysis/AnalysisRows.h"

#include <QString>
#include <QStringList>

class Session;

struct AnalysisPrintout {
    QString title; // the window's caption
    QString period; // the period line
    QStringList captions; // the shown columns
    AnalysisRows main;
    // The second list, under its own title (the chosen day) when it has one.
    QString detailTitle;
    AnalysisRows detail;
};

// The file name the printout is saved under (before a free counter is added).
QString AnalysisPrintName(const QString& title);

// Builds and saves the workbook; the path of the saved file, or an empty text when nothing was saved
// (the person was told why).
QString PrintAnalysis(Session& session, const AnalysisPrintout& printout);
