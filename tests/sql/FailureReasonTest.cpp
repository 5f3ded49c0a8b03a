// A failed write's message names its reason at the end of the sentence that says what failed.
#include "sql/FailureReason.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs Sql::withReason over a table of messages: the reason goes in brackets before the first full
// stop, or at the end if there is none, and later sentences stay as they were.
TEST(FailureReason, TheReasonClosesTheFirstSentence)
{
    const QString reason = u"на диске нет свободного места"_s;
    const struct {
        QString message, reason, told;
    } cases[] = {
        { u"Не удалось заменить продукт."_s, reason,
            u"Не удалось заменить продукт (на диске нет свободного места)."_s },
        { u"Не удалось скопировать день. План-меню не изменено."_s, reason,
            u"Не удалось скопировать день (на диске нет свободного места). План-меню не изменено."_s },
        { u"Не удалось записать"_s, reason, u"Не удалось записать (на диске нет свободного места)"_s },
        { u"Не удалось заменить продукт."_s, QString(), u"Не удалось заменить продукт."_s },
    };
    // An empty reason must return the message unchanged, without empty brackets; a failure prints
    // the message it belongs to.
    for (const auto& c : cases)
        EXPECT_EQ(Sql::withReason(c.message, c.reason), c.told) << c.message.toStdString();
}

} // namespace
