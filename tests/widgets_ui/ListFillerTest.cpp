// Filling combo boxes and list widgets from list codes.
#include "widgets/ui/ListFiller.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/TestEnvironment.h"

#include <QComboBox>
#include <QListWidget>
#include <gtest/gtest.h>

namespace {

// Fills a combo box and a list widget by list code and reads the items' keys back through ItemKey.
// A fill replaces what was there unless the last argument asks to keep it, and a failed fill
// reports false. The store table is emptied first so that the item counts are exact.
TEST(ListFillerTest, ItemsCarryTheirKeysAndRefillReplaces)
{
    TestEnvironment env;
    Database& db = env.createDatabase();
    ASSERT_TRUE(Sql::execute(db, QStringLiteral("DELETE FROM STORAGES")));
    ASSERT_TRUE(Sql::execute(db, QStringLiteral("INSERT INTO STORAGES (IDSS, name) VALUES (7, 'Склад №1')")));
    ListFilters filters;
    filters.MenuReqLoading = true;

    QComboBox combo;
    combo.addItem(QStringLiteral("старый"));
    EXPECT_TRUE(FillList(&combo, &db, ListCode::ListStores, filters));
    // The old item is gone: what is left is the "all stores" row with key 0 and the one inserted
    // store with key 7.
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("Все склады"));
    EXPECT_EQ(ItemKey(&combo, 0), 0);
    EXPECT_EQ(ItemKey(&combo, 1), 7);
    combo.setCurrentIndex(1);
    EXPECT_EQ(ItemKey(&combo), 7);
    // A row outside the list has no key, which differs from a key of 0.
    EXPECT_EQ(ItemKey(&combo, 5), std::nullopt);

    // Filling twice leaves only the second fill; `keep` appends.
    EXPECT_TRUE(FillList(&combo, &db, ListCode::ListSearchDirection, filters));
    EXPECT_EQ(combo.count(), 2);
    EXPECT_TRUE(FillList(&combo, &db, ListCode::ListMainOnly, filters, {}, true));
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(ItemKey(&combo, 2), 1);

    QListWidget list;
    EXPECT_FALSE(FillList(&list, &db, ListCode::ListFatKinds, filters)); // a table the file does not have
    EXPECT_EQ(list.count(), 0);
    EXPECT_TRUE(FillList(&list, &db, ListCode::ListMonths, filters));
    ASSERT_EQ(list.count(), 12);
    // Month keys count from 0, so the twelfth row has key 11.
    EXPECT_EQ(ItemKey(&list, 11), 11);
    // Filling makes no row current, so there is no key to give.
    EXPECT_EQ(ItemKey(&list), std::nullopt);
}

} // namespace
