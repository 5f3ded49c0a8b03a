/*
 * Maps the links of an HTML page to main-window commands and keeps the place of the page's window
 * in the settings. LinkWord cuts an address to the word that CommandForLink looks up in kLinks,
 * while ManualChapterLink and IsThanksLink recognise words outside that table. MarkUnbuiltLinks
 * applies the same cut and lookup to a whole page, so a link is greyed by the same rule that finds
 * its command. LoadPlacement and SavePlacement share five settings keys, and a change to a key
 * must be made in both.
 */
#include "mainwindow/AssistantPage.h"

#include "common/Version.h"
#include "runstate/Settings.h"

#include <QRegularExpression>

namespace AssistantPage {

namespace {

// Several words may share an item, as "СправочникМенюНаДень" and "МенюТребование" do, but a word
// entered twice would reach only its first entry. The literals are read as UTF-8 by
// CommandForLink, so the source must stay in that encoding.
const std::vector<LinkCommand> kLinks = {
    { "АнализПланаМенюПродуктыИБлюда", "mnuAnProdCard" },
    { "РуководствоПользователя", "mnuHelpManual" },
    { "АнализПовтораБлюд", "mnuPMPovtor" },
    { "ОтчетПоДетодням", "mnuOtchDetodni" },
    { "Инвентаризация", "mnuInVed" },
    { "ДокументыХАССП", "keyHass" },
    { "СправочникКалорийности", "mnuRaspred" },
    { "ОстаткиНаДату", "mnuStr" },
    { "АнализКалорийности", "mnuAnKall" },
    { "СправочникСезонныеПроцентыПотерь", "mnuSSezon" },
    { "СправочникСуммарныеОбъемыБлюд", "mnuObjem" },
    { "Отделения", "mnuOtdelenia" },
    { "СправочникРаспределенияКалорийности", "mnuRaspred" },
    { "СервисПараметрыАвтозаказа", "mnuAvtPrich" },
    { "СервисПараметры", "mnuToolsOptions" },
    { "БлюдаДиеты", "mnuDiet" },
    { "СоздатьБазуДанных", "mnuFileCr" },
    { "СправочникУчреждение", "mnuUchr" },
    { "СправочникПриемыПищи", "mnuEating" },
    { "СправочникТипыДовольствующихся", "mnuTEating" },
    { "СправочникНормыПитания", "mnuNorms" },
    { "СправочникФизиологическиеНормы", "mnuFnorms" },
    { "СправочникВалюты", "mnuVal" },
    { "СправочникФикс", "mnuFPLS" },
    { "СправочникГруппыПродуктов", "mnuPGroup" },
    { "СправочникЕдиницыИзмерения", "mnuEdIzmer" },
    { "Накладная", "mnuNaklSkl" },
    { "СправочникВитаминыМинералы", "mnuVitamin" },
    { "СправочникПродукты", "mnuProducts1" },
    { "СправочникСодержаниеВитаминовМинералов", "mnuVitaKol" },
    { "СправочникЗамена", "mnuReplace" },
    { "СправочникКатегорииБлюд", "mnuTMeal" },
    { "СправочникВидыКулинарнойОбработки", "mnuCType" },
    { "СправочникТехнологическиеКарты", "mnuCards2" },
    { "СправочникВыходы", "mnuOutput" },
    { "СправочникРецептуры", "mnuRecipes" },
    { "СправочникТипыМеню", "mnuTypeMenu" },
    { "СправочникПлановыеДни", "mnuDays" },
    { "СправочникСклады", "mnuStorage1" },
    { "СправочникПоставщики", "mnuSupplier1" },
    { "СправочникРецептурники", "mnuReceptur" },
    { "СправочникПланМеню", "mnuPlan" },
    { "АнализПланаМеню", "mnuPM" },
    { "СправочникМенюНаДень", "mnuDayMenu" },
    { "МенюТребование", "mnuDayMenu" },
    { "Заказы", "mnuOrder" },
    { "Приходы", "mnuReceip" },
    { "Расходы", "mnuExpense" },
    { "Списание", "mnuSpisanie" },
    { "СправочникОстатки", "mnuOstatok" },
    { "БракеражПродукции", "mnuBrakeragGP" },
    { "ЖурналВитаминизации", "mnuRVitamin" },
    { "ВедомостьРациона", "mnuVedKon" },
    { "ВедомостьРациона1", "mnuVedKon1" },
    { "СправочникБлюда", "mnuCards1" },
    { "АнСебестоим", "mnuAnDD" },
    { "Брутто", "mnuSostav1" },
    { "Нетто", "mnuSostav" },
    { "БракеражПродуктов", "mnuBrakerajProd" },
    { "ОСВедомость", "mnuObr1" },
    { "ВедомостьОстатков", "mnuVedost" },
    { "НакопительнаяПрихода", "mnuVed3" },
    { "НакопительнаяПриходаНарастающая", "mnuVed2" },
    { "НакопительнаяРасхода", "mnuVed1" },
    { "НакопительнаяРасходаНарастающая", "mnuVed" },
    { "ЖурналУчета", "mnuJur" },
};

double sizeSetting(const Settings& settings, const QString& key, double fallback)
{
    return settings.number(Settings::Main, key, fallback);
}

} // namespace

const std::vector<LinkCommand>& LinkWords()
{
    return kLinks;
}

QString LinkWord(const QString& address)
{
    // Without a separator both searches give -1, so the cut falls at 0 and the whole address is
    // the word. An address that ends in a separator gives an empty word.
    const qsizetype cut = std::max(address.lastIndexOf(u'/'), address.lastIndexOf(u'\\'));
    return address.mid(cut + 1);
}

std::optional<QString> CommandForLink(const QString& word)
{
    // The word must arrive already decoded: a percent-encoded one matches nothing here.
    for (const LinkCommand& l : kLinks)
        if (word == QString::fromUtf8(l.word))
            return QString::fromUtf8(l.item);
    return std::nullopt;
}

std::optional<int> ManualChapterLink(const QString& word)
{
    // Takes chapters 1 to 99 without a leading zero: "Руководство7" gives 7, while "Руководство07"
    // and "Руководство100" give nothing. "РуководствоПользователя" does not match either and is
    // left to the command table.
    static const QRegularExpression chapter(QStringLiteral("^Руководство([1-9][0-9]?)$"));
    const QRegularExpressionMatch m = chapter.match(word);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toInt();
}

bool IsThanksLink(const QString& word)
{
    // Only the first letter may vary in case; "ССЫЛКА" is not accepted.
    return word == QStringLiteral("Ссылка") || word == QStringLiteral("ссылка");
}

QString ThanksMessage()
{
    return QStringLiteral("Вы нажали на ссылку. С помощью других ссылок можно открывать справочники программы и "
                          "другие возможности. Спасибо за работу в программе \"")
        + ApplicationTitle + QStringLiteral("\".");
}

QString MarkUnbuiltLinks(const QString& html, const std::function<bool(const QString& item)>& built)
{
    // Group 1 is the address and group 2 the content of the link. The content match is lazy, so it
    // ends at the nearest closing tag and two links in a row are not taken as one. Only an address
    // in double quotes is recognised.
    static const QRegularExpression anchor(QStringLiteral(R"re(<a\s[^>]*href\s*=\s*"([^"]*)"[^>]*>(.*?)</a>)re"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QString out;
    qsizetype last = 0;
    auto it = anchor.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const std::optional<QString> item = CommandForLink(LinkWord(m.captured(1)));
        // Words without a menu item, such as manual chapters, stay links. Skipping leaves `last`
        // where it was, so the untouched link is copied later with the text around it.
        if (!item || built(*item))
            continue;
        // With a link at 10 to 40 to be greyed, this copies characters 0 to 9, the span replaces
        // the link, and copying resumes at 40. The inner markup of the link is kept.
        out += html.mid(last, m.capturedStart() - last);
        out += QStringLiteral("<span style=\"color:#808080\">") + m.captured(2) + QStringLiteral("</span>");
        last = m.capturedEnd();
    }
    // When nothing was replaced, `last` is still 0 and the page comes back unchanged.
    return out + html.mid(last);
}

Placement LoadPlacement(const Settings& settings, double innerWidth, double innerHeight)
{
    Placement p {};
    const int state = static_cast<int>(settings.number(Settings::Main, QStringLiteral("BrowserState"), 0));
    p.state = state == 2 ? 2 : 0;
    // With an inner size of 12000 an edge may be at most 11600, so a stored 11700 becomes 0. An
    // inner size below 400 makes the limit negative, and the edge is then 0 whatever is stored.
    const auto edge = [](double stored, double inner) { return stored >= 0 && stored <= inner - 400 ? stored : 0; };
    // With an inner size of 10000 a stored 6500 stays, while 300 and 11000 both become 9600. The
    // default width of 11000 goes through the same check, so a first start in a smaller main
    // window is fitted too.
    const auto size = [](double stored, double inner) { return stored > inner || stored < 400 ? inner - 400 : stored; };
    p.left = edge(sizeSetting(settings, QStringLiteral("BrowserLeft"), 0), innerWidth);
    p.top = edge(sizeSetting(settings, QStringLiteral("BrowserTop"), 0), innerHeight);
    p.width = size(sizeSetting(settings, QStringLiteral("BrowserWidth"), 11000), innerWidth);
    p.height = size(sizeSetting(settings, QStringLiteral("BrowserHeight"), 6500), innerHeight);
    return p;
}

void SavePlacement(Settings& settings, const Placement& p)
{
    // Closing while minimized leaves the earlier rectangle in the settings, so the next opening
    // finds the last one saved in another state. The stored 1 itself is turned into 0 by
    // LoadPlacement.
    if (p.state != 1) {
        settings.setValue(Settings::Main, QStringLiteral("BrowserLeft"), QString::number(p.left));
        settings.setValue(Settings::Main, QStringLiteral("BrowserTop"), QString::number(p.top));
        settings.setValue(Settings::Main, QStringLiteral("BrowserWidth"), QString::number(p.width));
        settings.setValue(Settings::Main, QStringLiteral("BrowserHeight"), QString::number(p.height));
    }
    settings.setValue(Settings::Main, QStringLiteral("BrowserState"), QString::number(p.state));
}

QString StartSwitchOffMessage()
{
    return QStringLiteral("При снятой галочке окно \"Ваш Помощник\" не будет отображаться при запуске программы. В "
                          "случае необходимости Вы всегда сможете его открыть с помощью кнопки на панели инструментов "
                          "\"Ваш Помощник\", либо через меню Справка - Ваш Помощник.");
}

} // namespace AssistantPage
