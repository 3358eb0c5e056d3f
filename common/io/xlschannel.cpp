#include "common/io/xlschannel.h"

#include <QDateTime>

namespace Dovrak::XlsChannel {

namespace {

constexpr quint32 ChannelTag = 0x44584C31; // "DXL1"
constexpr QDataStream::Version ChannelVersion = QDataStream::Qt_6_4;

enum ValueType : quint8 { NumberValue = 1, TextValue = 2, DateValue = 3, DateTimeValue = 4 };

} // namespace

Writer::Writer(QIODevice *device) : m_out(device)
{
    m_out.setVersion(ChannelVersion);
    m_out << ChannelTag;
}

void Writer::name(const QString &name)
{
    m_out << quint8(Record::Name) << name;
}

void Writer::cell(int row, int column, const QVariant &value)
{
    m_out << quint8(Record::Cell) << qint32(row) << qint32(column);
    switch (value.typeId()) {
    case QMetaType::Double:
        m_out << quint8(NumberValue) << value.toDouble();
        break;
    case QMetaType::QDate:
        m_out << quint8(DateValue) << qint64(value.toDate().toJulianDay());
        break;
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        m_out << quint8(DateTimeValue) << qint64(moment.date().toJulianDay()) << qint32(moment.time().msecsSinceStartOfDay());
        break;
    }
    default:
        m_out << quint8(TextValue) << value.toString();
        break;
    }
}

void Writer::end()
{
    m_out << quint8(Record::End);
}

void Writer::refuse(Refusal refusal, qint32 code)
{
    m_out << quint8(Record::Refused) << quint8(refusal) << code;
}

bool readTag(QDataStream &in)
{
    in.setVersion(ChannelVersion);
    quint32 tag = 0;
    in >> tag;
    return in.status() == QDataStream::Ok && tag == ChannelTag;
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

} // namespace

bool readRecord(QDataStream &in, Record &record)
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
    return known && in.status() == QDataStream::Ok;
}

} // namespace Dovrak::XlsChannel
