/*
 * Codes a report's request and the records that answer it as byte frames. encodeRequest and
 * decodeRequest carry the statement with its values and limits; columnsFrame, rowFrame, endFrame
 * and problemFrame write the records that decodeRecord reads back, each led by a kind byte.
 * rowShape walks a row frame for its column count and weight without building values. Writers and
 * readers share no description of the layout, so a change to the order or width of a field has to
 * be made in both. The decoders refuse a frame that is too short or has bytes left over.
 */
#include "selfreport/core/reportchannel.h"

#include <QDataStream>
#include <QIODevice>

#include <sqlite3.h>

#include <algorithm>

namespace Dovrak::SelfReport::ReportChannel {

namespace {

constexpr quint32 ChannelTag = 0x44525231; // "DRR1"
// Fixed so that both ends code strings and numbers alike whichever Qt they run with; it must be
// set on a stream before its first field.
constexpr QDataStream::Version ChannelVersion = QDataStream::Qt_6_4;
// The most values a request or a row carries: SQLite's own bound on a statement's columns and
// parameters is lower.
constexpr quint32 MaxValues = 250'000;
// A frame beyond the row that can still be held: its length word and the record's head.
constexpr qint64 RowFrameOverhead = 64;
// The length a stream gives a null text or blob.
constexpr quint32 NullSpan = 0xffffffff;

// These numbers go into the frames, one type byte ahead of each value, so writeValue, rowFrame,
// readValue and rowShape must agree on them.
enum ValueType : quint8 { NullValue = 0, IntegerValue = 1, RealValue = 2, TextValue = 3, BlobValue = 4 };

template<typename Fill> QByteArray frameOf(Fill fill)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(ChannelVersion);
    fill(out);
    return bytes;
}

// A problem's text as it goes into a frame: readable, and at most MaxProblemChars characters. The
// window's side takes a problem only when its texts read as the engine and the system word reasons
// (isReportRunProblem): a control character of a statement quoted in the database's reason
// (select 'a<U+0001>) is written as its code, half of a character pair as the replacement character,
// and a cut falls between two characters, never inside a pair.
QString sentText(const QString &text)
{
    // The result stays within MaxProblemChars because each step that adds more than one character
    // first checks that all of it fits: U+0001 grows to the eight characters <U+0001>, or the text
    // ends before it.
    QString sent;
    sent.reserve(std::min(text.size(), MaxProblemChars));
    for (qsizetype i = 0; i < text.size() && sent.size() < MaxProblemChars; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            if (sent.size() + 2 > MaxProblemChars)
                break;
            sent += c;
            sent += text.at(++i);
        } else if (c.isSurrogate()) {
            sent += QChar::ReplacementCharacter;
        } else if (c.category() == QChar::Other_Control && c != u'\t' && c != u'\n' && c != u'\r') {
            const QString code = QStringLiteral("<U+%1>").arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0'));
            if (sent.size() + code.size() > MaxProblemChars)
                break;
            sent += code;
        } else {
            sent += c;
        }
    }
    return sent;
}

void writeValue(QDataStream &out, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        out << quint8(NullValue);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        out << quint8(IntegerValue) << qint64(value.toLongLong());
        return;
    case QMetaType::Double:
        out << quint8(RealValue) << value.toDouble();
        return;
    case QMetaType::QByteArray:
        out << quint8(BlobValue) << value.toByteArray();
        return;
    default:
        // Any other type is sent as its text. A QByteArray in a stream is a 32-bit length and the
        // bytes, the form that readSpan expects and writeBytes in rowFrame gives as well.
        out << quint8(TextValue) << value.toString().toUtf8();
        return;
    }
}

// The length of the text or bytes that follow, or of a null one; false when they run past the frame.
bool readSpan(QDataStream &in, const QByteArray &frame, quint32 &length)
{
    in >> length;
    // A null string thus comes back as an empty text, not as NULL, which has a type byte of its
    // own.
    if (length == NullSpan) {
        length = 0;
        return in.status() == QDataStream::Ok;
    }
    // Compared as 64-bit numbers, so a length near 4 billion does not wrap to a negative one and
    // pass.
    return in.status() == QDataStream::Ok && qint64(length) <= frame.size() - in.device()->pos();
}

// The frame's bytes at the stream's place, which the stream then passes.
const char *takeSpan(QDataStream &in, const QByteArray &frame, quint32 length)
{
    // Points into the frame itself, without a copy, so it is good only while the frame lives, and
    // only for a length that readSpan has accepted.
    const char *at = frame.constData() + in.device()->pos();
    in.skipRawData(int(length));
    return at;
}

bool readValue(QDataStream &in, const QByteArray &frame, QVariant &value)
{
    // Past the end of the stream the read gives 0, which is NullValue: the result is then true,
    // and it is the stream's status, checked by the loop in readValues and by wholeAndAtEnd, that
    // exposes the short frame.
    quint8 type = 0;
    in >> type;
    switch (type) {
    case NullValue:
        value = QVariant();
        return true;
    case IntegerValue: {
        qint64 number = 0;
        in >> number;
        value = qlonglong(number);
        return true;
    }
    case RealValue: {
        double number = 0;
        in >> number;
        value = number;
        return true;
    }
    case TextValue:
    case BlobValue: {
        quint32 length = 0;
        if (!readSpan(in, frame, length))
            return false;
        const char *bytes = takeSpan(in, frame, length);
        if (type == TextValue)
            value = QString::fromUtf8(bytes, qsizetype(length));
        else
            value = QByteArray(bytes, qsizetype(length));
        return true;
    }
    default:
        return false;
    }
}

bool readValues(QDataStream &in, const QByteArray &frame, QVariantList &values)
{
    quint32 count = 0;
    in >> count;
    // Checked before reserve(), so a damaged count cannot ask for room for up to 4 billion values.
    if (count > MaxValues)
        return false;
    values.reserve(count);
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QVariant value;
        if (!readValue(in, frame, value))
            return false;
        values.append(std::move(value));
    }
    return true;
}

bool readTexts(QDataStream &in, QStringList &texts)
{
    quint32 count = 0;
    in >> count;
    if (count > MaxValues)
        return false;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString text;
        in >> text;
        texts.append(std::move(text));
    }
    return true;
}

bool wholeAndAtEnd(const QDataStream &in)
{
    // Both conditions are needed: the status shows a frame that is too short, atEnd() one that is
    // too long.
    return in.status() == QDataStream::Ok && in.atEnd();
}

} // namespace

quint32 channelTag()
{
    return ChannelTag;
}

QByteArray encodeRequest(const Request &request)
{
    return frameOf([&](QDataStream &out) {
        out << request.accountSetPath << request.statement.sql << quint32(request.statement.values.size());
        for (const QVariant &value : request.statement.values)
            writeValue(out, value);
        // The row limit is cast to 64 bits because the width of qsizetype depends on the platform;
        // decodeRequest casts it back and reads the four limits in this order.
        out << qint64(request.limits.rows) << request.limits.bytes << request.limits.valueBytes << request.limits.tempBytes;
    });
}

std::optional<Request> decodeRequest(const QByteArray &frame)
{
    QDataStream in(frame);
    in.setVersion(ChannelVersion);
    Request request;
    in >> request.accountSetPath >> request.statement.sql;
    if (!readValues(in, frame, request.statement.values))
        return std::nullopt;
    qint64 rows = 0;
    in >> rows >> request.limits.bytes >> request.limits.valueBytes >> request.limits.tempBytes;
    request.limits.rows = qsizetype(rows);
    if (!wholeAndAtEnd(in))
        return std::nullopt;
    return request;
}

QByteArray columnsFrame(const QStringList &columns)
{
    return frameOf([&](QDataStream &out) {
        out << quint8(Record::Columns) << quint32(columns.size());
        for (const QString &column : columns)
            out << column;
    });
}

// Codes the row the statement stands on straight from SQLite, in writeValue's layout but without a
// QVariant per value. The type is asked before the value is fetched, as a conversion could make it
// meaningless.
QByteArray rowFrame(sqlite3_stmt *stmt, int columns)
{
    return frameOf([&](QDataStream &out) {
        out << quint8(Record::Row) << quint32(columns);
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                out << quint8(IntegerValue) << qint64(sqlite3_column_int64(stmt, c));
                break;
            case SQLITE_FLOAT:
                out << quint8(RealValue) << sqlite3_column_double(stmt, c);
                break;
            case SQLITE_TEXT: {
                // Text first, length after: sqlite3_column_text may convert to UTF-8, and the byte
                // count must be that of the converted text.
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
                out << quint8(TextValue);
                out.writeBytes(text, uint(sqlite3_column_bytes(stmt, c)));
                break;
            }
            case SQLITE_BLOB: {
                const auto *blob = static_cast<const char *>(sqlite3_column_blob(stmt, c));
                out << quint8(BlobValue);
                out.writeBytes(blob, uint(sqlite3_column_bytes(stmt, c)));
                break;
            }
            default:
                out << quint8(NullValue);
                break;
            }
        }
    });
}

QByteArray endFrame()
{
    return frameOf([](QDataStream &out) { out << quint8(Record::End); });
}

QByteArray problemFrame(const Dovrak::Problem &problem)
{
    return frameOf([&](QDataStream &out) {
        out << quint8(Record::Problem) << quint8(problem.kind) << qint32(problem.code) << sentText(problem.text)
            << sentText(problem.details);
    });
}

bool decodeRecord(const QByteArray &frame, Record &record)
{
    QDataStream in(frame);
    in.setVersion(ChannelVersion);
    // Cleared first, so nothing of an earlier record remains; after a false return it may be
    // partly filled and must not be used.
    record = Record();
    quint8 kind = 0;
    in >> kind;
    record.kind = Record::Kind(kind);
    switch (kind) {
    case Record::Columns:
        if (!readTexts(in, record.columns))
            return false;
        break;
    case Record::Row:
        if (!readValues(in, frame, record.row))
            return false;
        break;
    case Record::End:
        break;
    case Record::Problem: {
        quint8 failure = 0;
        qint32 code = 0;
        in >> failure >> code >> record.problem.text >> record.problem.details;
        // The program cuts its texts to MaxProblemChars: a longer one is no problem it sends.
        if (failure > quint8(Failure::Cancelled) || record.problem.text.size() > MaxProblemChars
            || record.problem.details.size() > MaxProblemChars)
            return false;
        record.problem.kind = Failure(failure);
        record.problem.code = code;
        break;
    }
    default:
        return false;
    }
    return wholeAndAtEnd(in);
}

qint64 longestFrame(qint64 bytesLeft)
{
    // The larger of the two, so that a problem still fits when hardly any room for rows is left:
    // with bytesLeft at 0 the row side gives just 64 bytes.
    return std::max(bytesLeft + RowFrameOverhead, MaxProblemFrameBytes);
}

std::optional<RowShape> rowShape(const QByteArray &frame)
{
    QDataStream in(frame);
    in.setVersion(ChannelVersion);
    quint8 kind = 0;
    quint32 count = 0;
    in >> kind >> count;
    if (kind != Record::Row || count > MaxValues)
        return std::nullopt;
    // Nulls and numbers add nothing in the loop; only texts and blobs are weighed, by their length
    // in the frame, so a row's size is known before it is decoded.
    RowWeight weight(count);
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        quint8 type = 0;
        in >> type;
        switch (type) {
        case NullValue:
            break;
        case IntegerValue:
        case RealValue: {
            qint64 number = 0; // a real's eight bytes, as they come
            in >> number;
            break;
        }
        case TextValue:
        case BlobValue: {
            quint32 length = 0;
            if (!readSpan(in, frame, length))
                return std::nullopt;
            takeSpan(in, frame, length);
            if (type == TextValue)
                weight.addText(length);
            else
                weight.addBlob(length);
            break;
        }
        default:
            return std::nullopt;
        }
    }
    if (!wholeAndAtEnd(in))
        return std::nullopt;
    return RowShape{qsizetype(count), weight.bytes()};
}

} // namespace Dovrak::SelfReport::ReportChannel
