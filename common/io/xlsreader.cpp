// The older binary workbook format (.xls). libfreexl reads it, in a program of its own
// (dovrak_xlsreader): the library trusts the records of the file, and a hostile one makes it abort,
// read past its buffers or allocate gigabytes before any bound of ours could apply. Run apart under
// a memory and a time limit, such a fault ends that process only, and this side refuses the file.
// The compound-file structure is checked here first, and everything the program sends back is
// checked as the contents of a file would be.
#include "common/io/xlsreader.h"

#include "common/io/compoundfile.h"
#include "common/io/sheetcells.h"
#include "common/io/xlschannel.h"
#include "common/io/xlsdimensions.h"
#include "common/platform/apppath.h"
#include "common/platform/childprocess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <functional>
#include <optional>

namespace Dovrak::SpreadsheetDetail {

namespace {

using Rows = QList<QVariantList>;

// The address space the reading program may use. The library allocates and fills every sheet's
// declared grid on opening, 16 bytes a cell: a sheet of MaxSheetCells values needs 64 MB, and a
// 3 KB file whose sheets each declare the whole grid of 65,536 × 256 cells 265 MB a sheet. Past
// this bound the library finds no sheet it can read, or fails, and the file is refused.
constexpr qint64 XlsReaderMemory = qint64(512) << 20;
// The cells the sheets of a workbook may declare together: what the library allocates for them on
// opening fits in the reading program's memory with room to spare for the program itself and the
// values it sends (a sheet spanning the whole grid of the format, 16.8 million cells, is within it).
constexpr qint64 XlsDeclaredCellsBound = (XlsReaderMemory - (qint64(128) << 20)) / XlsLibraryCellBytes;
// The processor time it may use; the wall-clock bound is XlsReaderProgram::timeoutMs.
constexpr int XlsReaderSeconds = 30;
// The longest record the program may send: a text of the longest a read may hold.
constexpr qint64 XlsReaderRecordBytes = 2 * MaxSheetCharacters + 64;
// The grid of the format.
constexpr int XlsMaxRows = 65536;
constexpr int XlsMaxColumns = 256;

// The limits of the reading program's process.
const ChildLimits XlsReaderLimits{.memoryBytes = XlsReaderMemory, .cpuSeconds = XlsReaderSeconds};

// Checks the compound-file structure before the library sees the file, and the grids its sheets
// declare: a library short of memory would list fewer sheets or none, and the file be refused for
// the wrong cause.
Status checkCompoundFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return sheetProblem(QStringLiteral("无法打开文件"), file.errorString());
    QByteArray whole;
    const uchar *data = file.size() > 0 ? file.map(0, file.size()) : nullptr;
    if (!data && file.size() > 0) {
        whole = file.readAll();
        data = reinterpret_cast<const uchar *>(whole.constData());
    }
    CompoundFile compound(data, data ? (whole.isNull() ? file.size() : whole.size()) : 0);
    if (const QString wrong = compound.check(); !wrong.isEmpty())
        return badFormat(QStringLiteral("复合文件结构: ") + wrong);
    const XlsDeclaredCells declared = declaredCells(data, compound.workbookStream());
    if (!declared.wrong.isEmpty())
        return badFormat(declared.wrong);
    if (declared.cells > XlsDeclaredCellsBound)
        return tooLarge(QStringLiteral("各工作表的范围共 %1 个单元格, 超出 %2 个")
                            .arg(groupedFigure(declared.cells), groupedFigure(XlsDeclaredCellsBound)));
    return {};
}

// What the program said when it read nothing.
Problem xlsRefusal(const XlsChannel::Record &record, int sheet)
{
    switch (record.refusal) {
    case XlsChannel::Refusal::NoSuchSheet:
        return noSheetAt(sheet);
    case XlsChannel::Refusal::NoSheet:
        // The library finds no sheet in the workbook, or cannot give the one it lists: their records
        // are not sound (or did not fit in the reading program's memory).
        return badFormat(QStringLiteral("工作表不能读取"));
    case XlsChannel::Refusal::NotAWorkbook:
        break;
    }
    return badFormat(QStringLiteral("读取程序不接受该文件 (代码 %1)").arg(record.code));
}

// The program's run on one file: what it is asked, and what stops it early.
struct XlsReaderRun
{
    const XlsReaderProgram &program;
    QStringList arguments;
    int sheet = 0; // the sheet asked for, for the refusal of a sheet the workbook lacks
    std::stop_token stop;
};

// How the program's output failed the read.
Status xlsReaderLost(ChildOutputLoss loss, const QProcess &process)
{
    switch (loss) {
    case ChildOutputLoss::Broken:
        return badFormat(QStringLiteral("读取程序送来的不是记录"));
    case ChildOutputLoss::TooLong:
        return tooLarge(QStringLiteral("一个单元格超出 %1 字节").arg(groupedFigure(XlsReaderRecordBytes)));
    case ChildOutputLoss::NotClean:
    case ChildOutputLoss::NoExit:
        return badFormat(QStringLiteral("读取程序没有正常结束"));
    case ChildOutputLoss::EndedEarly:
        break;
    }
    if (process.exitStatus() == QProcess::CrashExit)
        return badFormat(QStringLiteral("读取程序在读取该文件时失败"));
    return badFormat(QStringLiteral("读取程序提前结束, 退出码 %1").arg(process.exitCode()));
}

// Cancelled once the stop is requested, refused once the program has run past its time.
Status keepGoing(const QDeadlineTimer &deadline, const XlsReaderRun &run)
{
    if (run.stop.stop_requested())
        return Status::cancelled();
    if (deadline.hasExpired())
        return badFormat(QStringLiteral("读取程序超过 %1 毫秒未完成").arg(groupedFigure(run.program.timeoutMs)));
    return {};
}

// Takes the program's output until its last record, handing `take` every name or cell. The
// deadline (from the program's start on: the wait for the start is not counted) and the stop are
// looked at between records and while the program sends nothing; each record is decoded once, when
// all its bytes are in.
Status takeXlsRecords(QProcess &process, const XlsReaderRun &run, const std::function<Status(const XlsChannel::Record &)> &take)
{
    const QDeadlineTimer deadline(run.program.timeoutMs);
    FrameChannel::Reader frames(XlsChannel::channelTag(), XlsReaderRecordBytes);
    std::optional<Problem> refused;
    const auto takeFrame = [&](const QByteArray &frame) -> Result<FrameTaken> {
        XlsChannel::Record record;
        if (!XlsChannel::decodeRecord(frame, record))
            return xlsReaderLost(ChildOutputLoss::Broken, process).problem();
        if (record.kind == XlsChannel::Record::Refused)
            refused = xlsRefusal(record, run.sheet);
        if (record.kind == XlsChannel::Record::End || record.kind == XlsChannel::Record::Refused)
            return FrameTaken::Last;
        if (const Status taken = take(record); !taken)
            return taken.problem();
        return FrameTaken::More;
    };
    const Status read = readChildFrames(
        process, frames, {.keepGoing = [&] { return keepGoing(deadline, run); }, .take = takeFrame, .lost = &xlsReaderLost});
    if (!read)
        return read;
    return refused ? Status(*refused) : Status();
}

// Runs the reading program on `path` and hands `take` every name or cell it sends, until it ends.
// Refused with the program's own refusal, `take`'s refusal, or as a file that is not sound when the
// program fails, runs too long or sends what is no record; cancelled when the stop is requested.
Status runXlsReader(const QString &path, const XlsReaderRun &run, const std::function<Status(const XlsChannel::Record &)> &take)
{
    if (const Status sound = checkCompoundFile(path); !sound)
        return sound;
    ChildProcess reader(run.program.path, run.arguments, XlsReaderLimits);
    if (!reader.start(run.program.startTimeoutMs))
        return sheetProblem(QStringLiteral("无法读取 .xls 文件, 读取程序不能运行"),
                            run.program.path + QStringLiteral(": ") + reader.process().errorString());
    return takeXlsRecords(reader.process(), run, take);
}

std::optional<XlsReaderProgram> &replacedStandardProgram()
{
    static std::optional<XlsReaderProgram> program;
    return program;
}

} // namespace

QString XlsReaderProgram::besideExecutable()
{
    return programInstallPath() + QStringLiteral("/dovrak_xlsreader");
}

XlsReaderProgram XlsReaderProgram::standard()
{
    return replacedStandardProgram().value_or(XlsReaderProgram());
}

void XlsReaderProgram::setStandard(std::optional<XlsReaderProgram> program)
{
    replacedStandardProgram() = std::move(program);
}

Result<QStringList> xlsSheetNames(const QString &path, const XlsReaderProgram &program, std::stop_token stop)
{
    QStringList names;
    qint64 characters = 0;
    const XlsReaderRun run{.program = program, .arguments = {QStringLiteral("names"), path}, .stop = stop};
    const Status read = runXlsReader(path, run, [&](const XlsChannel::Record &record) {
        if (record.kind != XlsChannel::Record::Name || names.size() > 0xffff)
            return Status(badFormat(QStringLiteral("工作表名称")));
        characters += record.name.size();
        if (characters > MaxSheetCharacters)
            return Status(tooLarge(QStringLiteral("工作表名称超出 %1 个字符").arg(groupedFigure(MaxSheetCharacters))));
        names.append(record.name);
        return Status();
    });
    if (!read)
        return read.problem();
    // Every workbook a spreadsheet program saves has a sheet; the library lists none when the
    // records that declare them are not sound.
    if (names.isEmpty())
        return badFormat(QStringLiteral("读取程序找不到工作表: 声明工作表的记录已损坏"));
    return names;
}

Result<Rows> readXls(const QString &path, const SheetRequest &request, const SheetLimits &limits, const XlsReaderProgram &program)
{
    if (request.sheet < 0 || request.sheet > 0xffff)
        return noSheetAt(request.sheet);
    SheetCells cells(limits);
    const XlsReaderRun run{.program = program,
                           .arguments = {QStringLiteral("sheet"), path, QString::number(request.sheet)},
                           .sheet = request.sheet,
                           .stop = request.stop};
    const Status read = runXlsReader(path, run, [&](const XlsChannel::Record &record) {
        if (record.kind != XlsChannel::Record::Cell || record.row < 0 || record.row >= XlsMaxRows || record.column < 0
            || record.column >= XlsMaxColumns)
            return Status(badFormat(QStringLiteral("工作表以外的单元格")));
        if (!cells.add(record.row, record.column, record.value))
            return Status(cells.tooLarge());
        return Status();
    });
    if (!read)
        return read.problem();
    return cells.rows();
}

Result<Rows> readXls(const QString &path, const QString &sheetName)
{
    return readXls(path, sheetName, SheetLimits(), XlsReaderProgram::standard());
}

Result<Rows> readXls(const QString &path, const QString &sheetName, const SheetLimits &limits, const XlsReaderProgram &program)
{
    return readNamedSheet(
        sheetName, [&] { return xlsSheetNames(path, program); },
        [&](const SheetRequest &request) { return readXls(path, request, limits, program); });
}

} // namespace Dovrak::SpreadsheetDetail
