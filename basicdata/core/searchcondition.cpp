/*
 * Lists the fields a class can be searched by, turns a search row into one line of text and back,
 * and builds the query condition from a row. searchRowSaveText and searchRowFromSaveText share one
 * fixed order of nine cells, so a cell added or moved in one must be added or moved in the other.
 */
#include "basicdata/core/searchcondition.h"

#include "basicdata/core/fielddefinitions.h"
#include "basicdata/core/typedvalue.h"

#include <algorithm>

namespace Dovrak::BasicData {

namespace {

const QString SavedSeparator = QStringLiteral(",&");

} // namespace

SearchKind SearchField::searchKind() const
{
    return Query::fieldType(kind);
}

Result<QList<SearchField>> readSearchFields(const QSqlDatabase &db, int classId)
{
    // Search rows are filed under the same type number as the class's list: class 4 reads type
    // 6004.
    const Result<QList<Query::CriteriaField>> rows = Query::readCriteriaFields(db, classId + 6000);
    if (!rows)
        return Result<QList<SearchField>>::failure(rows.error());
    // A hidden field keeps its search rows, but its view column is gone: it is not offered.
    const Result<QSet<QString>> hidden = hiddenFieldColumns(db, classId);
    if (!hidden)
        return Result<QList<SearchField>>::failure(hidden.error());
    // The list opens with an entry that has a title but no field name, so it is not empty even
    // when the class has no search rows.
    QList<SearchField> fields{SearchField{NoSearchField, {}, {}, {}, {}, {}}};
    for (const Query::CriteriaField &row : *rows) {
        if (!row.title.isEmpty() && !hidden->contains(row.fieldName.trimmed().toLower()))
            fields.append(
                SearchField{row.title, row.fieldName.trimmed(), row.numType, row.classId, row.numberName, row.classKind});
    }
    return fields;
}

void SearchRow::setField(const SearchField &field)
{
    title = field.title;
    fieldName = field.fieldName;
    kind = field.kind;
    classId = field.classId;
    numberName = field.numberName;
    classKind = field.classKind;
    // The comparison and op chosen for the former field are dropped; the value typed stays.
    comparison.clear();
    op.clear();
}

QString searchRowSaveText(const SearchRow &row)
{
    QStringList pieces;
    // The separator is cut out of each cell before joining: a value "a,&b" is saved as "ab".
    for (const QString &cell :
         {row.title, row.fieldName, row.kind, row.comparison, row.op, row.value, row.classId, row.numberName, row.classKind})
        pieces.append(QString(cell).remove(SavedSeparator));
    const bool allEmpty = std::all_of(pieces.cbegin(), pieces.cend(), [](const QString &p) { return p.isEmpty(); });
    // Without this, a row of nine empty cells would be saved as eight separators instead of as
    // empty text.
    return allEmpty ? QString() : pieces.join(SavedSeparator);
}

SearchRow searchRowFromSaveText(const QString &text)
{
    const QStringList pieces = text.split(SavedSeparator);
    // A text with fewer than nine pieces leaves the remaining cells empty, and empty text gives an
    // empty row.
    const auto piece = [&pieces](int index) { return index < pieces.size() ? pieces.at(index) : QString(); };
    return SearchRow{piece(0), piece(1), piece(2), piece(3), piece(4), piece(5), piece(6), piece(7), piece(8)};
}

QString searchRowIniKey(int classId)
{
    // Class 4 has the key "JCZL4", so each class keeps its own row.
    return QStringLiteral("JCZL") + QString::number(classId);
}

namespace {

QString criteriaMessage(const Query::CriteriaFault &fault)
{
    switch (fault.error) {
    case Query::CriteriaError::BadField:
        return QStringLiteral("非法的名称: %1").arg(fault.criterion.fieldName);
    case Query::CriteriaError::BadComparison:
        return MsgNotAComparison;
    case Query::CriteriaError::NotANumber:
        return MsgNotANumber;
    case Query::CriteriaError::NotADate:
        return MsgNotADate;
    }
    return QString();
}

} // namespace

Result<Query::Condition> buildSeekSQL(const SearchRow &row)
{
    // 等于 an empty date finds the records that have none.
    return Query::buildCriteria(
        {Query::Criterion{{}, row.title, row.fieldName.trimmed(), Query::fieldType(row.kind), row.comparison, row.value, true}},
        criteriaMessage);
}

} // namespace Dovrak::BasicData
