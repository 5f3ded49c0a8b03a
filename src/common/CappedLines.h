// Lists in a message box kept readable: the first lines, then how many more there are.
#pragma once

#include <QStringList>

// The lines a message lists at most.
inline constexpr int CappedLineCount = 20;

// The first `most` lines joined by line breaks, then "… и ещё N" for the rest.
QString CappedLines(const QStringList& lines, int most = CappedLineCount);
