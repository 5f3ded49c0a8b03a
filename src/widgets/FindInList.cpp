#include "widgets/FindInList.h"

#include "common/Prompt.h"
#include "runstate/Session.h"
#include "sql/Sql.h"

#include <QLoggingCategory>
#include <algorithm>

Q_LOGGING_CATEGORY(lcFind, "edokron.find")

namespace {

const QString kEmptyBook = QStringLiteral("Справочник пуст! Поиск невозможен.");
const QString kFinished = QStringLiteral("Поиск завершен.");
const QString kNotFound = QStringLiteral("Поиск завершен. Образец не найден");
const QString kEmptyGroups = QStringLiteral("Поиск завершен. Справочник пуст.");

// A character of a bracket list, safe inside a regular-expression class whatever it is.
QString classMember(QChar c)
{
    return QStringLiteral("\\x{%1}").arg(c.unicode(), 0, 16);
}

class Search {
public:
    Search(FindTarget& target, FindState& state, const FindRequest& request, Prompt& talk)
        : t(target)
        , s(state)
        , r(request)
        , prompt(talk)
        , expression(WildcardExpression(request.pattern, request.asTyped))
        , step(request.backward ? -1 : 1)
    {
    }

    FindOutcome run()
    {
        if (r.grouped && t.groupCount() == 0) {
            prompt.message(kEmptyBook, Prompt::Icon::Warning);
            return FindOutcome::NotSearched;
        }
        if (r.column < 1 || r.column >= t.columnCount()) {
            qCWarning(lcFind) << "column" << r.column << "is not a column of the searched list";
            return FindOutcome::NotSearched;
        }
        return r.acrossGroups && r.grouped ? acrossGroups() : oneList();
    }

private:
    bool matches(qsizetype row) const
    {
        if (row < 1 || row > t.rowCount())
            return false;
        return expression.match(t.text(row, r.column).toLower()).hasMatch();
    }

    void clearList()
    {
        t.clearSelection();
        for (qsizetype row = 1; row <= t.rowCount(); ++row) {
            if (t.isMarked(row)) {
                t.setMarked(row, false);
                clearedMark = true;
            }
        }
    }

    qsizetype lastRow(qsizetype count) const
    {
        if (!s.FindWrapped)
            return r.backward ? 1 : count;
        return r.backward ? s.SelectedRowIndex + 1 : s.SelectedRowIndex - 1;
    }

    // Examines the rows from FindNextRow to `last` by the step. Returns the matching row, or the
    // row at which the scan stopped (the one after the last examined, FindNextRow when none was).
    std::pair<bool, qsizetype> scan(qsizetype last) const
    {
        qsizetype row = s.FindNextRow;
        for (; step > 0 ? row <= last : row >= last; row += step) {
            if (matches(row))
                return { true, row };
        }
        return { false, row };
    }

    void show(qsizetype row)
    {
        t.showRow(row);
        // At most one row a call is marked, and only when a mark was taken away for it.
        if (clearedMark && !t.isMarked(row))
            t.setMarked(row, true);
        s.FindNextRow = row + step;
        ++s.FindMatchCount;
    }

    bool ranOff(qsizetype row, qsizetype count) const { return r.backward ? row == 0 : row == count + 1; }

    FindOutcome endCycle(const QString& text)
    {
        prompt.message(text, Prompt::Icon::Information);
        s.cycleEnded();
        return FindOutcome::CycleEnded;
    }

    bool backAtStart() const { return s.FindNextRow == s.SelectedRowIndex && s.FindWrapped && s.FindMatchCount > 0; }

    FindOutcome oneList()
    {
        // Lists of one or two rows are searched like any other; only an empty one is refused.
        const qsizetype count = t.rowCount();
        if (count == 0) {
            prompt.message(kEmptyBook, Prompt::Icon::Warning);
            return FindOutcome::NotSearched;
        }
        // Rows may have gone since the last call, or none was ever chosen: the cycle stays within the
        // list as it stands.
        s.SelectedRowIndex = std::clamp<qsizetype>(s.SelectedRowIndex, 1, count);
        s.FindNextRow = std::clamp<qsizetype>(s.FindNextRow, 1, count);
        while (true) {
            if (backAtStart())
                return endCycle(kFinished);
            clearList();
            const auto [found, row] = scan(lastRow(count));
            if (found) {
                show(row);
                if (row == (r.backward ? 1 : count) && !s.FindWrapped) {
                    s.FindWrapped = true;
                    s.FindNextRow = r.backward ? count : 1;
                }
            } else if (ranOff(row, count) && !s.FindWrapped) {
                s.FindWrapped = true;
                s.FindNextRow = r.backward ? count : 1;
                continue;
            }
            if (row == s.SelectedRowIndex && s.FindWrapped)
                return endCycle(s.FindMatchCount > 0 ? kFinished : kNotFound);
            return FindOutcome::Searched;
        }
    }

    void switchGroup()
    {
        s.FindActive = true;
        const int groups = t.groupCount();
        do {
            const int current = t.currentGroup();
            int next = 0;
            if (r.backward)
                next = current <= 0 ? groups - 1 : current - 1;
            else
                next = current < 0 || current >= groups - 1 ? 0 : current + 1;
            t.setCurrentGroup(next);
            ++s.FindGroupSteps;
        } while (s.FindGroupSteps < groups && t.rowCount() == 0);
        // Back at the starting group; or, when that group is not one of this list (the search began
        // with no group selected, or in a window with more groups), once every group has been visited:
        // without that such a search would go round the groups for ever.
        const bool startKnown = s.FindStartGroup >= 0 && s.FindStartGroup < groups;
        if (t.currentGroup() == s.FindStartGroup || (!startKnown && s.FindGroupSteps + 1 >= groups))
            s.FindWrapped = true;
        s.FindNextRow = r.backward ? t.rowCount() : 1;
    }

    FindOutcome acrossGroups()
    {
        if (t.rowCount() == 0 && t.groupCount() == 1)
            return FindOutcome::NotSearched;
        if (s.FindPatternChanged) {
            s.FindStartGroup = t.currentGroup();
            s.FindPatternChanged = false;
        }
        // A cycle begun with no row chosen begins at the first row.
        s.SelectedRowIndex = std::max<qsizetype>(s.SelectedRowIndex, 1);
        if (backAtStart())
            return endCycle(kFinished);
        while (true) {
            clearList();
            if (!s.FindWrapped && (ranOff(s.FindNextRow, t.rowCount()) || t.rowCount() == 0))
                switchGroup();
            s.FindActive = false;
            const qsizetype count = t.rowCount();
            const auto [found, row] = scan(lastRow(count));
            if (found) {
                // A match on the last row does not wrap: the next call finds itself past the list and switches.
                show(row);
            } else if (ranOff(row, count) && !s.FindWrapped) {
                switchGroup();
                continue;
            }
            if (row == s.SelectedRowIndex && s.FindWrapped && s.FindMatchCount > 0)
                return endCycle(kFinished);
            if ((row == 0 || row == 1) && count == 0 && s.FindMatchCount == 0 && s.FindWrapped)
                return endCycle(kEmptyGroups);
            if (row == s.SelectedRowIndex && s.FindWrapped && s.FindMatchCount == 0)
                return endCycle(kNotFound);
            return FindOutcome::Searched;
        }
    }

    FindTarget& t;
    FindState& s;
    const FindRequest& r;
    Prompt& prompt;
    const QRegularExpression expression;
    const int step;
    bool clearedMark = false;
};

} // namespace

QRegularExpression WildcardExpression(const QString& pattern, bool wholeText)
{
    QString p = pattern.toLower();
    if (!wholeText)
        p = QLatin1Char('*') + p + QLatin1Char('*');
    QString re;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QChar c = p[i];
        if (c == u'?') {
            re += QLatin1Char('.');
        } else if (c == u'*') {
            re += QStringLiteral(".*");
        } else if (c == u'#') {
            re += QStringLiteral("[0-9]");
        } else if (c == u'[' && p.indexOf(u']', i + 1) > i) {
            const qsizetype close = p.indexOf(u']', i + 1);
            QString members = p.mid(i + 1, close - i - 1);
            i = close;
            const bool negated = members.startsWith(u'!');
            if (negated)
                members.remove(0, 1);
            if (members.isEmpty()) {
                // "[]" stands for nothing at all; "[!]" for any one character.
                re += negated ? QStringLiteral(".") : QString();
                continue;
            }
            QString cls;
            for (qsizetype j = 0; j < members.size(); ++j) {
                if (j + 2 < members.size() && members[j + 1] == u'-') {
                    QChar low = members[j];
                    QChar high = members[j + 2];
                    if (low > high)
                        std::swap(low, high);
                    cls += classMember(low) + QLatin1Char('-') + classMember(high);
                    j += 2;
                } else {
                    cls += classMember(members[j]);
                }
            }
            re += (negated ? QStringLiteral("[^") : QStringLiteral("[")) + cls + QLatin1Char(']');
        } else {
            // A "[" without its "]" is an ordinary character.
            re += QRegularExpression::escape(QString(c));
        }
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(re),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption
            | QRegularExpression::UseUnicodePropertiesOption);
}

FindOutcome FindInList(FindTarget& target, FindState& state, const FindRequest& request, Prompt& prompt)
{
    return Search(target, state, request, prompt).run();
}

bool IsGroupedTable(int code)
{
    using enum WindowState;
    switch (toWindowState(code)) {
    case Dishes:
    case Recipes:
    case PlanMenu:
    case Norms:
    case Products:
    case VitaminContents:
    case Substitutions:
    case StockLots:
    case TechCards:
        return true;
    default:
        return false;
    }
}

FindOutcome FindInList(Session& session, FindTarget& target, const QString& pattern, qint64 fieldId, bool backward,
    bool acrossGroups, bool asTyped)
{
    const bool grouped = IsGroupedTable(session.search.FindTableIndex);
    if (grouped && target.groupCount() == 0) {
        session.prompt->message(kEmptyBook, Prompt::Icon::Warning);
        return FindOutcome::NotSearched;
    }
    const LookupResult column = LookupValue(session.db(), QStringLiteral("SELECT xpole FROM nametable WHERE IDNT = ?"),
        QStringLiteral("xpole"), { fieldId });
    if (!column.hasValue()) {
        qCWarning(lcFind) << "no searchable column for field" << fieldId;
        return FindOutcome::NotSearched;
    }
    FindRequest request;
    request.pattern = pattern;
    request.column = int(column.id(0));
    request.backward = backward;
    request.acrossGroups = acrossGroups;
    request.asTyped = asTyped;
    request.grouped = grouped;
    return FindInList(target, session.search.Find, request, *session.prompt);
}
