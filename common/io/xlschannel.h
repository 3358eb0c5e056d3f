#pragma once

#include "common/platform/framechannel.h"

#include <QByteArray>
#include <QDataStream>
#include <QString>
#include <QVariant>

// What the .xls reading program (dovrak_xlsreader) writes to its standard output and the reader
// (common/io/xlsreader.cpp) takes from it: a stream tag, then records, each a kind and what it
// carries, the last one End or Refused. Each record goes as a frame: its length in four bytes, then
// its bytes, so that the reader knows when a record is whole and decodes it once, however the
// bytes come in. Cells go out as they are read, so that neither side holds the sheet twice; the
// reader checks everything it takes, as it would a file.
namespace Dovrak::XlsChannel {

// Why the program read nothing.
enum class Refusal : quint8 {
    NotAWorkbook = 1, // the library refused the file; the code is the library's
    NoSuchSheet = 2,  // the workbook holds no sheet at the place asked for
    NoSheet = 3,      // the workbook has no sheet, or the sheet cannot be selected or has no dimensions
};

struct Record
{
    enum Kind : quint8 { End = 0, Name = 1, Cell = 2, Refused = 3 };
    Kind kind = End;
    QString name; // a sheet's name
    int row = 0;  // a cell's place, from 0
    int column = 0;
    QVariant value; // a double, a QString, a QDate or a QDateTime
    Refusal refusal = Refusal::NotAWorkbook;
    qint32 code = 0;
};

class Writer
{
public:
    // Writes the stream tag first.
    explicit Writer(QIODevice *device);
    void name(const QString &name);
    // A value of another type than those of Record::value goes as its text.
    void cell(int row, int column, const QVariant &value);
    void end();
    void refuse(Refusal refusal, qint32 code = 0);

private:
    // Writes the record that `fill` puts into a frame of its own.
    template<typename Fill> void frame(Fill fill);

    FrameChannel::Writer m_frames;
};

// The tag the stream begins with, for a frame reader of the channel.
quint32 channelTag();
// Decodes the record of one whole frame; false when the frame is no record or holds more.
bool decodeRecord(const QByteArray &frame, Record &record);

} // namespace Dovrak::XlsChannel
