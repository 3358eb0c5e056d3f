/*
 * Reads and saves the list columns and search conditions kept per type id, and supplies the type
 * lists, view fields and choices that such rows are built from. Rows read from the database carry
 * null for a number that is missing or unreadable, and the saves turn that null into a default
 * code or, for a width, into NULL. A save takes the complete list for one type: it checks the list
 * first, then replaces the stored rows inside one transaction, numbering them by position so that
 * the next read returns the same order.
 */
#include "setup/core/listsetup.h"

#include "common/db/query.h"
#include "common/db/transaction.h"

namespace Dovrak::Setup {

namespace {

// A number read from the database, or null when the column is null, empty or no number.
QVariant listSetupNumber(const QVariant &value)
{
    if (value.isNull() || value.toString().trimmed().isEmpty())
        return QVariant();
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return QVariant(); // not a number: the save writes the default code, never a text
    // A whole number comes back as qint64, so a stored 4.0 or "4" gives 4, while 2.5 stays a
    // double. Later comparisons by text rely on this: zero reads as "0" and not as "0.0".
    return number == double(qint64(number)) ? QVariant(qint64(number)) : QVariant(number);
}

// A text read from the database; null as empty.
QString listSetupText(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

// The first row whose title is blank, as a refusal naming that row.
Status listSetupCheckTitles(const QStringList &titles)
{
    for (qsizetype row = 0; row < titles.size(); ++row) {
        // A title of spaces alone counts as blank, since the saves trim titles before writing
        // them. The row in the refusal is the zero-based index in the list.
        if (titles.at(row).trimmed().isEmpty())
            return Status::refused(SetupRefusal::BlankTitle, MsgBlankTitle, Place{-1, int(row), 1});
    }
    return {};
}

} // namespace

Result<QList<ListType>> readBillListTypes(const QSqlDatabase &db)
{
    Result<QSqlQuery> query = Db::select(db,
                                         QStringLiteral("SELECT ftypeid, fView, fBillName FROM tblFindInfo ORDER BY ftypeid"));
    if (!query)
        return query.problem();
    QList<ListType> types;
    while (query->next())
        types.append({query->value(0).toInt(), listSetupText(query->value(1)), listSetupText(query->value(2))});
    return types;
}

// The id returned is the class id plus ClassListTypeOffset, not the bare fitemclassid, so code
// that needs the class itself has to subtract the offset.
Result<QList<ListType>> readClassListTypes(const QSqlDatabase &db)
{
    Result<QSqlQuery> query = Db::select(
        db,
        QStringLiteral(
            "SELECT fitemclassid, fViewName, fItemName FROM tblItemClass WHERE fItemType = '0' ORDER BY fitemclassid"));
    if (!query)
        return query.problem();
    QList<ListType> types;
    while (query->next())
        types.append(
            {query->value(0).toInt() + ClassListTypeOffset, listSetupText(query->value(1)), listSetupText(query->value(2))});
    return types;
}

Result<QList<ViewField>> readViewFields(const QSqlDatabase &db, int typeId)
{
    Result<QSqlQuery> query = Db::select(
        db, QStringLiteral("SELECT fFieldName, fFieldDesc FROM tblViewDesc WHERE ftypeid = ? ORDER BY fFieldDesc"), {typeId});
    if (!query)
        return query.problem();
    QList<ViewField> fields;
    while (query->next()) {
        QString caption = listSetupText(query->value(1));
        // Both the ASCII and the full-width colon are removed wherever they stand, so "单号："
        // becomes "单号". The caption serves as the title of a new row, while the sorting in the
        // query still uses the description with its colons.
        caption.remove(u':').remove(u'：');
        fields.append({listSetupText(query->value(0)), caption});
    }
    return fields;
}

// Captions paired with the codes stored in fAlign. The list is built on the first call and lives
// until the program ends, so the reference may be kept.
const QList<std::pair<QString, int>> &alignmentChoices()
{
    static const QList<std::pair<QString, int>> choices = {
        {QStringLiteral("左对齐"), 1}, {QStringLiteral("居中"), 4}, {QStringLiteral("右对齐"), 7}};
    return choices;
}

const QStringList &dataFormatChoices()
{
    static const QStringList formats = {NoFormat,
                                        QStringLiteral("#,###.##"),
                                        QStringLiteral("#,###.#"),
                                        QStringLiteral("#,###"),
                                        QStringLiteral("#.##%"),
                                        QStringLiteral("Currency"),
                                        QStringLiteral("Short Date"),
                                        QStringLiteral("Medium Date"),
                                        QStringLiteral("Long Date"),
                                        QStringLiteral("#,###.###"),
                                        QStringLiteral("#,###.####"),
                                        QStringLiteral("#,###.#####"),
                                        QStringLiteral("#,###.######"),
                                        QStringLiteral("#,###.#######"),
                                        QStringLiteral("#,###.########")};
    return formats;
}

// Stands in NoFormat for an empty or blank stored format, so that it matches the first entry of
// dataFormatChoices; other texts are returned as they are, outer spaces included.
QString shownFormat(const QString &stored)
{
    return stored.trimmed().isEmpty() ? NoFormat : stored;
}

// The way back from shownFormat: NoFormat becomes an empty text and anything else is trimmed, so "
// #,### " is stored as "#,###".
QString storedFormat(const QString &shown)
{
    return shown.trimmed() == NoFormat ? QString() : shown.trimmed();
}

Result<QList<ListColumnRow>> readListColumnRows(const QSqlDatabase &db, int typeId)
{
    Result<QSqlQuery> query = Db::select(
        db,
        QStringLiteral("SELECT fFieldName, fTitleName, fAlign, fDataFormat, fIsShow, fIsSum, fIsMerge, fWidth "
                       "FROM tblFindInfoEntry WHERE ftypeid = ? ORDER BY fEntryId"),
        {typeId});
    if (!query)
        return query.problem();
    QList<ListColumnRow> rows;
    while (query->next()) {
        ListColumnRow row;
        row.fieldName = listSetupText(query->value(0));
        row.title = listSetupText(query->value(1));
        row.align = listSetupNumber(query->value(2));
        row.format = listSetupText(query->value(3));
        // Only 1 counts as set; NULL, 0 and any other number read as false, and the save then
        // writes 0 for them.
        row.shown = query->value(4).toInt() == 1;
        row.summed = query->value(5).toInt() == 1;
        row.merged = query->value(6).toInt() == 1;
        row.width = listSetupNumber(query->value(7));
        rows.append(row);
    }
    return rows;
}

const QList<std::pair<QString, int>> &conditionTypeChoices()
{
    static const QList<std::pair<QString, int>> choices = {
        {QStringLiteral("字符"), 2}, {QStringLiteral("数字"), 1}, {QStringLiteral("日期"), 3}};
    return choices;
}

// Lists the classes of every fItemType, unlike readClassListTypes, and gives bare class ids
// without the offset. NoClass comes first with id 0, the value that a condition without a class is
// saved with.
Result<QList<std::pair<QString, int>>> readClassChoices(const QSqlDatabase &db)
{
    Result<QSqlQuery> query = Db::select(
        db, QStringLiteral("SELECT fItemName, fitemclassid FROM tblItemClass ORDER BY fitemclassid"));
    if (!query)
        return query.problem();
    QList<std::pair<QString, int>> classes = {{NoClass, 0}};
    while (query->next())
        classes.append({listSetupText(query->value(0)), query->value(1).toInt()});
    return classes;
}

Result<QList<ConditionRow>> readConditionRows(const QSqlDatabase &db, int typeId)
{
    Result<QSqlQuery> query = Db::select(db,
                                         QStringLiteral("SELECT fFieldName, fTitleName, fNumType, fItemClassId, fNumberName "
                                                        "FROM tblFindInfoEntry2 WHERE ftypeid = ? ORDER BY fEntryId"),
                                         {typeId});
    if (!query)
        return query.problem();
    QList<ConditionRow> rows;
    while (query->next()) {
        ConditionRow row;
        row.fieldName = listSetupText(query->value(0));
        row.title = listSetupText(query->value(1));
        row.numType = listSetupNumber(query->value(2));
        row.itemClassId = listSetupNumber(query->value(3));
        // Both a null and a 0 class mean that the condition has no class. codeOrName then stays
        // unset, because the choice between code and name applies to a class entry.
        const bool withClass = !row.itemClassId.isNull() && row.itemClassId.toString() != u'0';
        // A NULL fNumberName converts to 0 and therefore reads as ByCode.
        if (withClass)
            row.codeOrName = query->value(4).toInt() == 1 ? ByName : ByCode;
        rows.append(row);
    }
    return rows;
}

// Takes the name and caption of a view field; the remaining members keep their initial values.
// Nothing is stored until the row is part of a list given to saveListColumnRows.
ListColumnRow newListColumnRow(const ViewField &field)
{
    ListColumnRow row;
    row.fieldName = field.fieldName;
    row.title = field.caption;
    return row;
}

ConditionRow newConditionRow(const ViewField &field)
{
    ConditionRow row;
    row.fieldName = field.fieldName;
    row.title = field.caption;
    return row;
}

QString badWidthMessage()
{
    return QStringLiteral("列宽必须在%1到%2之间！").arg(MinColumnWidth).arg(MaxColumnWidth);
}

// Replaces all columns of the type with the given list, so a row left out of it is deleted. The
// format of a row must already be in its stored form (storedFormat), because it is only trimmed
// here and NoFormat would be written as literal text.
Status saveListColumnRows(const QSqlDatabase &db, int typeId, const QList<ListColumnRow> &rows)
{
    // An empty list is refused before anything is deleted, so a save cannot clear a type's
    // columns.
    if (rows.isEmpty())
        return Status::refused(SetupRefusal::NothingToSave);
    QStringList titles;
    for (const ListColumnRow &row : rows)
        titles.append(row.title);
    if (Status titled = listSetupCheckTitles(titles); !titled)
        return titled;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QVariant &width = rows.at(i).width;
        // Both limits are allowed values. A null width passes the check and is stored as NULL,
        // which reads back as null.
        if (!width.isNull() && (width.toDouble() < MinColumnWidth || width.toDouble() > MaxColumnWidth))
            return Status::refused(SetupRefusal::BadWidth, badWidthMessage(), Place{-1, int(i), 8});
    }
    // The delete and the inserts share one transaction, since between them the type has no columns
    // or only some. A failed statement ends the lambda at once with its status.
    return Db::inTransaction(db, [&]() -> Status {
        if (Status removed = Db::execute(db, QStringLiteral("DELETE FROM tblFindInfoEntry WHERE ftypeid = ?"), {typeId});
            !removed)
            return removed;
        const QString insert = QStringLiteral(
            "INSERT INTO tblFindInfoEntry (ftypeid, fEntryId, fFieldName, fTitleName, fAlign, fDataFormat, fIsShow, "
            "fIsSum, fIsMerge, fIsDefault, fWidth) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?)");
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const ListColumnRow &row = rows.at(i);
            // Null becomes 1, left alignment. An unreadable stored alignment such as "abc" is read
            // as null, so the next save replaces it with 1.
            const QVariant align = row.align.isNull() ? QVariant(1) : row.align;
            // A null variant that carries the int type, so the column receives NULL and not a 0
            // that would lie outside the checked range.
            const QVariant width = row.width.isNull() ? QVariant(QMetaType(QMetaType::Int)) : row.width;
            // No format is an empty text, never NULL.
            const QString format = row.format.trimmed().isEmpty() ? QStringLiteral("") : row.format.trimmed();
            // fEntryId is the list position counted from 1: three rows get 1, 2 and 3, whatever
            // numbers they had before. This keeps their order, as readListColumnRows sorts by it.
            if (Status inserted = Db::execute(db, insert,
                                              {typeId, int(i + 1), row.fieldName.trimmed(), row.title.trimmed(), align, format,
                                               row.shown ? 1 : 0, row.summed ? 1 : 0, row.merged ? 1 : 0, width});
                !inserted)
                return inserted;
        }
        return {};
    });
}

// Works as saveListColumnRows does, on the condition table: the whole list replaces what the type
// had, an empty list is refused, and blank titles are found before the transaction begins.
Status saveConditionRows(const QSqlDatabase &db, int typeId, const QList<ConditionRow> &rows)
{
    if (rows.isEmpty())
        return Status::refused(SetupRefusal::NothingToSave);
    QStringList titles;
    for (const ConditionRow &row : rows)
        titles.append(row.title);
    if (Status titled = listSetupCheckTitles(titles); !titled)
        return titled;
    return Db::inTransaction(db, [&]() -> Status {
        if (Status removed = Db::execute(db, QStringLiteral("DELETE FROM tblFindInfoEntry2 WHERE ftypeid = ?"), {typeId});
            !removed)
            return removed;
        const QString insert = QStringLiteral(
            "INSERT INTO tblFindInfoEntry2 (ftypeid, fEntryId, fFieldName, fTitleName, fNumType, "
            "fItemClassId, fNumberName, fIsDefault) VALUES (?, ?, ?, ?, ?, ?, ?, 1)");
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const ConditionRow &row = rows.at(i);
            const QString codeOrName = row.codeOrName.trimmed();
            // An empty choice and ByCode give 0, any other text gives 1. A condition without a
            // class has an empty choice when read, so it is saved with 0.
            const int numberName = codeOrName.isEmpty() || codeOrName == ByCode ? 0 : 1;
            // A missing type is saved as 2, the text type of conditionTypeChoices.
            const QVariant numType = row.numType.isNull() ? QVariant(2) : row.numType;
            // A missing class is saved as 0, which readConditionRows again takes as no class.
            const QVariant classId = row.itemClassId.isNull() ? QVariant(0) : row.itemClassId;
            if (Status inserted = Db::execute(
                    db, insert, {typeId, int(i + 1), row.fieldName.trimmed(), row.title.trimmed(), numType, classId, numberName});
                !inserted)
                return inserted;
        }
        return {};
    });
}

} // namespace Dovrak::Setup
