/*
 * Decides what the choice dialog lays out, what its OK button accepts, and which values its
 * controls start with, without touching a widget. A mode number picks the layout at load, and the
 * same number later picks the branch of ApplyChoiceOk that copies control values into the caller's
 * ChoiceResult. Settings and the session's statement ticks carry choices from one opening to the
 * next: OK writes them, and the load helpers for the calculation card and the stock statement take
 * starting values back. A calculation card needs one more step after OK, where
 * CalculationCostingOf turns the raw price key and store into a costing. The lists offered come
 * from the database, with a "Все" entry of key 0 added.
 */
#include "widgets/ChoiceDialog.h"

#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "sql/InfSwitch.h"
#include "sql/Sql.h"

#include <QLoggingCategory>
#include <QSqlError>

Q_LOGGING_CATEGORY(lcChoice, "edokron.choice")

namespace {

// The date a settings text holds, as the dialog writes it (dd.MM.yyyy) or in ISO form.
QDate dateFromText(const QString& text)
{
    const QString t = text.trimmed();
    // The dotted form is tried first because it is the one ApplyChoiceOk stores: "05.03.2024"
    // reads as 5 March, while "2024-03-05" fails here and is read by the ISO attempt. Empty text
    // fails both and gives an invalid date, which CalculationCardDate replaces with today.
    QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid())
        d = QDate::fromString(t, Qt::ISODate);
    return d;
}

QString tick(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

ChoiceLayout layout(
    ChoiceFrame frame, const QString& frameCaption = {}, const QString& caption = {}, bool productCombo = false)
{
    ChoiceLayout l;
    l.frame = frame;
    l.frameCaption = frameCaption;
    l.caption = caption;
    l.productCombo = productCombo;
    return l;
}

// The focus text has to be spelled like the ChoiceControls member it refers to, such as "Combo5",
// since it is the only link from a refusal back to a control.
ChoiceRefusal refuse(const char16_t* message, const char16_t* focus)
{
    return { QString::fromUtf16(message), QString::fromUtf16(focus) };
}

} // namespace

ChoiceLayout ChoiceLayoutOf(int mode)
{
    // The enum's underlying type is int, so casting a number that has no enumerator is well
    // defined; it matches no case and reaches the period layout at the end.
    switch (static_cast<ChoiceMode>(mode)) {
    case ChoiceMode::Item:
        return layout(ChoiceFrame::List, QStringLiteral("Выберите день из плана-меню:"));
    case ChoiceMode::Order:
        return layout(ChoiceFrame::List, QStringLiteral("Выберите невыполненный заказ:"));
    case ChoiceMode::PlanMenu:
    case ChoiceMode::CopyTarget:
        return layout(ChoiceFrame::List, QStringLiteral("Выберите план-меню:"));
    case ChoiceMode::EaterType:
        return layout(ChoiceFrame::List, QStringLiteral("Выберите тип довольствующегося:"));
    case ChoiceMode::Store:
        return layout(ChoiceFrame::List, QStringLiteral("Выберите склад:"));
    case ChoiceMode::RecipeCopy:
        return layout(ChoiceFrame::RecipeCopy);
    case ChoiceMode::CalculationCard:
        return layout(ChoiceFrame::CalculationCard, {}, QStringLiteral("Калькуляционная карточка"));
    case ChoiceMode::Day:
        return layout(ChoiceFrame::Day, {}, QStringLiteral("Меню-требование"));
    case ChoiceMode::Year:
        return layout(ChoiceFrame::Year);
    case ChoiceMode::StockStatement:
        return layout(ChoiceFrame::Statement);
    case ChoiceMode::StoreProduct:
        return layout(ChoiceFrame::Statement, {}, {}, true);
    case ChoiceMode::Period:
    case ChoiceMode::WorkingPeriod:
    case ChoiceMode::FixedWorkingPeriod:
    case ChoiceMode::PlainPeriod:
        break;
    }
    return layout(ChoiceFrame::Period);
}

void SetOrderedPeriod(ChoiceResult& result, const QDate& first, const QDate& second)
{
    result.DateFrom = first;
    result.DateTo = second;
    // Both dates must be valid before they are compared: an invalid QDate sorts before every valid
    // one, so an empty end would otherwise be swapped into the start.
    if (first.isValid() && second.isValid() && first > second)
        std::swap(result.DateFrom, result.DateTo);
}

// Each branch writes as it goes and returns at the first failed check, so DialogResult is the only
// sign that the answer is complete. A mode without a branch writes nothing else and still
// succeeds.
std::optional<ChoiceRefusal> ApplyChoiceOk(int mode, const ChoiceControls& c, ChoiceResult& result, Session& session)
{
    // May be null; the answer is then filled as usual and only the remembering is skipped.
    Settings* settings = session.settings;
    switch (static_cast<ChoiceMode>(mode)) {
    case ChoiceMode::Period:
        result.PeriodWithPrice = c.Check3;
        SetOrderedPeriod(result, c.DT1, c.DT2);
        break;
    case ChoiceMode::WorkingPeriod:
    case ChoiceMode::PlainPeriod:
    // The fixed period returns what the pickers show: the rule has already put its end into DT2, and
    // a start never touched must not hand back dates left by an earlier dialog.
    case ChoiceMode::FixedWorkingPeriod:
        SetOrderedPeriod(result, c.DT1, c.DT2);
        break;
    case ChoiceMode::CalculationCard:
        SetOrderedPeriod(result, c.DT1, c.DT2);
        result.CalculationDate = c.DTPicker3;
        // Written before the checks below, so the date is remembered even when OK is refused. An
        // invalid date is stored as empty text, which the next load reads as today.
        if (settings)
            settings->setValue(Settings::User, CalculationCardKeys::Date, c.DTPicker3.toString(u"dd.MM.yyyy"));
        if (!c.Combo5)
            return refuse(u"Выберите склад, по которому выполнять расчет стоимости.", u"Combo5");
        result.CalculationStore = *c.Combo5;
        if (settings)
            settings->setValue(Settings::User, CalculationCardKeys::Store, QString::number(*c.Combo5));
        if (!c.Combo4)
            return refuse(u"Выберите по какой цене выполнять расчет стоимости.", u"Combo4");
        result.CalculationPriceKey = *c.Combo4;
        if (settings)
            settings->setValue(Settings::User, CalculationCardKeys::Price, QString::number(*c.Combo4));
        break;
    case ChoiceMode::StockStatement:
        // DTP3 is the start and DTP1 the end, whatever their numbers suggest.
        SetOrderedPeriod(result, c.DTP3, c.DTP1);
        // The store is optional here: with none chosen, element 0 keeps what the opener preset and
        // OK goes on.
        if (c.Cmb1)
            result.ChosenIds[0] = *c.Cmb1;
        result.StatementOptions.sum = c.Check1;
        result.StatementOptions.quantity = c.Check2;
        if (settings) {
            settings->setValue(Settings::User, StatementKeys::Sum, tick(c.Check1));
            settings->setValue(Settings::User, StatementKeys::Quantity, tick(c.Check2));
        }
        if (!c.Check1 && !c.Check2)
            return refuse(u"Выберите по какому принципу формировать ведомость.", u"Check1");
        // Reached only with at least one tick set, unlike the settings above, so a refused attempt
        // does not change what StatementTicksAtLoad offers next time.
        session.statementRequests.StatementLastSum = c.Check1;
        session.statementRequests.StatementLastQuantity = c.Check2;
        break;
    case ChoiceMode::StoreProduct:
        SetOrderedPeriod(result, c.DTP3, c.DTP1);
        if (!c.Cmb1)
            return refuse(u"Не был выбран склад. Необходимо обязательно выбрать из списка.", u"Cmb1");
        result.ChosenIds[0] = *c.Cmb1;
        if (!c.Combo3)
            return refuse(u"Не был выбран продукт. Необходимо обязательно выбрать из списка.", u"Combo3");
        result.ChosenIds[1] = *c.Combo3;
        break;
    case ChoiceMode::Item:
    case ChoiceMode::Order:
    case ChoiceMode::PlanMenu:
    case ChoiceMode::CopyTarget:
    case ChoiceMode::Store:
        // No choice is not refused in these modes: the result keeps its preset id, -1 by default,
        // and DialogResult still becomes true. The opener has to test the id as well.
        if (c.Cm1)
            result.ChosenIds[0] = *c.Cm1;
        break;
    case ChoiceMode::Day:
        result.DateFrom = c.DTPicker2;
        break;
    case ChoiceMode::Year:
        result.ChosenYear = c.Txt1;
        break;
    case ChoiceMode::RecipeCopy:
        if (c.Combo1)
            result.CopyCategoryId = *c.Combo1;
        if (c.Combo2)
            result.CopyTargetDish = *c.Combo2;
        break;
    case ChoiceMode::EaterType:
        break;
    }
    result.DialogResult = true;
    return std::nullopt;
}

int ReadWorkWeek(Database* db)
{
    const LookupResult value = InfValue(db, QStringLiteral("5week"));
    if (!value.hasValue())
        return 0;
    bool ok = false;
    const int week = value.value().toString().trimmed().toInt(&ok);
    // Only unreadable text is turned into 0. A number outside 0 to 2 is passed on as it is, and
    // TenWorkingDaysEnd deals with it.
    return ok ? week : 0;
}

QDate TenWorkingDaysEnd(const QDate& from, int workWeek)
{
    if (!from.isValid())
        return {};
    if (workWeek != 0 && workWeek != 1 && workWeek != 2) {
        // No weekday would count as a working day, and the walk below would never end.
        qCWarning(lcChoice) << "working-week mode" << workWeek << "is not 0, 1 or 2; every day counts as working";
        workWeek = 2;
    }
    // The start day counts as the first, so the tenth is nine days later: from the 1st, the 10th.
    if (workWeek == 2)
        return from.addDays(9);
    const int lastWorkingWeekday = workWeek == 0 ? 5 : 6;
    const auto working = [&](const QDate& d) { return d.dayOfWeek() <= lastWorkingWeekday; };
    QDate day = from;
    int counted = 0;
    while (true) {
        // Stops on the ninth working day; the steps after the loop move on to the next working
        // one, the tenth. From a Monday in mode 0, the ninth is Thursday of the following week and
        // the result is that Friday; in mode 1 the ninth is Wednesday and the result Thursday. A
        // start on a day off is not counted.
        if (working(day) && ++counted == 9)
            break;
        day = day.addDays(1);
    }
    day = day.addDays(1);
    while (!working(day))
        day = day.addDays(1);
    return day;
}

QDate CalculationCardDate(const Settings& settings, const QDate& today)
{
    const QDate remembered = dateFromText(settings.text(Settings::User, CalculationCardKeys::Date));
    return remembered.isValid() ? remembered : today;
}

// Nothing remembered and something unusable remembered differ: with keys 5, 8 and 0, empty text
// gives index 0, "8" gives 1, and "9" or "abc" gives -1, no selection.
int RememberedItemIndex(const QList<ListItem>& items, const QString& remembered)
{
    if (items.isEmpty())
        return -1;
    if (remembered.trimmed().isEmpty())
        return 0;
    bool ok = false;
    const qint64 key = remembered.trimmed().toLongLong(&ok);
    if (!ok)
        return -1;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].data == key)
            return int(i);
    }
    return -1;
}

bool CalculationStoreEnabled(bool storeAccounting, std::optional<qint64> priceMethod)
{
    // An empty optional never equals 0, so the store stays closed until a price method is chosen.
    return storeAccounting && priceMethod == 0;
}

ListResult CalculationCardStores(Database* db)
{
    ListResult stores = ListItems(db, ListCode::ListStores, {});
    // Placed last, so that with nothing remembered RememberedItemIndex selects the first real
    // store, and "Все" only when there is no other. It is added even after a failed lookup, so
    // callers must look at the failed flag and not at whether the list is empty.
    stores.items.append({ QStringLiteral("Все"), 0 });
    return stores;
}

CalculationCosting CalculationCostingOf(const ChoiceResult& result, bool storeAccounting)
{
    CalculationCosting costing;
    costing.date = result.CalculationDate;
    // The same test that opens the store combo decides the costing. With accounting on, key 0 and
    // store 7 give the latest delivery in store 7; key 1, or key 0 with accounting off, gives
    // planned prices and store 0.
    costing.lastDelivery = CalculationStoreEnabled(storeAccounting, result.CalculationPriceKey);
    // The store combo is closed for the planned price: whatever it shows takes no part.
    costing.store = costing.lastDelivery ? result.CalculationStore : 0;
    return costing;
}

std::pair<bool, bool> StatementTicksAtLoad(const Session& session)
{
    if (session.statementRequests.StatementRequestCount == 1)
        return { false, false };
    return { session.statementRequests.StatementLastSum, session.statementRequests.StatementLastQuantity };
}

ListResult StoreProducts(Database* db, qint64 store)
{
    ListResult result;
    if (!db) {
        result.failed = true;
        return result;
    }
    // DISTINCT folds the several lots of one product into a single entry, and the id in the
    // ordering keeps products of equal name in a stable order.
    auto q = Sql::select(*db,
        QStringLiteral("SELECT DISTINCT p.pname, p.id FROM storage s JOIN products p ON s.id_product = p.id "
                       "WHERE s.idss = ? ORDER BY p.pname COLLATE NAMES, p.id"),
        { store });
    if (!q) {
        result.failed = true;
        return result;
    }
    while (q->next())
        result.items.append({ q->value(0).toString(), q->value(1).toLongLong() });
    // next() returns false at the end of the rows and also on an error, so the error is checked
    // after the loop. The rows already read are dropped, so that a partial list is not taken for
    // the whole one.
    if (q->lastError().isValid()) {
        qCWarning(lcChoice) << "products of store" << store << q->lastError().text();
        result.items.clear();
        result.failed = true;
        return result;
    }
    // A store without products gets an empty list and no lone "Все", which leaves nothing to
    // choose, and OK in the product mode refuses a missing product.
    if (!result.items.isEmpty())
        result.items.prepend({ QStringLiteral("Все"), 0 });
    return result;
}
