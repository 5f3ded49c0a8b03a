/*
 * Turns the parts of an .xlsx zip package into a Workbook: values, formulas, cell formats, merges,
 * sizes and page setup. readXlsx checks the path and opens the Archive, whose declared sizes are
 * added up before a part is unpacked, then hands it to a Reader. The Reader follows the package's
 * relationships to the book and its parts, loads the shared texts and styles into tables, and then
 * fills the sheets one by one, each cell looking its text and format up in those tables by index.
 * The tables and the date system therefore have to be in place before the first sheet is read. A
 * failure gives up the whole book, with a Russian reason that starts with the file's name.
 */
#include "sheets/XlsxReader.h"

#include "sheets/NumberText.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sql/DatabaseHold.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <charconv>
#include <cmath>
#include <iterator>
#include <optional>
#include <pugixml.hpp>
#include <string_view>
#include <zip.h>

using namespace Qt::StringLiterals;

namespace sheets {

// Gives the text of a cell whose stored number could not be read as one, or nullopt for a value of
// any other kind. readCell puts such values in, so a caller can tell them from plain texts by
// their type.
std::optional<QString> storedNoNumber(const QVariant& value)
{
    if (value.metaType() != QMetaType::fromType<StoredNoNumber>())
        return std::nullopt;
    return value.value<StoredNoNumber>().stored;
}

// Turns the file's column width, padding included, into the width in characters without it. A
// stored 9.140625 makes 64 pixels, and (64 - 5) / 7 gives 8.43.
double widthFromFile(double stored)
{
    // The file adds 5 pixels of padding to whole characters of 7 pixels (the default font's digit).
    const double pixels = std::round(stored * 7);
    // Below 12 pixels, one character with its padding, the width shrinks in proportion, so it
    // cannot go negative: a stored 0.5 makes 4 pixels and 0.33 characters. Both branches give 1 at
    // exactly 12 pixels, so there is no jump between them.
    const double characters = pixels >= 12 ? (pixels - 5) / 7 : pixels / 12;
    return std::round(characters * 100) / 100;
}

QString tooManySheetsReason(qint64 sheets)
{
    // The locale is named outright, so the digits are grouped to match the Russian sentence
    // whatever the machine's settings are.
    const QLocale russian(QLocale::Russian);
    return u"в книге слишком много листов: %1, а читается не больше %2"_s.arg(
        russian.toString(sheets), russian.toString(MaxWorkbookSheets));
}

// Picks the sentence by who is to blame: a sheet that passes the limit alone is named, while a
// limit passed by several sheets together is put down to the book. sheetCells is the count for the
// sheet being read, not for the book.
QString tooManyCellsReason(const QString& sheet, qint64 sheetCells)
{
    const QString limit = QLocale(QLocale::Russian).toString(MaxWorkbookCells);
    if (sheetCells > MaxWorkbookCells)
        return u"лист «%1» слишком велик: в нём больше %2 ячеек"_s.arg(sheet, limit);
    return u"книга слишком велика: в её листах больше %1 ячеек"_s.arg(limit);
}

namespace {

// The number a number cell stores, written as the file format writes a number: an optional sign, decimal
// digits with a point, an exponent, or the words of an infinity and of no number; nullopt for anything
// else ("5,5", "0x10", " 5", "12abc", a number past what a double holds), which a reading of its leading
// digits would take for another number.
std::optional<double> storedNumber(std::string_view stored)
{
    // std::from_chars takes no leading plus, so one is cut off here. The plus of "+-5" stays on,
    // and so does a lone "+", which makes from_chars refuse both instead of reading the first as
    // -5.
    std::string_view digits = stored;
    if (!digits.empty() && digits.front() == '+' && digits.size() > 1 && digits[1] != '-')
        digits.remove_prefix(1);
    double value = 0;
    const auto [end, fault] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Both tests are needed: a number out of range sets the error code, while "12abc" parses
    // without an error and shows only by an end that stops at the "a".
    if (fault != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

// Owns the zip handle for the time of one reading. After construction the caller has to ask open()
// and then tooLarge() before it reads a part: contains() and read() use the handle without a
// check.
class Archive {
public:
    explicit Archive(const QString& path)
    {
        // Its reader asks first; an archive is never opened on the open database in any case.
        if (!DatabaseHold::readRefusal(path).isEmpty())
            return;
        int code = 0;
        m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
        if (!m_zip)
            return;
        // The parts are read whole into memory: their sizes as the archive declares them are added up
        // before anything is read, and a part is never read past its declared size.
        const zip_int64_t count = zip_get_num_entries(m_zip, 0);
        // The adding stops at the first part that takes the sum over the limit, so m_total is then
        // just a figure past the limit and not the archive's full size.
        for (zip_int64_t i = 0; i < count && !m_tooLarge; ++i) {
            zip_stat_t st;
            zip_stat_init(&st);
            if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
                continue; // such a part cannot be read either, and says so when it is wanted
            // Each size is cut to one byte past the limit before the cast. A huge declared size
            // thus still trips the limit, but can neither turn negative as a qint64 nor overflow
            // the sum, which was within the limit before this part.
            m_total += static_cast<qint64>(std::min<zip_uint64_t>(st.size, MaxWorkbookBytes + 1));
            m_tooLarge = m_total > MaxWorkbookBytes;
        }
    }
    ~Archive()
    {
        // zip_discard closes the archive without writing anything back. The handle is null when
        // the opening was refused or failed.
        if (m_zip)
            zip_discard(m_zip);
    }
    // A copy would hold the same handle and discard it a second time.
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    bool open() const { return m_zip != nullptr; }
    bool contains(const QString& name) const { return zip_name_locate(m_zip, name.toUtf8().constData(), 0) >= 0; }
    // The parts unpacked would take more than MaxWorkbookBytes.
    bool tooLarge() const { return m_tooLarge; }

    // Unpacks one part whole, or gives nullopt when it is absent, has no declared size or does not
    // match that size exactly. An empty part comes back as an empty array, which is not the same
    // as nullopt.
    std::optional<QByteArray> read(const QString& name) const
    {
        const QByteArray entry = name.toUtf8();
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(m_zip, entry.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            return std::nullopt;
        zip_file_t* file = zip_fopen(m_zip, entry.constData(), 0);
        if (!file)
            return std::nullopt;
        // The declared size can be allocated as it stands because readXlsx stops before any read
        // when the sizes together pass MaxWorkbookBytes. The bytes are left unset, so the array
        // may be returned only after the count below has proved them all written.
        QByteArray data(static_cast<qsizetype>(st.size), Qt::Uninitialized);
        const zip_int64_t got = zip_fread(file, data.data(), st.size);
        // One more read reaches the part's end, where the archive checks its checksum: a part whose
        // declared size is short of its bytes is damaged, not a shorter part.
        char beyond = 0;
        // The expected answer is 0, the end of the part. 1 means there are bytes past the declared
        // size, and -1 an error such as a wrong checksum.
        const zip_int64_t more = got >= 0 ? zip_fread(file, &beyond, 1) : -1;
        zip_fclose(file);
        if (got < 0 || static_cast<zip_uint64_t>(got) != st.size || more != 0)
            return std::nullopt;
        return data;
    }

private:
    zip_t* m_zip = nullptr;
    qint64 m_total = 0;
    bool m_tooLarge = false;
};

// Reads an XML boolean. A missing attribute gives the caller's default, but one that is present
// counts as true only for "1" or "true", so an empty value is false even when the default is true.
bool truthy(const pugi::xml_attribute& a, bool absent = false)
{
    if (!a)
        return absent;
    const std::string_view v = a.value();
    return v == "1" || v == "true";
}

// Reads a flag written as a child element, where the element alone means yes: <b/> is true, <b
// val="0"/> is false and no <b> at all is false.
bool childFlag(const pugi::xml_node& node, const char* name)
{
    const pugi::xml_node child = node.child(name);
    return child && truthy(child.attribute("val"), true);
}

// pugixml gives an empty string, not null, for a missing attribute or text, so callers can pass
// its result straight in and get an empty QString.
QString text(const char* s)
{
    return QString::fromUtf8(s);
}

// Reduces the file's line styles to the two weights the model is given. Dashed and dotted lines
// come out continuous, and a missing side, an empty style and "none" all give the default Border.
Border border(const pugi::xml_node& node)
{
    const std::string_view style = node.attribute("style").value();
    if (!node || style.empty() || style == "none")
        return {};
    // The prefix test takes in the dashed variants of medium, such as "mediumDashed". Everything
    // not listed here, "hair" included, becomes thin.
    const bool heavy = style == "medium" || style == "thick" || style == "double" || style.starts_with("medium");
    return { LineStyle::Continuous, heavy ? LineWeight::Medium : LineWeight::Thin };
}

// Joins the texts of a shared or inline string, rich runs included, phonetic runs left out.
QString stringItem(const pugi::xml_node& item)
{
    // A direct <t> settles the text and the runs are not looked at. An item with neither gives an
    // empty string.
    if (const pugi::xml_node t = item.child("t"))
        return text(t.text().get());
    QString out;
    for (const pugi::xml_node& run : item.children("r"))
        out += text(run.child("t").text().get());
    return out;
}

// Reads one book and is meant for one run(): its tables and cell counts build up in the fields and
// are not reset for another book. The archive is held by reference and has to outlive the Reader.
class Reader {
public:
    Reader(const QString& path, Archive& zip)
        : m_path(path)
        , m_zip(zip)
    {
    }

    // Goes from the package's relationships to the book, then to the book's own relationships, the
    // shared tables, the sheets and last the settings that refer to sheets by index. Returns null
    // as soon as a step fails, and the partly filled book is freed with it.
    std::unique_ptr<Workbook> run(QString* error)
    {
        auto book = std::make_unique<Workbook>(Workbook::Empty {});
        m_book = book.get();
        // The usual place of the book, kept when the package's relationships are missing, cannot
        // be parsed or name no book.
        QString workbookPart = u"xl/workbook.xml"_s;
        if (const auto rels = m_zip.read(u"_rels/.rels"_s)) {
            pugi::xml_document doc;
            if (doc.load_buffer(rels->constData(), static_cast<size_t>(rels->size()))) {
                for (const pugi::xml_node& r : doc.child("Relationships").children("Relationship")) {
                    // Only the end of the type is compared, because the two variants of the
                    // format, transitional and strict, put different addresses before the same
                    // last word.
                    if (std::string_view(r.attribute("Type").value()).ends_with("/officeDocument"))
                        workbookPart = resolve(QString(), text(r.attribute("Target").value()));
                }
            }
        }
        const auto workbookXml = m_zip.read(workbookPart);
        if (!workbookXml)
            return fail(error, u"в файле нет книги Excel"_s);
        pugi::xml_document workbookDoc;
        if (!workbookDoc.load_buffer(workbookXml->constData(), static_cast<size_t>(workbookXml->size())))
            return fail(error, u"не читается описание книги: файл повреждён"_s);
        // Targets are relative to the folder of the part they belong to. For "xl/workbook.xml" the
        // folder is "xl/" and the relationships are in "xl/_rels/workbook.xml.rels".
        const QString folder
            = workbookPart.contains(u'/') ? workbookPart.left(workbookPart.lastIndexOf(u'/') + 1) : QString();
        const QString relsName = folder + u"_rels/"_s + workbookPart.mid(folder.size()) + u".rels"_s;
        QHash<QString, QString> targets;
        if (const auto rels = m_zip.read(relsName)) {
            pugi::xml_document doc;
            // Unlike the package's relationships, these have no usual value to fall back on:
            // without them no sheet could be found, so damage here refuses the book.
            if (!doc.load_buffer(rels->constData(), static_cast<size_t>(rels->size())))
                return fail(error, u"не читаются связи частей книги: файл повреждён"_s);
            for (const pugi::xml_node& r : doc.child("Relationships").children("Relationship")) {
                const QString target = resolve(folder, text(r.attribute("Target").value()));
                targets.insert(text(r.attribute("Id").value()), target);
                const std::string_view type = r.attribute("Type").value();
                if (type.ends_with("/sharedStrings"))
                    m_sharedStringsPart = target;
                else if (type.ends_with("/styles"))
                    m_stylesPart = target;
            }
        }
        // Has to come before the sheets, whose cells hold just indexes into these tables. The
        // relationships above had to come first in turn, as they name the two parts.
        if (!readSharedStrings(error) || !readStyles(error))
            return nullptr;
        const pugi::xml_node root = workbookDoc.child("workbook");
        // Read before any sheet, since readCell needs it to turn serial numbers into dates.
        m_date1904 = truthy(root.child("workbookPr").attribute("date1904"));
        const auto sheetNodes = root.child("sheets").children("sheet");
        // Counted before the first sheet is added, so a book with too many is refused without the
        // work of reading them.
        if (const auto count = std::distance(sheetNodes.begin(), sheetNodes.end()); count > MaxWorkbookSheets)
            return fail(error, tooManySheetsReason(count));
        // The sheets in the file's order, for localSheetId and activeTab, which are positions in
        // this list from 0. The book owns them, and the pointers are used until the end of run().
        std::vector<Worksheet*> sheets;
        for (const pugi::xml_node& s : sheetNodes) {
            QString rid;
            // The relationship id is matched by its local name because the namespace prefix is the
            // file's own choice. "sheetId" is not caught by this, as it has no colon before its
            // ending.
            for (const pugi::xml_attribute& a : s.attributes()) {
                const std::string_view name = a.name();
                if (name == "id" || name.ends_with(":id"))
                    rid = text(a.value());
            }
            const QString name = text(s.attribute("name").value());
            Worksheet* sheet = book->addSheet(name);
            if (!sheet)
                return fail(error, u"недопустимое имя листа «%1»"_s.arg(name));
            sheets.push_back(sheet);
            // An id with no relationship gives an empty name, which finds no part and ends in the
            // refusal below. There contains() tells a part that is present but does not unpack
            // from one that is absent.
            const auto xml = m_zip.read(targets.value(rid));
            if (!xml)
                return fail(error,
                    (m_zip.contains(targets.value(rid)) ? u"не распаковывается лист «%1»: файл повреждён"_s
                                                        : u"в файле нет листа «%1»"_s)
                        .arg(name));
            if (!readSheet(*sheet, *xml, error))
                return nullptr;
        }
        if (sheets.empty())
            return fail(error, u"в книге нет листов"_s);
        // Only print titles bound to a sheet are taken. Other defined names, and a title without
        // localSheetId, are passed over.
        for (const pugi::xml_node& d : root.child("definedNames").children("definedName")) {
            const pugi::xml_attribute local = d.attribute("localSheetId");
            if (!local || std::string_view(d.attribute("name").value()) != "_xlnm.Print_Titles")
                continue;
            const size_t index = local.as_uint();
            if (index < sheets.size())
                readPrintTitles(*sheets[index], text(d.text().get()));
        }
        // A missing activeTab reads as 0, the first sheet. An index past the list is ignored and
        // does not fail the book, as is the answer of selectSheet.
        const size_t active = root.child("bookViews").child("workbookView").attribute("activeTab").as_uint();
        if (active < sheets.size())
            (void)book->selectSheet(sheets[active]->name());
        return book;
    }

private:
    // Writes the reason, if one is wanted, and returns nullptr so that run() can return the call
    // itself. The readers that return bool have to give false separately, by a second statement or
    // after a comma.
    std::nullptr_t fail(QString* error, const QString& why) const
    {
        if (error)
            *error = u"%1: %2"_s.arg(QFileInfo(m_path).fileName(), why);
        return nullptr;
    }

    // Makes a relationship's target into a name as the archive lists it. With the folder "xl/",
    // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml" and "../docs/a.xml" becomes
    // "docs/a.xml". A target with a leading slash counts from the package's root, so the folder is
    // left out.
    static QString resolve(const QString& folder, const QString& target)
    {
        if (target.startsWith(u'/'))
            return target.mid(1);
        QStringList parts = (folder + target).split(u'/');
        QStringList out;
        for (const QString& p : parts) {
            if (p == u".."_s && !out.isEmpty())
                out.removeLast();
            else if (p != u"."_s && !p.isEmpty())
                out << p;
        }
        return out.join(u'/');
    }

    // Loads the texts that cells of type "s" point to. A book without such a part is read with an
    // empty table, but a part that is not valid XML refuses the book.
    bool readSharedStrings(QString* error)
    {
        if (m_sharedStringsPart.isEmpty())
            return true;
        const auto xml = m_zip.read(m_sharedStringsPart);
        if (!xml)
            return true;
        pugi::xml_document doc;
        if (!doc.load_buffer(xml->constData(), static_cast<size_t>(xml->size()))) {
            fail(error, u"не читается таблица текстов: файл повреждён"_s);
            return false;
        }
        // A cell names its text by position, so each item has to add exactly one entry, an empty
        // one included, or all later texts would shift.
        for (const pugi::xml_node& si : doc.child("sst").children("si"))
            m_strings.push_back(stringItem(si));
        return true;
    }

    // Builds the two tables a cell's "s" index looks into: the interned style and whether its
    // number format is a date. They are filled in step and have to keep the same length and order.
    bool readStyles(QString* error)
    {
        // Entry 0 serves a book without styles. It is cleared further down, once a styles part has
        // been parsed, so that the file's own formats start at index 0.
        m_xfStyles.push_back(0);
        m_xfDates.push_back(false);
        if (m_stylesPart.isEmpty())
            return true;
        const auto xml = m_zip.read(m_stylesPart);
        if (!xml)
            return true;
        pugi::xml_document doc;
        if (!doc.load_buffer(xml->constData(), static_cast<size_t>(xml->size()))) {
            fail(error, u"не читаются стили книги: файл повреждён"_s);
            return false;
        }
        const pugi::xml_node root = doc.child("styleSheet");
        // The book's own number formats by their id, which need not run in order, hence a hash and
        // not a list.
        QHash<int, QString> formats;
        for (const pugi::xml_node& f : root.child("numFmts").children("numFmt"))
            formats.insert(f.attribute("numFmtId").as_int(), text(f.attribute("formatCode").value()));
        struct Font {
            QString name;
            double size = 0;
            bool bold = false;
            bool italic = false;
        };
        std::vector<Font> fonts;
        for (const pugi::xml_node& f : root.child("fonts").children("font"))
            fonts.push_back({ text(f.child("name").attribute("val").value()),
                f.child("sz").attribute("val").as_double(), childFlag(f, "b"), childFlag(f, "i") });
        // The first font is the book's default. It has to be set before the formats below, which
        // record a font name or size only where it differs from this one.
        if (!fonts.empty())
            m_book->setDefaultFont(fonts[0].name, fonts[0].size);
        // Each border is kept as a CellFormat with just its border fields set, so a cell format
        // can start as a copy of it and add the rest.
        std::vector<CellFormat> borders;
        for (const pugi::xml_node& b : root.child("borders").children("border")) {
            CellFormat f;
            f.left = border(b.child("left"));
            f.right = border(b.child("right"));
            f.top = border(b.child("top"));
            f.bottom = border(b.child("bottom"));
            // The file describes one diagonal line and has two flags for its directions, so both
            // diagonals, if set, get the same line.
            const Border diagonal = border(b.child("diagonal"));
            if (truthy(b.attribute("diagonalDown")))
                f.diagonalDown = diagonal;
            if (truthy(b.attribute("diagonalUp")))
                f.diagonalUp = diagonal;
            borders.push_back(f);
        }
        m_xfStyles.clear();
        m_xfDates.clear();
        for (const pugi::xml_node& xf : root.child("cellXfs").children("xf")) {
            CellFormat f;
            const size_t borderId = xf.attribute("borderId").as_uint();
            if (borderId < borders.size())
                f = borders[borderId];
            const int numFmtId = xf.attribute("numFmtId").as_int();
            // A format defined in the book wins over the built-in one of the same id.
            f.numberFormat = formats.contains(numFmtId) ? formats.value(numFmtId) : builtInNumberFormat(numFmtId);
            // General is stored as an empty format, so that a cell naming it outright and one with
            // no format of its own end up alike.
            if (f.numberFormat.compare(u"General"_s, Qt::CaseInsensitive) == 0)
                f.numberFormat.clear();
            const size_t fontId = xf.attribute("fontId").as_uint();
            // Font 0 is the default one, so for it just bold and italic are taken, in the branch
            // below. An id past the list leaves the font fields as they are.
            if (fontId < fonts.size() && fontId > 0) {
                const Font& font = fonts[fontId];
                if (font.name != m_book->defaultFontName())
                    f.fontName = font.name;
                if (font.size != m_book->defaultFontSize())
                    f.fontSize = font.size;
                f.bold = font.bold;
                f.italic = font.italic;
            } else if (fontId == 0 && !fonts.empty()) {
                f.bold = fonts[0].bold;
                f.italic = fonts[0].italic;
            }
            const pugi::xml_node align = xf.child("alignment");
            const std::string_view h = align.attribute("horizontal").value();
            // Justified and distributed text is shown as left-aligned. A missing value and those
            // not listed, such as "general" and "fill", keep the model's default.
            if (h == "left" || h == "justify" || h == "distributed")
                f.horizontal = HAlign::Left;
            else if (h == "center" || h == "centerContinuous")
                f.horizontal = HAlign::Center;
            else if (h == "right")
                f.horizontal = HAlign::Right;
            const std::string_view v = align.attribute("vertical").value();
            if (v == "top")
                f.vertical = VAlign::Top;
            else if (v == "center" || v == "justify" || v == "distributed")
                f.vertical = VAlign::Center;
            f.orientation = align.attribute("textRotation").as_int();
            f.wrap = truthy(align.attribute("wrapText"));
            m_xfStyles.push_back(m_book->intern(f));
            // Tested on the final format text, after General has been cleared, and pushed for
            // every format so that both tables stay in step.
            m_xfDates.push_back(isDateFormat(f.numberFormat));
        }
        if (m_xfStyles.empty()) {
            m_xfStyles.push_back(0);
            m_xfDates.push_back(false);
        }
        return true;
    }

    // Reads the rows and columns repeated on each printed page. "Sheet1!$A:$B,Sheet1!$1:$2" gives
    // columns 1 to 2 and rows 1 to 2, in either order. A piece that is neither is skipped.
    void readPrintTitles(Worksheet& sheet, const QString& definition)
    {
        // A comma inside a quoted sheet name splits too, but does no harm: of 'A,B'!$1:$2 the
        // first piece has no colon and is skipped, and the second still holds the area after its
        // "!".
        for (const QString& part : definition.split(u',')) {
            const QString area = part.mid(part.lastIndexOf(u'!') + 1).remove(u'$');
            const QStringList ends = area.split(u':');
            if (ends.size() != 2)
                continue;
            bool rowsOk = false, lastOk = false;
            const int first = ends[0].toInt(&rowsOk);
            const int last = ends[1].toInt(&lastOk);
            if (rowsOk && lastOk) {
                sheet.pageSetup().titleFirstRow = first;
                sheet.pageSetup().titleLastRow = last;
                continue;
            }
            Range a, b;
            // A bare column is no cell address, so row 1 is added to let parseA1 read it: "B"
            // becomes "B1", of which only the column is used.
            if (parseA1(ends[0] + u'1', &a) && parseA1(ends[1] + u'1', &b)) {
                sheet.pageSetup().titleFirstColumn = a.left;
                sheet.pageSetup().titleLastColumn = b.left;
            }
        }
    }

    // Fills one sheet: column widths, then rows and cells, then merges and page setup. Returns
    // false with *error set when the XML is damaged, an address lies outside the sheet or the
    // cells pass the limit.
    bool readSheet(Worksheet& sheet, const QByteArray& xml, QString* error)
    {
        pugi::xml_document doc;
        if (!doc.load_buffer(xml.constData(), static_cast<size_t>(xml.size())))
            return fail(error, u"не читается лист «%1»: файл повреждён"_s.arg(sheet.name())), false;
        const pugi::xml_node root = doc.child("worksheet");
        for (const pugi::xml_node& col : root.child("cols").children("col")) {
            const int min = col.attribute("min").as_int();
            const int max = col.attribute("max").as_int();
            const pugi::xml_attribute width = col.attribute("width");
            // When present, this flag decides alone. When absent, the length of the span does:
            // columns 1 to 256 are kept (256 - 1 = 255), and one column more is taken for a
            // default width.
            const pugi::xml_attribute custom = col.attribute("customWidth");
            if (!width || min < 1 || max < min || max > MaxColumns)
                continue;
            // Spans written only to carry the default width are left out.
            if (custom ? !truthy(custom) : max - min > 255)
                continue;
            for (int c = min; c <= max; ++c)
                sheet.setColumnWidth(c, widthFromFile(width.as_double()));
        }
        // The formula of a shared group as its first cell states it, with that cell's place, from
        // which the others are shifted. The map lives for one sheet, as the group numbers count
        // within a sheet.
        struct Shared {
            Formula formula;
            int row;
            int column;
        };
        QHash<int, Shared> shared;
        int rowNumber = 0;
        // Only the sheet's count starts again here. m_cells runs on through all the sheets, since
        // the limit is for the book.
        m_sheetCells = 0;
        for (const pugi::xml_node& row : root.child("sheetData").children("row")) {
            // Closes the row before this one: a row costs as many cells as its widest column, so a
            // single cell in column 100 counts as 100. For the first row of a sheet this adds 0.
            m_cells += m_rowWidest;
            m_sheetCells += m_rowWidest;
            m_rowWidest = 0;
            // A row without a number follows the one before it, so after row 5 comes 6, and the
            // first such row of a sheet is 1.
            rowNumber = row.attribute("r") ? row.attribute("r").as_int() : rowNumber + 1;
            if (!validCell(rowNumber, 1))
                return fail(error, u"строка %1 листа «%2» за пределами листа"_s.arg(rowNumber).arg(sheet.name())),
                       false;
            // A height the file does not mark as custom is left out, so the row keeps the model's
            // own.
            if (truthy(row.attribute("customHeight")) && row.attribute("ht"))
                sheet.setRowHeight(rowNumber, row.attribute("ht").as_double());
            int column = 0;
            for (const pugi::xml_node& c : row.children("c")) {
                int r = rowNumber;
                // The cell's own address wins over the row's number and the running column. A cell
                // without one comes right after its neighbour: after B3 it is in column 3.
                if (const pugi::xml_attribute ref = c.attribute("r")) {
                    Range at;
                    if (!parseA1(text(ref.value()), &at))
                        return fail(error,
                                   u"ячейка %1 листа «%2» за пределами листа"_s.arg(text(ref.value()), sheet.name())),
                               false;
                    r = at.top;
                    column = at.left;
                } else {
                    ++column;
                }
                if (!validCell(r, column))
                    return fail(error, u"ячейка листа «%1» за пределами листа"_s.arg(sheet.name())), false;
                m_rowWidest = std::max(m_rowWidest, column);
                // Checked before readCell creates the cell, so a lone cell far to the right is
                // refused before the model grows to hold it. The row still open is added on both
                // sides, as neither count includes it yet.
                if (m_cells + m_rowWidest > MaxWorkbookCells)
                    return fail(error, tooManyCellsReason(sheet.name(), m_sheetCells + m_rowWidest)), false;
                readCell(sheet, c, r, column, shared);
            }
        }
        // The last row has no successor to close it. Without these lines it would be counted to
        // the next sheet.
        m_cells += m_rowWidest;
        m_sheetCells += m_rowWidest;
        m_rowWidest = 0;
        // A merge whose address cannot be read refuses the book, while the answer of merge()
        // itself is ignored.
        for (const pugi::xml_node& m : root.child("mergeCells").children("mergeCell")) {
            Range range;
            if (!parseA1(text(m.attribute("ref").value()), &range))
                return fail(error,
                           u"объединение %1 листа «%2» за пределами листа"_s.arg(
                               text(m.attribute("ref").value()), sheet.name())),
                       false;
            (void)sheet.merge(range);
        }
        PageSetup& page = sheet.pageSetup();
        const pugi::xml_node margins = root.child("pageMargins");
        if (margins) {
            // -1 marks a margin the file leaves out, so it can be told from a margin of 0.
            page.marginLeft = margins.attribute("left").as_double(-1);
            page.marginRight = margins.attribute("right").as_double(-1);
            page.marginTop = margins.attribute("top").as_double(-1);
            page.marginBottom = margins.attribute("bottom").as_double(-1);
        }
        // The element may be missing: pugixml then gives an empty node, and each value below falls
        // to its default, portrait at 100 percent.
        const pugi::xml_node setup = root.child("pageSetup");
        page.landscape = std::string_view(setup.attribute("orientation").value()) == "landscape";
        page.paperSize = setup.attribute("paperSize").as_int(0);
        page.scale = setup.attribute("scale").as_int(100);
        page.fitWidth = setup.attribute("fitToWidth").as_int(1);
        page.fitHeight = setup.attribute("fitToHeight").as_int(1);
        page.fitToPage = truthy(root.child("sheetPr").child("pageSetUpPr").attribute("fitToPage"));
        // Only a plain centred header is ours to read back.
        const QString header = text(root.child("headerFooter").child("oddHeader").text().get());
        // "&C" opens the centre section, and "&&" is how a header writes one ampersand, so
        // "&CR&&D" is read as "R&D".
        if (header.startsWith(u"&C"_s))
            page.header = header.mid(2).replace(u"&&"_s, u"&"_s);
        // Breaks are given by the row or column they follow. An id of 0 or one past the sheet's
        // limits is dropped without failing the sheet.
        for (const pugi::xml_node brk : root.child("rowBreaks").children("brk")) {
            const int row = brk.attribute("id").as_int(0);
            if (row > 0 && row <= MaxRows)
                page.rowBreaks.push_back(row);
        }
        for (const pugi::xml_node brk : root.child("colBreaks").children("brk")) {
            const int column = brk.attribute("id").as_int(0);
            if (column > 0 && column <= MaxColumns)
                page.columnBreaks.push_back(column);
        }
        return true;
    }

    // Reads one cell: its style, its value by type, then its formula. The caller has already
    // checked the place and the cell count, and readStyles and readSharedStrings have to have run.
    template <typename SharedMap>
    void readCell(Worksheet& sheet, const pugi::xml_node& c, int row, int column, SharedMap& shared)
    {
        Cell* cell = sheet.editCell(row, column);
        // A missing index reads as 0, the first format. One past the table gives style 0 and no
        // date.
        const size_t xf = c.attribute("s").as_uint();
        const bool isDate = xf < m_xfDates.size() && m_xfDates[xf];
        cell->style = xf < m_xfStyles.size() ? m_xfStyles[xf] : 0;
        const std::string_view type = c.attribute("t").value();
        const pugi::xml_node v = c.child("v");
        if (type == "s") {
            const size_t index = v.text().as_uint();
            // An index past the table leaves the cell without a text and does not refuse the book.
            if (index < m_strings.size())
                cell->value = m_strings[index];
        } else if (type == "inlineStr") {
            cell->value = stringItem(c.child("is"));
        } else if (type == "str" || type == "e") {
            // An empty result is not stored, so the cell has no value instead of an empty text.
            if (v && *v.text().get())
                cell->value = text(v.text().get());
        } else if (type == "b") {
            cell->value = v.text().as_int() != 0;
        } else if (v) {
            // Reached for a cell with no type and for any type not named above, so the text need
            // not be a number at all.
            const std::optional<double> stored = storedNumber(v.text().get());
            if (!stored) {
                // The text is kept under a type of its own, so it is neither lost nor taken for a
                // text cell. The reading of this cell ends here, before its formula.
                cell->value = QVariant::fromValue(StoredNoNumber { text(v.text().get()) });
                return;
            }
            const double number = *stored;
            // A number no date stands for (not finite, or past the dates a sheet shows) stays a number.
            if (isDate && isDateSerial(m_date1904 ? number + 1462 : number)) {
                // The 1904 system starts 1462 days after the 1900 one, so its serial 42369 becomes
                // 43831, 1 January 2020. With no fraction this is stored as a date; 43831.5 keeps
                // its time, noon.
                const QDateTime when = dateFromSerial(m_date1904 ? number + 1462 : number);
                cell->value = when.time() == QTime(0, 0) ? QVariant(when.date()) : QVariant(when);
            } else {
                cell->value = number;
            }
        }
        const pugi::xml_node f = c.child("f");
        if (!f)
            return;
        const QString formulaText = text(f.text().get());
        const bool isShared = std::string_view(f.attribute("t").value()) == "shared";
        const int si = f.attribute("si").as_int(-1);
        std::optional<Formula> formula;
        // The other cells of a shared group carry just the group's number. If the first stands in
        // C2, the one in C5 takes its formula moved by 3 rows and 0 columns. A group not met yet
        // leaves the cell with its value alone.
        if (isShared && formulaText.isEmpty()) {
            const auto it = shared.constFind(si);
            if (it != shared.cend()) {
                formula = it->formula;
                formula->offset(row - it->row, column - it->column);
            }
        } else if (!formulaText.isEmpty()) {
            QString why;
            // A formula that cannot be parsed does not fail the book: the cell keeps the stored
            // result, and the log gets the reason.
            formula = Formula::parse(formulaText, FormulaNotation::EnglishA1, row, column, &why);
            if (!formula)
                qWarning().noquote() << QFileInfo(m_path).fileName() << sheet.name() << a1(row, column)
                                     << "formula kept as its value:" << formulaText << why;
            else if (isShared)
                shared.insert(si, { *formula, row, column });
        }
        // The value read above stays as the result the file holds for the formula.
        if (formula) {
            // The result is taken out before setFormula and put back after it, so it does not
            // depend on what that call does to the value. The cell is then looked up again, not
            // reached through the earlier pointer.
            QVariant result = std::move(cell->value);
            static_cast<void>(sheet.setFormula(row, column, std::move(*formula))); // the cell exists
            sheet.editCell(row, column)->value = std::move(result);
        }
    }

    QString m_path;
    Archive& m_zip;
    // Not owned: run() holds the book and returns it, so this pointer is for use during the run.
    Workbook* m_book = nullptr;
    // This name and the next stay empty when the book's relationships do not mention the part,
    // which its reader takes as nothing to load.
    QString m_sharedStringsPart;
    QString m_stylesPart;
    std::vector<QString> m_strings;
    std::vector<int> m_xfStyles;
    std::vector<bool> m_xfDates;
    bool m_date1904 = false;
    // The cells the model holds for the rows read so far, of the book and of the sheet being read, and
    // the widest column of the row being read.
    qint64 m_cells = 0;
    qint64 m_sheetCells = 0;
    int m_rowWidest = 0;
};

} // namespace

// Refuses in order: no such file, a path that must not be opened, not a zip, too large unpacked,
// and then whatever the Reader finds. *error is written only on failure.
std::unique_ptr<Workbook> readXlsx(const QString& path, QString* error)
{
    const QString name = QFileInfo(path).fileName();
    if (!QFileInfo::exists(path)) {
        if (error)
            *error = u"%1: файл не найден"_s.arg(name);
        return nullptr;
    }
    // A pipe's open would wait for a writer; the open database is read only through the engine, as
    // closing the file here would end its locks.
    if (const QString refusal = DatabaseHold::readRefusal(path); !refusal.isEmpty()) {
        if (error)
            *error = u"%1: %2"_s.arg(name, refusal);
        return nullptr;
    }
    Archive zip(path);
    if (!zip.open()) {
        if (error)
            *error = u"%1: это не книга Excel (файл не является архивом zip)"_s.arg(name);
        return nullptr;
    }
    // Has to be asked before the Reader is made, as the parts are unpacked whole into memory.
    if (zip.tooLarge()) {
        if (error)
            *error = u"%1: книга слишком велика: её части в распакованном виде занимают больше %2 МБ"_s.arg(name).arg(
                MaxWorkbookBytes / (1024 * 1024));
        qWarning().noquote() << "Workbook not read:" << name << "unpacks to more than" << MaxWorkbookBytes << "bytes";
        return nullptr;
    }
    // Collected in a local string, so that the log gets the reason even when the caller passed no
    // error.
    QString why;
    auto book = Reader(path, zip).run(&why);
    if (!book) {
        qWarning().noquote() << "Workbook not read:" << why;
        if (error)
            *error = why;
    }
    return book;
}

} // namespace sheets
