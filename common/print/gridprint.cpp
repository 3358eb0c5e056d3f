#include "common/print/gridprint.h"

#include "common/db/numbers.h"
#include "common/print/printcolumns.h"
#include "common/ui/twips.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QPainter>
#include <QPrinter>
#include <QTableView>
#include <QTextLayout>
#include <QTextOption>

namespace Dovrak {

namespace {

constexpr double TwipsPerInch = 1440.0;
// The page footer stands this far above the bottom edge of the paper.
constexpr int FooterFromBottomTwips = 600;
const QString PrintFontFamily = QStringLiteral("WenQuanYi Micro Hei");

constexpr double PrintPointSize = 9;

// The grid's font; `scale` below 1 sets a grid whose numbers are too wide for the page smaller.
QFont printFont(bool bold, double scale = 1)
{
    QFont font(PrintFontFamily);
    font.setPointSizeF(PrintPointSize * scale);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// Column titles wrap at word boundaries where there are any, else between any two characters.
QTextOption titleOption()
{
    QTextOption option(Qt::AlignCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// The lines a column title takes in `width`.
int titleLines(const QString &title, const QFont &font, QPaintDevice *device, double width)
{
    QTextLayout layout(title, font, device);
    layout.setTextOption(titleOption());
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(qMax(1.0, width));
        ++lines;
    }
    layout.endLayout();
    return qMax(1, lines);
}

} // namespace

struct GridPrinter::Layout
{
    double dotsPerTwip = 1;
    QRectF paper;
    QRectF body;
    double fontScale = 1;
    double rowHeight = 0;
    double headerHeight = 0;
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
    QList<int> numbers; // per printed column: 1 while every value is a number, 0 once one is not, -1 before any
    const QHeaderView *header = view.horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (view.isColumnHidden(column))
            continue;
        columns.append(column);
        const QVariant alignment = model->index(0, column).data(Qt::TextAlignmentRole);
        data.columns.append({model->headerData(column, Qt::Horizontal).toString(), view.columnWidth(column),
                             alignment.isValid() ? Qt::Alignment(alignment.toInt()) : Qt::AlignLeft | Qt::AlignVCenter});
        numbers.append(-1);
    }
    for (int row = 0; row < model->rowCount(); ++row) {
        if (view.isRowHidden(row))
            continue;
        GridPrintRow printed;
        for (int position = 0; position < columns.size(); ++position) {
            const int column = columns.at(position);
            const QModelIndex cell = model->index(row, column);
            printed.texts.append(cell.data(Qt::DisplayRole).toString());
            printed.spans.append(1);
            const QVariant value = cell.data(Qt::EditRole);
            if (numbers.at(position) != 0 && value.isValid() && !value.isNull()
                && !(value.typeId() == QMetaType::QString && value.toString().isEmpty()))
                numbers[position] = holdsNumber(value) ? 1 : 0;
        }
        for (int position = 0; position < columns.size(); ++position) {
            const int lastCovered = columns.at(position) + view.columnSpan(row, columns.at(position)) - 1;
            for (int next = position + 1;
                 next < columns.size() && columns.at(next) <= lastCovered && printed.spans.at(position) > 0; ++next) {
                printed.spans[position] += 1;
                printed.spans[next] = 0;
            }
        }
        const QVariant font = model->index(row, columns.value(0)).data(Qt::FontRole);
        printed.bold = font.isValid() && font.value<QFont>().bold();
        data.rows.append(printed);
    }
    for (int position = 0; position < columns.size(); ++position)
        data.columns[position].number = numbers.at(position) == 1;
    return data;
}

GridPrinter::GridPrinter(GridPrintData data, QString title, PageSetup setup)
    : m_data(std::move(data)), m_title(std::move(title)), m_setup(setup)
{ }

QString GridPrinter::pageFooter(int page, int pages)
{
    return QStringLiteral("第 %1 页  共 %2 页").arg(page).arg(pages);
}

void GridPrinter::preparePrinter(QPrinter &printer, const PageSetup &setup)
{
    printer.setPageOrientation(setup.orientation);
    printer.setFullPage(true);
}

// The widest text of each number column in `font` (0 for text columns); merged cells do not count.
static QList<double> widestNumbers(const GridPrintData &data, QPaintDevice *device, double fontScale)
{
    const QFontMetricsF plain(printFont(false, fontScale), device);
    const QFontMetricsF bold(printFont(true, fontScale), device);
    QList<double> widest(data.columns.size(), 0.0);
    for (const GridPrintRow &row : data.rows) {
        const QFontMetricsF &metrics = row.bold ? bold : plain;
        for (int column = 0; column < data.columns.size(); ++column) {
            if (data.columns.at(column).number && row.spans.value(column, 1) == 1)
                widest[column] = qMax(widest.at(column), metrics.horizontalAdvance(row.texts.value(column)));
        }
    }
    return widest;
}

static GridPrinter::Layout makeLayout(QPrinter &printer, const GridPrintData &data, const PageSetup &setup)
{
    GridPrinter::Layout layout;
    layout.dotsPerTwip = printer.resolution() / TwipsPerInch;
    layout.paper = printer.pageLayout().fullRectPixels(printer.resolution());
    const double t = layout.dotsPerTwip;
    layout.body = layout.paper.adjusted(setup.leftTwips * t, setup.topTwips * t, -setup.rightTwips * t, -setup.bottomTwips * t);
    const double padding = QFontMetricsF(printFont(false), &printer).averageCharWidth() * 0.5;

    // Every column starts at its width on the screen; a number column is widened to its widest number,
    // a text column may give way down to "x…", and numbers too wide for the page set the grid smaller.
    const QList<double> widest = widestNumbers(data, &printer, 1);
    const double leastText = QFontMetricsF(printFont(false), &printer).averageCharWidth() * 2 + 2 * padding;
    QList<Print::PrintColumnNeed> needs;
    for (int column = 0; column < data.columns.size(); ++column) {
        const double screen = pixelsToTwips(data.columns.at(column).widthPixels) * t;
        const bool number = data.columns.at(column).number;
        const double whole = number ? widest.at(column) + 2 * padding + 1 : screen;
        needs.append({screen, whole, number ? whole : qMin(screen, leastText), number});
    }
    const Print::FittedColumns fitted = Print::fitColumns(needs, layout.body.width(), Print::FitRoom::KeepDesign);
    layout.columnWidths = fitted.widths;
    layout.fontScale = fitted.scale;

    const QFontMetricsF metrics(printFont(false, layout.fontScale), &printer);
    layout.rowHeight = metrics.height() * 1.6;
    layout.textPadding = padding * layout.fontScale;
    // A title that does not fit its column wraps; the header row grows to its tallest title.
    const QFont titleFont = printFont(true, layout.fontScale);
    int lines = 1;
    for (int column = 0; column < data.columns.size(); ++column) {
        lines = qMax(lines,
                     titleLines(data.columns.at(column).title, titleFont, &printer,
                                layout.columnWidths.at(column) - 2 * layout.textPadding));
    }
    layout.headerHeight = layout.rowHeight + (lines - 1) * QFontMetricsF(titleFont, &printer).lineSpacing();

    layout.rowsPerPage = qMax(1, int((layout.body.height() - layout.headerHeight) / layout.rowHeight));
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
    const double titleHeight = QFontMetricsF(printFont(false), painter.device()).height() * 1.6;
    painter.setFont(printFont(true));
    painter.drawText(QRectF(layout.body.left(), layout.body.top() - 2 * titleHeight, layout.body.width(), titleHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, m_title);

    const auto drawRow = [&](double top, double height, const GridPrintRow &row, bool isHeader) {
        painter.setFont(printFont(row.bold || isHeader, layout.fontScale));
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
            const QRectF cell(cellLeft, top, width, height);
            // Fixed cells print on white whatever colour the screen gives them.
            if (isHeader)
                painter.fillRect(cell, Qt::white);
            painter.drawRect(cell);
            const QRectF textRect = cell.adjusted(layout.textPadding, 0, -layout.textPadding, 0);
            if (isHeader) {
                painter.drawText(textRect, row.texts.value(column), titleOption());
                continue;
            }
            // A number column is as wide as its widest number: its texts are never cut short.
            const QString &shown = row.texts.value(column);
            const bool whole = span == 1 && m_data.columns.at(column).number;
            const QString text = whole ? shown : metrics.elidedText(shown, Qt::ElideRight, textRect.width());
            painter.drawText(textRect, int(m_data.columns.at(column).alignment | Qt::TextSingleLine), text);
        }
    };

    GridPrintRow titles;
    for (const GridPrintColumn &column : m_data.columns)
        titles.texts.append(column.title);
    double top = layout.body.top();
    drawRow(top, layout.headerHeight, titles, true);
    top += layout.headerHeight - lineHeight;
    const int firstRow = (page - 1) * layout.rowsPerPage;
    const int lastRow = qMin(int(m_data.rows.size()), firstRow + layout.rowsPerPage);
    for (int row = firstRow; row < lastRow; ++row) {
        top += lineHeight;
        drawRow(top, lineHeight, m_data.rows.at(row), false);
    }

    painter.setFont(printFont(false));
    const double footerTop = layout.paper.height() - FooterFromBottomTwips * layout.dotsPerTwip;
    painter.drawText(QRectF(layout.paper.width() / 2, footerTop, layout.paper.width() / 2, titleHeight),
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
