// The pages of a store journal broken into products' tables, as every journal of movements must fall: a page
// that a table continues begins with its product line and the table's captions, no page ends with them, the
// first continued table says so, the storekeeper's signature goes over with rows of the last table, and each
// printed page carries the texts that tell whose it is.
#pragma once

#include "sheets/Worksheet.h"
#include "support/LibreOffice.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

inline void ExpectProductTablesOnEveryPage(
    const sheets::Worksheet& sheet, const QString& path, const QStringList& onEveryPage)
{
    using namespace Qt::Literals::StringLiterals;
    const std::vector<int>& breaks = sheet.pageSetup().rowBreaks;
    ASSERT_FALSE(breaks.empty());
    for (const int end : breaks) {
        const QString opening = sheet.text(end + 1, 1);
        EXPECT_TRUE(opening.startsWith(u"Продукт: "_s) && sheet.text(end + 2, 2) == u"Дата"_s)
            << end + 1 << ": " << opening.toStdString();
        EXPECT_FALSE(sheet.text(end, 1).startsWith(u"Продукт: "_s) || sheet.text(end, 2) == u"Дата"_s)
            << "page ends at " << end;
    }
    EXPECT_TRUE(sheet.text(breaks[0] + 1, 1).endsWith(u"(продолжение)"_s))
        << sheet.text(breaks[0] + 1, 1).toStdString();
    int signing = 0;
    for (int row = breaks.back() + 1; row <= sheet.lastRow() && !signing; ++row)
        signing = sheet.value(row, 1).toString() == u"Кладовщик"_s ? row : 0;
    ASSERT_GT(signing, 0) << "no signature after the last break";
    EXPECT_GE(signing - breaks.back(), 4) << "the signature stands alone";

    const auto pages = LibreOfficePrintedPages(path);
    if (!pages)
        GTEST_SKIP() << "LibreOffice is not installed";
    EXPECT_EQ(static_cast<size_t>(pages->size()), breaks.size() + 1);
    for (const QString& page : *pages)
        for (const QString& text : onEveryPage)
            EXPECT_TRUE(page.contains(text)) << text.toStdString() << " missing on " << page.toStdString();
}
