#include "layers/IncludeUse.h"

#include <QHash>
#include <QRegularExpression>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

using Tokens = QStringList;

bool isIdentifier(const QString& token)
{
    return !token.isEmpty() && (token.front().isLetter() || token.front() == u'_');
}

struct Code {
    Tokens tokens;
    QHash<QString, QSet<QString>> macros; // a macro -> the names its body mentions
};

// The tokens of a file: comments dropped, literals emptied (so that a name in one is neither used
// nor defined), preprocessor lines taken out, their macros kept aside.
Code tokensOf(const QString& text)
{
    static const QRegularExpression literal(
        uR"re(//[^\n]*|/\*.*?\*/|R"([^(\s]*)\(.*?\)\1"|"(?:[^"\\\n]|\\.)*"|'(?:[^'\\\n]|\\.)*'|\b\d[\w.]*(?:'\w+)*)re"_s,
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression define(uR"(^\s*#\s*define\s+(\w+)(.*)$)"_s);
    static const QRegularExpression token(uR"([A-Za-z_]\w*|\d[\w.]*|""|''|::|->|\S)"_s);
    QString code;
    qsizetype last = 0;
    for (auto it = literal.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        code += QStringView(text).mid(last, m.capturedStart() - last);
        const QString found = m.captured(0);
        if (found.startsWith(u"//"_s) || found.startsWith(u"/*"_s))
            code += u' ';
        else if (found.startsWith(u'"') || found.startsWith(u'R'))
            code += u"\"\""_s;
        else if (found.startsWith(u'\''))
            code += u"''"_s;
        else
            code += QString(found).remove(u'\'');
        last = m.capturedEnd();
    }
    code += QStringView(text).mid(last);
    code.replace(u"\\\n"_s, u" "_s);

    Code out;
    QString body;
    for (const QString& line : code.split(u'\n')) {
        if (!line.trimmed().startsWith(u'#')) {
            body += line + u'\n';
            continue;
        }
        if (const QRegularExpressionMatch m = define.match(line); m.hasMatch()) {
            QSet<QString>& names = out.macros[m.captured(1)];
            for (auto it = token.globalMatch(m.captured(2)); it.hasNext();) {
                if (const QString name = it.next().captured(0); isIdentifier(name))
                    names.insert(name);
            }
        }
    }
    for (auto it = token.globalMatch(body); it.hasNext();)
        out.tokens << it.next().captured(0);
    return out;
}

// Reads the declarations of a header scope by scope, noting only what they define.
class Definitions {
public:
    Definitions(const Tokens& tokens, HeaderDefinitions& out)
        : m_t(tokens)
        , m_out(out)
    {
    }

    // Reads declarations up to the end of the scope (its closing brace, eaten) or of the text.
    // `owner` is the class whose body this is; empty in a namespace.
    void scope(const QString& owner)
    {
        static const QRegularExpression qtMacro(uR"(^QT?_[A-Z0-9_]+$)"_s);
        static const QSet<QString> access { u"public"_s, u"protected"_s, u"private"_s, u"signals"_s, u"Q_SIGNALS"_s,
            u"slots"_s, u"Q_SLOTS"_s };
        while (m_i < m_t.size()) {
            const QString& token = m_t[m_i];
            if (token == u"}"_s) {
                ++m_i;
                return;
            }
            if (token == u";"_s || access.contains(token) || (token == u":"_s)) {
                ++m_i;
                continue;
            }
            // Qt's own macros (Q_OBJECT, Q_DECLARE_METATYPE(T), ...) stand without a semicolon.
            if (qtMacro.match(token).hasMatch()) {
                ++m_i;
                if (m_i < m_t.size() && m_t[m_i] == u"("_s)
                    skipGroup();
                continue;
            }
            const qsizetype start = m_i;
            int depth = 0;
            while (m_i < m_t.size()) {
                const QString& x = m_t[m_i];
                if (x == u"("_s || x == u"["_s)
                    ++depth;
                else if (x == u")"_s || x == u"]"_s)
                    --depth;
                else if (depth == 0 && (x == u";"_s || x == u"{"_s || x == u"}"_s))
                    break;
                else if (x == u"{"_s) {
                    skipGroup(); // a lambda or a braced argument
                    continue;
                }
                ++m_i;
            }
            declaration(m_t.mid(start, m_i - start), owner);
        }
    }

private:
    QString term() const { return m_i < m_t.size() ? m_t[m_i] : QString(); }

    // At an opening bracket: past its closing one.
    void skipGroup()
    {
        int depth = 0;
        do {
            const QString& x = m_t[m_i];
            if (x == u"{"_s || x == u"("_s || x == u"["_s)
                ++depth;
            else if (x == u"}"_s || x == u")"_s || x == u"]"_s)
                --depth;
            ++m_i;
        } while (depth > 0 && m_i < m_t.size());
    }

    // Past the rest of a statement, its braces included, up to its semicolon (eaten) or its scope's end.
    void finish()
    {
        while (m_i < m_t.size() && m_t[m_i] != u";"_s && m_t[m_i] != u"}"_s) {
            if (m_t[m_i] == u"{"_s || m_t[m_i] == u"("_s || m_t[m_i] == u"["_s)
                skipGroup();
            else
                ++m_i;
        }
        if (term() == u";"_s)
            ++m_i;
    }

    void define(const QString& name, const QString& owner)
    {
        if (name.isEmpty())
            return;
        if (owner.isEmpty())
            m_out.names.insert(name);
        else
            m_out.members[owner].insert(name);
    }

    // The names declared after a class's or enum's closing brace: `struct { ... } a, b;`.
    void declarators(const QString& owner)
    {
        while (m_i < m_t.size() && m_t[m_i] != u";"_s && m_t[m_i] != u"}"_s) {
            if (isIdentifier(m_t[m_i]) && m_i + 1 < m_t.size()
                && (m_t[m_i + 1] == u";"_s || m_t[m_i + 1] == u","_s || m_t[m_i + 1] == u"="_s))
                define(m_t[m_i], owner);
            if (m_t[m_i] == u"{"_s || m_t[m_i] == u"("_s || m_t[m_i] == u"["_s)
                skipGroup();
            else
                ++m_i;
        }
        if (term() == u";"_s)
            ++m_i;
    }

    static Tokens withoutPrefixes(Tokens s)
    {
        static const QSet<QString> specifiers { u"inline"_s, u"static"_s, u"constexpr"_s, u"consteval"_s,
            u"constinit"_s, u"explicit"_s, u"virtual"_s, u"typename"_s, u"mutable"_s };
        for (;;) {
            if (!s.isEmpty() && specifiers.contains(s.front())) {
                s.removeFirst();
            } else if (s.size() > 1 && s[0] == u"["_s && s[1] == u"["_s) {
                const qsizetype end = s.indexOf(u"]"_s);
                s = s.mid(end + 2);
            } else if (!s.isEmpty() && s.front() == u"template"_s) {
                qsizetype k = 1;
                int angle = 0;
                for (; k < s.size(); ++k) {
                    angle += s[k] == u"<"_s ? 1 : s[k] == u">"_s ? -1 : 0;
                    if (angle == 0)
                        break;
                }
                s = s.mid(k + 1);
            } else {
                return s;
            }
        }
    }

    void declaration(const Tokens& statement, const QString& owner)
    {
        const bool braced = term() == u"{"_s;
        const Tokens s = withoutPrefixes(statement);
        if (s.isEmpty() || s.front() == u"friend"_s || s.front() == u"static_assert"_s) {
            if (braced)
                skipGroup();
            finish();
            return;
        }
        const QString& first = s.front();
        if (first == u"namespace"_s || (first == u"extern"_s && s.size() == 2 && s[1] == u"\"\""_s)) {
            if (braced) {
                ++m_i;
                scope(QString());
            } else {
                finish();
            }
            return;
        }
        if (first == u"class"_s || first == u"struct"_s || first == u"union"_s) {
            const Tokens rest = withoutPrefixes(s.mid(1));
            const QString name = !rest.isEmpty() && isIdentifier(rest.front()) ? rest.front() : QString();
            if (!braced) { // a forward declaration
                finish();
                return;
            }
            define(name, owner);
            if (!name.isEmpty()) {
                m_out.names.insert(name); // a nested class is named through its own name too
                m_out.types.insert(name);
            }
            ++m_i;
            scope(name.isEmpty() ? owner : name);
            declarators(owner);
            return;
        }
        if (first == u"enum"_s) {
            Tokens rest = s.mid(1);
            const bool scoped = !rest.isEmpty() && (rest.front() == u"class"_s || rest.front() == u"struct"_s);
            if (scoped)
                rest.removeFirst();
            rest = withoutPrefixes(rest);
            if (!braced) { // an opaque declaration
                finish();
                return;
            }
            if (!rest.isEmpty() && isIdentifier(rest.front())) {
                define(rest.front(), owner);
                // An enum in a class is spelt through its class wherever another header's function
                // returns it: its bare name would be another class's enum of the same name.
                if (owner.isEmpty())
                    m_out.types.insert(rest.front());
            }
            enumerators(owner, scoped);
            declarators(owner);
            return;
        }
        if (first == u"using"_s) {
            if (s.size() > 2 && s[2] == u"="_s)
                define(s[1], owner);
            else if (s.size() > 1 && s[1] != u"namespace"_s && isIdentifier(s.back()))
                define(s.back(), owner);
            finish();
            return;
        }
        if (first == u"typedef"_s) {
            const qsizetype pointer = s.indexOf(u"*"_s);
            if (pointer > 0 && s[pointer - 1] == u"("_s && pointer + 1 < s.size())
                define(s[pointer + 1], owner);
            else if (isIdentifier(s.back()))
                define(s.back(), owner);
            finish();
            return;
        }
        functionOrVariable(s, owner, braced);
    }

    // The enumerators a file may name alone are only those of an unscoped enum outside any class: the
    // others are named through their enum or class, which the file then names as well (and another enum
    // may well have enumerators of the same names).
    void enumerators(const QString& owner, bool scoped)
    {
        ++m_i; // the enum's opening brace
        bool expected = true;
        while (m_i < m_t.size() && m_t[m_i] != u"}"_s) {
            const QString& x = m_t[m_i];
            if (x == u"{"_s || x == u"("_s || x == u"["_s) {
                skipGroup();
                continue;
            }
            if (expected && isIdentifier(x) && !scoped)
                define(x, owner);
            expected = x == u","_s;
            ++m_i;
        }
        if (term() == u"}"_s)
            ++m_i;
    }

    void functionOrVariable(const Tokens& s, const QString& owner, bool braced)
    {
        // The first parenthesis or `=` outside template arguments tells a function from a variable.
        qsizetype paren = -1;
        qsizetype assign = -1;
        int angle = 0;
        for (qsizetype k = 0; k < s.size() && paren < 0 && assign < 0; ++k) {
            if (s[k] == u"<"_s)
                ++angle;
            else if (s[k] == u">"_s)
                --angle;
            else if (angle == 0 && s[k] == u"("_s)
                paren = k;
            else if (angle == 0 && s[k] == u"="_s)
                assign = k;
        }
        if (s.contains(u"operator"_s)) {
            skipFunction(s, paren, braced);
            return;
        }
        if (paren >= 0) {
            if (paren > 0 && isIdentifier(s[paren - 1]) && (paren < 2 || s[paren - 2] != u"~"_s)) {
                define(s[paren - 1], owner);
                // The types its result holds whole (not behind a pointer or a reference): a caller
                // needs them complete even where it names none of them.
                for (qsizetype k = 0; k + 1 < paren; ++k) {
                    if (isIdentifier(s[k]) && s[k + 1] != u"*"_s && s[k + 1] != u"&"_s)
                        m_out.results[s[paren - 1]].insert(s[k]);
                }
            }
            skipFunction(s, paren, braced);
            return;
        }
        qsizetype end = assign >= 0 ? assign : s.size();
        for (qsizetype k = 0; k < end; ++k) {
            if (s[k] == u"["_s || (s[k] == u":"_s && k + 1 < s.size() && s[k + 1] != u":"_s))
                end = k; // an array's size or a bit-field's width
        }
        for (qsizetype k = end - 1; k >= 0; --k) {
            if (isIdentifier(s[k])) {
                define(s[k], owner);
                break;
            }
        }
        finish();
    }

    // Past a function's declaration or body; a constructor's braced member initializers come before it.
    void skipFunction(const Tokens& s, qsizetype paren, bool braced)
    {
        if (!braced) {
            finish();
            return;
        }
        bool initializers = false;
        if (paren >= 0) {
            int depth = 0;
            for (qsizetype k = paren; k < s.size(); ++k) {
                depth += s[k] == u"("_s ? 1 : s[k] == u")"_s ? -1 : 0;
                if (depth == 0 && s[k] == u":"_s)
                    initializers = true;
            }
        }
        skipGroup();
        while (initializers && m_i < m_t.size() && m_t[m_i] == u","_s) {
            while (m_i < m_t.size() && m_t[m_i] != u"{"_s && m_t[m_i] != u"("_s)
                ++m_i;
            if (m_i < m_t.size())
                skipGroup();
        }
        if (initializers && term() == u"{"_s)
            skipGroup();
    }

    const Tokens& m_t;
    HeaderDefinitions& m_out;
    qsizetype m_i = 0;
};

// Whether the file uses a header's classes without naming them, through the other headers it reaches:
// it reaches a member of a class that one of them mentions, or calls a function of theirs whose result
// holds one of the classes whole.
bool usedThroughOthers(const HeaderDefinitions& defined, const QString& header, const QSet<QString>& around,
    const QHash<QString, HeaderDefinitions>& headers, const QSet<QString>& used, const QSet<QString>& reached)
{
    for (const QString& other : around) {
        const auto theirs = headers.constFind(other);
        if (other == header || theirs == headers.cend())
            continue;
        for (auto c = defined.members.cbegin(); c != defined.members.cend(); ++c) {
            if (theirs->mentioned.contains(c.key()) && c.value().intersects(reached))
                return true;
        }
        for (auto f = theirs->results.cbegin(); f != theirs->results.cend(); ++f) {
            if ((used.contains(f.key()) || reached.contains(f.key())) && f.value().intersects(defined.types))
                return true;
        }
    }
    return false;
}

} // namespace

HeaderDefinitions DefinitionsOf(const QString& header)
{
    const Code code = tokensOf(header);
    HeaderDefinitions out;
    Definitions(code.tokens, out).scope(QString());
    for (auto it = code.macros.cbegin(); it != code.macros.cend(); ++it)
        out.names.insert(it.key());
    for (const QString& token : code.tokens) {
        if (isIdentifier(token))
            out.mentioned.insert(token);
    }
    return out;
}

QStringList StaleIncludes(const QList<ProjectFile>& files)
{
    static const QRegularExpression include(
        uR"re(^\s*#\s*include\s*"([a-z]+/[^"]+)")re"_s, QRegularExpression::MultilineOption);
    QHash<QString, HeaderDefinitions> headers;
    QHash<QString, QSet<QString>> macros;
    QHash<QString, QStringList> includes;
    QHash<QString, Tokens> tokens;
    for (const ProjectFile& file : files) {
        for (auto it = include.globalMatch(file.text); it.hasNext();)
            includes[file.path] << it.next().captured(1);
        const Code code = tokensOf(file.text);
        tokens.insert(file.path, code.tokens);
        if (!file.path.endsWith(u".h"_s))
            continue;
        headers.insert(file.path, DefinitionsOf(file.text));
        for (auto it = code.macros.cbegin(); it != code.macros.cend(); ++it)
            macros[it.key()].unite(it.value());
    }
    // Every project header a file reaches through its includes, however deep.
    QHash<QString, QSet<QString>> reachable;
    std::function<const QSet<QString>&(const QString&)> closure = [&](const QString& path) -> const QSet<QString>& {
        if (const auto known = reachable.constFind(path); known != reachable.cend())
            return *known;
        reachable.insert(path, {}); // an include cycle ends here
        QSet<QString> all;
        for (const QString& header : includes.value(path)) {
            all.insert(header);
            all.unite(closure(header));
        }
        return reachable[path] = all;
    };

    QStringList stale;
    for (const ProjectFile& file : files) {
        const QString stem = file.path.section(u'.', 0, -2);
        // A header's includes serve its source file too.
        Tokens code = tokens.value(file.path);
        if (file.path.endsWith(u".h"_s))
            code += tokens.value(stem + u".cpp"_s);
        QSet<QString> used;
        QSet<QString> reached; // names after `.` or `->`: members of whatever the file holds
        for (qsizetype k = 0; k < code.size(); ++k) {
            if (!isIdentifier(code[k]))
                continue;
            used.insert(code[k]);
            if (k > 0 && (code[k - 1] == u"."_s || code[k - 1] == u"->"_s))
                reached.insert(code[k]);
        }
        // A macro brings the names of its body to the file that uses it.
        for (auto it = macros.cbegin(); it != macros.cend(); ++it) {
            if (used.contains(it.key()))
                used.unite(it.value());
        }
        const QSet<QString> around = closure(file.path);
        for (const QString& header : includes.value(file.path)) {
            const auto defined = headers.constFind(header);
            if (defined == headers.cend() || header.section(u'.', 0, -2) == stem
                || (defined->names.isEmpty() && defined->members.isEmpty()))
                continue;
            if (defined->names.intersects(used) || usedThroughOthers(*defined, header, around, headers, used, reached))
                continue;
            stale << file.path + u" includes "_s + header;
        }
    }
    return stale;
}
