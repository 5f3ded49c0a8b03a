// The paper's rules checked on the saved workbook itself, without an office program: its pages reckoned from
// the workbook model (the page setup's scale, fit and margins, the rows' heights, the breaks it sets and the
// breaks a printing program adds where a page is full, the rows repeated at the top of every page), then each
// page read for what it holds. Fast enough to run over many more worlds than LibreOffice prints.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace sheets {
class Worksheet;
} // namespace sheets

// A page of a sheet down the rows, as the printing program lays it out: its own rows (the repeated print
// titles left out).
struct ModelPage {
    int first = 0;
    int last = 0;
};

// The pages down a sheet at the scale it prints at; the scale.
struct ModelPaper {
    double scale = 1;
    std::vector<ModelPage> pages;
};
[[nodiscard]] ModelPaper ModelPagesOf(const sheets::Worksheet& sheet);

// What the workbook at `path` breaks of the paper's rules, one line a fault, "<rule>: <sheet> <where>: <what>";
// empty when it keeps them all. The rules: every sheet at the readable scale or more; no page of a table without
// two rows of the table of its own (only a title, heads, a note, signatures or a total), and none ending with
// the heads the next page repeats; no figure wider than its cell ("###"); every row as tall as its texts'
// lines, and no text cut by its neighbour or frame where the layout's own rules would have wrapped it.
[[nodiscard]] QStringList ModelFaults(const QString& path);

// The rule a fault of ModelFaults breaks: its text before the first colon.
[[nodiscard]] QString ModelRule(const QString& fault);
