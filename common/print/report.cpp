/*
 * Holds one template together with the records made for its fields, and turns the two into pages.
 * Loading goes through adopt() to setTemplate(), which replaces both at once, so records never
 * outlive the template they were built for. An output runs prepare() first, then
 * fetchRecordsInSteps(), and only then builds a Renderer, which keeps a reference to the records.
 * renderTo() begins at the Renderer and takes the records as they stand.
 */
#include "common/print/report.h"

#include "common/print/pdffile.h"
#include "common/print/renderer.h"
#include "common/print/templateformat.h"

namespace Dovrak::Print {

namespace {
const QString MsgNoSuchControl = QStringLiteral("打印模板中缺少第 %1 个%2控件!");
constexpr int PdfResolution = 300;
} // namespace

Report::Report()
{
    setTemplate(Template());
}

void Report::setTemplate(Template tmpl)
{
    // The record set below is built from the template's fields, so they must be complete before it
    // is made.
    tmpl.declareReferencedFields();
    m_template = std::move(tmpl);
    m_records = RecordSet(m_template.fields);
}

Status Report::adopt(Result<Template> parsed)
{
    if (!parsed) {
        setTemplate(Template());
        return Status::failure(parsed.error());
    }
    setTemplate(std::move(parsed.value()));
    return {};
}

Status Report::loadFromBytes(const QByteArray &bytes)
{
    return adopt(parseTemplate(bytes));
}

Status Report::loadFromFile(const QString &path)
{
    return adopt(readTemplateFile(path));
}

QByteArray Report::toBytes() const
{
    return serializeTemplate(m_template);
}

Status Report::saveToFile(const QString &path) const
{
    return writeTemplateFile(path, m_template);
}

int Report::controlCount(BandKind band) const
{
    const Band *b = m_template.band(band);
    return b ? int(b->items.size()) : 0;
}

Item *Report::control(BandKind band, int place)
{
    Band *b = m_template.band(band);
    // Places count from 1: with three items, 1 to 3 are valid and 3 reads index 2. The pointer
    // returned leads into the band's own list, so it must not be kept once the items or the
    // template change.
    if (!b || place < 1 || place > b->items.size())
        return nullptr;
    return &b->items[place - 1];
}

Result<QString> Report::controlText(BandKind band, int place) const
{
    const Band *b = m_template.band(band);
    if (!b || place < 1 || place > b->items.size())
        return Result<QString>::failure(MsgNoSuchControl.arg(place).arg(bandCaption(band)));
    return b->items.at(place - 1).text;
}

Status Report::setControlText(BandKind band, int place, const QString &text)
{
    Item *item = control(band, place);
    if (!item)
        return Status::failure(MsgNoSuchControl.arg(place).arg(bandCaption(band)));
    item->text = text;
    return {};
}

Status Report::appendControlText(BandKind band, int place, const QString &value)
{
    Item *item = control(band, place);
    if (!item)
        return Status::failure(MsgNoSuchControl.arg(place).arg(bandCaption(band)));
    // The blank is added even when the text is empty, so "" with "5" becomes " 5".
    item->text += u' ' + value;
    return {};
}

double Report::detailColumnWidth(int place) const
{
    // A missing column gives 0, which a caller cannot tell from a column set to width 0.
    if (place < 1 || place > m_template.table.columns.size())
        return 0;
    return m_template.table.columns.at(place - 1).width;
}

void Report::setDetailColumnWidth(int place, double width)
{
    // A place out of range is ignored, and a negative width is stored as 0: -3 becomes 0.
    if (place >= 1 && place <= m_template.table.columns.size())
        m_template.table.columns[place - 1].width = std::max(0.0, width);
}

void Report::setDetailColumnVisible(int place, bool visible)
{
    if (place >= 1 && place <= m_template.table.columns.size())
        m_template.table.columns[place - 1].visible = visible;
}

void Report::prepare()
{
    if (onInitialize)
        onInitialize();
    if (onFetchRecord) {
        // onInitialize may have changed the template through layout(), so its fields are declared
        // again before the new record set is built. Without onFetchRecord the records handed over
        // earlier stay.
        m_template.declareReferencedFields();
        m_records = RecordSet(m_template.fields);
        onFetchRecord();
    }
}

bool Report::fetchRecordsInSteps(const StepProgress &progress)
{
    if (!onFetchRecordsInSteps)
        return true;
    m_records = RecordSet(m_template.fields);
    if (onFetchRecordsInSteps(m_records, progress))
        return true;
    // Drops the part already filled, so that a stopped run cannot be printed as if it were whole.
    m_records = RecordSet(m_template.fields);
    return false;
}

namespace {

// Whether the page set-up leaves the renderer's pages their room (checkPageRoom), judged over the
// records' figures, which it reads first: the preview and the print dialog's print judge it so, and so
// does every other output, which would otherwise print the table's titles below the bottom margin or
// a first page without a row.
Status roomForPages(Renderer &renderer)
{
    renderer.prepare({});
    return renderer.checkPageRoom(renderer.pageSetup());
}

} // namespace

Status Report::renderTo(QPagedPaintDevice &device, bool pdfFonts) const
{
    Renderer renderer(m_template, m_records);
    renderer.setPdfFonts(pdfFonts);
    if (const Status room = roomForPages(renderer); !room)
        return room;
    return renderer.render(device);
}

QPageLayout Report::pageLayout() const
{
    return pageLayoutOf(m_template.page);
}

Status Report::exportPdf(const QString &path)
{
    prepare();
    // Comes before the renderer is built, since that one is given no fill function and only reads
    // m_records.
    fetchRecordsInSteps();
    Renderer renderer(m_template, m_records);
    // Checked before the path is used, so a refusal leaves a file already there untouched.
    if (const Status room = roomForPages(renderer); !room)
        return room;
    PdfSettings settings;
    settings.resolution = PdfResolution;
    settings.title = m_template.title;
    return writePdfFile(renderer, path, settings);
}

} // namespace Dovrak::Print
