#pragma once

#include "common/platform/result.h"
#include "selfreport/core/boundstatement.h"
#include "selfreport/core/reportrows.h"

#include <QByteArray>
#include <QStringList>
#include <QVariantList>

#include <optional>

struct sqlite3_stmt;

// What the run window's side and the report's own program (dovrak_reportrunner) send each other, as
// frames of a channel (common/platform/framechannel.h). The window's side sends one request: the
// account set, the statement with its values and the limits. The program answers with the result's
// columns once the statement is checked and runs, then its rows one frame each as the statement gives
// them, and last either End or the problem that ended the run. The window's side checks everything it
// takes, as it would a file.
namespace Dovrak::SelfReport::ReportChannel {

quint32 channelTag();

struct Request
{
    QString accountSetPath;
    BoundStatement statement;
    ResultLimits limits;
};

QByteArray encodeRequest(const Request &request);
std::optional<Request> decodeRequest(const QByteArray &frame);

struct Record
{
    enum Kind : quint8 { Columns = 1, Row = 2, End = 3, Problem = 4 };
    Kind kind = End;
    QStringList columns;
    QVariantList row; // integer, real, text, bytes or null
    Dovrak::Problem problem;
};

QByteArray columnsFrame(const QStringList &columns);
// The current row of `stmt`, its values as SQLite holds them.
QByteArray rowFrame(sqlite3_stmt *stmt, int columns);
QByteArray endFrame();
// The problem's texts are cut to MaxProblemChars each, which keeps the frame within MaxProblemFrameBytes,
// between two characters; a control character but tab and line breaks goes as its code ("<U+0001>").
QByteArray problemFrame(const Dovrak::Problem &problem);
// The characters a problem's text and its details keep each: two bytes a character in the frame.
inline constexpr qsizetype MaxProblemChars = 200'000;
// The longest frame of a problem: the window's side takes one this long whatever its budget of rows.
inline constexpr qint64 MaxProblemFrameBytes = qint64(1) << 20;

// Decodes the record of one whole frame; false when the frame is no record or holds more, or is a
// problem whose texts are longer than problemFrame leaves them. A text is decoded from the frame's
// bytes without a copy of them on the way.
bool decodeRecord(const QByteArray &frame, Record &record);

// The longest frame the window's side takes next, when a row may take `bytesLeft` more bytes once
// held (ResultBytes::bytesLeft): a row's frame is never longer than the row once held, beyond its
// length word and head, and a problem's frame always comes through. The program sends no longer frame:
// columns or a row that would need one are a result too large, which it sends as its problem. So the
// window's side takes a longer length for a broken stream as soon as it reads it, and never waits for
// bytes that a broken program may not send.
qint64 longestFrame(qint64 bytesLeft);

// What a row's frame holds, read from the sizes it gives without decoding or copying its values.
struct RowShape
{
    qsizetype values = 0;
    qint64 heldBytes = 0; // the memory the row takes once decoded and held (RowWeight)
};
// The shape of a Row record's frame; nullopt when the frame holds another record, or is no whole record.
std::optional<RowShape> rowShape(const QByteArray &frame);

} // namespace Dovrak::SelfReport::ReportChannel
