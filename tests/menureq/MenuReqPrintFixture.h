// A saved menu-requirement of the store fixture's day menu, and the request that prints it.
#pragma once

#include "menureq/MenuReqPrint.h"
#include "menureq/MenuRequirement.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/LibreOffice.h"
#include "support/ReferenceData.h"
#include "support/StoreFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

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
        QString refusal;
        const auto id = SaveMenuRequirement(*db, save, refusal);
        EXPECT_TRUE(id);
        return id.value_or(0);
    }
    // The dish put under the category "Гарниры" of a menu type laid out by dish categories; `menu` (made by
    // `make` after that) serves it to 6 kids at lunch besides; its saved menu-requirement printed by
    // categories.
    std::optional<MenuReqPrintRequest> byCategoriesWithLunch(const std::function<qint64()>& make)
    {
        const qint64 garnish
            = InsertRow(*db, QStringLiteral("type_meal"), { { QStringLiteral("tname"), QStringLiteral("Гарниры") } });
        EXPECT_TRUE(Sql::execute(*db, QStringLiteral("UPDATE card_recipes SET id_type_meal = ?"), { garnish }));
        EXPECT_TRUE(Sql::execute(*db, QStringLiteral("UPDATE type_menu SET status = 1")));
        const qint64 lunch
            = InsertRow(*db, QStringLiteral("eating"), { { QStringLiteral("ename"), QStringLiteral("Обед") } });
        const qint64 menu = make();
        const qint64 point = InsertRow(*db, QStringLiteral("day_menu_point"),
            { { QStringLiteral("id_card_recipe"), dish }, { QStringLiteral("id_day_menu"), menu },
                { QStringLiteral("id_eating"), lunch } });
        InsertRow(*db, QStringLiteral("quantity_eating"),
            { { QStringLiteral("id_day_menu_point"), point }, { QStringLiteral("id_type_eating"), kids },
                { QStringLiteral("quantity"), 6 } });
        const auto copy = ComputeMenuRequirement(env.session(), menu);
        if (!copy)
            return std::nullopt;
        MenuReqSaveRequest save;
        save.dayMenuId = menu;
        save.workId = copy->workId;
        QString refusal;
        const auto idm = SaveMenuRequirement(*db, save, refusal);
        if (!idm)
            return std::nullopt;
        MenuReqPrintRequest r = request(menu, *idm, true);
        r.composition = MenuComposition::ByDishCategories;
        return r;
    }
    MenuReqPrintRequest request(qint64 menu, qint64 menuReq, bool gross)
    {
        MenuReqPrintRequest r;
        r.dayMenuId = menu;
        r.menuReqId = menuReq;
        r.composition = MenuComposition::ByMeals;
        r.gross = gross;
        r.costPerEater = [this](qint64 type) { return type == kids ? 12.5 : 20.0; };
        return r;
    }
    // A blank workbook on the template's page: A4 across, narrow margins. On an upright page the blocks of
    // the types of eaters stand in bands under one another, the table lower.
    static std::unique_ptr<sheets::Workbook> blankBook()
    {
        auto book = std::make_unique<sheets::Workbook>();
        sheets::PageSetup& page = book->activeSheet().pageSetup();
        page.landscape = true;
        page.paperSize = 9;
        page.marginLeft = page.marginRight = page.marginTop = page.marginBottom = 0.4;
        return book;
    }
    // The form filled into a blank workbook.
    std::unique_ptr<sheets::Workbook> form(const MenuReqPrintRequest& r, const MenuReqPrintOptions& options = {})
    {
        auto book = blankBook();
        EXPECT_TRUE(FillMenuReqByProducts(env.session(), *book, r, options));
        return book;
    }
    static double number(const sheets::Worksheet& sheet, int row, int column)
    {
        return sheet.value(row, column).toDouble();
    }
};
