#include "common/io/xlschannel.h"

#include <QDate>
#include <QDateTime>
#include <QIODevice>
#include <QTime>
#include <QtEndian>

namespace Dovrak::XlsChannel {

namespace {

constexpr quint32 ChannelTag = 0x44584C32; // "DXL2"
constexpr QDataStream::Version ChannelVersion = QDataStream::Qt_6_4;

enum ValueType : quint8 { NumberValue = 1, TextValue = 2, DateValue = 3, DateTimeValue = 4 };

} // namespace

Writer::Writer(QIODevice *device) : m_device(device)
{
    QDataStream out(m_device);
    out.setVersion(ChannelVersion);
    out << ChannelTag;
}

template<typename Fill> void Writer::frame(Fill fill)
{
    QByteArray bytes;
    QDataStream record(&bytes, QIODevice::WriteOnly);
    record.setVersion(ChannelVersion);
    fill(record);
    QDataStream out(m_device);
    out.setVersion(ChannelVersion);
    out << quint32(bytes.size());
    out.writeRawData(bytes.constData(), int(bytes.size()));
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

// Decodes the record of one whole frame; false when the frame is no record or holds more.
bool decodeRecord(QDataStream &in, Record &record)
{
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
    return known && in.status() == QDataStream::Ok && in.atEnd();
}

} // namespace

void Reader::append(const QByteArray &bytes)
{
    compact();
    m_buffer.append(bytes);
}

void Reader::compact()
{
    if (m_taken > 0 && m_taken >= m_buffer.size() / 2) {
        m_buffer.remove(0, m_taken);
        m_taken = 0;
    }
}

Reader::Step Reader::next(Record &record)
{
    const auto readable = [this](qsizetype bytes) { return m_buffer.size() - m_taken >= bytes; };
    const auto bigEndian = [this] { return qFromBigEndian<quint32>(m_buffer.constData() + m_taken); };
    if (!m_tagged) {
        if (!readable(4))
            return Step::More;
        if (bigEndian() != ChannelTag)
            return Step::Broken;
        m_taken += 4;
        m_tagged = true;
    }
    if (!readable(4))
        return Step::More;
    const quint32 length = bigEndian();
    if (length > m_maxRecordBytes)
        return Step::TooLong;
    if (!readable(4 + qsizetype(length)))
        return Step::More;
    const QByteArray frame = QByteArray::fromRawData(m_buffer.constData() + m_taken + 4, qsizetype(length));
    m_taken += 4 + qsizetype(length);
    m_decodedBytes += length;
    QDataStream in(frame);
    in.setVersion(ChannelVersion);
    record = Record();
    return decodeRecord(in, record) ? Step::Record : Step::Broken;
}

} // namespace Dovrak::XlsChannel
