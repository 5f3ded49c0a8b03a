// The captions over the narrow dish columns of the menu-requirement's forms: a caption too narrow for its
// longest word reads upright rather than widening its columns, each upright caption wraps between words
// on as many lines as its columns hold side by side with its rows raised to its longest line, and a
// caption that a page's edge cuts is written again over its columns on the next page.
#pragma once

#include "sheets/SheetTypes.h"

#include <functional>

namespace sheets {
class Worksheet;
}

// Turns the caption at (row, from), over the columns `from` to `to`, upright and wrapped when those
// columns are too narrow for its longest word.
void TurnCaptionIfNarrow(sheets::Worksheet& sheet, int row, int from, int to);

// TurnCaptionIfNarrow for every caption that begins in `area` (a cell or the merge it begins).
void TurnNarrowCaptions(sheets::Worksheet& sheet, const sheets::Range& area);

// Raises the rows of every upright caption that begins in `area` until it reads whole: its words wrapped
// on no more lines than its columns hold side by side, the longest line along its rows.
void FitUprightCaptions(sheets::Worksheet& sheet, const sheets::Range& area);

// The height, points, along its rows that the upright caption of `caption` (a cell or a merge) needs to read
// whole, its words wrapped on no more lines than its columns hold side by side; 0 without a text.
[[nodiscard]] double UprightCaptionHeight(const sheets::Worksheet& sheet, const sheets::Range& caption);

// Captions merged down the rows of a table, in the columns `left` to `right`, split where a page breaks
// down: which rows may not end a page (a RowPages' keepsWithNext), so that each part of an upright caption
// is as tall as the caption needs (the part from its top and the part to its bottom; a part between
// breaks is a page). The sheet must outlive the answer.
[[nodiscard]] std::function<bool(int)> KeepUprightCaptionsWhole(const sheets::Worksheet& sheet, int left, int right);

// Cuts every caption merged down the rows in the columns `left` to `right` that the sheet's row breaks
// cut into parts at those breaks, each part carrying the caption's text and format, so that every page
// names what its rows are. True when some caption was cut.
bool SplitCaptionsAtRowBreaks(sheets::Worksheet& sheet, int left, int right);

// Every caption merged within the rows of `area`, from its first column on, that a page break across
// cuts is cut there into parts, each with the caption's text and format, so that every page names
// what it carries; a part that begins in row `turnFrom` or below is turned upright if narrow. True when
// some caption was cut.
bool SplitCaptionsAtBreaks(sheets::Worksheet& sheet, const sheets::Range& area, int turnFrom);
