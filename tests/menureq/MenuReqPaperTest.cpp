// The menu-requirement's forms of a new user's real days as LibreOffice prints them on A4: each at three
// quarters of its size or more, its number and codes on the first page, every page naming the form, its
// number and day, nothing cut and no tail of the arithmetic in a figure.
#include "MenuReqStandardDays.h"
#include "menureq/MenuReqPrint.h"
#include "menureq/MenuReqPrintNumbered.h"
#include "menureq/MenuReqPrintOkud.h"
#include "support/LibreOffice.h"
#include "support/PrintedScale.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct PaperForm {
    const char* name;
    std::function<QString(Session&, const MenuReqPrintRequest&)> print;
    // What the first page shows besides the day: the number and the codes.
    QStringList first;
    // What every page shows: the form's name and number.
    QString everyPage;
    // Captions that read whole, each word on one line.
    QStringList whole;
    // What the page of the signatures shows with them (empty: the last product), so that they never
    // stand alone.
    QString signedWith;
};

const PaperForm Forms[] = {
    { "OKUD 0504202", PrintMenuReq0504202,
        { u"МЕНЮ-ТРЕБОВАНИЕ НА ВЫДАЧУ ПРОДУКТОВ ПИТАНИЯ № 12"_s, u"0504202"_s, u"01234567"_s },
        u"Меню-требование № 12 на"_s, { u"Численность довольствующихся"_s, u"Продукты питания"_s },
        u"Продукты питания"_s },
    { "by products", PrintMenuReqByProducts, { u"ОКПО"_s, u"01234567"_s, u"№ 12"_s }, u"Меню-требование № 12 от"_s,
        { u"Тип довольствующихся"_s, u"Прием пищи"_s, u"Количество порций"_s }, u"Всего"_s },
    { "for the cook", PrintMenuReqForCook, { u"МЕНЮ-ТРЕБОВАНИЕ №12 на 02.12.2026"_s },
        u"Меню-требование для повара № 12 от"_s, { u"Единица измерения"_s }, {} },
    { "numbered", PrintMenuReqNumbered, {}, u"Меню-требование № 12 от"_s, {}, {} },
};

TEST_F(MenuReqStandardDays, TheFormsOfTheTwoDietDayAndTheBigDayReadOnA4)
{
    const QRegularExpression tail(u"(?<![\\d.,])\\d+[.,]\\d*(999|001)(?![\\d.,])"_s);
    for (const bool big : { false, true }) {
        SCOPED_TRACE(big ? "the big day" : "the two-diet day");
        const auto request = big ? bigDay() : twoDietDay();
        ASSERT_TRUE(request);
        PrintedForms printed;
        for (const PaperForm& form : Forms)
            printed.emplace_back(form.name, [&] { return form.print(env.session(), *request); });
        ExpectFormsReadableOnA4(printed, u"Calibri"_s, 8);
        if (testing::Test::IsSkipped())
            return;
        for (const PaperForm& form : Forms) {
            SCOPED_TRACE(form.name);
            const auto pages = LibreOfficePrintedPages(form.print(env.session(), *request), PrintedText::Drawn);
            ASSERT_TRUE(pages && !pages->isEmpty());
            QStringList joined;
            for (const QString& page : *pages)
                joined << QString(page).replace(u'\n', u' ').simplified();
            for (const QString& text : form.first)
                EXPECT_TRUE(joined.first().contains(text)) << text.toStdString();
            for (qsizetype i = 0; i < joined.size(); ++i) {
                EXPECT_TRUE(joined.at(i).contains(form.everyPage)) << "page " << i + 1;
                EXPECT_TRUE(joined.at(i).contains(u"02.12.2026"_s)) << "page " << i + 1;
            }
            // The signatures stand on a page with the totals they sign.
            const QString with = form.signedWith.isEmpty() ? products(request->menuReqId).last() : form.signedWith;
            for (const QString& page : joined) {
                if (page.contains(u"Бухгалтер"_s)) {
                    EXPECT_TRUE(page.contains(with)) << with.toStdString() << "\n" << page.toStdString();
                }
            }
            const QString all = joined.join(u' ');
            for (const QString& text : form.whole + products(request->menuReqId))
                EXPECT_TRUE(all.contains(text)) << text.toStdString();
            const QRegularExpressionMatch match = tail.match(all);
            EXPECT_FALSE(match.hasMatch()) << match.captured().toStdString();
            EXPECT_FALSE(all.contains(u"###"_s));
        }
    }
}

} // namespace
