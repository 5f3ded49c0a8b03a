// Ranges in tests written as the sheet shows them: "B7" or "B7:D9".
#pragma once

#include "sheets/SheetTypes.h"

#include <gtest/gtest.h>

inline sheets::Range at(const QString& text)
{
    sheets::Range r;
    EXPECT_TRUE(sheets::parseA1(text, &r)) << text.toStdString();
    return r;
}
