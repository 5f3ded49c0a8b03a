#include "recordcard/FieldLayout.h"

#include "common/Sql.h"
#include "recordcard/CardRequest.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

using K = FieldKind;

FieldDescriptor F(const QString& caption, int width, FieldKind kind, const QString& name, int limit, int required,
    int locked, int numberKind)
{
    return FieldDescriptor { caption, width, kind, name, limit, required, locked != 0, numberKind };
}

QList<FieldDescriptor> lotLayout(bool full, const QString& currency)
{
    QList<FieldDescriptor> f {
        F(u"Продукт"_s, 2, K::List, u"id_product"_s, 7, 1, 0, 0),
        F(u"Ед.изм."_s, 2, K::List, u"id_ed_izmer"_s, 3, 1, 0, 0),
        F(u"Количество"_s, 2, K::Text, u"quantity"_s, 0, 1, 0, 2),
        F(u"Цена, "_s + currency, 2, K::Text, u"cost"_s, 0, 1, 0, 2),
        F(u"Сумма, "_s + currency, 2, K::Text, u"sum"_s, 0, 1, 0, 2),
        F(u"Сумма с НДС, "_s + currency, 2, K::Text, u"sum_NDS"_s, 0, 0, 1, 0),
        F(u"Температура хранения, °C"_s, 2, K::Text, u"temphr"_s, 0, 0, 0, 2),
        F(u"Дата выработки"_s, 2, K::Date, u"date_izg"_s, 0, 0, 0, 0),
        F(u"Реализовать до"_s, 2, K::Date, u"date_realization"_s, 0, 1, 0, 0),
        F(u"Изготовитель"_s, 2, K::Text, u"izg"_s, 0, 0, 0, 0),
        F(u"Номер документа о безопасности"_s, 2, K::Text, u"nom_sert"_s, 0, 0, 0, 0),
        F(u"Склад"_s, 2, K::List, u"IDSS"_s, 26, 1, 0, 0),
    };
    if (full) {
        f << F(u"Дата поставки"_s, 2, K::Date, u"rddate"_s, 0, 0, 0, 0)
          << F(u"Время поставки"_s, 2, K::Time, u"rdtime"_s, 0, 1, 0, 0);
    }
    return f;
}

QList<FieldDescriptor> storeLineLayout(const QString& thirdCaption, const QString& thirdName, int thirdLimit,
    FieldKind thirdKind, int thirdRequired, int thirdList)
{
    return {
        F(u"Продукт"_s, 2, K::List, u"id_storage"_s, 15, 1, 0, 0),
        F(u"Ед.изм."_s, 2, K::Text, QString(), 0, 0, 1, 0),
        F(u"Количество"_s, 2, K::Text, u"quantity"_s, 0, 1, 0, 2),
        F(thirdCaption, 2, thirdKind, thirdName, thirdKind == K::List ? thirdList : thirdLimit, thirdRequired, 0, 0),
        F(u"Склад"_s, 2, K::Text, u"IDSS"_s, 50, 0, 1, 0),
    };
}

QList<FieldDescriptor> organisationLayout()
{
    QList<FieldDescriptor> f {
        F(u"Наименование и местонахождение организации:"_s, 0, K::Caption, QString(), 0, 0, 0, 0),
        F(QString(), 2, K::Memo, u"Naim"_s, 0, 0, 0, 0),
        F(u"Структурное подразделение"_s, 2, K::Text, u"struktur"_s, 255, 0, 0, 0),
        F(u"ОКПО"_s, 2, K::Text, u"okpo"_s, 10, 0, 0, 0),
        F(u"ИНН"_s, 2, K::Text, u"inn"_s, 10, 0, 0, 1),
        F(u"Тип ЗМТ/возрастная категория:"_s, 0, K::Caption, QString(), 0, 0, 0, 0),
        F(QString(), 2, K::Text, u"tupe_dou"_s, 0, 0, 1, 0),
    };
    const QList<std::pair<QString, QString>> persons {
        { u"Руководитель:"_s, u"Dir"_s },
        { u"Ответственный исполнитель:"_s, u"Mat"_s },
        { u"Бухгалтер:"_s, u"B"_s },
        { u"Мед.сестра:"_s, u"MS"_s },
        { u"Кладовщик:"_s, u"K"_s },
        { u"Повар:"_s, u"P"_s },
    };
    for (const auto& [heading, suffix] : persons) {
        f << F(heading, 0, K::Caption, QString(), 0, 0, 0, 0)
          << F(u"Фамилия"_s, 2, K::Text, u"Fam"_s + suffix, 100, 0, 0, 0)
          << F(u"Имя"_s, 2, K::Text, u"Im"_s + suffix, 100, 0, 0, 0)
          << F(u"Отчество"_s, 2, K::Text, u"Otch"_s + suffix, 100, 0, 0, 0);
    }
    return f;
}

} // namespace

LayoutProvider::LayoutProvider(Database* db, const CardRequest& request, SignedInUser user)
    : m_db(db)
    , m_request(request)
    , m_user(std::move(user))
{
}

bool LayoutProvider::hasLayout(int mode)
{
    switch (mode) {
    case 0:
    case 1:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 19:
    case 22:
    case 24:
    case 25:
    case 28:
    case 29:
    case 30:
    case 31:
    case 32:
    case 34:
    case 35:
    case 36:
    case 37:
    case 38:
    case 39:
    case 40:
    case 42:
    case 43:
    case 45:
    case 46:
    case 51:
    case 52:
    case 53:
    case 55:
    case 57:
    case 58:
    case 59:
    case 64:
    case 65:
    case 66:
    case 67:
    case 69:
        return true;
    default:
        return false;
    }
}

QString LayoutProvider::mainCurrency(Database* db)
{
    return LookupValue(db, u"SELECT shnamev FROM valuta WHERE status = -1"_s, u"shnamev"_s).text();
}

bool LayoutProvider::roleLocked(Database* db, const SignedInUser& user)
{
    // Only a person known by name whose stored role is positively 0 may change roles; an unknown
    // person, a missing user row, an empty role or a failed lookup keep the role locked.
    if (!user.name || user.name->trimmed().isEmpty())
        return true;
    const LookupResult role = LookupValue(db, u"SELECT role FROM users WHERE naim = ?"_s, u"role"_s, { *user.name });
    if (!role.hasValue())
        return true;
    bool ok = false;
    const qint64 value = role.value().toLongLong(&ok);
    return !ok || value != 0;
}

void LayoutProvider::applyRecipeLineKind(QList<FieldDescriptor>& fields, RecipeLineKind kind, bool variant)
{
    if (fields.size() < 9)
        return;
    switch (kind) {
    case RecipeLineKind::Product:
        fields[3].caption = u"Продукт"_s;
        fields[3].name = u"id_product"_s;
        fields[3].limit = 7;
        fields[4].required = 1;
        fields[4].numberKind = 2;
        fields[5].required = 1;
        fields[8].required = variant ? 1 : 0;
        break;
    case RecipeLineKind::Nested:
        fields[3].caption = u"Вложенное блюдо"_s;
        fields[3].name = u"id_product"_s;
        fields[3].limit = 28;
        fields[4].required = 0;
        fields[4].numberKind = 0;
        fields[5].required = 1;
        fields[8].required = variant ? 1 : 0;
        break;
    case RecipeLineKind::Comment:
        fields[3].caption = u"Комментарий"_s;
        fields[3].name = u"comment"_s;
        fields[3].limit = 24;
        fields[4].required = 0;
        fields[4].numberKind = 0;
        fields[5].required = 0;
        fields[8].required = 1;
        break;
    }
}

QList<FieldDescriptor> LayoutProvider::vitaminFields(bool allVitamins) const
{
    QList<FieldDescriptor> out;
    if (!m_db)
        return out;
    // A fixed order (by id), so the fields come out the same at every opening.
    const QString sql = allVitamins ? u"SELECT shname FROM vitamin ORDER BY id"_s
                                    : u"SELECT shname FROM vitamin WHERE ispCard <> 0 ORDER BY id"_s;
    auto q = Sql::select(*m_db, sql);
    if (!q)
        return out;
    while (q->next()) {
        const QString shname = q->value(0).toString();
        out << F(shname, 1, K::Text, u"$"_s + shname, 0, 0, 0, 2);
    }
    return out;
}

CardLayout LayoutProvider::layout(int mode) const
{
    CardLayout out;
    auto& f = out.fields;
    const CardRequest& r = m_request;
    switch (mode) {
    case 0:
        f = { F(u"Категория блюд"_s, 2, K::Text, u"tname"_s, 255, 2, 0, 0) };
        break;
    case 1:
        f = { F(u"Вид обработки"_s, 2, K::Text, u"cname"_s, 255, 2, 0, 0) };
        break;
    case 4: {
        bool variant = false;
        if (r.RecordId != 0) {
            const auto flag = [&](const QString& column) {
                const LookupResult v
                    = LookupValue(m_db, u"SELECT %1 FROM recipes WHERE id = ?"_s.arg(column), column, { r.RecordId });
                return v.hasValue() && Sql::toBool(v.value());
            };
            out.recipeLineIsComment = flag(u"isComment"_s);
            out.recipeLineIsNested = flag(u"isCard"_s);
            variant = flag(u"isVariant"_s);
        }
        f = {
            F(u"Введите вес блюда для пересчета весов продуктов"_s, 2, K::Text, u"vih_kol"_s, 20, 1, 0, 1),
            F(u"Блюдо"_s, 2, K::List, u"id_card_recipes"_s, 10, 1, 0, 0),
            F(u"Вложить блюдо"_s, 2, K::Check, u"isCard"_s, 0, 1, 0, 0),
            F(QString(), 2, K::List, QString(), 0, 1, 0, 0),
            F(u"Брутто"_s, 2, K::Text, u"brutto"_s, 50, 1, 0, 2),
            F(u"Нетто"_s, 2, K::Text, u"netto"_s, 50, 1, 0, 2),
            F(u"Вариант"_s, 2, K::Check, u"isVariant"_s, 0, 0, 0, 0),
            F(u"Комментарий"_s, 2, K::Check, u"isComment"_s, 0, 0, 0, 0),
            F(u"Основной продукт/блюдо"_s, 2, K::List, u"id_MainCard"_s, 23, 0, 0, 0),
        };
        const RecipeLineKind kind = out.recipeLineIsComment ? RecipeLineKind::Comment
            : out.recipeLineIsNested                        ? RecipeLineKind::Nested
                                                            : RecipeLineKind::Product;
        applyRecipeLineKind(f, kind, variant);
        break;
    }
    case 5:
        f = {
            F(u"Блюдо"_s, 2, K::List, u"id_card_recipe"_s, 10, 1, 0, 0),
            F(u"Типы довольствующихся"_s, 2, K::List, u"id_type_eating"_s, 18, 1, 0, 0),
            F(u"Выход основного блюда, г"_s, 2, K::Text, u"output1"_s, 50, 1, 0, 1),
            F(u"Выход1 доп. блюда, г"_s, 2, K::Text, u"output2"_s, 50, 0, 0, 1),
            F(u"Выход2 доп. блюда, г"_s, 2, K::Text, u"output3"_s, 50, 0, 0, 1),
        };
        break;
    case 6: {
        const bool byCategories = r.CurrentMenuTypeStatus == 1;
        const LookupResult diet = LookupValue(
            m_db, u"SELECT status_diet FROM type_menu WHERE id = ?"_s, u"status_diet"_s, { r.DependentListFilter });
        const bool isDiet = diet.hasValue() && diet.value().toLongLong() == -1;
        f = {
            F(u"Тип меню"_s, 2, K::List, QString(), 19, 1, 0, 0),
            F(u"День"_s, 2, K::List, u"id_day"_s, 13, 1, 0, 0),
            byCategories ? F(u"Категория блюда"_s, 2, K::List, u"id_type_meal"_s, 0, 1, 0, 0)
                         : F(u"Прием пищи"_s, 2, K::List, u"id_eating"_s, 9, 1, 0, 0),
            F(u"Блюдо"_s, 2, K::List, u"id_card_recipes"_s, byCategories ? (isDiet ? 36 : 21) : (isDiet ? 35 : 10), 1,
                0, 0),
        };
        break;
    }
    case 32: {
        f = {
            F(u"Общая информация:"_s, 2, K::Caption, QString(), 0, 0, 0, 0),
            F(u"Категория блюда"_s, 2, K::List, u"id_type_meal"_s, 0, 1, 0, 0),
            F(u"Номер"_s, 2, K::Text, u"number"_s, 10, 1, 0, 0),
            F(u"Наименование"_s, 2, K::Text, u"cname"_s, 255, 2, 0, 0),
            F(u"Технология приготовления"_s, 2, K::Memo, u"description"_s, 0, 0, 0, 0),
            F(u"Вид обработки"_s, 2, K::List, u"id_type_culinary"_s, 4, 1, 0, 0),
            F(u"Сборник рецептур"_s, 2, K::List, u"id_receptur"_s, 38, 1, 0, 0),
            F(u"Цена, "_s + mainCurrency(m_db), 2, K::Text, u"cost"_s, 0, 0, 0, 0),
            F(u"Химический состав:"_s, 2, K::Caption, QString(), 0, 0, 0, 0),
            F(u"Белки на 100г, г"_s, 2, K::Text, u"protein"_s, 0, 1, 0, 2),
            F(u"Жиры на 100г, г"_s, 2, K::Text, u"fat"_s, 0, 1, 0, 2),
            F(u"Углеводы на 100г, г"_s, 2, K::Text, u"carbohyd"_s, 0, 1, 0, 2),
            F(u"Калорийность на 100г, ккал"_s, 2, K::Text, u"calories"_s, 0, 1, 0, 2),
            F(u"Ca на 100г, мг"_s, 2, K::Text, u"ca"_s, 0, 0, 0, 2),
            F(u"Fe на 100г, мг"_s, 2, K::Text, u"fe"_s, 0, 0, 0, 2),
            F(u"B1 на 100г, мг"_s, 2, K::Text, u"b1"_s, 0, 0, 0, 2),
            F(u"B2 на 100г, мг"_s, 2, K::Text, u"b2"_s, 0, 0, 0, 2),
            F(u"C на 100г, мг"_s, 2, K::Text, u"c"_s, 0, 0, 0, 2),
            F(u"Потери:"_s, 2, K::Caption, QString(), 0, 0, 0, 2),
            F(u"Белки,%"_s, 2, K::Text, u"pr_protein"_s, 0, 0, 0, 2),
            F(u"Жиры,%"_s, 2, K::Text, u"pr_fat"_s, 0, 0, 0, 2),
            F(u"Углеводы,%"_s, 2, K::Text, u"pr_carbohyd"_s, 0, 0, 0, 2),
            F(u"Калорийность,%"_s, 2, K::Text, u"pr_call"_s, 0, 0, 0, 2),
            F(u"Ca,%"_s, 2, K::Text, u"pr_ca"_s, 0, 0, 0, 2),
            F(u"Fe,%"_s, 2, K::Text, u"pr_fe"_s, 0, 0, 0, 2),
            F(u"B1,%"_s, 2, K::Text, u"pr_b1"_s, 0, 0, 0, 2),
            F(u"B2,%"_s, 2, K::Text, u"pr_b2"_s, 0, 0, 0, 2),
            F(u"С,%"_s, 2, K::Text, u"pr_c"_s, 0, 0, 0, 2),
            F(u"Органолептическая оценка:"_s, 2, K::Caption, QString(), 0, 0, 0, 0),
            F(QString(), 2, K::Memo, u"orgOc"_s, 0, 0, 0, 0),
        };
        break;
    }
    case 53:
        f = {
            F(u"Наименование"_s, 2, K::Text, u"namev"_s, 255, 2, 0, 0),
            F(u"Краткое наименование"_s, 2, K::Text, u"namesh"_s, 50, 2, 0, 0),
        };
        break;
    case 43: {
        f = {
            F(u"Технологическая карта"_s, 2, K::List, u"\"id_card_recipes\""_s, 34, 2, 0, 1),
            F(u"Диеты:"_s, 2, K::Caption, u"\"\""_s, 0, 0, 0, 0),
        };
        if (m_db) {
            if (auto q = Sql::select(*m_db, u"SELECT tname, id FROM type_menu WHERE status_diet = -1 ORDER BY id"_s)) {
                while (q->next()) {
                    f << F(q->value(0).toString(), 3, K::Check, u"\"id_type_menu\""_s, 0, 0, 0, 0);
                    f.last().rowKey = q->value(1).toLongLong();
                }
            }
        }
        break;
    }
    case 51:
        f = {
            F(u"Категория блюда"_s, 2, K::List, u"namev"_s, 0, 0, 0, 0),
            F(u"Тип довольствующегося"_s, 2, K::List, u"shnamev"_s, 18, 0, 0, 0),
            F(u"Выход 1"_s, 2, K::Text, u"output1"_s, 20, 0, 0, 2),
            F(u"Выход 2"_s, 2, K::Text, u"output2"_s, 20, 0, 0, 2),
            F(u"Выход 3"_s, 2, K::Text, u"output3"_s, 20, 0, 0, 2),
        };
        break;
    case 10:
        f = { F(u"Наименование"_s, 2, K::Text, u"pname"_s, 255, 2, 0, 0) };
        break;
    case 12:
        f = {
            F(u"Группа продуктов"_s, 2, K::List, u"id_product_group"_s, 2, 1, 0, 0),
            F(u"Наименование"_s, 2, K::Text, u"pname"_s, 255, 2, 0, 0),
            F(u"Ед.изм."_s, 2, K::List, u"id_ed_izmer"_s, 3, 1, 0, 0),
            F(u"Шифр продукта"_s, 2, K::Text, u"schif"_s, 0, 0, 0, 2),
            F(u"Белки, г"_s, 2, K::Text, u"protein"_s, 0, 0, 0, 2),
            F(u"Жиры, г"_s, 2, K::Text, u"fat"_s, 0, 0, 0, 2),
            F(u"Углеводы, г"_s, 2, K::Text, u"carbohyd"_s, 0, 0, 0, 2),
            F(u"Калорийность, ккал"_s, 2, K::Text, u"calories"_s, 0, 0, 0, 2),
            F(u"Срок хранения"_s, 2, K::Text, u"time_storage"_s, 0, 1, 0, 1),
            F(u"Период срока хранения"_s, 2, K::List, u"time_period"_s, 5, 1, 0, 0),
            F(u"Округлять до"_s, 2, K::List, u"rule_okr"_s, 25, 1, 0, 0),
            F(u"% несъедобной части"_s, 2, K::Text, u"procNe"_s, 0, 0, 0, 2),
            F(u"Плановая цена, "_s + mainCurrency(m_db) + u", на ед. измер."_s, 2, K::Text, u"plpris"_s, 0, 0, 0, 2),
            F(u"Витамины и минералы:"_s, 2, K::Caption, QString(), 0, 0, 0, 2),
        };
        f << vitaminFields(true);
        break;
    case 13:
        f = {
            F(u"Наименование"_s, 2, K::Text, u"vname"_s, 255, 2, 0, 0),
            F(u"Краткое наименование"_s, 2, K::Text, u"shname"_s, 10, 2, 0, 0),
            F(u"Участвует в расчетах"_s, 2, K::Check, u"ispCard"_s, 0, 0, 0, 0),
        };
        break;
    case 14:
        f = {
            F(u"Продукт"_s, 2, K::List, u"id_product"_s, 7, 1, 0, 0),
            F(u"Витамин"_s, 2, K::List, u"id_vitamin"_s, 14, 2, 0, 0),
            F(u"Содержание на 100 г"_s, 2, K::Text, u"quantity"_s, 0, 1, 0, 2),
        };
        break;
    case 15:
        f = {
            F(u"Продукт"_s, 2, K::List, u"id_product"_s, 7, 1, 0, 0),
            F(u"Продукт-заменитель"_s, 2, K::List, u"id_product_replace"_s, 7, 2, 0, 0),
            F(u"Вес заменителя, г"_s, 2, K::Text, u"repl_weight"_s, 0, 1, 0, 2),
            F(u"На вес продукта, г"_s, 2, K::Text, u"pr_weight"_s, 0, 1, 0, 2),
        };
        break;
    case 16:
        f = {
            F(u"Дата"_s, 2, K::Date, u"vdate"_s, 0, 1, 0, 0),
            F(u"Витамин"_s, 2, K::List, u"id_vitamin"_s, 14, 1, 0, 0),
            F(u"Блюдо"_s, 2, K::List, u"id_cards_recipes"_s, 10, 1, 0, 0),
            F(u"Количество питающихся"_s, 2, K::Text, u"quantity_eatings"_s, 0, 1, 0, 1),
            F(u"Количество витамина, г"_s, 2, K::Text, u"quantity_vita"_s, 0, 1, 0, 2),
            F(u"Общее количество, г"_s, 2, K::Text, u"qv"_s, 0, 0, 1, 0),
            F(u"Время внесения"_s, 2, K::Time, u"time1"_s, 0, 1, 0, 0),
            F(u"Время приема"_s, 2, K::Time, u"time2"_s, 0, 1, 0, 0),
            F(u"Примечание"_s, 2, K::Memo, u"notes"_s, 0, 0, 0, 0),
        };
        break;
    case 57:
        f = {
            F(u"Продукт"_s, 2, K::List, u"id_product"_s, 7, 1, 0, 0),
            F(u"Период с:"_s, 2, K::Caption, QString(), 0, 0, 0, 0),
            F(u"День"_s, 1, K::List, u"day_n"_s, 102, 2, 0, 0),
            F(u"Месяц"_s, 1, K::List, u"mes_n"_s, 103, 2, 0, 0),
            F(u"Период по:"_s, 2, K::Caption, QString(), 0, 0, 0, 0),
            F(u"День"_s, 1, K::List, u"day_o"_s, 102, 2, 0, 0),
            F(u"Месяц"_s, 1, K::List, u"mes_o"_s, 103, 2, 0, 0),
            F(u"Процент потерь (брутто), %"_s, 2, K::Text, u"proz"_s, 0, 1, 0, 1),
        };
        break;
    case 30:
        f = {
            F(u"Наименование"_s, 2, K::Text, u"ename"_s, 50, 2, 0, 0),
            F(u"Коэффициент пересчета в граммы"_s, 2, K::Text, u"koef"_s, 0, 1, 0, 2),
        };
        // The unit with id 3 keeps its name; its coefficient may change.
        f[0].locked = r.RecordId == 3 && !r.CopyMode;
        break;
    case 42:
        f = {
            F(u"Наименование"_s, 2, K::Text, u"namev"_s, 255, 2, 0, 0),
            F(u"Краткое наименование"_s, 2, K::Text, u"shnamev"_s, 50, 2, 0, 0),
            F(u"Основная"_s, 2, K::Check, u"status"_s, 0, 0, 0, 0),
        };
        break;
    case 52:
        f = {
            F(u"Тип довольствующегося"_s, 2, K::List, u"id_type_eating"_s, 18, 1, 0, 0),
            F(u"Дата"_s, 2, K::Date, u"pldate"_s, 0, 1, 0, 0),
            F(u"Плановая стоимость, "_s + mainCurrency(m_db), 2, K::Text, u"stoim"_s, 0, 1, 0, 2),
        };
        break;
    case 29:
        f = {
            F(u"Наименование"_s, 2, K::Text, u"sname"_s, 255, 2, 0, 0),
            F(u"Контактное лицо"_s, 2, K::Text, u"contact"_s, 255, 0, 0, 0),
            F(u"Телефоны"_s, 2, K::Text, u"phone"_s, 50, 0, 0, 0),
            F(u"Адрес"_s, 2, K::Memo, u"address"_s, 0, 0, 0, 0),
            F(u"Директор"_s, 2, K::Text, u"director"_s, 255, 0, 0, 0),
            F(u"Примечание"_s, 2, K::Memo, u"notes"_s, 0, 0, 0, 0),
        };
        break;
    case 37:
        f = { F(u"Наименование"_s, 2, K::Text, u"name"_s, 50, 2, 0, 0) };
        break;
    case 3:
        f = {
            F(u"Наименование"_s, 2, K::Text, u"ename"_s, 255, 2, 0, 0),
            F(u"Краткое наименование"_s, 2, K::Text, u"shname"_s, 31, 2, 0, 0),
            F(u"Код категории"_s, 2, K::Text, u"kod"_s, 10, 0, 0, 0),
            F(u"Тип меню"_s, 2, K::List, u"id_type_menu"_s, 19, 1, 0, 0),
            F(u"Стоит на довольствии"_s, 1, K::Check, u"status"_s, 0, 0, 0, 0),
            F(u"Сотрудники"_s, 1, K::Check, u"Pes"_s, 0, 0, 0, 0),
        };
        break;
    case 7: {
        const LookupResult sanpin = LookupValue(m_db, u"SELECT newsanpin FROM inf"_s, u"newsanpin"_s);
        f = { F(u"Наименование"_s, 2, K::Text, u"ename"_s, 100, 2, 0, 0) };
        if (sanpin.number(0) != 4)
            f << F(u"Время приема"_s, 2, K::Time, u"time"_s, 0, 0, 0, 0);
        break;
    }
    case 8:
        f = {
            F(u"Тип довольствующихся"_s, 2, K::List, u"id_type_eating"_s, 1, 1, 0, 0),
            F(u"Группа продуктов"_s, 2, K::List, u"gname"_s, 12, 0, 0, 0),
            F(u"Норма по группе продуктов"_s, 2, K::Text, u"norm"_s, 0, 1, 0, 2),
            F(u"Продукт"_s, 2, K::List, u"id_product"_s, 7, 2, 0, 0),
        };
        break;
    case 11: {
        const bool byMeals = r.CurrentMenuTypeStatus == 2;
        const LookupResult diet = LookupValue(
            m_db, u"SELECT status_diet FROM type_menu WHERE id = ?"_s, u"status_diet"_s, { r.DependentListFilter });
        const bool isDiet = diet.hasValue() && diet.value().toLongLong() == -1;
        const bool byCategories = r.CurrentMenuTypeStatus == 1;
        f = {
            byMeals ? F(u"Прием пищи"_s, 2, K::List, u"id_eating"_s, 9, 1, 0, 0)
                    : F(u"Категория блюда"_s, 2, K::List, u"id_eating"_s, 0, 1, 0, 0),
            F(u"Блюдо"_s, 2, K::List, u"id_card_recipe"_s, byCategories ? (isDiet ? 36 : 21) : (isDiet ? 35 : 10), 1, 0,
                0),
            F(u"Отделение"_s, 2, K::List, u"ido"_s, 62, 1, 0, 0),
            F(u"Тип довольствующихся"_s, 2, K::List, u"id_type_eating"_s, 60, 1, 0, 0),
            F(u"Количество довольствующихся"_s, 2, K::Text, u"quantity"_s, 0, 1, 0, 1),
        };
        const LookupResult category = r.RecordId > 0 ? LookupValue(m_db,
                                          u"SELECT c.id_type_meal FROM card_recipes AS c, day_menu_point AS d "
                                          "WHERE d.id_card_recipe = c.id AND d.id = ?"_s,
                                          u"id_type_meal"_s, { r.RecordId })
                                                     : LookupResult {};
        out.comboFilterValue = category.id(0);
        break;
    }
    case 31:
        f = {
            F(u"Тип меню"_s, 2, K::List, u"id_type_menu"_s, 19, 1, 0, 0),
            F(u"Наименование"_s, 2, K::Text, u"dname"_s, 255, 1, 0, 0),
        };
        break;
    case 35:
        f = {
            F(u"Наименование"_s, 2, K::Text, u"tname"_s, 255, 1, 0, 0),
            F(u"Сезон"_s, 2, K::List, u"sezon"_s, 253, 0, 0, 0),
            F(u"Формировать меню по:"_s, 2, K::List, u"status"_s, 20, 1, 0, 0),
            F(u"Диета"_s, 2, K::Check, u"status_diet"_s, 0, 0, 0, 0),
            F(u"Сумма долей сут. потребности, %"_s, 2, K::Text, u"sumdolpotr"_s, 20, 1, 0, 2),
        };
        if (r.RecordId == 0 || r.CopyMode)
            f << F(u"Количество дней"_s, 2, K::Text, QString(), 2, 1, 0, 1);
        break;
    case 38:
        f = {
            F(u"Тип довольствующихся"_s, 2, K::List, u"id_type_eating"_s, 18, 2, 0, 0),
            F(u"Пищевая ценность:"_s, 2, K::Caption, QString(), 0, 0, 0, 0),
            F(u"Белки, г"_s, 2, K::Text, u"nprotein"_s, 15, 1, 0, 2),
            F(u"Жиры, г"_s, 2, K::Text, u"nfat"_s, 15, 1, 0, 2),
            F(u"Углеводы, г"_s, 2, K::Text, u"ncarbohyd"_s, 15, 1, 0, 2),
            F(u"Калорийность, ккал"_s, 2, K::Text, u"ncalories"_s, 15, 1, 0, 2),
            F(u"Витамины и минералы:"_s, 2, K::Caption, QString(), 0, 0, 0, 2),
        };
        f << vitaminFields(false);
        break;
    case 55:
        f = {
            F(u"Тип довольствующегося"_s, 2, K::List, u"id_type_eating"_s, 18, 2, 0, 0),
            F(u"Прием пищи"_s, 2, K::List, u"id_eating"_s, 9, 2, 0, 0),
            F(u"Точно"_s, 2, K::Choice, u"status"_s, 0, 0, 0, 0),
            F(u"Объем блюд, г"_s, 2, K::Text, u"objemMin"_s, 0, 0, 0, 1),
            F(u"Интервал"_s, 2, K::Choice, u"status"_s, 0, 0, 0, 0),
            F(u"Объем блюд (min), г"_s, 2, K::Text, u"objemMin"_s, 0, 0, 0, 1),
            F(u"Объем блюд (max), г"_s, 2, K::Text, u"objemMax"_s, 0, 0, 0, 1),
        };
        break;
    case 59:
        f = {
            F(u"Прием пищи"_s, 1, K::List, u"id_eating"_s, 9, 2, 0, 0),
            F(u"Точно"_s, 1, K::Choice, u"status"_s, 0, 0, 0, 0),
            F(QString(), 1, K::Text, u"proz1"_s, 0, 0, 0, 1),
            F(u"Интервал"_s, 1, K::Choice, u"status"_s, 0, 0, 0, 0),
            F(u"от"_s, 1, K::Text, u"proz1"_s, 0, 0, 0, 1),
            F(u"до"_s, 1, K::Text, u"proz2"_s, 0, 0, 0, 1),
        };
        break;
    case 67:
        f = {
            F(u"Прием пищи"_s, 2, K::List, u"id_eating"_s, 9, 2, 0, 0),
            F(u"Норма по приему пищи"_s, 2, K::Text, u"kol"_s, 255, 1, 0, 2),
        };
        break;
    case 19: {
        bool opening = false;
        if (r.RecordId != 0) {
            const LookupResult status
                = LookupValue(m_db, u"SELECT status FROM storage WHERE id = ?"_s, u"status"_s, { r.RecordId });
            opening = status.hasValue() && Sql::toBool(status.value());
        }
        const bool editing = r.RecordId != 0 && !r.CopyMode;
        const bool full = opening ? r.LotCardFromStockList : !(editing || !r.LotCardFromStockList);
        f = lotLayout(full, mainCurrency(m_db));
        break;
    }
    case 24:
        f = lotLayout(false, mainCurrency(m_db));
        f[1].caption = u"Ед.изм. (фасовка)"_s;
        break;
    case 22:
        f = storeLineLayout(u"Тип довольствующихся"_s, u"id_type_eating"_s, 0, K::List, 1, 18);
        break;
    case 25:
        f = storeLineLayout(u"Причина"_s, u"why"_s, 255, K::Text, 0, 0);
        break;
    case 28: {
        const QString currency = mainCurrency(m_db);
        f = {
            F(u"Продукт"_s, 2, K::List, u"id_product"_s, 7, 1, 0, 0),
            F(u"Ед.изм."_s, 2, K::List, u"id_ed_izmer"_s, 3, 1, 0, 0),
            F(u"Количество"_s, 2, K::Text, u"quantity"_s, 0, 1, 0, 2),
            F(u"Цена, "_s + currency, 2, K::Text, u"cost"_s, 0, 1, 0, 2),
            F(u"Сумма, "_s + currency, 2, K::Text, u"sum"_s, 0, 0, 1, 0),
            F(u"Склад"_s, 2, K::List, u"IDSS"_s, 26, 1, 0, 0),
        };
        break;
    }
    case 34:
        f = organisationLayout();
        break;
    case 36:
        f = {
            F(u"Пользователь"_s, 2, K::Text, u"NAIM"_s, 50, 2, 0, 0),
            F(u"Роль"_s, 2, K::List, u"ROLE"_s, 16, 1, roleLocked(m_db, m_user) ? 1 : 0, 0),
            F(u"Пароль"_s, 1, K::Password, u"PSSW"_s, 15, 0, 0, 0),
            F(u"Подтверждение пароля"_s, 1, K::Password, u"PSSW"_s, 15, 0, 0, 0),
            F(u"Примечание"_s, 2, K::Memo, u"MEMO"_s, 0, 0, 0, 0),
        };
        break;
    case 64:
        f = { F(u"Наименование"_s, 2, K::Text, u"name"_s, 255, 2, 0, 0) };
        break;
    case 65:
        f = {
            F(u"Помещение"_s, 2, K::List, u"idRoom"_s, 58, 1, 0, 0),
            F(u"Оборудование"_s, 2, K::List, u"idObor"_s, 59, 1, 0, 0),
            F(u"Марка"_s, 2, K::Text, QString(), 255, 0, 1, 0),
            F(u"Примечание"_s, 2, K::Memo, u"Prim"_s, 0, 0, 0, 0),
        };
        break;
    case 66:
        f = {
            F(u"Наименование"_s, 2, K::Text, u"naim"_s, 255, 2, 0, 0),
            F(u"Марка"_s, 2, K::Text, u"Marka"_s, 255, 1, 0, 0),
        };
        break;
    case 69:
        f = { F(u"Наименование"_s, 2, K::Text, u"naim"_s, 30, 2, 0, 0) };
        break;
    case 39:
    case 58: {
        const bool planMenu = mode == 39 && r.PlanMenuCardsPrint;
        f = {
            F(u"Печатать:"_s, 1, K::Caption, QString(), 0, 0, 0, 0),
            F(u"выбранные технологические карты"_s, 1, K::Check, QString(), 0, 0, 0, 0),
            F(u"карты "_s + (planMenu ? u"выбранного дня"_s : u"выбранной категории блюд"_s), 0, K::Check, QString(), 0,
                0, 0, 0),
            F(planMenu ? u"все технологические карты плана-меню"_s : u"все технологические карты"_s, 1, K::Check,
                QString(), 0, 0, 0, 0),
        };
        if (mode == 39) {
            f << F(u"Рассчитывать:"_s, 1, K::Caption, QString(), 0, 0, 0, 0)
              << F(u"на 100 грамм выхода"_s, 1, K::Check, QString(), 0, 0, 0, 0)
              << F(u"на выходы типов довольствующихся"_s, 1, K::Check, QString(), 0, 0, 0, 0)
              << F(u"Дополнительно:"_s, 1, K::Caption, QString(), 0, 0, 0, 0)
              << F(u"включать рецептуры вложенных блюд"_s, 1, K::Check, u"vloj"_s, 0, 0, 0, 0)
              << F(u"печатать общий расход продуктов на блюдо с учетом вложенных блюд"_s, 1, K::Check, u"genVloj"_s, 0,
                     0, 0, 0);
        }
        break;
    }
    case 40:
        f = {
            F(u"Найти:"_s, 2, K::List, QString(), -1, 0, 0, 0),
            F(u"Параметры:"_s, 1, K::Caption, QString(), 0, 0, 0, 0),
            F(u"Поле"_s, 1, K::List, QString(), 30, 1, 0, 0),
            F(u"Направление"_s, 1, K::List, QString(), 29, 1, 0, 0),
            F(u"Только слово целиком"_s, 2, K::Check, u"wordAll"_s, 0, 0, 0, 0),
            F(u"Во всех разделах"_s, 2, K::Check, u"allrazd"_s, 0, 0, 0, 0),
        };
        break;
    case 45:
        f = { F(u"Выход блюда"_s, 2, K::Text, u"output"_s, 100, 1, 0, 1) };
        break;
    case 46: {
        const QString unit = LookupValue(m_db,
            u"SELECT ed_izmer.ename FROM products, ed_izmer WHERE products.id = ? "
            "AND products.id_ed_izmer = ed_izmer.id"_s,
            u"ename"_s, { r.MenuReqCellProduct })
                                 .text();
        const QString total = u"Общее кол-во ("_s + unit + u")"_s;
        f = {
            F(u"Брутто"_s, 2, K::Caption, QString(), 0, 0, 0, 0),
            F(u"Кол-во на 1 (г.)"_s, 2, K::Text, u"k"_s, 100, 0, 0, 2),
            F(total, 2, K::Text, u"kv"_s, 100, 0, 0, 2),
            F(u"Нетто"_s, 2, K::Caption, QString(), 0, 0, 0, 0),
            F(u"Кол-во на 1 (г.)"_s, 2, K::Text, u"n"_s, 100, 0, 0, 2),
            F(total, 2, K::Text, u"nv"_s, 100, 0, 0, 2),
        };
        break;
    }
    default:
        break;
    }
    return out;
}
