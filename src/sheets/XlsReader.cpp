#include "sheets/XlsReader.h"

#include "common/SystemErrors.h"

#include "sheets/NumberText.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"
#include "sql/DatabaseHold.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QStringDecoder>
#include <cstring>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace sheets {

namespace {

// Little-endian fields; 0 past the end (every length a caller relies on is checked first).
quint8 u8(const QByteArray& b, qsizetype at)
{
    return at >= 0 && at < b.size() ? static_cast<quint8>(b[at]) : 0;
}

quint16 u16(const QByteArray& b, qsizetype at)
{
    return static_cast<quint16>(u8(b, at) | (u8(b, at + 1) << 8));
}

quint32 u32(const QByteArray& b, qsizetype at)
{
    return static_cast<quint32>(u16(b, at)) | (static_cast<quint32>(u16(b, at + 2)) << 16);
}

double f64(const QByteArray& b, qsizetype at)
{
    const quint64 bits = static_cast<quint64>(u32(b, at)) | (static_cast<quint64>(u32(b, at + 4)) << 32);
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 LastSectorNumber = 0xFFFFFFFA;

// The streams of a compound file (the container of the older Office formats). Every chain of sectors
// is walked within the file's own sectors, each sector at most once, so a table that names a sector
// twice or points back into a chain is refused before it can make anything larger than the file.
class CompoundFile {
public:
    // False with *why when the file is no compound file or its tables are damaged.
    bool open(const QByteArray& file, QString* why)
    {
        m_file = file;
        static const char signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
        if (m_file.size() < 512 || std::memcmp(m_file.constData(), signature, 8) != 0)
            return fail(why, u"это не книга Excel 95-2003"_s);
        const int shift = u16(m_file, 0x1E);
        if ((shift != 9 && shift != 12) || u16(m_file, 0x20) != 6)
            return fail(why, u"повреждён заголовок файла"_s);
        m_sector = 1 << shift;
        m_cutoff = u32(m_file, 0x38);
        // The sectors after the header (a last sector cut short holds nothing whole).
        const qsizetype sectors = m_file.size() / m_sector - 1;
        std::vector<bool> named(static_cast<size_t>(std::max<qsizetype>(sectors, 0)), false);
        std::vector<quint32> fatSectors;
        auto note = [&](quint32 s) {
            if (s >= LastSectorNumber)
                return true;
            if (s >= named.size())
                return fail(why, u"файл повреждён: таблица размещения лежит за концом файла"_s);
            if (named[s])
                return fail(why, u"файл повреждён: таблица размещения называет сектор %1 дважды"_s.arg(s));
            named[s] = true;
            fatSectors.push_back(s);
            return true;
        };
        for (int i = 0; i < 109; ++i)
            if (!note(u32(m_file, 0x4C + 4 * i)))
                return false;
        // The sectors that list the rest of the table's sectors, each of them at most once too.
        quint32 next = u32(m_file, 0x44);
        while (next < LastSectorNumber) {
            if (next >= named.size())
                return fail(why, u"файл повреждён: таблица размещения лежит за концом файла"_s);
            if (named[next])
                return fail(why, u"файл повреждён: таблица размещения называет сектор %1 дважды"_s.arg(next));
            named[next] = true;
            const qsizetype at = offset(next);
            for (int i = 0; i < m_sector / 4 - 1; ++i)
                if (!note(u32(m_file, at + 4 * i)))
                    return false;
            next = u32(m_file, at + m_sector - 4);
        }
        m_fat.reserve(fatSectors.size() * static_cast<size_t>(m_sector / 4));
        for (const quint32 s : fatSectors) {
            const qsizetype at = offset(s);
            for (int i = 0; i < m_sector / 4; ++i)
                m_fat.push_back(u32(m_file, at + 4 * i));
        }
        const auto directory = chain(u32(m_file, 0x30), -1, false, u"каталога файла"_s, why);
        if (!directory)
            return false;
        if (directory->size() < 128 || u8(*directory, 66) != 5)
            return fail(why, u"повреждён каталог файла"_s);
        m_directory = *directory;
        if (const quint32 start = u32(m_file, 0x3C); start < LastSectorNumber) {
            const auto miniFat = chain(start, -1, false, u"таблицы малых потоков"_s, why);
            if (!miniFat)
                return false;
            for (qsizetype at = 0; at + 4 <= miniFat->size(); at += 4)
                m_miniFat.push_back(u32(*miniFat, at));
        }
        const auto miniStream
            = chain(u32(m_directory, 116), u32(m_directory, 120), false, u"хранилища малых потоков"_s, why);
        if (!miniStream)
            return false;
        m_miniStream = *miniStream;
        return true;
    }

    // The stream of that name (without regard to case); nullopt with an empty *why when there is none,
    // with the reason when it is damaged.
    std::optional<QByteArray> stream(const QString& name, QString* why) const
    {
        why->clear();
        for (qsizetype e = 0; e + 128 <= m_directory.size(); e += 128) {
            const int chars = std::min<int>(u16(m_directory, e + 64) / 2, 32) - 1;
            if (chars <= 0 || u8(m_directory, e + 66) != 2)
                continue;
            QString entry;
            for (int i = 0; i < chars; ++i)
                entry += QChar(u16(m_directory, e + 2 * i));
            if (entry.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            const quint32 size = u32(m_directory, e + 120);
            return chain(u32(m_directory, e + 116), size, size < m_cutoff, u"потока «%1»"_s.arg(entry), why);
        }
        return std::nullopt;
    }

private:
    static bool fail(QString* why, const QString& reason)
    {
        *why = reason;
        return false;
    }

    qsizetype offset(quint32 sector) const { return (static_cast<qsizetype>(sector) + 1) * m_sector; }

    // The bytes of a chain of sectors (of the mini stream when `mini`), cut to `size` when it is known;
    // nullopt with *why (naming `what`, in the genitive) for a chain that leaves the file, comes back to
    // a sector it has passed, or is shorter or longer than the file can hold.
    std::optional<QByteArray> chain(quint32 start, qint64 size, bool mini, const QString& what, QString* why) const
    {
        const std::vector<quint32>& table = mini ? m_miniFat : m_fat;
        const QByteArray& source = mini ? m_miniStream : m_file;
        const int unit = mini ? 64 : m_sector;
        const qsizetype first = mini ? 0 : 1; // the header takes the file's first sector
        const qsizetype sectors = std::max<qsizetype>(source.size() / unit - first, 0);
        auto refuse = [&](const QString& reason) {
            fail(why, u"файл повреждён: "_s + reason.arg(what));
            return std::nullopt;
        };
        if (size > static_cast<qint64>(sectors) * unit)
            return refuse(u"заявленная длина %1 больше длины самого файла"_s);
        std::vector<bool> passed(static_cast<size_t>(sectors), false);
        QByteArray out;
        for (quint32 s = start; s != EndOfChain && (size < 0 || out.size() < size); s = table[s]) {
            if (s >= table.size() || s >= passed.size())
                return refuse(u"цепочка секторов %1 выходит за конец файла"_s);
            if (passed[s])
                return refuse(u"цепочка секторов %1 замкнута в кольцо"_s);
            passed[s] = true;
            const qsizetype at = mini ? static_cast<qsizetype>(s) * 64 : offset(s);
            out.append(source.constData() + at, unit);
        }
        if (size >= 0) {
            if (out.size() < size)
                return refuse(u"цепочка секторов %1 короче заявленной длины"_s);
            out.truncate(size);
        }
        return out;
    }

    QByteArray m_file;
    int m_sector = 512;
    quint32 m_cutoff = 4096;
    std::vector<quint32> m_fat;
    std::vector<quint32> m_miniFat;
    QByteArray m_directory;
    QByteArray m_miniStream;
};

// The record data of a string that may run on into CONTINUE records: where characters cross into the
// next piece, that piece starts with a byte telling their width anew.
class Pieces {
public:
    explicit Pieces(std::vector<QByteArray> pieces)
        : m_pieces(std::move(pieces))
    {
    }

    bool atEnd()
    {
        while (m_piece < m_pieces.size() && m_pos >= m_pieces[m_piece].size()) {
            ++m_piece;
            m_pos = 0;
        }
        return m_piece >= m_pieces.size();
    }

    std::optional<quint32> number(int bytes)
    {
        quint32 v = 0;
        for (int k = 0; k < bytes; ++k) {
            if (atEnd())
                return std::nullopt;
            v |= static_cast<quint32>(static_cast<quint8>(m_pieces[m_piece][m_pos++])) << (8 * k);
        }
        return v;
    }

    bool skip(qint64 bytes)
    {
        while (bytes > 0) {
            if (atEnd())
                return false;
            const qint64 step = std::min<qint64>(bytes, m_pieces[m_piece].size() - m_pos);
            m_pos += step;
            bytes -= step;
        }
        return true;
    }

    // A string with its 16-bit (or, `shortLength`, 8-bit) character count and its flags.
    std::optional<QString> string(bool shortLength = false)
    {
        const auto count = number(shortLength ? 1 : 2);
        const auto flags = number(1);
        if (!count || !flags)
            return std::nullopt;
        std::optional<quint32> runs = 0, extra = 0;
        if (*flags & 0x08)
            runs = number(2);
        if (*flags & 0x04)
            extra = number(4);
        if (!runs || !extra)
            return std::nullopt;
        QString out;
        bool wide = *flags & 0x01;
        while (out.size() < static_cast<qsizetype>(*count)) {
            if (m_piece < m_pieces.size() && m_pos >= m_pieces[m_piece].size()) {
                if (m_piece + 1 >= m_pieces.size() || m_pieces[m_piece + 1].isEmpty())
                    return std::nullopt;
                ++m_piece;
                m_pos = 0;
                wide = static_cast<quint8>(m_pieces[m_piece][m_pos++]) & 0x01;
            }
            if (m_piece >= m_pieces.size())
                return std::nullopt;
            const QByteArray& piece = m_pieces[m_piece];
            const int width = wide ? 2 : 1;
            const qsizetype take
                = std::min<qsizetype>(static_cast<qsizetype>(*count) - out.size(), (piece.size() - m_pos) / width);
            if (take <= 0)
                return std::nullopt;
            for (qsizetype i = 0; i < take; ++i, m_pos += width)
                out += QChar(wide ? u16(piece, m_pos) : u8(piece, m_pos));
        }
        if (!skip(4 * static_cast<qint64>(*runs)) || !skip(*extra))
            return std::nullopt;
        return out;
    }

private:
    std::vector<QByteArray> m_pieces;
    size_t m_piece = 0;
    qsizetype m_pos = 0;
};

struct Record {
    quint16 type = 0;
    QByteArray data;
};

class Records {
public:
    Records(const QByteArray& stream, qsizetype from)
        : m_stream(stream)
        , m_pos(from)
    {
    }

    std::optional<Record> next()
    {
        if (m_pos < 0 || m_pos + 4 > m_stream.size())
            return std::nullopt;
        const quint16 length = u16(m_stream, m_pos + 2);
        if (m_pos + 4 + length > m_stream.size())
            return std::nullopt;
        Record r { u16(m_stream, m_pos), m_stream.mid(m_pos + 4, length) };
        m_pos += 4 + length;
        return r;
    }

    quint16 peekType() const { return m_pos + 4 <= m_stream.size() ? u16(m_stream, m_pos) : 0; }

    // The type of the record next() stopped at because it runs past the stream's end.
    std::optional<quint16> cutType() const
    {
        if (m_pos < 0 || m_pos + 4 > m_stream.size() || m_pos + 4 + u16(m_stream, m_pos + 2) <= m_stream.size())
            return std::nullopt;
        return u16(m_stream, m_pos);
    }

private:
    const QByteArray& m_stream;
    qsizetype m_pos;
};

enum : quint16 {
    Bof = 0x0809,
    CodePage = 0x0042,
    RString = 0x00D6,
    Eof = 0x000A,
    FilePass = 0x002F,
    DateMode = 0x0022,
    Format = 0x041E,
    Xf = 0x00E0,
    BoundSheet = 0x0085,
    Sst = 0x00FC,
    Continue = 0x003C,
    Number = 0x0203,
    Rk = 0x027E,
    MulRk = 0x00BD,
    LabelSst = 0x00FD,
    Label = 0x0204,
    BoolErr = 0x0205,
    FormulaRecord = 0x0006,
    StringRecord = 0x0207,
};

double rkValue(quint32 rk)
{
    double v = 0;
    if (rk & 0x02) {
        v = static_cast<double>(static_cast<qint32>(rk) >> 2);
    } else {
        const quint64 bits = static_cast<quint64>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    return rk & 0x01 ? v / 100 : v;
}

// A string of 8-bit characters after its 8-bit (`lengthBytes` 1) or 16-bit length, as the books before
// Excel 97 keep texts; nullopt when the length runs past the record.
std::optional<QByteArray> byteString(const QByteArray& d, qsizetype at, int lengthBytes)
{
    const qsizetype length = lengthBytes == 1 ? u8(d, at) : u16(d, at);
    if (at < 0 || at + lengthBytes + length > d.size())
        return std::nullopt;
    return d.mid(at + lengthBytes, length);
}

// The codec of a book's code page (its CODEPAGE record).
QByteArray codecName(quint16 codePage)
{
    switch (codePage) {
    case 367:
        return "US-ASCII";
    case 874:
        return "windows-874";
    case 932:
        return "Shift_JIS";
    case 936:
        return "GBK";
    case 949:
        return "windows-949";
    case 950:
        return "Big5";
    case 10000:
    case 32768:
        return "macintosh";
    case 32769:
        return "windows-1252";
    case 65001:
        return "UTF-8";
    default:
        break;
    }
    if (codePage >= 1250 && codePage <= 1258)
        return "windows-" + QByteArray::number(codePage);
    return "cp" + QByteArray::number(codePage); // the code pages of DOS: 437, 850, 866 and the rest
}

// Code page 10007 (Mac Cyrillic), which the codecs do not all know: its upper half; the lower is ASCII.
constexpr char16_t MacCyrillic[128] = { 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419,
    0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022,
    0x00B6, 0x0406, 0x00AE, 0x00A9, 0x2122, 0x0402, 0x0452, 0x2260, 0x0403, 0x0453, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x0456, 0x00B5, 0x2202, 0x0408, 0x0404, 0x0454, 0x0407, 0x0457, 0x0409, 0x0459, 0x040A, 0x045A, 0x0458, 0x0405,
    0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x040B, 0x045B, 0x040C, 0x045C, 0x0455,
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x201E, 0x040E, 0x045E, 0x040F, 0x045F, 0x2116, 0x0401,
    0x0451, 0x044F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449,
    0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x00A4 };
constexpr quint16 MacCyrillicCodePage = 10007;

class BookReader {
public:
    explicit BookReader(const QByteArray& stream)
        : m_stream(stream)
    {
    }

    std::unique_ptr<Workbook> read(QString* why)
    {
        Records records(m_stream, 0);
        const auto bof = records.next();
        if (!bof || bof->type != Bof)
            return damaged(why, u"начало книги"_s);
        // The version the first record states is a label only: a book holding a table of shared
        // strings is read as the Excel 97 book it is whatever that record says, and every text of
        // either kind is read within its record.
        survey();
        const quint16 version = u16(bof->data, 0);
        m_biff8 = version == 0x0600 || m_sharedStrings;
        if (!m_biff8 && version != 0x0500) {
            *why = u"книга неизвестной версии Excel"_s;
            return nullptr;
        }
        // An older book's texts in a code page no codec reads would come out garbled.
        if (!m_biff8 && !m_decoder.isValid() && m_codePage != MacCyrillicCodePage) {
            *why = u"тексты книги записаны в кодовой странице %1, которую программа не читает"_s.arg(m_codePage);
            return nullptr;
        }
        struct SheetEntry {
            quint32 offset;
            QString name;
        };
        std::vector<SheetEntry> sheets;
        bool ended = false;
        while (const auto r = records.next()) {
            if (r->type == Eof) {
                ended = true;
                break;
            }
            switch (r->type) {
            case FilePass:
                *why = u"книга защищена паролем"_s;
                return nullptr;
            case DateMode:
                m_date1904 = u16(r->data, 0) == 1;
                break;
            case Format: {
                const auto code = m_biff8 ? Pieces({ r->data.mid(2) }).string() : text(byteString(r->data, 2, 1));
                if (!code)
                    return damaged(why, u"формат чисел"_s);
                m_formats.insert(u16(r->data, 0), *code);
                break;
            }
            case Xf:
                m_xfFormats.push_back(u16(r->data, 2));
                break;
            case BoundSheet: {
                const auto name = m_biff8 ? Pieces({ r->data.mid(6) }).string(true) : text(byteString(r->data, 6, 1));
                if (!name)
                    return damaged(why, u"имя листа"_s);
                if (u8(r->data, 5) == 0) // a worksheet, not a chart or macro sheet
                    sheets.push_back({ u32(r->data, 0), *name });
                break;
            }
            case Sst: {
                std::vector<QByteArray> pieces { r->data.mid(8) };
                while (records.peekType() == Continue)
                    if (const auto more = records.next())
                        pieces.push_back(more->data);
                    else
                        return damaged(why, u"таблица текстов"_s);
                Pieces strings(std::move(pieces));
                const quint32 count = u32(r->data, 4);
                for (quint32 i = 0; i < count && !strings.atEnd(); ++i) {
                    const auto text = strings.string();
                    if (!text)
                        return damaged(why, u"таблица текстов"_s);
                    m_strings.push_back(*text);
                }
                break;
            }
            default:
                break;
            }
        }
        // The book's description ends with its end record: a record running past the stream, or the
        // stream ending first, is a cut or damaged file, not a book without sheets.
        if (!ended) {
            if (const auto cut = records.cutType(); cut || sheets.empty())
                return damaged(why, cut == Sst ? u"таблица текстов"_s : u"описание книги"_s);
        }
        if (sheets.empty()) {
            *why = u"в книге нет листов"_s;
            return nullptr;
        }
        if (sheets.size() > static_cast<size_t>(MaxWorkbookSheets)) {
            *why = tooManySheetsReason(static_cast<qint64>(sheets.size()));
            return nullptr;
        }
        auto book = std::make_unique<Workbook>(Workbook::Empty {});
        for (size_t s = 0; s < sheets.size(); ++s) {
            Worksheet* sheet = book->addSheet(sheets[s].name);
            if (!sheet)
                sheet = book->addSheet(u"Лист%1"_s.arg(s + 1));
            if (!sheet || !readSheet(*sheet, sheets[s].offset)) {
                if (m_tooMany) {
                    *why = tooManyCellsReason(sheets[s].name, m_sheetCells);
                    return nullptr;
                }
                return damaged(why, u"лист «%1»"_s.arg(sheets[s].name));
            }
        }
        return book;
    }

private:
    // What the globals hold before they are read: a table of shared strings (which only an Excel 97
    // book has) and the code page of the texts of an older book.
    void survey()
    {
        Records records(m_stream, 0);
        while (const auto r = records.next()) {
            if (r->type == Eof)
                break;
            if (r->type == Sst)
                m_sharedStrings = true;
            else if (r->type == CodePage && r->data.size() >= 2)
                m_codePage = u16(r->data, 0);
        }
        m_decoder = QStringDecoder(codecName(m_codePage).constData());
    }

    // The bytes of an older book's text in its code page.
    std::optional<QString> text(const std::optional<QByteArray>& bytes)
    {
        if (!bytes)
            return std::nullopt;
        if (m_codePage == MacCyrillicCodePage) {
            QString out;
            out.reserve(bytes->size());
            for (const char c : *bytes) {
                const auto b = static_cast<quint8>(c);
                out += QChar(b < 0x80 ? char16_t(b) : MacCyrillic[b - 0x80]);
            }
            return out;
        }
        m_decoder.resetState();
        return QString(m_decoder.decode(*bytes));
    }

    std::nullptr_t damaged(QString* why, const QString& what)
    {
        *why = u"не читается %1: файл повреждён"_s.arg(what);
        return nullptr;
    }

    bool isDate(quint16 xf) const
    {
        if (xf >= m_xfFormats.size())
            return false;
        const quint16 format = m_xfFormats[xf];
        if (const auto code = m_formats.constFind(format); code != m_formats.cend())
            return isDateFormat(*code);
        return (format >= 14 && format <= 22) || (format >= 45 && format <= 47);
    }

    QString formatOf(quint16 xf) const
    {
        if (xf >= m_xfFormats.size())
            return {};
        const quint16 format = m_xfFormats[xf];
        const QString code = m_formats.value(format, builtInNumberFormat(format));
        return code.compare(u"General"_s, Qt::CaseInsensitive) == 0 ? QString() : code;
    }

    // False when the cell would take the model past the cells it may hold.
    [[nodiscard]] bool put(Worksheet& sheet, quint16 row, quint16 column, quint16 xf, const QVariant& value)
    {
        const int r = row + 1, c = column + 1;
        if (!validCell(r, c))
            return true; // past the sheet's last column: nothing the import could want
        if (c > m_widest[row]) {
            if (m_widest[row] == 0)
                m_rowsUsed.push_back(row);
            m_cells += c - m_widest[row];
            m_sheetCells += c - m_widest[row];
            m_widest[row] = static_cast<quint16>(c);
            if (m_cells > MaxWorkbookCells) {
                m_tooMany = true;
                return false;
            }
        }
        // A number no date stands for (not finite, or past the dates a sheet shows) stays a number.
        if (value.typeId() == QMetaType::Double && isDate(xf)) {
            if (const double serial = value.toDouble() + (m_date1904 ? 1462 : 0); isDateSerial(serial)) {
                const QDateTime when = dateFromSerial(serial);
                static_cast<void>(
                    sheet.setValue(r, c, when.time() == QTime(0, 0) ? QVariant(when.date()) : QVariant(when)));
                return true;
            }
        }
        Cell* cell = sheet.editCell(r, c);
        if (!cell)
            return true;
        cell->value = value;
        // A number shows as its format says ("001234" for "000000"); texts need no format.
        if (value.typeId() == QMetaType::Double)
            if (const QString format = formatOf(xf); !format.isEmpty())
                sheet.setNumberFormat(Range::cell(r, c), format);
        return true;
    }

    bool readSheet(Worksheet& sheet, quint32 offset)
    {
        Records records(m_stream, offset);
        const auto bof = records.next();
        if (!bof || bof->type != Bof)
            return false;
        // Only the rows the last sheet used are cleared: a book may hold thousands of small sheets.
        m_widest.resize(65536, 0);
        for (const quint16 used : m_rowsUsed)
            m_widest[used] = 0;
        m_rowsUsed.clear();
        m_sheetCells = 0;
        // A formula giving a text: its text follows in a record of its own.
        int pendingRow = -1;
        quint16 pendingColumn = 0, pendingXf = 0;
        while (const auto r = records.next()) {
            const QByteArray& d = r->data;
            const quint16 row = u16(d, 0), column = u16(d, 2), xf = u16(d, 4);
            switch (r->type) {
            case Eof:
                return true;
            case Number:
                if (d.size() >= 14 && !put(sheet, row, column, xf, f64(d, 6)))
                    return false;
                break;
            case Rk:
                if (d.size() >= 10 && !put(sheet, row, column, xf, rkValue(u32(d, 6))))
                    return false;
                break;
            case MulRk:
                for (qsizetype at = 4; at + 6 <= d.size() - 2; at += 6) {
                    const qsizetype target = column + (at - 4) / 6;
                    if (target > 0xFFFF
                        || !put(sheet, row, static_cast<quint16>(target), u16(d, at), rkValue(u32(d, at + 2))))
                        return false;
                }
                break;
            case LabelSst:
                if (d.size() >= 10) {
                    const quint32 index = u32(d, 6);
                    if (index >= m_strings.size() || !put(sheet, row, column, xf, m_strings[index]))
                        return false;
                }
                break;
            case Label:
            case RString: {
                // An older book keeps a cell's text as bytes in its code page, a formatted one (RSTRING)
                // with its runs after them.
                if (r->type == RString && m_biff8)
                    break;
                const auto label = m_biff8 ? Pieces({ d.mid(6) }).string() : text(byteString(d, 6, 2));
                if (!label || !put(sheet, row, column, xf, *label))
                    return false;
                break;
            }
            case BoolErr:
                if (d.size() >= 8 && u8(d, 7) == 0 && !put(sheet, row, column, xf, u8(d, 6) != 0))
                    return false;
                break;
            case FormulaRecord:
                // The result the file holds: a number, or a marker in the top bytes for the other kinds.
                if (d.size() < 14)
                    break;
                if (u16(d, 12) != 0xFFFF) {
                    if (!put(sheet, row, column, xf, f64(d, 6)))
                        return false;
                } else if (u8(d, 6) == 0) {
                    pendingRow = row;
                    pendingColumn = column;
                    pendingXf = xf;
                } else if ((u8(d, 6) == 1 && !put(sheet, row, column, xf, u8(d, 8) != 0))
                    || (u8(d, 6) == 3 && !put(sheet, row, column, xf, QString()))) {
                    return false;
                }
                break;
            case StringRecord:
                if (pendingRow >= 0) {
                    std::vector<QByteArray> pieces { d };
                    while (records.peekType() == Continue)
                        if (const auto more = records.next())
                            pieces.push_back(more->data);
                        else
                            return false;
                    const auto result = m_biff8 ? Pieces(std::move(pieces)).string() : text(byteString(d, 0, 2));
                    if (!result || !put(sheet, static_cast<quint16>(pendingRow), pendingColumn, pendingXf, *result))
                        return false;
                    pendingRow = -1;
                }
                break;
            default:
                break;
            }
        }
        return false; // the sheet ends without its end record
    }

    // Books without a CODEPAGE record were written on the Russian Windows this program's users have.
    static constexpr quint16 DefaultCodePage = 1251;

    const QByteArray& m_stream;
    bool m_biff8 = true;
    bool m_sharedStrings = false;
    quint16 m_codePage = DefaultCodePage;
    QStringDecoder m_decoder;
    bool m_date1904 = false;
    QHash<quint16, QString> m_formats;
    std::vector<quint16> m_xfFormats;
    std::vector<QString> m_strings;
    // The cells the model holds for the book so far and for the sheet being read, the widest column
    // of each row of that sheet, and the rows it has used.
    qint64 m_cells = 0;
    qint64 m_sheetCells = 0;
    std::vector<quint16> m_widest;
    std::vector<quint16> m_rowsUsed;
    bool m_tooMany = false;
};

} // namespace

std::unique_ptr<Workbook> readXls(const QString& path, QString* error)
{
    QString why;
    auto fail = [&](const QString& reason) {
        if (error)
            *error = QFileInfo(path).fileName() + u": "_s + reason;
        return std::unique_ptr<Workbook>();
    };
    // A pipe's open would wait for a writer; the open database is read only through the engine, as
    // closing the file here would end its locks.
    if (const QString refusal = DatabaseHold::readRefusal(path); !refusal.isEmpty())
        return fail(refusal);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(u"файл не открывается"_s);
    if (file.size() > MaxWorkbookBytes)
        return fail(u"книга слишком велика: больше %1 МБ"_s.arg(MaxWorkbookBytes / (1024 * 1024)));
    const QByteArray bytes = file.readAll();
    static const char signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    // The books before Excel 5 are bare record streams, starting with their BOF record.
    if (!bytes.startsWith(QByteArrayView(signature, 8))) {
        const quint16 first = u16(bytes, 0);
        if (first == 0x0009 || first == 0x0209 || first == 0x0409)
            return fail(u"книга Excel версии 4.0 или старше не читается: сохраните её в формате .xlsx"_s);
    }
    CompoundFile compound;
    if (!compound.open(bytes, &why))
        return fail(why);
    // The stream's name ("Workbook" from Excel 97 on, "Book" before) is a label too: either is read
    // by what it holds.
    auto stream = compound.stream(u"Workbook"_s, &why);
    if (!stream && why.isEmpty())
        stream = compound.stream(u"Book"_s, &why);
    if (!stream)
        return fail(why.isEmpty() ? u"в файле нет книги Excel"_s : why);
    BookReader reader(*stream);
    auto book = reader.read(&why);
    return book ? std::move(book) : fail(why);
}

std::unique_ptr<Workbook> readWorkbook(const QString& path, QString* error)
{
    // Asked before the sniff: even its short read's close would end the engine's locks on the database.
    if (const QString refusal = DatabaseHold::readRefusal(path); !refusal.isEmpty()) {
        if (error)
            *error = QFileInfo(path).fileName() + u": "_s + refusal;
        return nullptr;
    }
    // A file that cannot be read is no file of another kind: its reason is told, not its kind guessed.
    if (const QString why = SystemErrors::unreadableReason(path); !why.isEmpty()) {
        if (error)
            *error = QFileInfo(path).fileName() + u": "_s + why;
        return nullptr;
    }
    QFile file(path);
    const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(8) : QByteArray();
    file.close();
    const quint16 first = u16(head, 0);
    if (head.startsWith("PK\x03\x04"))
        return readXlsx(path, error);
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") || first == 0x0009 || first == 0x0209 || first == 0x0409)
        return readXls(path, error);
    return path.endsWith(u".xls"_s, Qt::CaseInsensitive) ? readXls(path, error) : readXlsx(path, error);
}

} // namespace sheets
