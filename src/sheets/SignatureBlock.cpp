#include "sheets/SignatureBlock.h"

#include "sheets/Worksheet.h"

using namespace Qt::StringLiterals;

namespace sheets {

namespace {

bool isNull(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

QString initial(const QVariant& part)
{
    return part.toString().left(1).toUpper() + u'.';
}

class Block {
public:
    Block(Worksheet& sheet, std::optional<double> fontSize)
        : m_sheet(sheet)
        , m_size(fontSize)
    {
    }

    void size(const Range& range)
    {
        if (m_size)
            m_sheet.setFontSize(range, *m_size);
    }

    void label(int top, int bottom, int left, const QString& text)
    {
        const Range range { top, left, bottom, left + 2 };
        (void)m_sheet.merge(range);
        (void)m_sheet.setValue(top, left, text);
        m_sheet.setWrap(range, true);
        size(range);
    }

    void line(const Range& range)
    {
        (void)m_sheet.setBorder(range, 5, Border {});
        (void)m_sheet.setBorder(range, 6, Border {});
        (void)m_sheet.setBorder(range, 9, Border { LineStyle::Continuous, LineWeight::Thin });
    }

    void signatureLine(int top, int bottom, int left)
    {
        const Range range { top, left, bottom, left + 3 };
        (void)m_sheet.merge(range);
        line(range);
    }

    void name(int top, int bottom, int left, const std::optional<QString>& text)
    {
        const Range range { top, left, bottom, left + 4 };
        (void)m_sheet.merge(range);
        // Written as text, exactly as stored.
        if (text)
            (void)m_sheet.setValue(top, left, text->isEmpty() ? QVariant() : QVariant(u'\'' + *text));
        size(range);
        m_sheet.setHorizontalAlignment(range, HAlign::Left);
        m_sheet.setVerticalAlignment(range, VAlign::Bottom);
        line(range);
    }

    void captions(int row, int signatureColumn, int nameColumn)
    {
        const Range signature { row, signatureColumn, row, signatureColumn + 1 };
        m_sheet.setWrap(Range::cell(row, signatureColumn), false);
        (void)m_sheet.merge(signature);
        (void)m_sheet.setValue(row, signatureColumn, u"(подпись)"_s);
        size(signature);
        m_sheet.setWrap(Range::cell(row, nameColumn), false);
        (void)m_sheet.setValue(row, nameColumn, u"(расшифровка подписи)"_s);
        size(Range::cell(row, nameColumn));
    }

private:
    Worksheet& m_sheet;
    std::optional<double> m_size;
};

} // namespace

QString SignerName(const QVariant& surname, const QVariant& firstName, const QVariant& patronymic)
{
    if (isNull(surname))
        return {};
    QString name = surname.toString() + u' ';
    if (isNull(firstName))
        return name;
    name += initial(firstName);
    if (!isNull(patronymic))
        name += initial(patronymic);
    return name;
}

void WriteSignatures(Worksheet& sheet, int firstRow, const std::optional<SignerNames>& names,
    std::optional<double> fontSize, int lastColumn)
{
    const int r0 = firstRow;
    // The second pair of signers stands beside the first, or under it when the table is narrower.
    const bool stacked = lastColumn < SignaturesLastColumn;
    const int rightRow = stacked ? r0 + 10 : r0;
    const int shift = stacked ? -13 : 0;
    Block block(sheet, fontSize);
    block.label(r0, r0 + 1, 2, u"Бухгалтер"_s);
    for (const auto& [top, left] : { std::pair { r0, 2 }, std::pair { rightRow, 15 + shift } }) {
        const Range labels { top, left, top + 6, left + 2 };
        sheet.setHorizontalAlignment(labels, HAlign::Right);
        sheet.setVerticalAlignment(labels, VAlign::Bottom);
    }
    block.label(r0 + 3, r0 + 4, 2, u"Врач (диетсестра)"_s);
    block.label(r0 + 6, r0 + 8, 2, u"Ответственный исполнитель"_s);
    block.label(rightRow, rightRow + 1, 15 + shift, u"Повар"_s);
    block.label(rightRow + 3, rightRow + 4, 15 + shift, u"Кладовщик"_s);

    for (int i = 1; i <= 3; ++i) {
        const int r = r0 + 3 * (i - 1);
        const int bottom = i == 3 ? r + 2 : r + 1;
        block.signatureLine(r, bottom, 5);
        std::optional<QString> left;
        if (names)
            left = i == 1 ? names->accountant : (i == 2 ? names->dietitian : names->responsible);
        block.name(r, bottom, 9, left);
        block.captions(bottom + 1, 6, 10);
        if (i == 3)
            continue;
        const int rr = rightRow + 3 * (i - 1);
        const int rightBottom = rr + 1;
        block.signatureLine(rr, rightBottom, 18 + shift);
        std::optional<QString> right;
        // The label written above decides whose name stands beside it.
        if (names)
            right = sheet.value(rr, 15 + shift).toString() == u"Повар"_s ? names->cook : names->storekeeper;
        block.name(rr, rightBottom, 22 + shift, right);
        block.captions(rightBottom + 1, 19 + shift, 23 + shift);
    }
}

} // namespace sheets
