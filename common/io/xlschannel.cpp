/*
 * Turns sheet names, cells and the closing or refusing record into bytes and back. Each Writer
 * call builds one record in memory and hands it on as one frame; decodeRecord takes such a frame
 * apart, reading the fields in the order they were written. Both halves share the stream version
 * and the value type numbers, so a change to a field's order or width has to be made in both.
 */
#include "common/io/xlschannel.h"

#include <QDate>
#include <QDateTime>
#include <QIODevice>

namespace Dovrak::XlsChannel {

namespace {

constexpr quint32 ChannelTag = 0x44584C32; // "DXL2"
// Fixed on both sides, because the encoding QDataStream gives some types depends on its version.
constexpr QDataStream::Version ChannelVersion = QDataStream::Qt_6_4;

// Starts at 1 because a read past the end leaves 0, which then matches no type.
enum ValueType : quint8 { NumberValue = 1, TextValue = 2, DateValue = 3, DateTimeValue = 4 };

} // namespace

Writer::Writer(QIODevice *device) : m_frames(device, ChannelTag) { }

template<typename Fill> void Writer::frame(Fill fill)
{
    QByteArray bytes;
    QDataStream record(&bytes, QIODevice::WriteOnly);
    record.setVersion(ChannelVersion);
    fill(record);
    m_frames.write(bytes);
}

void Writer::name(const QString &name)
{
    frame([&](QDataStream &out) { out << quint8(Record::Name) << name; });
}

void Writer::cell(int row, int column, const QVariant &value)
{
    frame([&](QDataStream &out) {
        out << quint8(Record::Cell) << qint32(row) << qint32(column);
        switch (value.typeId()) {
        case QMetaType::Double:
            out << quint8(NumberValue) << value.toDouble();
            break;
        case QMetaType::QDate:
            out << quint8(DateValue) << qint64(value.toDate().toJulianDay());
            break;
        // Goes without its time zone, and the decoder rebuilds it as local time. 06:00 is sent as
        // 21,600,000 milliseconds after the day number.
        case QMetaType::QDateTime: {
            const QDateTime moment = value.toDateTime();
            out << quint8(DateTimeValue) << qint64(moment.date().toJulianDay()) << qint32(moment.time().msecsSinceStartOfDay());
            break;
        }
        default:
            out << quint8(TextValue) << value.toString();
            break;
        }
    });
}

void Writer::end()
{
    frame([](QDataStream &out) { out << quint8(Record::End); });
}

void Writer::refuse(Refusal refusal, qint32 code)
{
    frame([&](QDataStream &out) { out << quint8(Record::Refused) << quint8(refusal) << code; });
}

namespace {

bool readValue(QDataStream &in, QVariant &value)
{
    quint8 type = 0;
    in >> type;
    switch (type) {
    case NumberValue: {
        double number = 0;
        in >> number;
        value = number;
        return true;
    }
    case TextValue: {
        QString text;
        in >> text;
        value = text;
        return true;
    }
    case DateValue: {
        qint64 day = 0;
        in >> day;
        const QDate date = QDate::fromJulianDay(day);
        value = date;
        // A day number that QDate cannot hold gives an invalid date, which gets the whole record
        // refused.
        return date.isValid();
    }
    case DateTimeValue: {
        qint64 day = 0;
        qint32 milliseconds = 0;
        in >> day >> milliseconds;
        const QDateTime moment(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(milliseconds));
        value = moment;
        return moment.isValid();
    }
    default:
        return false;
    }
}

bool decodeRecordFrom(QDataStream &in, Record &record)
{
    // An empty frame leaves 0 here, the number of End, so it is the stream status checked at the
    // end that refuses it.
    quint8 kind = 0;
    in >> kind;
    record.kind = Record::Kind(kind);
    bool known = true;
    switch (kind) {
    case Record::End:
        break;
    case Record::Name:
        in >> record.name;
        break;
    case Record::Cell: {
        qint32 row = 0;
        qint32 column = 0;
        in >> row >> column;
        record.row = row;
        record.column = column;
        known = readValue(in, record.value);
        break;
    }
    case Record::Refused: {
        quint8 refusal = 0;
        in >> refusal >> record.code;
        record.refusal = Refusal(refusal);
        known = refusal >= quint8(Refusal::NotAWorkbook) && refusal <= quint8(Refusal::NoSheet);
        break;
    }
    default:
        known = false;
        break;
    }
    // A field cut short shows in the status, left-over bytes in atEnd: an End record with one more
    // byte behind it is refused.
    return known && in.status() == QDataStream::Ok && in.atEnd();
}

} // namespace

quint32 channelTag()
{
    return ChannelTag;
}

bool decodeRecord(const QByteArray &frame, Record &record)
{
    QDataStream in(frame);
    in.setVersion(ChannelVersion);
    // Cleared first, so that a caller who reuses the record finds no field of an earlier frame in
    // it.
    record = Record();
    return decodeRecordFrom(in, record);
}

} // namespace Dovrak::XlsChannel
