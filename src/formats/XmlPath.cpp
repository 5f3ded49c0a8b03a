#include "formats/XmlPath.h"

#include "common/SystemErrors.h"
#include "sql/DatabaseHold.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int MaxDepth = 2000;

// The path of an element as UTF-8 bytes; empty when too deep.
std::string pathOf(pugi::xml_node node)
{
    if (!node || node.type() != pugi::node_element)
        return {};
    std::vector<const char*> names { node.name() };
    int steps = 0;
    for (pugi::xml_node parent = node.parent(); parent && parent.type() == pugi::node_element;
         parent = parent.parent()) {
        if (++steps >= MaxDepth)
            return {};
        names.push_back(parent.name());
    }
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!path.empty())
            path += '/';
        path += *it;
    }
    return path;
}

// The encoding named by the XML declaration at the start of the file, empty when there is none.
QByteArray declaredEncoding(const QByteArray& bytes)
{
    if (!bytes.startsWith("<?xml"))
        return {};
    const qsizetype end = bytes.indexOf("?>");
    const QByteArray declaration = bytes.left(end < 0 ? 0 : end);
    const qsizetype at = declaration.indexOf("encoding");
    if (at < 0)
        return {};
    qsizetype i = declaration.indexOf('=', at);
    if (i < 0)
        return {};
    ++i;
    while (i < declaration.size() && (declaration[i] == ' ' || declaration[i] == '\t'))
        ++i;
    if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\''))
        return {};
    const char quote = declaration[i];
    const qsizetype close = declaration.indexOf(quote, i + 1);
    return close < 0 ? QByteArray() : declaration.mid(i + 1, close - i - 1);
}

// Whether the bytes are UTF-16 or UTF-32, whose NUL bytes belong to the characters.
bool wide(const QByteArray& bytes)
{
    return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")
        || bytes.startsWith(QByteArray("\0\0\xFE\xFF", 4)) || (bytes.size() >= 2 && (bytes[0] == 0 || bytes[1] == 0));
}

// The code units of a UTF-16 or UTF-32 text, as the parser itself tells them: by the byte order mark,
// else by where the NUL bytes of the first character "<" stand.
struct WideForm {
    int unit = 0; // bytes a code unit takes: 2 or 4; 0 when the text is not wide
    bool bigEndian = false;
    int bom = 0; // bytes of the byte order mark to skip
};

WideForm wideForm(const QByteArray& bytes)
{
    const auto starts = [&](const char* head, qsizetype n) { return bytes.startsWith(QByteArrayView(head, n)); };
    if (starts("\0\0\xFE\xFF", 4))
        return { 4, true, 4 };
    if (starts("\xFF\xFE\0\0", 4))
        return { 4, false, 4 };
    if (starts("\xFE\xFF", 2))
        return { 2, true, 2 };
    if (starts("\xFF\xFE", 2))
        return { 2, false, 2 };
    if (starts("\0\0\0<", 4))
        return { 4, true, 0 };
    if (starts("<\0\0\0", 4))
        return { 4, false, 0 };
    if (starts("\0<", 2))
        return { 2, true, 0 };
    if (starts("<\0", 2))
        return { 2, false, 0 };
    return {};
}

// A UTF-16 or UTF-32 text as UTF-8, so that its NUL characters and references are marked as in any
// other file. What is no character (a lone surrogate, a value past U+10FFFF, a cut last unit) becomes a
// byte that no UTF-8 text holds, which refuses the text's row as an undecodable byte of a UTF-8 file
// does; the parser would have dropped it without a word.
QByteArray utf8FromWide(const QByteArray& bytes, const WideForm& form)
{
    const auto unitAt = [&](qsizetype at) {
        char32_t v = 0;
        for (int i = 0; i < form.unit; ++i) {
            const auto byte = static_cast<unsigned char>(bytes[at + (form.bigEndian ? i : form.unit - 1 - i)]);
            v = (v << 8) | byte;
        }
        return v;
    };
    QByteArray out;
    out.reserve(bytes.size());
    const auto put = [&](char32_t c) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    };
    qsizetype at = form.bom;
    for (; at + form.unit <= bytes.size(); at += form.unit) {
        char32_t c = unitAt(at);
        if (form.unit == 2 && c >= 0xD800 && c <= 0xDBFF && at + 2 * form.unit <= bytes.size()) {
            const char32_t low = unitAt(at + form.unit);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                at += form.unit;
            }
        }
        if (c == 0)
            out += '\0';
        else if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            out += '\xFF';
        else
            put(c);
    }
    if (at < bytes.size())
        out += '\xFF';
    return out;
}

// Whether text declared in an 8-bit encoding is really UTF-8: it holds bytes above ASCII, and
// all of them make valid UTF-8 sequences, which Cyrillic text in an 8-bit encoding never does.
bool misdeclared(const QByteArray& bytes)
{
    const bool beyondAscii = std::any_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; });
    if (!beyondAscii)
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8(bytes);
    return !utf8.hasError() && !decoded.isEmpty();
}

// A NUL byte or character reference would silently end the text it stands in (the parser's strings
// end at NUL): it becomes a byte that no UTF-8 text holds, which reads as U+FFFD and is told apart from
// a U+FFFD the file holds by the decoder's error, which refuses the text's row. Inside a CDATA section
// or a comment "&#0;" is no reference but text, and stays as it is.
void markNulCharacters(QByteArray& bytes)
{
    constexpr char mark = '\xFF';
    const QByteArrayView in(bytes);
    const qsizetype n = in.size();
    QByteArray out;
    out.reserve(n);
    // Copies up to and past `end` as it stands, but for NUL bytes.
    const auto copyPast = [&](qsizetype from, qsizetype skip, QByteArrayView end) {
        const qsizetype found = in.indexOf(end, from + skip);
        const qsizetype stop = found < 0 ? n : found + end.size();
        for (qsizetype j = from; j < stop; ++j)
            out += in[j] == '\0' ? mark : in[j];
        return stop;
    };
    for (qsizetype i = 0; i < n;) {
        const char c = in[i];
        if (c == '\0') {
            out += mark;
            ++i;
        } else if (c == '<' && in.sliced(i).startsWith("<![CDATA[")) {
            i = copyPast(i, 9, "]]>");
        } else if (c == '<' && in.sliced(i).startsWith("<!--")) {
            i = copyPast(i, 4, "-->");
        } else if (c == '&' && i + 1 < n && in[i + 1] == '#') {
            qsizetype j = i + 2;
            if (j < n && (in[j] == 'x' || in[j] == 'X'))
                ++j;
            const qsizetype digits = j;
            while (j < n && in[j] == '0')
                ++j;
            if (j > digits && j < n && in[j] == ';') {
                out += mark;
                i = j + 1;
            } else {
                out += c;
                ++i;
            }
        } else {
            out += c;
            ++i;
        }
    }
    bytes = std::move(out);
}

// The parser's status in Russian.
QString parseReason(pugi::xml_parse_status status)
{
    switch (status) {
    case pugi::status_file_not_found:
        return QStringLiteral("файл не найден");
    case pugi::status_io_error:
        return QStringLiteral("ошибка чтения файла");
    case pugi::status_out_of_memory:
        return QStringLiteral("недостаточно памяти");
    case pugi::status_unrecognized_tag:
        return QStringLiteral("не удалось определить вид тега");
    case pugi::status_bad_pi:
        return QStringLiteral("ошибка в объявлении XML или инструкции обработки");
    case pugi::status_bad_comment:
        return QStringLiteral("ошибка в комментарии");
    case pugi::status_bad_cdata:
        return QStringLiteral("ошибка в разделе CDATA");
    case pugi::status_bad_doctype:
        return QStringLiteral("ошибка в объявлении типа документа");
    case pugi::status_bad_pcdata:
        return QStringLiteral("ошибка в тексте элемента");
    case pugi::status_bad_start_element:
        return QStringLiteral("ошибка в открывающем теге элемента");
    case pugi::status_bad_attribute:
        return QStringLiteral("ошибка в атрибуте элемента");
    case pugi::status_bad_end_element:
        return QStringLiteral("ошибка в закрывающем теге элемента");
    case pugi::status_end_element_mismatch:
        return QStringLiteral("закрывающий тег не соответствует открывающему или файл оборван");
    case pugi::status_no_document_element:
        return QStringLiteral("в файле нет корневого элемента");
    default:
        return QStringLiteral("ошибка разбора XML");
    }
}

// The line (from 1) that the byte at `offset` stands on.
qsizetype lineAt(const QByteArray& bytes, ptrdiff_t offset)
{
    const qsizetype end = std::clamp<qsizetype>(static_cast<qsizetype>(offset), 0, bytes.size());
    return 1 + std::count(bytes.constBegin(), bytes.constBegin() + end, '\n');
}

struct Target {
    std::string path; // the element's own path
    std::string name; // its last part
    std::string attribute; // the attribute it must have, when the path ended in "@name"
};

bool matches(pugi::xml_node node, const Target& target)
{
    if (node.type() != pugi::node_element || target.name != node.name())
        return false;
    if (!target.attribute.empty() && !node.attribute(target.attribute.c_str()))
        return false;
    return pathOf(node) == target.path;
}

} // namespace

bool XmlLoadFile(pugi::xml_document& doc, const QString& path, QString* error, int* parserCode)
{
    const auto fail = [&](const QString& why, pugi::xml_parse_status status) {
        if (error)
            *error = why;
        if (parserCode)
            *parserCode = static_cast<int>(status);
        doc.reset();
        return false;
    };
    if (parserCode)
        *parserCode = pugi::status_ok;
    if (path.isEmpty())
        return fail(QStringLiteral("файл не указан"), pugi::status_file_not_found);
    // A pipe's open would wait for a writer; the open database is read only through the engine, as
    // closing the file here would end its locks.
    if (const QString refusal = DatabaseHold::readRefusal(path); !refusal.isEmpty())
        return fail(refusal, pugi::status_file_not_found);
    if (const QString refusal = SystemErrors::unreadableReason(path); !refusal.isEmpty())
        return fail(refusal, pugi::status_file_not_found);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(SystemErrors::reasonIn(file.errorString(), QStringLiteral("файл не открывается")),
            pugi::status_file_not_found);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(
            SystemErrors::reasonIn(file.errorString(), QStringLiteral("ошибка чтения файла")), pugi::status_io_error);
    pugi::xml_encoding encoding = pugi::encoding_auto;
    // The parser reads the Unicode encodings and Latin-1 itself; any other encoding that the
    // declaration names (windows-1251 in files made on Windows) is turned into UTF-8 first.
    const QByteArray declared = declaredEncoding(bytes).toLower();
    if (!declared.isEmpty() && !declared.startsWith("utf") && declared != "iso-8859-1" && declared != "latin1"
        && declared != "us-ascii" && declared != "ascii") {
        QStringDecoder decoder(declared.constData());
        if (!decoder.isValid())
            return fail(QStringLiteral("кодировка %1 не поддерживается").arg(QString::fromLatin1(declared)),
                pugi::status_bad_pi);
        if (misdeclared(bytes))
            return fail(QStringLiteral("в файле объявлена кодировка %1, но он записан в UTF-8")
                            .arg(QString::fromLatin1(declared)),
                pugi::status_bad_pi);
        // No 8-bit code page holds U+FFFD: where the decoder gives one, a byte had no character, and
        // it is marked as a NUL is below.
        QString decoded = decoder(bytes);
        decoded.replace(QChar::ReplacementCharacter, QChar(0));
        bytes = decoded.toUtf8();
        encoding = pugi::encoding_utf8;
    }
    // A wide text is read as UTF-8 from here on, so that its NUL characters are marked as in any other.
    const WideForm form = wideForm(bytes);
    if (form.unit > 0) {
        bytes = utf8FromWide(bytes, form);
        encoding = pugi::encoding_utf8;
    }
    if (form.unit > 0 || !wide(bytes))
        markNulCharacters(bytes);
    const pugi::xml_parse_result result
        = doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()), pugi::parse_default, encoding);
    if (!result) {
        // The line counts the file's own line breaks, which the conversions above keep.
        const bool utf8 = encoding == pugi::encoding_utf8 || !wide(bytes);
        return fail(utf8
                ? QStringLiteral("%1 (строка %2)").arg(parseReason(result.status)).arg(lineAt(bytes, result.offset))
                : parseReason(result.status),
            result.status);
    }
    return true;
}

QString XmlNodePath(pugi::xml_node node)
{
    return QString::fromStdString(pathOf(node));
}

pugi::xml_node XmlNodeByPath(pugi::xml_node start, const QString& path)
{
    if (!start || start.type() != pugi::node_element)
        return {};
    Target target;
    target.path = path.toStdString();
    const size_t slash = target.path.rfind('/');
    const std::string last = slash == std::string::npos ? target.path : target.path.substr(slash + 1);
    if (!last.empty() && last[0] == '@') {
        target.attribute = last.substr(1);
        if (target.attribute.empty() || slash == std::string::npos)
            return {};
        target.path.resize(slash);
        const size_t before = target.path.rfind('/');
        target.name = before == std::string::npos ? target.path : target.path.substr(before + 1);
    } else {
        target.name = last;
    }

    if (matches(start, target))
        return start;
    // Depth first in document order, without recursion: a deep document must not exhaust the stack.
    std::vector<pugi::xml_node> pending;
    for (pugi::xml_node child = start.last_child(); child; child = child.previous_sibling())
        pending.push_back(child);
    while (!pending.empty()) {
        const pugi::xml_node node = pending.back();
        pending.pop_back();
        if (node.type() != pugi::node_element)
            continue;
        if (matches(node, target))
            return node;
        if (!node.first_child() && !node.first_attribute())
            continue;
        for (pugi::xml_node child = node.last_child(); child; child = child.previous_sibling())
            pending.push_back(child);
    }
    return {};
}

bool XmlHasAttributes(pugi::xml_node node)
{
    return node && node.type() == pugi::node_element && node.first_attribute();
}

QString XmlText(pugi::xml_node node, bool* undecodable)
{
    const auto decoded = [undecodable](const char* utf8) {
        // A leading U+FEFF is a character of the text, as QString::fromUtf8 keeps it.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        QString text = decoder(QByteArrayView(utf8));
        if (undecodable)
            *undecodable = decoder.hasError();
        return text;
    };
    if (!node)
        return decoded("");
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
        return decoded(node.value());
    std::string text;
    for (pugi::xml_node n = node.first_child(); n;) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata)
            text += n.value();
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n && n != node && !n.next_sibling())
            n = n.parent();
        if (!n || n == node)
            break;
        n = n.next_sibling();
    }
    return decoded(text.c_str());
}
