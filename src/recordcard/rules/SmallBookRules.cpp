// Rules of the small reference books (units, currencies) and of the dialog cards without a row of
// their own (the print options of technological cards, the find card).
#include "common/Prompt.h"
#include "common/TypedNumbers.h"
#include "recordcard/CardModel.h"
#include "recordcard/RecordRule.h"
#include "recordcard/RecordSaveService.h"
#include "recordcard/rules/RuleGroups.h"
#include "runstate/Session.h"
#include "sql/Sql.h"

using namespace Qt::StringLiterals;

namespace {

bool refuse(SaveContext& ctx, const QString& text, int focus)
{
    if (ctx.session.prompt)
        ctx.session.prompt->message(text, Prompt::Icon::Warning);
    ctx.focusField = focus;
    return false;
}

bool ticked(const CardModel& m, int i)
{
    return i < m.fields.size() && m.fields[i].d.kind == FieldKind::Check && m.fields[i].value.toBool();
}

// A units row converts to grams: a zero coefficient would make every amount in it zero.
class UnitsRule : public RecordRule {
public:
    bool checkBeforeWrite(SaveContext& ctx) override
    {
        const std::optional<double> koef = TypedNumbers::regionalNumber(ctx.model.fields.value(1).value.toString());
        if (!koef || *koef == 0)
            return refuse(ctx, u"Внимание! Введите ненулевой коэффициент пересчета!"_s, 1);
        return true;
    }
};

// The book of currencies has exactly one main currency.
class CurrencyRule : public RecordRule {
public:
    bool checkAfterOpen(SaveContext& ctx) override
    {
        if (!ticked(ctx.model, 2))
            return true;
        // The row of this card already has its key (a new row or a copy is inserted by now).
        return SaveStatement(ctx, u"UPDATE valuta SET status = 0 WHERE IDVAL <> ?"_s, { ctx.recordId });
    }
    bool afterStore(SaveContext& ctx) override
    {
        // Without a main currency the first one becomes it again, even when it was just unticked.
        return SaveStatement(ctx,
            u"UPDATE valuta SET status = -1 WHERE IDVAL = 1 AND NOT EXISTS (SELECT 1 FROM valuta WHERE status <> 0)"_s);
    }
};

// The print options of technological cards (39) and their short form (58), kept in the
// organisation row.
class PrintOptionsRule : public RecordRule {
public:
    bool beforeChangedTest(SaveContext& ctx) override
    {
        const CardModel& m = ctx.model;
        if (!ticked(m, 1) && !ticked(m, 2) && !ticked(m, 3))
            return refuse(ctx, u"Необходимо выбрать параметр печати в разделе \"Печатать:\"!"_s, -1);
        if (ctx.mode == WindowState::PrintParameters && !ticked(m, 5) && !ticked(m, 6))
            return refuse(ctx, u"Необходимо выбрать параметр печати в разделе \"Рассчитывать:\"!"_s, -1);
        return true;
    }
    bool afterStore(SaveContext& ctx) override
    {
        const CardModel& m = ctx.model;
        QString sql = u"UPDATE inf SET allPrint = ?"_s;
        QVariantList params { ticked(m, 1) ? 1 : ticked(m, 2) ? 2 : 3 };
        if (ctx.mode == WindowState::PrintParameters) {
            sql += u", vloj = ?, genVloj = ?, out = ?"_s;
            params << Sql::boolValue(ticked(m, 8)) << Sql::boolValue(ticked(m, 9)) << (ticked(m, 5) ? 1 : 2);
        }
        // A database without the organisation row keeps its options; nothing to tell.
        return SaveStatement(ctx, sql + u" WHERE idlu = 1"_s, params);
    }
};

// The find card keeps its pattern and options for the search and for "Найти далее...".
class FindRule : public RecordRule {
public:
    void handBack(SaveContext& ctx) override
    {
        CardModel& m = ctx.model;
        if (m.fields.size() < 6)
            return;
        CardField& patterns = m.fields[0];
        const QString pattern = patterns.text();
        // The list holds the patterns used since the card was loaded; letter case counts.
        bool known = false;
        for (const ListItem& item : patterns.items)
            known = known || item.text == pattern;
        if (!known) {
            patterns.items.append(ListItem { pattern, patterns.items.size() });
            patterns.itemKinds.append(ItemKind::Plain);
        }

        Session& s = ctx.session;
        const qint64 field = m.fields[2].key().value_or(0);
        const bool backward = m.fields[3].key().value_or(0) == 1;
        const bool wholeWord = m.fields[4].value.toBool();
        const bool allSections = m.fields[5].value.toBool();
        FindState& f = s.search.Find;
        const bool same = f.FindPattern == pattern && f.FindField == field && f.FindDirection == backward
            && f.FindWholeWordOption == wholeWord && f.FindAllSections == allSections
            && s.search.FindTableIndex == m.request.SearchTableIndex;
        f.FindPattern = pattern;
        f.FindField = field;
        f.FindDirection = backward;
        f.FindWholeWordOption = wholeWord;
        f.FindAllSections = allSections;
        s.search.FindTableIndex = m.request.SearchTableIndex;
        if (!same)
            f.patternChanged();
    }
};

} // namespace

void RegisterSmallBookRules()
{
    RecordRules::add(WindowState::Units, std::make_shared<UnitsRule>());
    RecordRules::add(WindowState::Currencies, std::make_shared<CurrencyRule>());
    const auto print = std::make_shared<PrintOptionsRule>();
    RecordRules::add(WindowState::PrintParameters, print);
    RecordRules::add(WindowState::PrintParametersCopy, print);
    RecordRules::add(WindowState::Search, std::make_shared<FindRule>());
}
