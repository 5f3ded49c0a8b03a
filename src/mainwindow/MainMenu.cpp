/*
 * Lays out the main window's menus and its two toolbars as constant data; no widget or action is
 * created here. Small helpers each make one MenuEntry, and sub nests them, so the braces of the
 * big table show the shape of the menus. A toolbar button or drop-down entry points at a menu
 * entry by its name, and the groups in the header use the same names, so a renamed entry must be
 * renamed in those places too. The accessors in MainMenu build each table on first use and hand
 * out that same table afterwards.
 */
#include "mainwindow/MainMenu.h"

namespace {

// Short forms for the tables below. They have the type MenuFlags, not MenuFlag, so a single flag
// and a combination fit the same parameter. The flags are separate bits: Checkable | Checked is 4
// + 8 = 12, and Hidden | Disabled, as on "mnuReturn", is 1 + 2 = 3.
constexpr MenuFlags Hidden = MenuFlag::Hidden;
constexpr MenuFlags Disabled = MenuFlag::Disabled;
constexpr MenuFlags Checkable = MenuFlag::Checkable;
// Goes together with Checkable in the table, because a Qt action can be checked only when it is
// checkable.
constexpr MenuFlags Checked = MenuFlag::Checked;

// Makes an entry that runs a command. The empty list of children is what tells it from a submenu,
// and the caption, which must not be null here, is what tells it from a separator.
MenuEntry item(const char* name, const char* caption, MenuFlags flags = {}, const char* shortcut = nullptr)
{
    // The values follow the order of the fields in MenuEntry. Name, caption and shortcut share one
    // type, so two of them swapped would still compile. The pointers are stored as they come and
    // no text is copied: pass string literals, which live as long as the program.
    return { name, caption, shortcut, flags, {} };
}
// Gives the same kind of entry as item, but takes the shortcut before the flags, so that a line
// with a shortcut need not spell out empty flags. The two are not interchangeable: a shortcut as
// the third argument of item does not compile. Each shortcut in the tree occurs once; keep it so,
// because Qt treats a sequence shared by two active actions as ambiguous and triggers neither.
MenuEntry key(const char* name, const char* caption, const char* shortcut, MenuFlags flags = {})
{
    return { name, caption, shortcut, flags, {} };
}
// Makes a separator, marked by its null caption. It still has a name, because separators are shown
// and hidden like items: "mnuTools1" and "mnuFileBar12" are in StoreGroup, so that no stray line
// stays behind when the items beside them are hidden.
MenuEntry sep(const char* name, MenuFlags flags = {})
{
    return { name, nullptr, nullptr, flags, {} };
}
// Makes a submenu from entries that are already built, so the tree grows from the innermost braces
// outwards. The list must not be empty: an entry without children counts as an ordinary item. The
// flags apply to the submenu itself and are not handed down to its children.
MenuEntry sub(const char* name, const char* caption, std::vector<MenuEntry> children, MenuFlags flags = {})
{
    // The list is taken by value and moved on, which spares one more copy of the whole branch at
    // each level.
    return { name, caption, nullptr, flags, std::move(children) };
}

// Builds the whole tree, whose top level is the menu bar, in the order of display. An "&" in a
// caption marks the letter that Qt underlines and uses with Alt. The flags give the first state
// only; the switches of the organisation and the window in front change what is shown later. The
// braces make initializer lists, whose elements are copied into the vectors, so a branch is copied
// again at each level above it. That is why the accessor calls this once and keeps the result.
std::vector<MenuEntry> buildMenuTree()
{
    // Look entries up by name, not by caption: "mnuOtN2" and "mnuVed1" have the same caption but
    // sit in different menus, and only the second is in StoreGroup. Two top-level menus share the
    // caption "Действия" and start hidden; their items are the ones in ForwardedItems, which press
    // a button of the child window in front. In "mnuDeySpr" the first item and its separator are
    // hidden by themselves too, so showing the menu alone makes it begin with "mnuDS1".
    return {
        sub("mnuFile", "&Файл",
            { key("mnuFileCr", "&Создать базу данных...", "Ctrl+N"),
                key("mnuFileOpen", "&Открыть базу данных...", "Ctrl+O"),
                item("mnuFileOpenR", "&Открыть расположение базы данных..."), item("mnuFileClose", "&Закрыть окно"),
                sep("mnuFileBar0"), item("mnu1C", "Экспорт данных в XML..."), sep("mnuFileBar105"),
                item("mnuFileSaveAs", "Сохранить базу данных &как..."), sep("mnuFileBar7"),
                item("mnuFileSaveTo", "Скопировать на съемный &диск"),
                item("mnuFileOpenFrom", "Восстановить cо съем&ного дискa"), sep("mnufilebar1"),
                key("mnuFilePrint", "&Печать...", "Ctrl+P"), sep("mnuFileBar33", Hidden),
                item("mnuExportXML", "Выгрузить в XML", Hidden), item("mnuImpSbor", "Импортировать идеальное меню"),
                sep("mnuFileBar3", Hidden), item("mnuFileExit", "&Выход") }),
        sub("mnuEdit", "&Правка",
            { key("mnuEditCut", "&Вырезать", "Ctrl+X", Hidden), key("mnuEditCopy", "&Копировать", "Ctrl+C", Hidden),
                key("mnuEditPaste", "Вст&авить", "Ctrl+V", Hidden), sep("mnuFileBar19", Hidden),
                key("mnuPoisk", "Найти...", "Ctrl+F", Disabled), key("mnuPoiskd", "Найти далее...", "F3", Disabled) }),
        sub("mnuView", "&Вид",
            { item("mnuViewToolbar", "&Панель инструментов", Checkable | Checked),
                item("mnuOper", "&Панель операций", Checkable | Checked),
                item("mnuViewStatusBar", "&Статус строка", Checkable | Checked), sep("mnuViewBar0"),
                key("mnuViewRefresh", "&Обновить", "F5"), item("mnuViewOptions", "&Параметры...", Hidden) }),
        sub("mnuDeySpr", "Действия",
            { item("mnuDS0", "Открыть рецептуру", Hidden), sep("mnuDS00", Hidden), item("mnuDS1", "Новая строка"),
                item("mnuDS2", "Изменить (открыть)"), item("mnuDS3", "Копировать строку"),
                item("mnuDS4", "Удалить строку") },
            Hidden),
        sub("keyAct", "Действия",
            { item("mnuOpenPM", "Открыть рецептуру"), sep("mnuS0PM"), item("keyAddPM", "Добавить блюдо"),
                item("mnuEditPM", "Изменить блюдо"), item("mnuDelPM", "Удалить"), sep("keySeparPM"),
                item("mnuCopyPM", "Копировать"), item("mnuCutPM", "Вырезать", Disabled),
                item("mnuPastePM", "Вставить") },
            Hidden),
        sub("mnuSpravohnik", "Спр&авочники",
            { item("mnuUchr", "Организация"), item("mnuSprUsers", "Пользователи"), sep("mnufilebar11"),
                sub("mnuCards", "Технологические карты",
                    { item("mnuCards1", "&Блюда"), sep("mnufilebar9"), item("mnuCards2", "Технологические карты"),
                        item("mnuOutput", "Выходы"), item("mnuRecipes", "Рецептуры"), sep("mnuFileBar55"),
                        item("mnuNovCard", "Добавить технологическую карту"), sep("mnuFileBar5"),
                        item("mnuDiet", "Блюда - Диеты"), sep("mnuFileBar25"), item("mnuTMeal", "Категории блюд"),
                        item("mnuCType", "Виды кулинарной обработки"), item("mnuReceptur", "Сборники рецептур") }),
                sub("mnuProducts", "Продукты",
                    { item("mnuProducts1", "Продукты"), item("mnuVitaKol", "Содержание витаминов и минералов"),
                        item("mnuReplace", "Замена"), item("mnuSSezon", "Сезонные проценты потерь"), sep("mnuFileBar4"),
                        item("mnuPGroup", "Группы продуктов"), sep("mnuFileBar10"),
                        item("mnuEdIzmer", "Единицы измерения") }),
                sub("mnuGen", "Общие ",
                    { item("mnuVitamin", "Витамины и минералы"), item("mnuEating", "Приемы пищи"),
                        item("mnuTEating", "Типы довольствующихся"),
                        item("mnuFPLS", "Фиксированная плановая стоимость"), sep("mnufilebar20"),
                        item("mnuNorms", "Нормы питания"), item("mnuFnorms", "Физиологические нормы"),
                        item("mnuObjem", "Суммарные объемы блюд по приемам пищи"),
                        item("mnuRaspred", "Распределение пищевых веществ и энергии"), sep("mnuFileBar21"),
                        item("mnuVal", "Валюты"), sep("mnuFileBar24", Hidden),
                        item("mnuVidZhir", "Виды фритюрных жиров", Hidden),
                        item("mnuTipZhar", "Типы жарочного оборудования", Hidden) }) }),
        sub("mnuMenu", "Меню",
            { item("mnuPlan", "План-меню"), item("mnuDayMenu", "Журнал меню на день"),
                item("mnuM", "Журнал меню-требований"), sep("mnufilebar8"), item("mnuTypeMenu", "Типы меню"),
                item("mnuDays", "Плановые дни"), item("mnuOtdelenia", "Отделения", Hidden) }),
        sub("mnuStorage", "Ск&лад",
            { item("mnuStorage1", "Склады"), item("mnuOstatok", "Остатки на складе"),
                sub("mnuOperation", "Операции ",
                    { item("mnuReceip", "Приход"), item("mnuExpense", "Расход"),
                        item("mnuReturn", "Возврат", Hidden | Disabled), item("mnuSpisanie", "Списание"),
                        item("mnuOrder", "Заказ") }),
                sub("mnuOtchet", "Отчеты",
                    { item("mnuOtBr", "Бракераж пищевых продуктов"), sep("mnuFileBar22"),
                        sub("mnuNacopVed", "Накопительные ведомости",
                            { item("mnuOtN1", "Накопительная ведомость расхода продуктов нарастающим итогом"),
                                item("mnuOtN2", "Накопительная ведомость расхода продуктов"),
                                item("mnuVedROKUD1", "Накопительная ведомость расхода (ОКУД 0504038)"),
                                item("mnuOtN3", "Накопительная ведомость прихода продуктов нарастающим итогом"),
                                item("mnuOtN4", "Накопительная ведомость прихода продуктов"),
                                item("mnuVedNacopOKUD", "Накопительная ведомость прихода (ОКУД 0504037)") }),
                        sep("mnufilebar23"),
                        sub("mnuOtJ1", "Учет движения товаров на складе",
                            { item("mnuOtJ", "Журнал учета движения товаров на складе"),
                                item("MnuBookUsch", "Книга учета материальных ценностей") }),
                        item("mnuOtV", "Ведомость учета остатков продуктов и товаров на складе"),
                        sub("mnuObrOb", "Оборотно-сальдовая ведомость",
                            { item("mnuObrOkud", "Оборотно-сальдовая ведомость (ОКУД 0504035)"),
                                item("mnuObr", "Оборотно-сальдовая ведомость") }),
                        item("mnuStr1", "Остатки продуктов на выбранную дату"),
                        item("mnuSSS", "Накладная на внутреннее перемещение, передачу товаров"),
                        item("mnuSlVedSkl", "Сличительная ведомость") }),
                sep("mnuFileBar6"),
                sub("mnuSupplier", "Поставщики",
                    { item("mnuSupplier1", "Поставщики"), item("mnuCardPost", "Карточка поставщика"),
                        item("mnuVedPos", "Оборотно-сальдовая ведомость по поставщикам") }) }),
        sub("mnuReports", "Отчеты",
            { item("mnuBrakeragGP", "Бракераж готовой продукции"),
                item("mnuBrakerajProd", "Бракераж пищевых продуктов"),
                item("mnuUchetZhirov", "Схема учета использования фритюрных жиров", Hidden), sep("mnuFileBar12"),
                sub("mnuVedNacop", "Накопительные ведомости",
                    { item("mnuVed", "Накопительная ведомость расхода продуктов нарастающим итогом"),
                        item("mnuVed1", "Накопительная ведомость расхода продуктов"),
                        item("mnuVedROKUD", "Накопительная ведомость расхода (ОКУД 0504038)"),
                        item("mnuVed2", "Накопительная ведомость прихода продуктов нарастающим итогом"),
                        item("mnuVed3", "Накопительная ведомость прихода продуктов"),
                        item("mnuVedPOKUD", "Накопительная ведомость прихода (ОКУД 0504037)") }),
                sep("mnuFileBar13"),
                sub("mnuAnAll", "Анализ план-меню",
                    { item("mnuPM", "Анализ плана-меню на соответствие нормам питания"),
                        item("mnuPMPovtor", "Анализ плана-меню на повтор блюд в разрезе 3х дней"),
                        item("mnuAnKall", "Анализ распределения пищевых веществ и энергии плана-меню"),
                        item("mnuAnProdCard", "Анализ продуктов в разрезе блюд плана-меню") }),
                item("mnuAnDD", "Анализ отклонения фактической себестоимости детодня от плана"),
                item("mnuVedKon", "Ведомость контроля за рационом питания (брутто)"),
                item("mnuVedKon1", "Ведомость контроля за рационом питания (нетто)"), sep("mnuFileBar16"),
                item("mnuSostav", "Отчет о химическом составе (нетто)"),
                item("mnuSostav1", "Отчет о химическом составе (брутто)"), sep("mnuFileBar14"),
                item("mnuRVitamin", "Журнал витаминизации"),
                sub("mnuJur1", "Учет движения товаров на складе",
                    { item("mnuJur", "Журнал учета движения товаров на складе"),
                        item("MnuBookUschOtch", "Книга учета материальных ценностей") }),
                sep("mnuFileBar15"), item("mnuOtchDetodni", "Отчет по детодням"), sep("mnuFileBar155"),
                sub("mnuObr22", "Оборотно-сальдовая ведомость",
                    { item("mnuObr2", "Оборотно-сальдовая ведомость (ОКУД 0504035)"),
                        item("mnuObr1", "Оборотно-сальдовая ведомость"),
                        item("mnuObrPos", "Оборотно-сальдовая ведомость по поставщикам") }),
                item("mnuVedost", "Ведомость учета остатков продуктов и товаров на складе"),
                item("mnuStr", "Остатки продуктов на выбранную дату"),
                item("mnuNaklSkl", "Накладная на внутреннее перемещение, передачу товаров"),
                item("mnuSlVed", "Сличительная ведомость"), item("mnuInVed", "Инвентаризационная ведомость") }),
        sub("keyHASSP", "ХАССП",
            { sub("mnuSpravHassp", "Справочники", { item("mnuRoom", "Помещения"), item("mnuOborud", "Оборудование") }),
                item("keyHass", "Документы по организации ХАССП"), sep("mnuTools100"),
                item("mnuKeyBrSkorProd", "Журнал бракеража скоропортящихся пищевых продуктов"),
                item("mnuKeyBrGotHassp", "Журнал бракеража готовой пищевой (кулинарной) продукции"),
                item("mnuKeyVitHassp", "Журнал проведения витаминизации третьих и сладких блюд"), sep("mnuTools101"),
                item("mnuKeyOsmotrHassp", "Журнал учета результатов медицинских осмотров работников"),
                item("mnuJOsmPersHassp", "Журнал здоровья персонала"),
                item("mnuSkladHassp", "Журнал учета температурного режима в холодильном оборудовании") }),
        sub("mnuService", "С&ервис",
            { item("mnuToolsLock", "Установить &пароль..."), sep("mnuTools0"),
                item("mnuToolsAcc", "&Сжать базу данных"), item("mnuToolsArh", "&Архивировать базу данных"),
                item("mnuToolsMail", "&Вложить в письмо базу данных"),
                item("mnuNevDB", "Переход на новую &базу данных"), item("mnuProverka", "Проверить базу данных"),
                item("mnuNewSanPiN", "Переход на действующий правовой акт"), sep("mnuTools125"),
                item("mnuObnova", "Обновить программу"), sep("mnuTools1"), item("mnuAvtPrich", "Параметры авто&заказа"),
                sep("mnuTools11"), item("mnuToolsOptions", "Па&раметры..."), sep("mnuTools12"),
                sub("mnuTeamViewer", "Удаленный доступ",
                    { item("mnuAnyDesk", "AnyDesk"), item("mnuAA", "AmmyyAdmin"), sep("mnuTools15"),
                        item("mnuSpravUD", "Открыть инструкцию") }) }),
        sub("mnuWindow", "&Окно",
            { item("mnuWindowCascade", "&Каскад"), item("mnuWindowTileHorizontal", "Расположить &горизонтально"),
                item("mnuWindowTileVertical", "Расположить &вертикально") }),
        sub("mnuHelp", "&Справка",
            { key("mnuHelpManual", "&Руководство пользователя", "F1"), key("mnuBrowser", "Ваш помощник", "Ctrl+F1"),
                item("mnuTPemail", "Письмо в техническую поддержку"), sep("mnuHelpBar0"),
                item("mnuHelpAbout", "&О программе") }),
    };
}

// Builds the main toolbar in the order of display. Key, tip, target and icon are all plain
// character pointers, so a swapped pair compiles without a word; keep to the order of the fields.
// The target must be the name of an entry in buildMenuTree that runs a command, not of a submenu:
// "mnuCards1" and not "mnuCards". The compiler does not check these names. The keys "keyPl",
// "keyVedKontr" and "keyVed" are also listed in NormButtons and have to change together with it.
std::vector<MainToolbarButton> buildMainToolbar()
{
    // A button with a filled last list has a drop-down. Its own target is then what a press on the
    // button part runs: "keyVedKontr" runs "mnuVedKon1", the same as its second entry "keyVedNt".
    // "keyVed" has a null target, so only its two entries run anything. In the list of
    // "SpravCards" the entry "keySep" has a null text and is a separator, so code that walks the
    // entries must test the text before using it.
    return {
        { "keyUch", "Организация", "mnuUchr", "view-bank", {} },
        { "keyTip", "Типы довольствующихся", "mnuTEating", "system-users", {} },
        { "keyNew", "Создать базу данных", "mnuFileCr", "document-new", {} },
        { "Open", "Открыть базу данных", "mnuFileOpen", "document-open", {} },
        { "Save", "Сохранить базу данных как", "mnuFileSaveAs", "document-save-as", {} },
        { "Print", "Печать справочника", "mnuFilePrint", "document-print", {} },
        { "keyDiet", "Типы меню: Диеты", "mnuTypeMenu", "view-list-text", {} },
        { "kyePlan", "План-меню", "mnuPlan", "view-calendar", {} },
        { "keyPl", "Анализ плана-меню", "mnuPM", "view-statistics", {} },
        { "keyPlAn", "Анализ распределения пищевых веществ и энергии", "mnuAnKall", "office-chart-pie", {} },
        { "keyPlAnPov", "Анализ плана-меню на повтор блюд в разрезе 3х дней", "mnuPMPovtor", "view-sort", {} },
        { "keyMenuDay", "Журнал меню на день", "mnuDayMenu", "view-calendar-day", {} },
        { "keyMT", "Журнал меню-требований", "mnuM", "view-calendar-list", {} },
        { "keyVedKontr", "Ведомость контроля за рационом питания", "mnuVedKon1", "document-edit-verify",
            { { "keyVedBr", "Ведомость контроля за рационом питания (брутто)", "mnuVedKon" },
                { "keyVedNt", "Ведомость контроля за рационом питания (нетто)", "mnuVedKon1" } } },
        { "keyVed", "Отчеты о химическом составе", nullptr, "office-chart-bar",
            { { "keyNet", "Отчет о химическом составе (нетто)", "mnuSostav" },
                { "keyBru", "Отчет о химическом составе (брутто)", "mnuSostav1" } } },
        { "SpravProducts", "Продукты", "mnuProducts1", "package", {} },
        { "keySod", "Содержание витаминов и минералов", "mnuVitaKol", "view-list-details", {} },
        { "keyNorm", "Нормы питания", "mnuNorms", "view-form", {} },
        { "keyBlu", "Добавить технологическую карту", "mnuNovCard", "list-add", {} },
        { "SpravCards", "Блюда ", "mnuCards1", "story-editor",
            { { "keyBl", "Блюда", "mnuCards1" }, { "keySep", nullptr, nullptr },
                { "keyTex", "Технологические карты", "mnuCards2" }, { "keyVih", "Выходы", "mnuOutput" },
                { "keyRez", "Рецептуры", "mnuRecipes" } } },
        { "keyBrakeraj", "Бракераж готовой продукции", "mnuBrakeragGP", "checkmark", {} },
        { "keyBr", "Бракераж пищевых продуктов", "mnuOtBr", "dialog-ok-apply", {} },
        { "keyVitamin", "Журнал витаминизации", "mnuRVitamin", "view-task", {} },
        { "keyStart", "Ваш помощник", "mnuBrowser", "help-hint", {} },
        { "keyHelp", "Руководство пользователя", "mnuHelpManual", "help-contents", {} },
        { "keyMailTP", "Письмо в техническую поддержку", "mnuTPemail", "mail-message-new", {} },
    };
}

// Builds the second toolbar, for the store's operations, by the same rules as buildMainToolbar.
// Its targets come from two menus: "keyPrih" runs "mnuReceip" from the store menu, while "keyJur",
// "kyeObr" and "kyeVedUch" run entries of the reports menu.
std::vector<MainToolbarButton> buildOperationsToolbar()
{
    // Only "keyNak" has a drop-down here, and its null target means the button part runs nothing.
    // Its six entries lead to the items of the submenu "mnuVedNacop", receipts first and expenses
    // after, whereas the submenu has them the other way round. They are tied by name, so the order
    // is free to differ.
    return {
        { "keySkl", "Склады", "mnuStorage1", "view-catalog", {} },
        { "keyPost", "Поставщики", "mnuSupplier1", "user-group-properties", {} },
        { "keySklad", "Остатки на складе", "mnuOstatok", "view-financial-list", {} },
        { "keyZak", "Заказ", "mnuOrder", "view-pim-tasks", {} },
        { "keyPrih", "Приход", "mnuReceip", "go-down", {} },
        { "keyRasch", "Расход", "mnuExpense", "go-up", {} },
        { "keySps", "Списание", "mnuSpisanie", "edit-delete", {} },
        { "keyJur", "Журнал учета движения товаров на складе", "mnuJur", "view-time-schedule", {} },
        { "kyeObr", "Оборотно-сальдовая ведомость", "mnuObr1", "taxes-finances", {} },
        { "kyeVedUch", "Ведомость учета остатков продуктов на складе", "mnuVedost", "view-financial-account-savings",
            {} },
        { "keyNak", "Накопительные ведомости", nullptr, "x-office-spreadsheet",
            { { "keyNakprNar", "Накопительная ведомость прихода продуктов питания нарастающим итогом", "mnuVed2" },
                { "keyNakpr", "Накопительная ведомость прихода продуктов питания", "mnuVed3" },
                { "keyOKUD_Ved", "Накопительная ведомость прихода продуктов питания (ОКУД 0504037)", "mnuVedPOKUD" },
                { "keyNakrasNar", "Накопительная ведомость расхода продуктов питания нарастающим итогом", "mnuVed" },
                { "keyNakras", "Накопительная ведомость расхода продуктов питания", "mnuVed1" },
                { "keyOKUD_Ved1", "Накопительная ведомость расхода продуктов питания (ОКУД 0504038)",
                    "mnuVedROKUD" } } },
    };
}

} // namespace

namespace MainMenu {

// The reference stays good until the program ends, and so do pointers to entries inside the tree,
// because nothing can change or resize it. What is hidden, enabled or checked at the moment cannot
// be written back here and has to be kept by whoever builds the menus.
const std::vector<MenuEntry>& menuTree()
{
    // A local static is built on the first call, and the language guarantees that this happens
    // once even when several threads arrive together.
    static const std::vector<MenuEntry> tree = buildMenuTree();
    return tree;
}

// Shares its lifetime rules with menuTree. The texts are narrow literals with Cyrillic letters, so
// they must not be read as Latin-1.
const std::vector<MainToolbarButton>& mainToolbar()
{
    static const std::vector<MainToolbarButton> buttons = buildMainToolbar();
    return buttons;
}

// A table of its own, separate from mainToolbar: a search for a button by key has to go through
// both.
const std::vector<MainToolbarButton>& operationsToolbar()
{
    static const std::vector<MainToolbarButton> buttons = buildOperationsToolbar();
    return buttons;
}

} // namespace MainMenu
