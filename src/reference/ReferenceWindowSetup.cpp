#include "reference/ReferenceWindowSetup.h"

#include <QSet>

namespace {

using Kind = ToolbarButton::Kind;

struct ButtonRow {
    const char16_t* key;
    Kind kind;
    int image;
    const char16_t* tip;
    // Codes in which the button shows; empty with `all` set: every code but `except`.
    QList<int> codes;
    bool all = false;
    QList<int> except = {};
};

QString s(const char16_t* text)
{
    return text ? QString::fromUtf16(text) : QString();
}

const QList<ButtonRow>& buttons()
{
    static const QList<ButtonRow> rows {
        { u"keyAdd", Kind::Button, 1, u"Новая запись", {}, true },
        { u"keyEdit", Kind::Button, 3, u"Изменить", {}, true },
        { u"keyCopy", Kind::Button, 4, u"Копировать", {}, true },
        { u"keyCopy1", Kind::Button, 13, nullptr, { 4, 5, 8, 15, 57 } },
        { u"keyDel", Kind::Button, 5, u"Удалить", {}, true, { 43 } },
        { u"keySepAll1", Kind::Separator, 0, nullptr, { 2 } },
        { u"keySepImp", Kind::Separator, 0, nullptr, { 0, 1, 3, 7, 10, 13, 19, 29, 30, 31, 38, 62, 63, 69 } },
        { u"keyImp", Kind::Button, 9, u"Импорт", { 0, 1, 2, 3, 7, 10, 13, 19, 29, 30, 31, 38, 62, 63, 69 } },
        { u"keyFi", Kind::Separator, 0, nullptr, {}, true, { 2, 11 } },
        { u"keyExp", Kind::Button, 52, u"Экспорт технологических карт в XML", { 2 } },
        { u"keySEx", Kind::Separator, 0, nullptr, { 2 } },
        { u"PrintV", Kind::DropDown, 2, u"Печать", { 2, 62, 63 } },
        { u"PrintV1", Kind::Button, 2, u"Печать", { 12, 14, 15, 16, 32, 55, 68 } },
        { u"keySep", Kind::Separator, 0, nullptr, { 2, 11, 12, 14, 15, 16, 44, 52, 55, 57, 62, 63, 68 } },
        { u"keyVich", Kind::Button, 40, u"Выход для категории блюд", { 5 } },
        { u"keyAvtoJ1", Kind::Button, 41, u"Автоматический расчет", {} },
        { u"keySyyy", Kind::Separator, 0, nullptr, { 5 } },
        { u"keyUp", Kind::Button, 35, u"Переместить строку вверх", { 7, 31 } },
        { u"keyDown", Kind::Button, 34, u"Переместить строку вниз", { 7, 31 } },
        { u"keySepP", Kind::Separator, 0, nullptr, { 7, 31 } },
        { u"keyAn", Kind::Button, 55, u"Анализ плана-меню на соответствие нормам питания", {} },
        { u"keyFind", Kind::Button, 39, u"Открыть блюдо", { 2, 4 } },
        { u"SepBlu", Kind::Separator, 0, nullptr, { 2, 32 } },
        { u"keySepAll", Kind::Placeholder, 0, nullptr, { 8 } },
        { u"keysAllN", Kind::Separator, 0, nullptr, { 8 } },
        { u"keyDelAll", Kind::Button, 6, u"Удалить нормы полностью", { 8 } },
        { u"keyStoimBl", Kind::Button, 54, u"Рассчитать стоимость блюд", { 2, 32 } },
        { u"keySepF", Kind::Separator, 0, nullptr, { 2, 4, 32 } },
        { u"keyper", Kind::Button, 37, u"Расчет химического состава блюд", { 4, 13, 32 } },
        { u"keySepF1", Kind::Separator, 0, nullptr, { 4, 13, 32 } },
        { u"keyVvesti", Kind::Button, 49, u"Ввести на основании", { 11, 28 } },
        { u"ks", Kind::Separator, 0, nullptr, { 11, 28 } },
        { u"keyPeresch", Kind::Button, 37, u"Обновить МТ", {} },
        { u"keyPl", Kind::Placeholder, 0, nullptr, {}, true, { 7, 8 } },
        { u"keySepUD", Kind::Separator, 0, nullptr, {}, true, { 0, 1, 3, 7, 8, 10, 13, 22, 24, 25, 28, 29, 30, 31 } },
    };
    return rows;
}

// Tool tips that differ by code.
QString ownToolTip(int code, const QString& key)
{
    struct Tip {
        int code;
        const char16_t* key;
        const char16_t* tip;
    };
    static const Tip tips[] = {
        { 2, u"keyImp", u"Импорт технологических карт из XML" },
        { 4, u"keyCopy1", u"Копировать рецептуру" },
        { 5, u"keyCopy1", u"Копировать все строки выходов" },
        { 8, u"keyCopy1", u"Копировать все строки норм" },
        { 13, u"keyper", u"Включить все витамины" },
        { 15, u"keyCopy1", u"Копировать все продукты-заменители" },
        { 32, u"PrintV1", u"Печать калькуляционной карточки" },
        { 57, u"keyCopy1", u"Копировать все проценты потерь" },
    };
    for (const Tip& t : tips)
        if (t.code == code && key == s(t.key))
            return s(t.tip);
    return {};
}

} // namespace

std::optional<FilterSpec> FilterFor(int code)
{
    const QString categories = QStringLiteral("Выберите категорию блюд");
    const QString eaters = QStringLiteral("Выберите тип довольствующего");
    const QString groups = QStringLiteral("Выберите группу продуктов");
    switch (code) {
    case 2:
    case 4:
    case 5:
    case 32:
        return FilterSpec { 0, categories };
    case 8:
        return FilterSpec { 18, eaters };
    case 52:
    case 55:
        return FilterSpec { 1, eaters };
    case 12:
    case 14:
    case 15:
        return FilterSpec { 2, groups };
    case 19:
        return FilterSpec { 26, QStringLiteral("Выберите Склад") };
    case 31:
        return FilterSpec { 19, QStringLiteral("Выберите Тип меню: Диеты") };
    case 43:
        return FilterSpec { 34, QStringLiteral("Выберите блюдо") };
    case 57:
        return FilterSpec { 7, QStringLiteral("Выберите продукт") };
    default:
        return std::nullopt;
    }
}

PeriodPickers PickersFor(int code)
{
    switch (code) {
    case 11:
    case 16:
    case 22:
    case 24:
    case 25:
    case 28:
    case 44:
        return PeriodPickers::Period;
    case 19:
        return PeriodPickers::BalanceDate;
    default:
        return PeriodPickers::None;
    }
}

QList<ToolbarButton> ToolbarFor(int code)
{
    QList<ToolbarButton> result;
    for (const ButtonRow& row : buttons()) {
        const bool shown = row.all ? !row.except.contains(code) : row.codes.contains(code);
        if (!shown)
            continue;
        ToolbarButton b;
        b.key = s(row.key);
        b.kind = row.kind;
        b.image = row.image;
        const QString own = ownToolTip(code, b.key);
        b.toolTip = own.isEmpty() ? s(row.tip) : own;
        // The commands enable it when a line of the detail list is chosen.
        b.enabled = b.key != QStringLiteral("keyFind");
        if (b.key == QStringLiteral("keyPl"))
            b.placeholderWidth = 2980;
        if (b.key == QStringLiteral("keySepAll"))
            b.placeholderWidth = 3050;
        if (b.key == QStringLiteral("PrintV") && code == 2)
            b.items = { { QStringLiteral("keyCard"), QStringLiteral("Технологические карты") },
                { QStringLiteral("keyCalc"), QStringLiteral("Калькуляционная карточка") },
                { QStringLiteral("HimSostav"), QStringLiteral("Химический состав блюд") } };
        result.append(b);
    }
    return result;
}

QStringList AllToolbarKeys()
{
    QStringList keys;
    for (const ButtonRow& row : buttons())
        keys << s(row.key);
    return keys;
}

FrameSetup FrameFor(int code)
{
    FrameSetup f;
    static const QList<std::pair<int, QList<int>>> lefts {
        { 1200, { 43 } },
        { 1480, { 22, 24, 25 } },
        { 1500, { 44, 52 } },
        { 1850, { 8, 57 } },
        { 1950, { 19 } },
        { 2000, { 28 } },
        { 2040, { 12, 14, 55 } },
        { 2050, { 11, 16 } },
        { 2250, { 0, 1, 3, 10, 13, 29, 30, 35, 36, 37, 38, 42, 53, 59, 62, 63, 64, 65, 66, 68, 69 } },
        { 2300, { 5 } },
        { 2350, { 15 } },
        { 2780, { 31 } },
        { 2800, { 4 } },
        { 2900, { 32 } },
        { 4050, { 2 } },
    };
    for (const auto& [left, codes] : lefts)
        if (codes.contains(code))
            f.left = left;
    f.visible = code != 7;
    if (code == 8)
        f.width = 3000;
    if (code == 2 || code == 5 || code == 32 || code == 43)
        f.comboWidth = 5000;
    if (code == 12 || code == 14 || code == 15)
        f.comboWidth = 2 * 2985 - 70;
    if (code == 2 || code == 8 || code == 12)
        f.windowHeight = 8500;
    return f;
}
