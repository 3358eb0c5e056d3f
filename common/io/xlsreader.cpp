// The older binary workbook format (.xls). libfreexl reads it, in a program of its own
// (dovrak_xlsreader): the library trusts the records of the file, and a hostile one makes it abort,
// read past its buffers or allocate gigabytes before any bound of ours could apply. Run apart under
// a memory and a time limit, such a fault ends that process only, and this side refuses the file.
// The compound-file structure is checked here first, and everything the program sends back is
// checked as the contents of a file would be.
#include "common/io/compoundfile.h"
#include "common/io/spreadsheetreader.h"
#include "common/io/xlschannel.h"
#include "common/platform/apppath.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <functional>

#include <sys/resource.h>

namespace Dovrak::SpreadsheetDetail {

namespace {

using Rows = QList<QVariantList>;

// The address space the reading program may use. The library allocates and fills every sheet's
// declared grid on opening, 16 bytes a cell: a sheet of MaxSheetCells values needs 64 MB, and a
// 3 KB file whose sheets each declare the whole grid of 65,536 × 256 cells 265 MB a sheet. Past
// this bound the library finds no sheet it can read, or fails, and the file is refused.
constexpr rlim_t XlsReaderMemory = rlim_t(512) << 20;
// The processor time it may use; the wall-clock bound is XlsReaderProgram::timeoutMs.
constexpr rlim_t XlsReaderSeconds = 30;
// The longest record the program may send: a text of the longest a read may hold.
constexpr qint64 XlsReaderRecordBytes = 2 * MaxSheetCharacters + 64;
// The grid of the format.
constexpr int XlsMaxRows = 65536;
constexpr int XlsMaxColumns = 256;

// Runs in the reading program's process before it starts: its limits, and no core file when it
// fails. Only calls that are safe between fork and exec.
void limitXlsReader()
{
    const auto lower = [](int resource, rlim_t value) {
        rlimit limit{};
        if (getrlimit(resource, &limit) != 0)
            return;
        limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? value : std::min(value, limit.rlim_max);
        limit.rlim_max = limit.rlim_cur;
        setrlimit(resource, &limit);
    };
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // Sanitizers reserve terabytes of address space for their shadow memory.
    lower(RLIMIT_AS, XlsReaderMemory);
#endif
    lower(RLIMIT_CPU, XlsReaderSeconds);
    lower(RLIMIT_CORE, 0);
    lower(RLIMIT_FSIZE, 0);
}

// Checks the compound-file structure before the library sees the file.
Status checkCompoundFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Status::failure(QStringLiteral("无法打开文件: ") + path + QStringLiteral(" (") + file.errorString() + u')');
    QByteArray whole;
    const uchar *data = file.size() > 0 ? file.map(0, file.size()) : nullptr;
    if (!data && file.size() > 0) {
        whole = file.readAll();
        data = reinterpret_cast<const uchar *>(whole.constData());
    }
    CompoundFile compound(data, data ? (whole.isNull() ? file.size() : whole.size()) : 0);
    if (const QString wrong = compound.check(); !wrong.isEmpty())
        return Status::failure(badFormat(path, wrong));
    return {};
}

// The reading program's process, ended when the read stops early.
class XlsReaderProcess
{
public:
    ~XlsReaderProcess()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    QProcess process;
};

// What the program said when it read nothing.
QString xlsRefusal(const XlsChannel::Record &record, const QString &path, const QString &sheetName)
{
    switch (record.refusal) {
    case XlsChannel::Refusal::NoSuchSheet:
        return noSuchSheet(path, sheetName);
    case XlsChannel::Refusal::NoSheet:
        // The workbook lists the sheet, but the library cannot give it: its records are not sound
        // (or did not fit in the reading program's memory).
        return badFormat(path, QStringLiteral("a listed sheet cannot be read"));
    case XlsChannel::Refusal::NotAWorkbook:
        break;
    }
    return badFormat(path, QStringLiteral("the spreadsheet library refused it: %1").arg(record.code));
}

// Runs the reading program on `path` and hands `take` every name or cell it sends, until it ends.
// Refused with the program's own refusal, `take`'s refusal, or as a file that is not sound when the
// program fails, runs too long or sends what is no record.
Status runXlsReader(const XlsReaderProgram &program, const QStringList &arguments, const QString &path,
                    const QString &sheetName, const std::function<Status(const XlsChannel::Record &)> &take)
{
    if (const Status sound = checkCompoundFile(path); !sound)
        return sound;
    XlsReaderProcess reader;
    QProcess &process = reader.process;
    process.setProgram(program.path);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setChildProcessModifier(limitXlsReader);
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(program.timeoutMs))
        return Status::failure(QStringLiteral("无法读取 .xls 文件, 读取程序不能运行: ") + program.path + QStringLiteral(" (")
                               + process.errorString() + u')');

    const QDeadlineTimer deadline(program.timeoutMs);
    const auto broken = [&](const QString &why) { return Status::failure(badFormat(path, why)); };
    QDataStream in(&process);
    bool tagged = false;
    for (;;) {
        in.startTransaction();
        XlsChannel::Record record;
        const bool wellFormed = tagged ? XlsChannel::readRecord(in, record) : XlsChannel::readTag(in);
        if (in.commitTransaction()) {
            if (!wellFormed)
                return broken(QStringLiteral("the reading program sent what is no record"));
            if (!tagged) {
                tagged = true;
                continue;
            }
            if (record.kind == XlsChannel::Record::End || record.kind == XlsChannel::Record::Refused) {
                process.closeReadChannel(QProcess::StandardOutput);
                if (!process.waitForFinished(int(qMax<qint64>(0, deadline.remainingTime())))
                    || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
                    return broken(QStringLiteral("the reading program did not end cleanly"));
                if (record.kind == XlsChannel::Record::Refused)
                    return Status::failure(xlsRefusal(record, path, sheetName));
                return {};
            }
            if (const Status taken = take(record); !taken)
                return taken;
            continue;
        }
        if (in.status() != QDataStream::ReadPastEnd)
            return broken(QStringLiteral("the reading program sent what is no record"));
        in.resetStatus();
        const qint64 waiting = process.bytesAvailable();
        if (waiting > XlsReaderRecordBytes)
            return Status::failure(tooLarge(path, QStringLiteral("一个单元格超出 %1 字节").arg(XlsReaderRecordBytes)));
        if (process.waitForReadyRead(int(qMax<qint64>(0, deadline.remainingTime()))) || process.bytesAvailable() > waiting)
            continue;
        if (process.state() != QProcess::NotRunning)
            return broken(QStringLiteral("the reading program took longer than %1 ms").arg(program.timeoutMs));
        return broken(process.exitStatus() == QProcess::CrashExit
                          ? QStringLiteral("the reading program failed on the file")
                          : QStringLiteral("the reading program ended early, exit code %1").arg(process.exitCode()));
    }
}

} // namespace

QString XlsReaderProgram::besideExecutable()
{
    return programInstallPath() + QStringLiteral("/dovrak_xlsreader");
}

Result<QStringList> xlsSheetNames(const QString &path)
{
    return xlsSheetNames(path, XlsReaderProgram());
}

Result<QStringList> xlsSheetNames(const QString &path, const XlsReaderProgram &program)
{
    QStringList names;
    qint64 characters = 0;
    const Status read = runXlsReader(program, {QStringLiteral("names"), path}, path, QString(),
                                     [&](const XlsChannel::Record &record) {
                                         if (record.kind != XlsChannel::Record::Name || names.size() > 0xffff)
                                             return Status::failure(badFormat(path, QStringLiteral("sheet names")));
                                         characters += record.name.size();
                                         if (characters > MaxSheetCharacters)
                                             return Status::failure(tooLarge(path, QStringLiteral("工作表名称超出 %1 个字符").arg(MaxSheetCharacters)));
                                         names.append(record.name);
                                         return Status();
                                     });
    if (!read)
        return read.problem();
    // Every workbook a spreadsheet program saves has a sheet; the library lists none when the
    // records that declare them are not sound.
    if (names.isEmpty())
        return Result<QStringList>::failure(badFormat(path, QStringLiteral("no sheet")));
    return names;
}

Result<Rows> readXls(const QString &path, const QString &sheetName)
{
    return readXls(path, sheetName, SheetLimits(), XlsReaderProgram());
}

Result<Rows> readXls(const QString &path, const QString &sheetName, const SheetLimits &limits, const XlsReaderProgram &program)
{
    QStringList arguments{QStringLiteral("sheet"), path};
    if (!sheetName.isNull())
        arguments.append(sheetName);
    SheetCells cells(limits);
    const Status read = runXlsReader(program, arguments, path, sheetName, [&](const XlsChannel::Record &record) {
        if (record.kind != XlsChannel::Record::Cell || record.row < 0 || record.row >= XlsMaxRows || record.column < 0
            || record.column >= XlsMaxColumns)
            return Status::failure(badFormat(path, QStringLiteral("a cell outside the sheet")));
        if (!cells.add(record.row, record.column, record.value))
            return Status::failure(cells.tooLarge(path));
        return Status();
    });
    if (!read)
        return read.problem();
    return cells.rows();
}

} // namespace Dovrak::SpreadsheetDetail
