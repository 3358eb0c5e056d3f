// Renders a print template with rows given as JSON to a PDF, so that output can be checked as text
// (pdftotext) and as pictures (pdftoppm); also writes the shipped templates.
//
//   dovrak_render --template bill.grf --rows rows.json [--title T] [--param name=value] out.pdf
//   dovrak_render --builtin bill-1 --rows rows.json out.pdf
//   dovrak_render --write-defaults schema/templates

#include "common/print/defaulttemplates.h"
#include "common/print/recordfeed.h"
#include "common/print/report.h"
#include "common/print/templateformat.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <cstdio>

using namespace Dovrak::Print;

namespace {

// Returns 1 so that a caller can end with `return fail(...)` and have it become the exit code. The
// message goes to stderr, which leaves stdout to the summary line of a finished run.
int fail(const QString &message)
{
    QTextStream(stderr) << message << Qt::endl;
    return 1;
}

std::optional<Template> builtinTemplate(const QString &name)
{
    // Two names lead to the same stock ledger template.
    if (name == u"report-1000" || name == u"report-74")
        return stockLedgerTemplate();
    if (name == u"report-63")
        return detailListTemplate();
    // The name is built from each shipped type and compared whole, so "bill-1" matches type 1
    // while "bill-01" matches nothing.
    for (int type : shippedBillTypes()) {
        if (name == QStringLiteral("bill-%1").arg(type))
            return billTemplate(type);
    }
    // An unknown name is left to the caller to report; main ends with a message that quotes it.
    return std::nullopt;
}

// Stops at the first file that can't be written; the files written before it stay in the folder.
int writeDefaults(const QString &folder)
{
    // Missing parent folders are made too, and a folder that is already there is no error.
    QDir().mkpath(folder);
    for (int type : shippedBillTypes()) {
        if (Dovrak::Status s = writeTemplateFile(folder + u'/' + billTemplateFileName(type), billTemplate(type)); !s)
            return fail(s.error());
    }
    // One ledger template is written under each of these names.
    for (const QString &name : StockLedgerFileNames) {
        if (Dovrak::Status s = writeTemplateFile(folder + u'/' + name, stockLedgerTemplate()); !s)
            return fail(s.error());
    }
    if (Dovrak::Status s = writeTemplateFile(folder + u'/' + DetailListFileName, detailListTemplate()); !s)
        return fail(s.error());
    return 0;
}

// Rows as a JSON array of objects; the columns are the keys in the order they first appear.
bool readRows(const QString &path, QStringList &columns, QList<QVariantList> &rows, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    // True both for text that doesn't parse, which leaves the document null, and for valid JSON
    // with an object at its top; the parse error in the message tells the two apart.
    if (!doc.isArray()) {
        error = QStringLiteral("%1: not a JSON array of objects (%2)").arg(path, parseError.errorString());
        return false;
    }
    const QJsonArray array = doc.array();
    // A QJsonObject hands out its keys sorted, so keys new in one row are added in that order:
    // {"b":1,"a":2} followed by {"c":3} gives the columns a, b, c.
    for (const QJsonValue &v : array) {
        for (const QString &key : v.toObject().keys()) {
            if (!columns.contains(key))
                columns.append(key);
        }
    }
    // A second pass, because a later row may still add a column. Now every row gets one value per
    // column, in column order, and a key the row lacks gives an invalid QVariant in its place.
    for (const QJsonValue &v : array) {
        const QJsonObject o = v.toObject();
        QVariantList row;
        for (const QString &column : std::as_const(columns))
            row.append(o.value(column).toVariant());
        rows.append(row);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before the QGuiApplication, which picks its platform plugin as it is constructed.
    // "offscreen" needs no display; a platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders a print template to PDF."));
    parser.addHelpOption();
    const QCommandLineOption templateOption(QStringLiteral("template"), QStringLiteral("template file"), QStringLiteral("file"));
    const QCommandLineOption builtinOption(QStringLiteral("builtin"),
                                           QStringLiteral("shipped template: bill-1, bill-3, bill-5, bill-9, report-1000"),
                                           QStringLiteral("name"));
    const QCommandLineOption rowsOption(QStringLiteral("rows"), QStringLiteral("JSON array of row objects"),
                                        QStringLiteral("file"));
    const QCommandLineOption titleOption(QStringLiteral("title"), QStringLiteral("report title"), QStringLiteral("text"));
    const QCommandLineOption paramOption(QStringLiteral("param"), QStringLiteral("parameter name=value"), QStringLiteral("pair"));
    const QCommandLineOption defaultsOption(
        QStringLiteral("write-defaults"), QStringLiteral("write the shipped templates into a folder"), QStringLiteral("folder"));
    parser.addOptions({templateOption, builtinOption, rowsOption, titleOption, paramOption, defaultsOption});
    parser.addPositionalArgument(QStringLiteral("output"), QStringLiteral("PDF file to write"));
    // Ends the program itself on --help or an unknown option, so the code below sees only options
    // that parsed.
    parser.process(app);

    // Handled before the check for an output file, since this mode takes a folder as the option's
    // value and renders nothing.
    if (parser.isSet(defaultsOption))
        return writeDefaults(parser.value(defaultsOption));
    if (parser.positionalArguments().size() != 1)
        return fail(QStringLiteral("one output file is needed; see --help"));

    Report report;
    // Where both options are given, --builtin wins and --template is not read.
    if (parser.isSet(builtinOption)) {
        const std::optional<Template> builtin = builtinTemplate(parser.value(builtinOption));
        if (!builtin)
            return fail(QStringLiteral("unknown built-in template ") + parser.value(builtinOption));
        report.setTemplate(*builtin);
    } else if (Dovrak::Status s = report.loadFromFile(parser.value(templateOption)); !s) {
        return fail(s.error());
    }
    if (parser.isSet(titleOption))
        report.setTitle(parser.value(titleOption));
    // Split at the first "=" only, so a value may hold more of them: "note=a=b" sets note to
    // "a=b". A pair without "=" sets an empty value.
    for (const QString &pair : parser.values(paramOption))
        report.setParameter(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    if (parser.isSet(rowsOption)) {
        QStringList columns;
        QList<QVariantList> rows;
        QString error;
        // Rows are read completely before the report gets them, so a bad file ends the run with no
        // PDF begun.
        if (!readRows(parser.value(rowsOption), columns, rows, error))
            return fail(error);
        fetchRecordsFromRows(report.records(), columns, rows);
    }
    // Started after the template and the rows are loaded, so the time printed is that of the
    // export alone.
    QElapsedTimer timer;
    timer.start();
    if (Dovrak::Status s = report.exportPdf(parser.positionalArguments().constFirst()); !s)
        return fail(s.error());
    QTextStream(stdout) << report.records().count() << " records, " << timer.elapsed() << " ms" << Qt::endl;
    return 0;
}
