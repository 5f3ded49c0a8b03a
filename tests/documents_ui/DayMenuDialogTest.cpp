// The day-menu creation dialog: its captions have the room they need, its numbers of eaters are whole.
#include "documents/ui/FrmDayMenu.h"
#include "openings/DocumentOpening.h"
#include "support/StoreFixture.h"

#include "sql/Sql.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class DayMenuDialogTest : public ::testing::Test, public StoreFixture { };

TEST_F(DayMenuDialogTest, TheFromPlanCaptionIsNotClipped)
{
    DocumentOpening opening;
    FrmDayMenu dialog(env.session(), opening);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_GE(dialog.fromPlan()->width(), dialog.fromPlan()->sizeHint().width());
}

// A number of eaters is a whole count: a fraction, a sign or an exponent keeps the dialog open with
// the box's warning, never rounded or read as a power of ten; group spaces are read.
TEST_F(DayMenuDialogTest, ANumberOfEatersIsAWholeCountOrTheDialogStaysOpen)
{
    ASSERT_TRUE(Sql::execute(*db, u"INSERT INTO days (dname, id_type_menu) VALUES ('День 1', ?)"_s, { menuType }));
    const QString whole = u"Введите целое число. Здесь можно вводить только цифры!"_s;
    const auto pastRange = [](const QString& typed) {
        return u"Значение \""_s + typed
            + u"\" поля \"Д\" не корректно: больше 32767. Введите целое число от 0 до 32767."_s;
    };
    const struct {
        QString typed;
        std::optional<qint64> count; // none: refused with `message`
        QString message;
    } cases[] = {
        { u"15"_s, 15, {} },
        { u"1\u00A0000"_s, 1000, {} },
        { u"1,5"_s, std::nullopt, whole },
        { u"1e3"_s, std::nullopt, whole },
        { u"-5"_s, std::nullopt, u"Вы ввели отрицательное значение! Измените значение."_s },
        // Within the range every count of eaters keeps to: a count past any institution is refused with
        // the range, never taken to price every dish past the money any day holds.
        { u"100"_s, 100, {} },
        { u"32767"_s, 32767, {} },
        { u"32768"_s, std::nullopt, pastRange(u"32768"_s) },
        { u"9 007 199 254 740 992"_s, std::nullopt, pastRange(u"9 007 199 254 740 992"_s) },
        { u"9007199254740993"_s, std::nullopt, pastRange(u"9007199254740993"_s) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        env.prompt().messages.clear();
        DocumentOpening opening;
        FrmDayMenu dialog(env.session(), opening);
        dialog.grouping()->setCurrentIndex(dialog.grouping()->findData(2));
        QLineEdit* box = dialog.countBox(0, kids);
        ASSERT_TRUE(box);
        box->setText(c.typed);
        dialog.OkClick();
        if (!c.count) {
            EXPECT_FALSE(opening.DialogResult);
            EXPECT_EQ(env.prompt().messageTexts(), QStringList { c.message });
            continue;
        }
        ASSERT_TRUE(opening.DialogResult) << env.prompt().messageTexts().join(u"\n"_s).toStdString();
        std::optional<qint64> chosen;
        for (const auto& choice : opening.ChosenDayMenus)
            if (choice.EaterTypeId == kids)
                chosen = choice.EaterCount;
        EXPECT_EQ(chosen, c.count);
    }
}

} // namespace
