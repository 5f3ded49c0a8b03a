// A saved menu-requirement of the store fixture's day menu, and the request that prints it.
#pragma once

#include "common/Database.h"
#include "common/Sql.h"
#include "menureq/MenuReqPrint.h"
#include "menureq/MenuRequirement.h"
#include "sheets/Worksheet.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

inline const QDate D(2026, 3, 10);

class MenuReqPrintTest : public ::testing::Test, public StoreFixture {
protected:
    // The day menu's menu-requirement built and saved as the window saves it.
    qint64 saved(qint64 menu)
    {
        const auto copy = ComputeMenuRequirement(env.session(), menu);
        EXPECT_TRUE(copy);
        MenuReqSaveRequest save;
        save.dayMenuId = menu;
        save.workId = copy ? copy->workId : 0;
        save.byMeals = true;
        const auto id = SaveMenuRequirement(*db, save);
        EXPECT_TRUE(id);
        return id.value_or(0);
    }
    MenuReqPrintRequest request(qint64 menu, qint64 menuReq, bool gross)
    {
        MenuReqPrintRequest r;
        r.dayMenuId = menu;
        r.menuReqId = menuReq;
        r.menuTypeStatus = 2;
        r.gross = gross;
        r.costPerEater = [this](qint64 type) { return type == kids ? 12.5 : 20.0; };
        return r;
    }
    // The form filled into a blank workbook.
    std::unique_ptr<sheets::Workbook> form(const MenuReqPrintRequest& r, const MenuReqPrintOptions& options = {})
    {
        auto book = std::make_unique<sheets::Workbook>();
        EXPECT_TRUE(FillMenuReqByProducts(env.session(), *book, r, options));
        return book;
    }
    static double number(const sheets::Worksheet& sheet, int row, int column)
    {
        return sheet.value(row, column).toDouble();
    }
};
