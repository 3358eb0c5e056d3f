#include "common/print/gridprint.h"

#include "common/ui/twips.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QPainter>
#include <QPrinter>
#include <QTableView>

namespace Dovrak {

namespace {

constexpr double TwipsPerInch = 1440.0;
// The page footer stands this far above the bottom edge of the paper.
constexpr int FooterFromBottomTwips = 600;
const QString PrintFontFamily = QStringLiteral("WenQuanYi Micro Hei");

QFont printFont(bool bold)
{
    QFont font(PrintFontFamily, 9);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

} // namespace

struct GridPrinter::Layout
{
    double dotsPerTwip = 1;
    QRectF paper;
    QRectF body;
    double rowHeight = 0;
    double textPadding = 0;
    QList<double> columnWidths;
    int rowsPerPage = 1;
    int pages = 1;
};

GridPrintData gridPrintData(const QTableView &view)
{
    GridPrintData data;
    const QAbstractItemModel *model = view.model();
    if (!model)
        return data;
    QList<int> columns;
    const QHeaderView *header = view.horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (view.isColumnHidden(column))
            continue;
        columns.append(column);
        const QVariant alignment = model->index(0, column).data(Qt::TextAlignmentRole);
        data.columns.append({model->headerData(column, Qt::Horizontal).toString(), view.columnWidth(column),
                             alignment.isValid() ? Qt::Alignment(alignment.toInt()) : Qt::AlignLeft | Qt::AlignVCenter});
    }
    for (int row = 0; row < model->rowCount(); ++row) {
        if (view.isRowHidden(row))
            continue;
        GridPrintRow printed;
        for (int position = 0; position < columns.size(); ++position) {
            const int column = columns.at(position);
            printed.texts.append(model->index(row, column).data(Qt::DisplayRole).toString());
            printed.spans.append(1);
        }
        for (int position = 0; position < columns.size(); ++position) {
            const int lastCovered = columns.at(position) + view.columnSpan(row, columns.at(position)) - 1;
            for (int next = position + 1; next < columns.size() && columns.at(next) <= lastCovered
                                           && printed.spans.at(position) > 0; ++next) {
                printed.spans[position] += 1;
                printed.spans[next] = 0;
            }
        }
        const QVariant font = model->index(row, columns.value(0)).data(Qt::FontRole);
        printed.bold = font.isValid() && font.value<QFont>().bold();
        data.rows.append(printed);
    }
    return data;
}

GridPrinter::GridPrinter(GridPrintData data, QString title, PageSetup setup)
    : m_data(std::move(data)), m_title(std::move(title)), m_setup(setup)
{
}

QString GridPrinter::pageFooter(int page, int pages)
{
    return QStringLiteral("第 %1 页  共 %2 页").arg(page).arg(pages);
}

void GridPrinter::preparePrinter(QPrinter &printer, const PageSetup &setup)
{
    printer.setPageOrientation(setup.orientation);
    printer.setFullPage(true);
}

static GridPrinter::Layout makeLayout(QPrinter &printer, const GridPrintData &data, const PageSetup &setup)
{
    GridPrinter::Layout layout;
    layout.dotsPerTwip = printer.resolution() / TwipsPerInch;
    layout.paper = printer.pageLayout().fullRectPixels(printer.resolution());
    const double t = layout.dotsPerTwip;
    layout.body = layout.paper.adjusted(setup.leftTwips * t, setup.topTwips * t, -setup.rightTwips * t,
                                        -setup.bottomTwips * t);
    const QFontMetricsF metrics(printFont(false), &printer);
    layout.rowHeight = metrics.height() * 1.6;
    layout.textPadding = metrics.averageCharWidth() * 0.5;

    double total = 0;
    for (const GridPrintColumn &column : data.columns) {
        layout.columnWidths.append(pixelsToTwips(column.widthPixels) * t);
        total += layout.columnWidths.last();
    }
    // Too wide for the paper: every column gives up the same share, so that nothing is cut off.
    if (total > layout.body.width() && total > 0) {
        const double scale = layout.body.width() / total;
        for (double &width : layout.columnWidths)
            width *= scale;
    }
    layout.rowsPerPage = qMax(1, int((layout.body.height() - layout.rowHeight) / layout.rowHeight));
    layout.pages = qMax(1, int((data.rows.size() + layout.rowsPerPage - 1) / layout.rowsPerPage));
    return layout;
}

int GridPrinter::pageCount(QPrinter &printer) const
{
    preparePrinter(printer, m_setup);
    return makeLayout(printer, m_data, m_setup).pages;
}

bool GridPrinter::print(QPrinter &printer) const
{
    preparePrinter(printer, m_setup);
    const Layout layout = makeLayout(printer, m_data, m_setup);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const int first = printer.fromPage() > 0 ? qMin(printer.fromPage(), layout.pages) : 1;
    const int last = printer.toPage() > 0 ? qMin(printer.toPage(), layout.pages) : layout.pages;
    for (int page = first; page <= last; ++page) {
        if (page > first)
            printer.newPage();
        paintPage(painter, layout, page);
    }
    return painter.end();
}

void GridPrinter::paintPage(QPainter &painter, const Layout &layout, int page) const
{
    const double lineHeight = layout.rowHeight;
    painter.setPen(QPen(Qt::black, qMax(1.0, layout.dotsPerTwip * 10)));

    // Page header: the title in the left part of the top margin.
    painter.setFont(printFont(true));
    painter.drawText(QRectF(layout.body.left(), layout.body.top() - 2 * lineHeight, layout.body.width(), lineHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, m_title);

    const auto drawRow = [&](double top, const GridPrintRow &row, bool isHeader) {
        painter.setFont(printFont(row.bold || isHeader));
        const QFontMetricsF metrics(painter.font(), painter.device());
        double left = layout.body.left();
        for (int column = 0; column < layout.columnWidths.size(); ++column) {
            const int span = row.spans.value(column, 1);
            double width = 0;
            for (int covered = column; covered < qMin(column + span, int(layout.columnWidths.size())); ++covered)
                width += layout.columnWidths.at(covered);
            const double cellLeft = left;
            left += layout.columnWidths.at(column);
            if (span == 0)
                continue;
            const QRectF cell(cellLeft, top, width, lineHeight);
            // Fixed cells print on white whatever colour the screen gives them.
            if (isHeader)
                painter.fillRect(cell, Qt::white);
            painter.drawRect(cell);
            const QRectF textRect = cell.adjusted(layout.textPadding, 0, -layout.textPadding, 0);
            const Qt::Alignment alignment = isHeader ? Qt::AlignCenter : m_data.columns.at(column).alignment;
            const QString text = metrics.elidedText(row.texts.value(column), Qt::ElideRight, textRect.width());
            painter.drawText(textRect, int(alignment | Qt::TextSingleLine), text);
        }
    };

    GridPrintRow titles;
    for (const GridPrintColumn &column : m_data.columns)
        titles.texts.append(column.title);
    double top = layout.body.top();
    drawRow(top, titles, true);
    const int firstRow = (page - 1) * layout.rowsPerPage;
    const int lastRow = qMin(int(m_data.rows.size()), firstRow + layout.rowsPerPage);
    for (int row = firstRow; row < lastRow; ++row) {
        top += lineHeight;
        drawRow(top, m_data.rows.at(row), false);
    }

    painter.setFont(printFont(false));
    const double footerTop = layout.paper.height() - FooterFromBottomTwips * layout.dotsPerTwip;
    painter.drawText(QRectF(layout.paper.width() / 2, footerTop, layout.paper.width() / 2, lineHeight),
                     Qt::AlignLeft | Qt::AlignTop, pageFooter(page, layout.pages));
}

Status GridPrinter::printToPdf(const QString &path) const
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setDocName(m_title);
    if (!print(printer) || QFileInfo(path).size() == 0)
        return Status::failure(QStringLiteral("无法写入文件: ") + path);
    return {};
}

} // namespace Dovrak
