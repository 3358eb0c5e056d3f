#pragma once

#include "common/platform/result.h"
#include "common/print/pageddocument.h"
#include "common/print/printtemplate.h"
#include "common/print/recordset.h"

#include <QByteArray>
#include <QPageLayout>

#include <functional>

class QPagedPaintDevice;

namespace Dovrak::Print {

// The report object that bills and reports print through: a template, the records to print and the
// run-time texts, rendered to a PDF or any paged device without windows. A window uses it in steps:
// load the template, set the title and the header and footer texts, hand over the
// records, then preview or print through printPreview and print (reportwindows.h, in dovrak_print_windows).
// onInitialize and onFetchRecord, when set, run at the start of every output, in that order;
// onFetchRecord starts from an empty record set. A report whose records come from many rows held in
// memory fills them with onFetchRecordsInSteps instead, which the preview and the print run off the
// window's thread with their progress and 取消.
class Report
{
public:
    Report();

    // Replaces the template (and empties the records). Bytes that are not a template leave the report
    // empty and fail with the reason for the user.
    Status loadFromBytes(const QByteArray &bytes);
    Status loadFromFile(const QString &path);
    void setTemplate(Template tmpl);
    QByteArray toBytes() const;
    Status saveToFile(const QString &path) const;

    const Template &layout() const { return m_template; }
    Template &layout() { return m_template; }

    QString title() const { return m_template.title; }
    void setTitle(const QString &title) { m_template.title = title; }
    void setParameter(const QString &name, const QString &value) { m_template.setParameter(name, value); }

    // The controls of a band by their place, counted from 1, as the result windows address them.
    int controlCount(BandKind band) const;
    Result<QString> controlText(BandKind band, int place) const;
    Status setControlText(BandKind band, int place, const QString &text);
    // The control's text, a blank and the value.
    Status appendControlText(BandKind band, int place, const QString &value);

    // The detail table's columns by place, counted from 1, in the template's own unit (mm).
    int detailColumnCount() const { return int(m_template.table.columns.size()); }
    double detailColumnWidth(int place) const;
    void setDetailColumnWidth(int place, double width);
    void setDetailColumnVisible(int place, bool visible);

    RecordSet &records() { return m_records; }
    const RecordSet &records() const { return m_records; }

    std::function<void()> onInitialize;
    std::function<void()> onFetchRecord;
    // Where set, fills the records (from none) after onFetchRecord, a part at a time: it reads nothing
    // but rows held in memory that nothing changes while an output is prepared (a result window's
    // grid), and so may run off the window's thread. It tells `progress` the rows done, and stops when
    // told to (false).
    std::function<bool(RecordSet &records, const StepProgress &progress)> onFetchRecordsInSteps;

    // Runs the two hooks, as every output does first.
    void prepare();
    // Fills the records with onFetchRecordsInSteps where set; false when `progress` stopped it (the
    // records are left empty then).
    bool fetchRecordsInSteps(const StepProgress &progress = {});
    bool fetchesRecordsInSteps() const { return bool(onFetchRecordsInSteps); }
    // Writes the pages to a PDF file (after the hooks, and the records filled in steps); a page set-up
    // without room for the pages (checkPageRoom over the records) is refused in its words, and no file
    // is written.
    Status exportPdf(const QString &path);
    // The template's paper and orientation, for a printer set up before its dialog shows.
    QPageLayout pageLayout() const;
    // Paints the records as they are (the hooks do not run) on a device set up elsewhere: the
    // printer of the print dialog or the preview. `pdfFonts` when the device writes a PDF. A page
    // set-up without room for the pages is refused as exportPdf refuses it.
    Status renderTo(QPagedPaintDevice &device, bool pdfFonts) const;

private:
    // Takes a read template, or an empty one with the reason when reading failed.
    Status adopt(Result<Template> parsed);
    Item *control(BandKind band, int place);

    Template m_template;
    RecordSet m_records;
};

} // namespace Dovrak::Print
