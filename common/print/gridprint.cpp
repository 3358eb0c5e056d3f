#include "common/print/gridprint.h"

#include "common/db/numbers.h"
#include "common/platform/widesttexts.h"
#include "common/print/itempainter.h"
#include "common/print/pagination.h"
#include "common/print/pdffile.h"
#include "common/print/printcolumns.h"
#include "common/print/textfit.h"
#include "common/print/valueformat.h"
#include "common/ui/twips.h"

#include <QFontMetricsF>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTableView>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Dovrak {

namespace {

constexpr double TwipsPerInch = 1440.0;
const QString PrintFontFamily = QStringLiteral("WenQuanYi Micro Hei");
// The rows read between two reports of progress while the widest numbers are found.
constexpr qint64 RowsPerProgress = 4096;
// A column keeps the cut-short texts of this many different texts at most.
constexpr qsizetype MaxKnownTextsPerColumn = 4096;

constexpr double PrintPointSize = 9;
// A grid whose figures are too wide for the page is set smaller: in the room its page set-up must
// leave (checkPageRoom), down to the readable floor at most.
constexpr double FloorScale = Print::ReadableFloorPoints / PrintPointSize;
// The title's and the page footer's lines take the same room on every device: their height as a
// printer's resolution measures it.
constexpr int LineHeightDpi = 600;
// The narrowest width the title is set whole in is found to a twentieth of a millimetre.
constexpr double TitlePrecisionMm = 0.05;

// The grid's font; `scale` below 1 sets a grid whose numbers are too wide for the page smaller.
QFont printFont(bool bold, double scale = 1)
{
    QFont font(PrintFontFamily);
    font.setPointSizeF(PrintPointSize * scale);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// The grid's font as `device` sets it (Print::fontOnDevice): what is measured is what prints, and type
// set at the floor prints no smaller than it.
QFont printFontOn(const QPaintDevice *device, bool bold, double scale = 1)
{
    return Print::fontOnDevice(printFont(bold, scale), device);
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

// The widest figures of the columns: per column of figures the texts (numbers, dates, codes, the words
// a figure no cell holds prints as) that may be the widest, in the plain type (tag 0) and the bold type
// of subtotal and total rows (tag 1); none for a column of words.
struct GridPrinter::Widest
{
    QList<WidestTexts> numbers;
};

struct GridPrinter::Layout
{
    int dpi = 0;
    double dotsPerTwip = 1;
    QRectF paper;
    QRectF body;
    double fontScale = 1;
    // The height of the title's line and of the page footer's, in the grid's own type: the title
    // stands in the first line within the margins, a line above the table, and the page footer in the
    // last.
    double titleHeight = 0;
    double rowHeight = 0;
    double headerHeight = 0;
    double textPadding = 0;
    QList<double> columnWidths;
    // What the page needs across on this device: the grid's narrowest fit (its columns at their least,
    // set smaller down to the readable floor), the title set whole in its line (smaller down to the floor
    // or over lines) and the last page's footer on its line.
    double narrowestWidth = 0;
    double titleWidth = 0;
    double footerWidth = 0;
    // The rows a page holds under the titles' row within the margins: none where the margins leave
    // no room for one (a page set-up stored before that was refused).
    int rowsPerPage = 1;
    int pages = 1;
    // Per column, the texts of its cells as they show cut short to its width, in the plain and the
    // bold type: a text that comes again in the column is measured once.
    QList<QHash<QString, QString>> shown[2];
};

GridPrintData gridPrintData(const QTableView &view)
{
    GridPrintData data;
    const QAbstractItemModel *model = view.model();
    if (!model)
        return data;
    QList<int> columns;
    QList<int> numbers;        // per printed column: 1 while every value is a number, 0 once one is not, -1 before any
    QList<QVariant> toldKinds; // per printed column: the kind its model's header tells, if it tells one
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
        toldKinds.append(model->headerData(column, Qt::Horizontal, ColumnKindRole));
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
    // A column is what its model says it is, or what the type of its values makes it; never what the
    // text of one of its rows looks like.
    for (int position = 0; position < columns.size(); ++position) {
        const QVariant &told = toldKinds.at(position);
        data.columns[position].kind = told.isValid() ? ColumnKind(told.toInt())
            : numbers.at(position) == 1              ? ColumnKind::Number
                                                     : ColumnKind::Words;
    }
    return data;
}

GridPrinter::GridPrinter() = default;

GridPrinter::GridPrinter(GridPrintData data, QString title, PageSetup setup)
    : m_data(std::move(data)), m_title(std::move(title)), m_setup(std::move(setup))
{ }

GridPrinter::~GridPrinter() = default;

GridPrinter::GridPrinter(const GridPrinter &other)
    : PagedDocument(), m_data(other.m_data), m_title(other.m_title), m_setup(other.m_setup),
      m_widest(other.m_widest ? std::make_unique<Widest>(*other.m_widest) : nullptr)
{ }

GridPrinter &GridPrinter::operator=(const GridPrinter &other)
{
    if (this != &other) {
        m_data = other.m_data;
        m_title = other.m_title;
        m_setup = other.m_setup;
        m_widest = other.m_widest ? std::make_unique<Widest>(*other.m_widest) : nullptr;
        m_layout.reset();
    }
    return *this;
}

QString GridPrinter::pageFooter(int page, int pages)
{
    return QStringLiteral("第 %1 页  共 %2 页").arg(page).arg(pages);
}

void GridPrinter::setPageSetup(const PageSetup &setup)
{
    m_setup = setup;
    m_layout.reset();
}

void GridPrinter::setPaper(const QPageSize &paper)
{
    m_setup.paper = paper;
    m_layout.reset();
}

bool GridPrinter::prepare(const Print::StepProgress &progress)
{
    if (m_widest)
        return true;
    auto widest = std::make_unique<Widest>();
    widest->numbers.resize(m_data.columns.size());
    const qint64 count = m_data.rows.size();
    for (qint64 r = 0; r < count; ++r) {
        if (progress && r % RowsPerProgress == 0 && !progress(r, count))
            return false;
        const GridPrintRow &row = m_data.rows.at(r);
        for (int column = 0; column < m_data.columns.size() && column < row.texts.size(); ++column) {
            const QString &text = row.texts.at(column);
            if (!text.isEmpty() && row.spans.value(column, 1) == 1 && m_data.columns.at(column).printsWhole())
                widest->numbers[column].offer(text, row.bold ? 1 : 0);
        }
    }
    if (progress)
        progress(count, count);
    m_widest = std::move(widest);
    return true;
}

bool GridPrinter::isPrepared() const
{
    return m_widest != nullptr;
}

QPageLayout GridPrinter::pageLayout() const
{
    return QPageLayout(m_setup.paper, m_setup.orientation, QMarginsF(0, 0, 0, 0));
}

void GridPrinter::setOrientation(QPageLayout::Orientation orientation)
{
    m_setup.orientation = orientation;
    m_layout.reset();
}

void GridPrinter::fitDevice(QPagedPaintDevice &device)
{
    device.setPageOrientation(m_setup.orientation);
    setPaper(device.pageLayout().pageSize());
}

// The widest figure of each column in the grid's plain and bold type at `fontScale` as a device of
// `device`'s resolution sets it (0 for a column without figures); merged cells do not count.
static QList<double> widestNumbers(const GridPrinter::Widest &widest, QPaintDevice *device, double fontScale)
{
    const QFontMetricsF plain(printFontOn(device, false, fontScale), device);
    const QFontMetricsF bold(printFontOn(device, true, fontScale), device);
    QList<double> widths;
    for (const WidestTexts &texts : widest.numbers) {
        double width = 0;
        for (const WidestTexts::Candidate &candidate : texts.candidates())
            width = qMax(width, (candidate.tag == 1 ? bold : plain).horizontalAdvance(candidate.text));
        widths.append(width);
    }
    return widths;
}

// The widest character of `title` in `type`: a title wraps in a narrow column, between any two
// characters where it must, but no character of it is set in less room than it takes.
static double widestCharacter(const QString &title, const QFontMetricsF &type)
{
    double widest = 0;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, title);
    for (qsizetype start = 0, end = characters.toNextBoundary(); end > start; start = end, end = characters.toNextBoundary())
        widest = std::max(widest, type.horizontalAdvance(title.mid(start, end - start)));
    return widest;
}

// What each column holds within its cells' margins at the least, in the grid's type at `fontScale` as
// a device of `device`'s resolution sets it: its widest figure (none in a column of words) and the
// widest character of its title, set in the bold type of the titles' row.
static QList<double> heldWidths(const GridPrintData &data, const GridPrinter::Widest &widest, QPaintDevice *device,
                                double fontScale)
{
    QList<double> held = widestNumbers(widest, device, fontScale);
    const QFontMetricsF titles(printFontOn(device, true, fontScale), device);
    for (int column = 0; column < data.columns.size(); ++column)
        held[column] = std::max(held.at(column), widestCharacter(data.columns.at(column).title, titles));
    return held;
}

static GridPrinter::Layout makeLayout(const QPageLayout &page, int dpi, const GridPrintData &data, const QString &title,
                                      const PageSetup &setup, const GridPrinter::Widest &widest)
{
    QImage device = Print::resolutionDevice(dpi);
    GridPrinter::Layout layout;
    layout.dpi = dpi;
    layout.dotsPerTwip = dpi / TwipsPerInch;
    layout.paper = page.fullRectPixels(dpi);
    const double t = layout.dotsPerTwip;
    layout.body = layout.paper.adjusted(setup.leftTwips * t, setup.topTwips * t, -setup.rightTwips * t, -setup.bottomTwips * t);
    const QFontMetricsF plain(printFontOn(&device, false), &device);
    const double padding = plain.averageCharWidth() * 0.5;

    // Every column starts at its width on the screen; a column of figures (numbers, dates, codes) is
    // widened to its widest figure, a column of words may give way down to a Chinese character and "…"
    // (Print::LeastWordsText), no column is narrower than the widest character of its title (which
    // wraps), and figures too wide for the page set the grid smaller.
    const QList<double> held = heldWidths(data, widest, &device, 1);
    const QFontMetricsF bold(printFontOn(&device, true), &device);
    const auto leastWords = [](const QFontMetricsF &plainType, const QFontMetricsF &boldType, double cellPadding) {
        return std::max(plainType.horizontalAdvance(Print::LeastWordsText), boldType.horizontalAdvance(Print::LeastWordsText))
            + 2 * cellPadding + 1;
    };
    const double leastText = leastWords(plain, bold, padding);
    QList<Print::PrintColumnNeed> needs;
    double least = 0;
    for (int column = 0; column < data.columns.size(); ++column) {
        const GridPrintColumn &printed = data.columns.at(column);
        const double screen = pixelsToTwips(printed.widthPixels) * t;
        const double heldInCell = held.at(column) + 2 * padding + 1;
        if (printed.printsWhole()) {
            needs.append({screen, heldInCell, heldInCell, true, heldInCell});
        } else {
            needs.append({screen, screen, std::max(leastText, heldInCell), false, screen});
        }
        least += needs.last().least;
    }
    // Set smaller, the columns keep their least in proportion and the type and the cells' margins
    // shrink with them, down to the floor; but type does not shrink exactly in proportion, and is set
    // in whole pixels: the narrowest fit is where the column whose figures and title's characters, as
    // they measure in the type of the floor on this device, are the widest for its least holds them
    // within its margins. A column of words holds its Chinese character and "…" in the type of the
    // floor the same way.
    const QList<double> heldAtFloor = heldWidths(data, widest, &device, FloorScale);
    const double leastTextAtFloor = leastWords(QFontMetricsF(printFontOn(&device, false, FloorScale), &device),
                                               QFontMetricsF(printFontOn(&device, true, FloorScale), &device),
                                               padding * FloorScale);
    double narrowestScale = FloorScale;
    for (int column = 0; column < data.columns.size(); ++column) {
        if (needs.at(column).least <= 0)
            continue;
        const double heldInCell = heldAtFloor.at(column) + 2 * padding * FloorScale + 1;
        const double atFloor = data.columns.at(column).printsWhole() ? heldInCell : std::max(leastTextAtFloor, heldInCell);
        narrowestScale = std::max(narrowestScale, atFloor / needs.at(column).least);
    }
    layout.narrowestWidth = least * std::min(1.0, narrowestScale);
    const Print::FittedColumns fitted = Print::fitColumns(needs, layout.body.width(), Print::FitRoom::KeepDesign);
    layout.columnWidths = fitted.widths;
    // Set smaller, the type shrinks further where a figure or a character of a title does not fit its
    // column.
    layout.fontScale = Print::typeScaleThatFits(fitted.scale, FloorScale, [&](double scale) {
        const QList<double> holds = heldWidths(data, widest, &device, scale);
        double worst = 0;
        for (int column = 0; column < data.columns.size(); ++column) {
            if (holds.at(column) > 0)
                worst = std::max(worst, holds.at(column) / std::max(0.01, layout.columnWidths.at(column) - 2 * padding * scale));
        }
        return worst;
    });

    const QFontMetricsF metrics(printFontOn(&device, false, layout.fontScale), &device);
    layout.rowHeight = metrics.height() * 1.6;
    layout.textPadding = padding * layout.fontScale;
    // A title that does not fit its column wraps; the header row grows to its tallest title.
    const QFont titleFont = printFontOn(&device, true, layout.fontScale);
    int lines = 1;
    for (int column = 0; column < data.columns.size(); ++column) {
        lines = qMax(lines,
                     titleLines(data.columns.at(column).title, titleFont, &device,
                                layout.columnWidths.at(column) - 2 * layout.textPadding));
    }
    layout.headerHeight = layout.rowHeight + (lines - 1) * QFontMetricsF(titleFont, &device).lineSpacing();

    // The title and the page footer stand within the margins, and no row is printed below the bottom
    // margin nor over the page footer.
    const QImage measuredOn = Print::resolutionDevice(LineHeightDpi);
    layout.titleHeight = QFontMetricsF(printFont(false), &measuredOn).height() * 1.6 * dpi / LineHeightDpi;
    layout.rowsPerPage = std::max(
        0, int(std::floor((layout.body.height() - 3 * layout.titleHeight - layout.headerHeight) / layout.rowHeight)));
    if (layout.rowsPerPage > 0)
        layout.pages = std::max(1, int((data.rows.size() + layout.rowsPerPage - 1) / layout.rowsPerPage));
    // The title is set whole in its line, as a text in its box is (Print::paintText), and the page
    // footer whole on its line: the last page's needs its room across.
    const Print::PaintScale scale{dpi / 25.4};
    if (!title.isEmpty()) {
        layout.titleWidth = Print::narrowestWholeWidth(title, printFont(true), layout.titleHeight, &device,
                                                       Print::Wrapping::AfterShrinking, scale.mm(TitlePrecisionMm))
            + 2 * scale.mm(Print::TextInnerMarginMm);
    }
    layout.footerWidth = plain.horizontalAdvance(GridPrinter::pageFooter(layout.pages, layout.pages));
    for (QList<QHash<QString, QString>> &shown : layout.shown)
        shown.resize(data.columns.size());
    return layout;
}

struct GridPrinter::Room
{
    double width = 0;
    double height = 0;
    Print::RoomNeeded needed;
};

GridPrinter::Room GridPrinter::roomFor(const PageSetup &setup) const
{
    // Before the rows are read, the widest numbers are not known: the number columns count as empty.
    Widest unread;
    unread.numbers.resize(m_data.columns.size());
    const QPageLayout page(setup.paper, setup.orientation, QMarginsF());
    // What the page needs on every device it is painted on, and the room the margins leave on each (a
    // paper measures whole pixels): the least room, the most need.
    Room room{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), {}};
    for (const int dpi : Print::PaintedResolutions) {
        const Layout layout = makeLayout(page, dpi, m_data, m_title, setup, m_widest ? *m_widest : unread);
        const double millimetresPerDot = 25.4 / dpi;
        room.width = std::min(room.width, layout.body.width() * millimetresPerDot);
        room.height = std::min(room.height, layout.body.height() * millimetresPerDot);
        const struct
        {
            double width;
            QString holds;
        } needs[] = {{layout.narrowestWidth, QStringLiteral("表格")},
                     {layout.titleWidth, QStringLiteral("页眉")},
                     {layout.footerWidth, QStringLiteral("页脚")}};
        for (const auto &need : needs) {
            if (need.width * millimetresPerDot > room.needed.width) {
                room.needed.width = need.width * millimetresPerDot;
                room.needed.widthHolds = need.holds;
            }
        }
        room.needed.height = std::max(room.needed.height,
                                      (3 * layout.titleHeight + layout.headerHeight + layout.rowHeight) * millimetresPerDot);
    }
    return room;
}

Status GridPrinter::checkPageRoom(const PageSetup &setup) const
{
    const Room room = roomFor(setup);
    return Print::checkPageRoom(room.width, room.height, room.needed);
}

GridPrinter::Layout &GridPrinter::layoutFor(int dpi)
{
    if (!m_layout || m_layout->dpi != dpi) {
        prepare({});
        m_layout = std::make_unique<Layout>(makeLayout(pageLayout(), dpi, m_data, m_title, m_setup, *m_widest));
    }
    return *m_layout;
}

int GridPrinter::pageCount(int dpi)
{
    return layoutFor(dpi).pages;
}

int GridPrinter::pageCount(QPrinter &printer) const
{
    GridPrinter laidOut(*this);
    printer.setFullPage(true);
    laidOut.fitDevice(printer);
    return laidOut.pageCount(printer.resolution());
}

void GridPrinter::paintPage(QPainter &painter, int index)
{
    Layout &layout = layoutFor(painter.device()->logicalDpiX());
    const int page = index + 1;
    const double lineHeight = layout.rowHeight;

    // Page header: the title in the first line within the margins, set smaller or over lines where the
    // margins leave less room than it takes, and cut short with "…" only where they leave less than
    // the room a page needs (checkPageRoom).
    const double titleHeight = layout.titleHeight;
    Print::paintText(painter, QRectF(layout.body.left(), layout.body.top(), layout.body.width(), titleHeight), m_title,
                     printFont(true), Print::HAlign::Left, Print::VAlign::Middle, false, Print::PaintScale{layout.dpi / 25.4});

    painter.setPen(QPen(Qt::black, qMax(1.0, layout.dotsPerTwip * 10)));
    const QFont rowFonts[2] = {printFontOn(painter.device(), false, layout.fontScale),
                               printFontOn(painter.device(), true, layout.fontScale)};
    const QFontMetricsF rowMetrics[2] = {QFontMetricsF(rowFonts[0], painter.device()),
                                         QFontMetricsF(rowFonts[1], painter.device())};
    const auto drawRow = [&](double top, double height, const GridPrintRow &row, bool isHeader) {
        const int type = row.bold || isHeader ? 1 : 0;
        painter.setFont(rowFonts[type]);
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
            // A column of figures is as wide as its widest figure: a number, a date or a code is never
            // cut short. Words end in "…" where they do not fit.
            const QString &text = row.texts.value(column);
            QString shown = text;
            if (span != 1) {
                shown = rowMetrics[type].elidedText(text, Qt::ElideRight, textRect.width());
            } else if (!m_data.columns.at(column).printsWhole()) {
                QHash<QString, QString> &known = layout.shown[type][column];
                const auto found = known.constFind(text);
                if (found != known.constEnd()) {
                    shown = *found;
                } else {
                    shown = rowMetrics[type].elidedText(text, Qt::ElideRight, textRect.width());
                    if (known.size() >= MaxKnownTextsPerColumn)
                        known.clear();
                    known.insert(text, shown);
                }
            }
            painter.drawText(textRect, int(m_data.columns.at(column).alignment | Qt::TextSingleLine), shown);
        }
    };

    // Margins without room for the titles' row and a row print no table (and are refused for a print,
    // checkPageRoom).
    if (layout.rowsPerPage > 0) {
        GridPrintRow titles;
        for (const GridPrintColumn &column : m_data.columns)
            titles.texts.append(column.title);
        double top = layout.body.top() + 2 * titleHeight;
        drawRow(top, layout.headerHeight, titles, true);
        top += layout.headerHeight - lineHeight;
        const int firstRow = (page - 1) * layout.rowsPerPage;
        const int lastRow = qMin(int(m_data.rows.size()), firstRow + layout.rowsPerPage);
        for (int row = firstRow; row < lastRow; ++row) {
            top += lineHeight;
            drawRow(top, lineHeight, m_data.rows.at(row), false);
        }
    }

    // The page footer in the last line within the margins, from the middle of the room between them,
    // or as far left as it must start to end within the right margin.
    painter.setFont(printFontOn(painter.device(), false));
    const QString footer = pageFooter(page, layout.pages);
    const double footerWidth = QFontMetricsF(painter.font(), painter.device()).horizontalAdvance(footer);
    const double footerLeft = std::max(layout.body.left(), std::min(layout.body.center().x(), layout.body.right() - footerWidth));
    painter.drawText(QRectF(footerLeft, layout.body.bottom() - titleHeight, layout.body.right() - footerLeft, titleHeight),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, footer);
}

Status GridPrinter::printToPdf(const QString &path) const
{
    GridPrinter printed(*this);
    printed.prepare({});
    if (const Status room = printed.checkPageRoom(m_setup); !room)
        return room;
    Print::PdfSettings settings;
    settings.layout = pageLayout();
    settings.title = m_title;
    return Print::writePdfFile(printed, path, settings);
}

} // namespace Dovrak
