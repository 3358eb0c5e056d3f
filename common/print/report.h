#pragma once

#include "common/platform/result.h"
#include "common/print/printtemplate.h"
#include "common/print/recordset.h"

#include <QByteArray>

#include <functional>

class QWidget;
class QPrinter;

namespace Dovrak::Print {

// The report object that bills and reports print through: a template, the records to print and the
// run-time texts, with preview, print and PDF output. Windows use it as they used the report kit:
// load the template, set the title and the header and footer texts, hand over the records, preview or
// print. onInitialize and onFetchRecord, when set, run at the start of every output, in that order;
// onFetchRecord starts from an empty record set.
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

    // The outputs. Each first runs the two hooks. The preview and printing are windows: they are in
    // dovrak_print (reportwindows.cpp); dovrak_print_core alone renders to a PDF or a printer.
    void printPreview(QWidget *parent = nullptr);
    // With the print dialog when asked; false when the user cancelled or printing failed.
    bool print(bool showDialog = true, QWidget *parent = nullptr);
    Status exportPdf(const QString &path);
    // Paints onto a printer set up elsewhere (the preview dialog's, for instance).
    Status renderTo(QPrinter &printer);

private:
    // Takes a read template, or an empty one with the reason when reading failed.
    Status adopt(Result<Template> parsed);
    void prepare();
    // The template's paper, orientation and margins.
    void setUpPrinter(QPrinter &printer) const;
    Item *control(BandKind band, int place);

    Template m_template;
    RecordSet m_records;
};

} // namespace Dovrak::Print
