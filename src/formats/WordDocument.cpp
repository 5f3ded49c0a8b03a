/*
 * Fills .docx templates in memory. Read unpacks an archive into a Package, ReplacePlaceholders
 * parses its text parts, rewrites their paragraphs and stores them back as bytes, and Write packs
 * the parts into a new archive under a hidden name that then takes the target's. Text follows the
 * same route from part to paragraph to text nodes, but changes nothing. Between calls the Package
 * is the only state: XML trees live no longer than one call, and node handles are used only while
 * their tree does.
 */
#include "formats/WordDocument.h"

#include "common/SystemErrors.h"
#include "formats/PendingFile.h"
#include "formats/XmlText.h"
#include "formats/ZipWriter.h"
#include "sql/DatabaseHold.h"

#include <QFile>
#include <QRegularExpression>
#include <cerrno>
#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <sstream>
#include <zip.h>

namespace WordDocument {

namespace {

// zip_discard closes an archive without writing anything back, which suits one opened only for
// reading.
struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// The reasons are said in Russian: they reach the person's messages.
QString zipReason(int code)
{
    // zip_open gives only its own code; a failed open or read leaves the system's number in errno.
    const bool system = code == ZIP_ER_OPEN || code == ZIP_ER_READ || code == ZIP_ER_TMPOPEN || code == ZIP_ER_WRITE;
    // errno is read here, so this must be called straight after the failed zip_open, before
    // another call can overwrite the number.
    return SystemErrors::zipReason(code, system ? errno : 0);
}

// For an archive that is already open: libzip then keeps the error in the archive or entry handle,
// and no code has to be passed.
QString zipReason(zip_error_t* error)
{
    return SystemErrors::zipReason(error);
}

bool isTextPart(const QString& name)
{
    // Matches "word/header1.xml" and "word/footer.xml", but not "word/footnotes.xml" or
    // "word/_rels/document.xml.rels", because the whole name is anchored.
    static const QRegularExpression pattern(QStringLiteral(R"(^word/(document|header\d*|footer\d*)\.xml$)"));
    return pattern.match(name).hasMatch();
}

// The texts and line breaks of one paragraph in document order, without those of paragraphs nested
// in it (a text box).
std::vector<pugi::xml_node> paragraphParts(pugi::xml_node paragraph)
{
    std::vector<pugi::xml_node> parts;
    // A std::function, so that the lambda can call itself by name; the depth of the calls follows
    // the nesting of the XML.
    std::function<void(pugi::xml_node)> walk = [&](pugi::xml_node node) {
        for (pugi::xml_node child : node.children()) {
            const std::string_view name = child.name();
            if (name == "w:p")
                continue;
            if (name == "w:t" || name == "w:br")
                parts.push_back(child);
            else
                walk(child);
        }
    };
    walk(paragraph);
    return parts;
}

// The nodes are handles into the document, so setting text through them changes the tree itself.
std::vector<pugi::xml_node> paragraphTexts(pugi::xml_node paragraph)
{
    std::vector<pugi::xml_node> texts;
    for (pugi::xml_node n : paragraphParts(paragraph))
        if (std::string_view(n.name()) == "w:t")
            texts.push_back(n);
    return texts;
}

QString nodeText(pugi::xml_node t)
{
    return QString::fromUtf8(t.text().get());
}

// Whatever reaches a part is text XML 1.0 may hold: a control character typed into a name would
// make the whole document unreadable.
void setNodeText(pugi::xml_node t, const QString& text)
{
    t.text().set(XmlText::withoutForbidden(text).toUtf8().constData());
    pugi::xml_attribute space = t.attribute("xml:space");
    if (!space)
        space = t.append_attribute("xml:space");
    // Without "preserve" a word processor may drop spaces at either end of the text, such as the
    // one left before a replaced placeholder.
    space.set_value("preserve");
}

// Replaces the placeholder in one paragraph, over as many text nodes as it spans; the value goes
// into the node where the placeholder begins.
void replaceInParagraph(pugi::xml_node paragraph, const QString& placeholder, const QString& value)
{
    // An empty string is found at any position, and with an empty value the search below would
    // never move on.
    if (placeholder.isEmpty())
        return;
    const std::vector<pugi::xml_node> texts = paragraphTexts(paragraph);
    if (texts.empty())
        return;
    // The texts are edited as strings, one for each node and at the same index, and go back into
    // the nodes at the end.
    QStringList parts;
    for (pugi::xml_node t : texts)
        parts << nodeText(t);
    qsizetype from = 0;
    while (true) {
        const QString whole = parts.join(QString());
        const qsizetype at = whole.indexOf(placeholder, from);
        if (at < 0)
            break;
        // With the texts "Dear {na" and "me}!", the placeholder "{name}" and the value "Ann", at
        // is 5 and end is 11. The first text (0 to 8) keeps "Dear " and takes the value, giving
        // "Dear Ann"; the second (8 to 12) keeps what follows offset 3, giving "!". The search
        // then goes on from 8.
        const qsizetype end = at + placeholder.size();
        qsizetype offset = 0;
        bool placed = false;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const qsizetype start = offset;
            const qsizetype stop = offset + parts[i].size();
            offset = stop;
            // Texts wholly before or after the match, or just touching it, stay as they are.
            if (stop <= at || start >= end)
                continue;
            const QString before = at > start ? parts[i].left(at - start) : QString();
            const QString after = end < stop ? parts[i].mid(end - start) : QString();
            parts[i] = before + (placed ? QString() : value) + after;
            placed = true;
        }
        // Searching on after the value keeps a value that holds the placeholder from looping.
        from = at + value.size();
    }
    // Only changed texts are written back, so the other nodes keep their attributes.
    for (size_t i = 0; i < texts.size(); ++i) {
        if (nodeText(texts[i]) != parts[static_cast<qsizetype>(i)])
            setNodeText(texts[i], parts[static_cast<qsizetype>(i)]);
    }
}

// A text node holding line breaks becomes texts with line-break elements between them.
void splitLineBreaks(pugi::xml_node t)
{
    const QString text = nodeText(t);
    if (!text.contains(u'\n'))
        return;
    // Empty lines count: "a\n\nb" gives "a", "" and "b", hence two breaks in a row. The new nodes
    // go into the same run, so they share its formatting.
    const QStringList lines = text.split(u'\n');
    pugi::xml_node run = t.parent();
    setNodeText(t, lines.first());
    pugi::xml_node last = t;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        last = run.insert_child_after("w:br", last);
        pugi::xml_node next = run.insert_child_after("w:t", last);
        setNodeText(next, lines[i]);
        last = next;
    }
}

std::optional<pugi::xml_document> parse(const QByteArray& data, const QString& name, QString* error)
{
    std::optional<pugi::xml_document> doc(std::in_place);
    // ws_pcdata_single keeps a text made only of spaces when it is the sole content of its
    // element; the default alone would drop it and join the words around it.
    const pugi::xml_parse_result parsed = doc->load_buffer(data.constData(), static_cast<size_t>(data.size()),
        pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_utf8);
    if (!parsed) {
        *error = QStringLiteral("часть документа %1 повреждена (не читается как XML с позиции %2)")
                     .arg(name)
                     .arg(parsed.offset);
        return std::nullopt;
    }
    return doc;
}

QByteArray serialise(const pugi::xml_document& doc)
{
    std::ostringstream out;
    // Raw output adds no indentation or line breaks between elements. The default parse drops the
    // XML declaration, and save writes a new one.
    doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    const std::string s = out.str();
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// Lists paragraphs in document order and goes on inside each one, so a text box's paragraphs
// follow the paragraph that holds them. This complements paragraphParts, which leaves nested
// paragraphs out: each text is handled once.
void collectParagraphs(pugi::xml_node node, std::vector<pugi::xml_node>& out)
{
    for (pugi::xml_node child : node.children()) {
        if (std::string_view(child.name()) == "w:p")
            out.push_back(child);
        collectParagraphs(child, out);
    }
}

} // namespace

// The pointer leads into parts and may dangle once a part is added or removed.
const QByteArray* Package::part(const QString& name) const
{
    for (const auto& [n, data] : parts)
        if (n == name)
            return &data;
    return nullptr;
}

// An existing part keeps its place, so the stored order survives a replacement; a new name goes to
// the end.
void Package::setPart(const QString& name, const QByteArray& data)
{
    for (auto& [n, bytes] : parts) {
        if (n == name) {
            bytes = data;
            return;
        }
    }
    parts.emplace_back(name, data);
}

QStringList TextParts(const Package& package)
{
    QStringList names;
    if (package.part(QStringLiteral("word/document.xml")))
        names << QStringLiteral("word/document.xml");
    for (const auto& [name, data] : package.parts)
        if (isTextPart(name) && name != QLatin1String("word/document.xml"))
            names << name;
    return names;
}

std::optional<Package> Read(const QString& path, QString* error)
{
    // A pipe's open would wait for a writer; the open database is read only through the engine, as
    // closing the file here would end its locks.
    if (QString refusal = DatabaseHold::readRefusal(path); !refusal.isEmpty()) {
        *error = refusal;
        return std::nullopt;
    }
    int code = 0;
    std::unique_ptr<zip_t, ZipCloser> zip(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code));
    if (!zip) {
        *error = zipReason(code);
        return std::nullopt;
    }
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    Package package;
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)
            || !(st.valid & ZIP_STAT_SIZE)) {
            *error = zipReason(zip_get_error(zip.get()));
            return std::nullopt;
        }
        // The size is capped before the cast and the sum, so a huge declared size cannot overflow
        // the total. The check comes before the buffer is allocated.
        total += static_cast<qint64>(std::min<zip_uint64_t>(st.size, MaxPackageBytes + 1));
        if (total > MaxPackageBytes) {
            *error = QStringLiteral("документ слишком велик: более %1 МБ").arg(MaxPackageBytes / (1024 * 1024));
            return std::nullopt;
        }
        const QString name = QString::fromUtf8(st.name);
        // Folder entries hold no data and are left out, so Write does not put them back.
        if (name.endsWith(u'/'))
            continue;
        std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(zip.get(), static_cast<zip_uint64_t>(i), 0));
        QByteArray data(static_cast<qsizetype>(st.size), Qt::Uninitialized);
        if (!file || zip_fread(file.get(), data.data(), st.size) != static_cast<zip_int64_t>(st.size)) {
            *error = zipReason(file ? zip_file_get_error(file.get()) : zip_get_error(zip.get()));
            return std::nullopt;
        }
        package.parts.emplace_back(name, data);
    }
    if (!package.part(QStringLiteral("word/document.xml"))) {
        *error = QStringLiteral("в файле нет текста документа (части word/document.xml): это не документ Word");
        return std::nullopt;
    }
    return package;
}

bool Write(const Package& package, const QString& path, QString* error)
{
    PendingFile pending(path, QStringLiteral(".docx"));
    if (!pending.taken()) {
        *error = pending.error();
        return false;
    }
    // Declared after pending, so it is destroyed first on an early return, before the guard
    // deletes the hidden file.
    ZipWriter zip(pending.path());
    for (const auto& [name, data] : package.parts) {
        if (!zip.add(name, data)) {
            *error = zip.error();
            return false;
        }
    }
    if (!zip.close()) {
        *error = zip.error();
        return false;
    }
    // The document replaces a file of that name, never an open database.
    if (const QString refusal = DatabaseHold::writeRefusal(path); !refusal.isEmpty()) {
        *error = refusal;
        return false;
    }
    // place() does not overwrite, so the old file has to go first. The refusal is asked above
    // because the one inside place() would come after this removal.
    QFile::remove(path);
    if (!pending.place()) {
        *error = pending.error();
        return false;
    }
    return true;
}

bool ReplacePlaceholders(Package& package, const QList<QPair<QString, QString>>& values, QString* error)
{
    // Every part is parsed before the first is changed, so a malformed header leaves the package
    // as it was.
    std::vector<std::pair<QString, pugi::xml_document>> docs;
    for (const QString& name : TextParts(package)) {
        std::optional<pugi::xml_document> doc = parse(*package.part(name), name, error);
        if (!doc)
            return false;
        docs.emplace_back(name, std::move(*doc));
    }
    for (auto& [name, doc] : docs) {
        std::vector<pugi::xml_node> paragraphs;
        collectParagraphs(doc, paragraphs);
        for (pugi::xml_node p : paragraphs) {
            // Values apply in list order to the text as it then stands: with "A" to "B" followed
            // by "B" to "C", an "A" ends as "C".
            for (const auto& [placeholder, value] : values) {
                // CR LF is folded first; otherwise its CR would become a second line break.
                QString v = value;
                v.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
                replaceInParagraph(p, placeholder, v);
            }
            // Breaks are split only after the last value, so until then each "\n" stays inside its
            // text node. The list is taken beforehand, so inserted nodes are not visited again.
            for (pugi::xml_node t : paragraphTexts(p))
                splitLineBreaks(t);
        }
        package.setPart(name, serialise(doc));
    }
    return true;
}

QString Text(const Package& package)
{
    QStringList lines;
    for (const QString& name : TextParts(package)) {
        QString ignored;
        const std::optional<pugi::xml_document> doc = parse(*package.part(name), name, &ignored);
        // A part that does not parse is passed over, and the others still give their text.
        if (!doc)
            continue;
        std::vector<pugi::xml_node> paragraphs;
        collectParagraphs(*doc, paragraphs);
        for (pugi::xml_node p : paragraphs) {
            QString line;
            for (pugi::xml_node n : paragraphParts(p))
                line += std::string_view(n.name()) == "w:br" ? QStringLiteral("\n") : nodeText(n);
            // An empty paragraph still gives an empty line.
            lines << line;
        }
    }
    return lines.join(u'\n');
}

} // namespace WordDocument
