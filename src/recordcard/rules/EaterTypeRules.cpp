// A new or copied type of eaters (mode EaterTypes): its outputs, norms, dish volumes and physiological norms
// taken from another type of eaters, written with the new type in the save's transaction.
#include "recordcard/rules/DishRuleGroups.h"
#include "recordcard/rules/DishRuleSupport.h"
#include "recordcard/rules/RuleSupport.h"

#include "common/Prompt.h"
#include "planmenu/EaterTypeData.h"
#include "runstate/Session.h"
#include "sql/ListCodes.h"
#include "sql/Sql.h"

using namespace Qt::StringLiterals;
using namespace DishRules;

namespace {

class NewEaterTypeRule : public RecordRule {
public:
    enum Field { ShortName = 1 };

    // Runs once the new row is written, so its key is known and every copy belongs to a stored type.
    bool afterWrite(SaveContext& ctx) override
    {
        if (!ctx.inserting || ctx.recordId <= 0)
            return true;
        const qint64 id = ctx.recordId;
        if (!DeleteEaterTypeData(ctx.db, id))
            return failed(ctx);
        const QString shortName = textAt(ctx, ShortName);
        const bool copying = ctx.model.request.CopyMode;
        // The source of a copy is the copied type; otherwise the person chooses it, once.
        std::optional<qint64> source;
        if (copying)
            source = ctx.model.request.RecordId;
        const auto chooseSource = [&]() -> bool {
            if (source)
                return true;
            source = choose(ctx, id);
            return source.has_value();
        };

        const auto outputs = CountRows(&ctx.db, u"SELECT id FROM output"_s);
        if (!outputs)
            return failed(ctx);
        bool outputsCopied = false;
        bool askNorms = true;
        if (*outputs > 0) {
            if (askYes(ctx, u"Скопировать выходы для нового типа довольствующихся в справочник \"Выходы блюд\"?"_s)) {
                outputsCopied = true;
                if (!chooseSource())
                    return false;
                if (!CopyEaterTypeOutputs(ctx.db, *source, id))
                    return failed(ctx);
            } else {
                // Declining the outputs still offers the norms, whatever types are on allowance.
                askNorms = false;
            }
        }
        if (askNorms) {
            const auto onAllowance
                = CountRows(&ctx.db, u"SELECT id FROM type_eating WHERE ifnull(status, 0) <> 0 AND id <> ?"_s, { id });
            if (!onAllowance)
                return failed(ctx);
            if (*onAllowance == 0)
                return true;
        }
        const QString normsQuestion = (outputsCopied ? u"Выходы добавлены (скопированы). "_s : QString())
            + u"Добавить (скопировать) нормы питания и физиологические нормы, суммарные объемы блюд для нового "
              "типа довольствующихся в справочники \"Нормы питания\", \"Суммарные объемы блюд\" и "
              "\"Физиологические нормы\"?"_s;
        if (!askYes(ctx, normsQuestion))
            return true;
        if (!chooseSource())
            return false;

        Prompt& prompt = RuleSupport::prompt(ctx);
        const QString quoted = u"\""_s + shortName + u"\""_s;
        // A book with no rows at all leaves nothing to copy from: the person fills it in by hand.
        const auto notCopied = [&](const QString& what, const QString& book) {
            prompt.message(u"Добавление (копирование) "_s + what + u" для нового типа довольствующихся "_s + quoted
                    + u" не удалось. При необходимости отредактируйте данные в справочнике \""_s + book
                    + u"\" вручную."_s,
                Prompt::Icon::Information);
        };
        const auto norms = CountRows(&ctx.db, u"SELECT id FROM norms"_s);
        if (!norms)
            return failed(ctx);
        if (*norms == 0) {
            notCopied(u"норм питания"_s, u"Нормы питания"_s);
        } else if (!CopyEaterTypeNorms(ctx.db, *source, id)) {
            return failed(ctx);
        }
        if (!CopyEaterTypeVolumes(ctx.db, *source, id))
            return failed(ctx);
        const auto physiological = CountRows(&ctx.db, u"SELECT idf FROM fnorms"_s);
        if (!physiological)
            return failed(ctx);
        if (*physiological == 0) {
            notCopied(u"физиологических норм"_s, u"Физиологические нормы"_s);
            return true;
        }
        if (!CopyEaterTypePhysiologicalNorms(ctx.db, *source, id))
            return failed(ctx);
        prompt.message(u"Добавление (копирование) физиологических норм и норм питания для нового типа "
                       "довольствующихся "_s
                + quoted
                + u" завершено. При необходимости отредактируйте данные в справочниках \"Нормы питания\", "
                  "\"Суммарные объемы блюд\" и \"Физиологические нормы\"."_s,
            Prompt::Icon::Information);
        return true;
    }

private:
    // The type of eaters to copy from, chosen by the person among the others; nullopt ends the save
    // (Cancel, or OK with nothing chosen after its warning).
    static std::optional<qint64> choose(SaveContext& ctx, qint64 newType)
    {
        const ListResult list = ListItems(&ctx.db, ListCode::ListEaterTypes, ListFilters {});
        if (list.failed) {
            static_cast<void>(failed(ctx));
            return std::nullopt;
        }
        QList<ListItem> items;
        for (const ListItem& item : list.items) {
            if (item.data != newType)
                items.append(item);
        }
        const auto chosen = RuleSupport::prompt(ctx).chooseItem(
            u"Добавление (копирование) типа довольствующихся"_s, u"Выберите тип довольствующегося:"_s, items);
        if (!chosen)
            return std::nullopt;
        if (*chosen == -1) {
            static_cast<void>(refuse(ctx, u"Не был выбран тип довольствующихся. Добаление(копирование) невозможно."_s));
            return std::nullopt;
        }
        return chosen;
    }
};

} // namespace

void RegisterEaterTypeRules()
{
    RecordRules::add(WindowState::EaterTypes, std::make_shared<NewEaterTypeRule>());
}
