// The import window offscreen: a workbook's rows are listed, the check drops the refused ones with
// their reasons, and OK writes the rest.
#include "reference/ui/frmImport.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxWriter.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/ReferenceData.h"
#include "support/TestEnvironment.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(frmImport, CheckDropsRefusedRowsAndOkWritesTheRest)
{
    TestEnvironment env;
    env.createDatabase();
    static_cast<void>(ReferenceData::fill(*env.session().db()));
    sheets::Workbook book;
    sheets::Worksheet& sheet = book.activeSheet();
    const QList<QStringList> rows { { u"Наименование"_s }, { u"Фрукты"_s }, { u"Овощи"_s }, { u"Крупы"_s },
        { u"Фрукты"_s } };
    for (int r = 0; r < rows.size(); ++r)
        sheet.setValue(r + 1, 1, rows.at(r).at(0));
    const QString path = env.file(u"группы.xlsx"_s);
    ASSERT_TRUE(sheets::writeXlsx(book, path));

    frmImport window(env.session(), WindowState::ProductGroups, 0);
    ASSERT_TRUE(window.load(path));
    EXPECT_EQ(window.list()->topLevelItemCount(), 4);
    EXPECT_EQ(window.label(), u"Строк: 4. Требуется проверка качества данных. Нажмите кнопку \"Проверка\"."_s);

    env.prompt().messages.clear();
    window.CheckIt_Click();
    EXPECT_EQ(window.list()->topLevelItemCount(), 2);
    EXPECT_EQ(window.label(), u"Строк к добавлению: 2"_s);
    EXPECT_EQ(env.prompt().messageTexts(),
        QStringList { u"Не будут добавлены строки листа:\nСтрока 3: «Овощи» уже есть в справочнике (графа "
                      u"«Наименование»)\nСтрока 5: «Фрукты» повторяет строку 2 (графа «Наименование»)"_s });

    env.prompt().messages.clear();
    window.OKButton_Click();
    EXPECT_EQ(env.prompt().messageTexts(), QStringList { u"Импортировано строк: 2."_s });
    EXPECT_EQ(env.prompt().statuses.last(), u"Импорт завершен."_s);
    EXPECT_EQ(CountRows(env.session().db(), u"SELECT * FROM product_group WHERE pname IN ('Фрукты', 'Крупы')"_s), 2);
}

} // namespace
