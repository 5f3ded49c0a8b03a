// Texts a list cuts: the captions of its visible columns and the texts of its cells that do not fit
// their place whole, word-wrapped where the list wraps.
#pragma once

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStringList>
#include <QStyle>
#include <QTableView>
#include <QTreeView>
#include <string>

// The cut texts, one a line ("caption: ..." or "row r, column c: ..."); empty when all show whole.
inline std::string CutListTexts(const QTreeView& view)
{
    QStringList cut;
    const QAbstractItemModel* model = view.model();
    const QHeaderView* header = view.header();
    const int headerMargin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const QFontMetrics headerFont = header->fontMetrics();
    // The lines of a caption stand one below the other; each must fit across its section.
    for (int c = 0; c < model->columnCount(); ++c) {
        if (view.isColumnHidden(c) || header->sectionSize(c) == 0)
            continue;
        const QStringList lines = model->headerData(c, Qt::Horizontal).toString().split(QLatin1Char('\n'));
        int widest = 0;
        for (const QString& line : lines)
            widest = std::max(widest, headerFont.horizontalAdvance(line));
        if (widest > header->sectionSize(c) - 2 * headerMargin
            || static_cast<int>(lines.size()) * headerFont.lineSpacing() > header->height())
            cut << QStringLiteral("caption: ") + model->headerData(c, Qt::Horizontal).toString();
    }
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    const QFontMetrics font = view.fontMetrics();
    for (int r = 0; r < model->rowCount(); ++r) {
        for (int c = 0; c < model->columnCount(); ++c) {
            const QString text = model->index(r, c).data().toString();
            if (view.isColumnHidden(c) || text.isEmpty())
                continue;
            const QRect place = view.visualRect(model->index(r, c)).adjusted(margin, 0, -margin, 0);
            const int flags = view.wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine;
            const QRect needed = font.boundingRect(QRect(0, 0, place.width(), 100000), flags, text);
            if (needed.width() > place.width() || needed.height() > place.height())
                cut << QStringLiteral("row %1, column %2: %3").arg(r).arg(c).arg(text);
        }
    }
    return cut.join(QLatin1Char('\n')).toStdString();
}

// The same for a table's cells, each measured in its own font; a merged cell counts its whole place.
inline std::string CutTableTexts(const QTableView& view)
{
    QStringList cut;
    const QAbstractItemModel* model = view.model();
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    for (int r = 0; r < model->rowCount(); ++r) {
        for (int c = 0; c < model->columnCount(); ++c) {
            const QModelIndex index = model->index(r, c);
            const QString text = index.data().toString().trimmed();
            if (view.isColumnHidden(c) || view.columnWidth(c) == 0 || text.isEmpty())
                continue;
            if (view.rowSpan(r, c) < 1 || view.columnSpan(r, c) < 1)
                continue;
            const QVariant ownFont = index.data(Qt::FontRole);
            const QFontMetrics font(ownFont.isValid() ? ownFont.value<QFont>() : view.font());
            const QRect place = view.visualRect(index).adjusted(margin, 0, -margin, 0);
            const int flags = view.wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine;
            const QRect needed = font.boundingRect(QRect(0, 0, place.width(), 100000), flags, text);
            if (needed.width() > place.width() || needed.height() > place.height())
                cut << QStringLiteral("row %1, column %2: %3").arg(r).arg(c).arg(text);
        }
    }
    return cut.join(QLatin1Char('\n')).toStdString();
}
