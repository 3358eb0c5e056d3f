/*
 * Gives the print designer its places to load a template from and save it to: a bill type's row, a
 * report kind's row, or a file. The two database targets run each load and save through one
 * connection helper, so a failed opening is worded alike. For bills, a separate object can read
 * the stored records on a connection of its own and afterwards test page setups against what it
 * read, without going back to the database.
 */
#include "common/print/designer/designtarget.h"

#include "common/db/connection.h"
#include "common/db/connectionscope.h"
#include "common/db/identifiers.h"
#include "common/platform/messages.h"
#include "common/platform/wholefile.h"
#include "common/print/defaulttemplates.h"
#include "common/print/pagination.h"
#include "common/print/templateformat.h"
#include "common/print/templatestore.h"

#include <QFile>

namespace Dovrak::Print {

namespace {

// Runs `work` on the connection to its account set; the designer words a connection that cannot
// be opened in its own way.
template<typename R, typename Work> R withConnection(Db::Connection &connection, Work work)
{
    R result = Db::withConnection(connection, connection.connectionString(), work);
    // Only a failed opening is reworded, with the details on a second line. A busy connection and
    // failures of the work itself pass through unchanged.
    if (result.is(Db::ConnectionProblem::CannotOpen))
        return R::failure(MsgConnectionFailed + u'\n' + result.details());
    return result;
}

} // namespace

// A busy connection shows its own text; other problems get the general message without details.
void warnConnectionFailed(const Problem &opened)
{
    warning(opened.code == int(Db::ConnectionProblem::Busy) ? opened.text : MsgConnectionFailed);
}

// With no title and no columns, this leaves the plain default layout with its four criteria
// controls.
Template DesignTarget::startingTemplate() const
{
    return defaultTemplateForColumns(QString(), {});
}

// Holds its own copies of the path, view name and template, so later edits in the designer do not
// reach a reading under way.
StoredBillsRoom::StoredBillsRoom(QString path, int billType, QString kindView, Template printed)
    : m_path(std::move(path)), m_billType(billType), m_kindView(std::move(kindView)), m_printed(std::move(printed))
{ }

// Fills m_stored for checkPageRoom(). A failed read leaves the earlier m_stored as it was.
Status StoredBillsRoom::read(const StepProgress &progress)
{
    // A connection of the reading's own thread, closed again before the thread ends.
    const QString name = QStringLiteral("storedBillsRoom-%1").arg(quintptr(this), 0, 16);
    Status read;
    {
        const Result<QSqlDatabase> db = Db::openAccountSet(m_path, name);
        if (!db) {
            read = Status::failure(db.error(), db.details());
        } else {
            // The bills print from the view their template's row names, where it exists (as makeBillReport
            // reads them), else from the kind's own.
            QString view = m_kindView;
            const Result<std::optional<StoredBillTemplate>> row = loadBillPrint(*db, m_billType);
            if (row && row->has_value()) {
                const QString named = (*row)->viewName.trimmed();
                // The name comes from stored data, so it must be a valid identifier and an
                // existing table before it replaces the kind's view. A failed or empty lookup
                // keeps the kind's view.
                if (!named.isEmpty() && Db::isValidIdentifier(named) && Db::tableExists(*db, named))
                    view = named;
            }
            Result<StoredWidest> stored = readStoredWidest(*db, m_printed, {view, m_billType}, progress);
            if (stored)
                m_stored = std::move(*stored);
            else
                read = stored.status();
        }
    }
    Db::closeConnection(name);
    return read;
}

// Changes only the page of a copy and reuses the records from read(), so it can be repeated for
// each page setup tried. It must not run while read() is still filling m_stored, since no lock
// guards it.
Status StoredBillsRoom::checkPageRoom(const PageSetup &page) const
{
    Template laidOut = m_printed;
    laidOut.page = page;
    KnownRecords known;
    known.stored = &m_stored;
    // The qualifier is needed because the member function of the same name hides the free one.
    return Print::checkPageRoom(laidOut, known);
}

BillPrintTarget::BillPrintTarget(Db::Connection &connection, int billType, QString caption, std::optional<QString> fileName,
                                 std::optional<BillPrinting> printing)
    : m_connection(connection), m_billType(billType), m_caption(std::move(caption)), m_fileName(std::move(fileName)),
      m_printing(std::move(printing))
{ }

// Returns null when the target has no printing information. Otherwise asPrinted, if set, alters a
// copy and the design stays untouched.
std::unique_ptr<StoredBillsRoom> BillPrintTarget::storedRoom(const Template &design) const
{
    if (!m_printing)
        return nullptr;
    Template printed = design;
    if (m_printing->asPrinted)
        m_printing->asPrinted(printed);
    // As a report takes a template: every field its items and columns name is one of its fields.
    printed.declareReferencedFields();
    return std::make_unique<StoredBillsRoom>(m_connection.connectionString(), m_billType, m_printing->viewName, printed);
}

// Empty bytes mean that the type has no stored row or that its content is empty; neither is a
// failure.
Result<QByteArray> BillPrintTarget::load()
{
    return withConnection<Result<QByteArray>>(m_connection, [this](const QSqlDatabase &db) {
        Result<std::optional<StoredBillTemplate>> stored = loadBillPrint(db, m_billType);
        if (!stored)
            return Result<QByteArray>::failure(stored.error());
        return Result<QByteArray>(stored.value() ? stored.value()->content : QByteArray());
    });
}

// Writes the bytes without parsing them, unlike FileTarget::save().
Status BillPrintTarget::save(const QByteArray &bytes)
{
    return withConnection<Status>(m_connection,
                                  [&](const QSqlDatabase &db) { return saveBillPrint(db, m_billType, bytes, m_fileName); });
}

// Type 3 has a shipped template and starts from it; a type outside the shipped list, such as 4,
// starts from the plain layout.
Template BillPrintTarget::startingTemplate() const
{
    return shippedBillTypes().contains(m_billType) ? billTemplate(m_billType) : DesignTarget::startingTemplate();
}

Result<QList<FieldDescription>> BillPrintTarget::fieldDescriptions()
{
    return withConnection<Result<QList<FieldDescription>>>(
        m_connection, [this](const QSqlDatabase &db) { return loadFieldDescriptions(db, m_billType); });
}

ReportPrintTarget::ReportPrintTarget(Db::Connection &connection, int reportKind)
    : m_connection(connection), m_kind(reportKind) { }

// As with bills, a report kind without a row gives empty bytes, not an error.
Result<QByteArray> ReportPrintTarget::load()
{
    return withConnection<Result<QByteArray>>(m_connection, [this](const QSqlDatabase &db) {
        Result<std::optional<StoredReportTemplate>> stored = loadReportPrint(db, m_kind);
        if (!stored)
            return Result<QByteArray>::failure(stored.error());
        return Result<QByteArray>(stored.value() ? stored.value()->content : QByteArray());
    });
}

Status ReportPrintTarget::save(const QByteArray &bytes)
{
    return withConnection<Status>(m_connection, [&](const QSqlDatabase &db) { return saveReportPrint(db, m_kind, bytes); });
}

FileTarget::FileTarget(QString path, QString caption) : m_path(std::move(path)), m_caption(std::move(caption)) { }

// A file that does not exist yet loads as empty bytes. The size is tested before reading, so an
// oversized file is refused without being taken into memory; exactly MaxTemplateBytes is still
// accepted.
Result<QByteArray> FileTarget::load()
{
    QFile file(m_path);
    if (!file.exists())
        return QByteArray();
    if (!file.open(QIODevice::ReadOnly))
        return Result<QByteArray>::failure(file.errorString());
    if (file.size() > MaxTemplateBytes)
        return Result<QByteArray>::failure(MsgTemplateTooLarge);
    return file.readAll();
}

// Parsing serves only as a test: bytes that do not parse leave the existing file alone, and those
// that do are written as given, not re-encoded.
Status FileTarget::save(const QByteArray &bytes)
{
    if (Result<Template> parsed = parseTemplate(bytes); !parsed)
        return Status::failure(parsed.error());
    return writeWholeFile(m_path, bytes);
}

} // namespace Dovrak::Print
