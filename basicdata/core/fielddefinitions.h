#pragma once

#include "basicdata/core/itemclass.h"
#include "basicdata/core/typedvalue.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <optional>

namespace Dovrak::BasicData {

// A visible field of a class (tblTableInfo), as the record window shows and stores it. The first
// three of a class are its short code, its full code and its name.
struct FieldDefinition
{
    QString caption;
    QString fieldName;
    int fieldType = TextField;
    bool locked = false;
    int decimals = 0;
    NumberBounds bounds;
    int valueClassId = 0;    // the class or simple list giving the values
    int valueClassKind = -1; // fItemType: 0 records of a tree class (tblItem), 1 entries of a simple list
                             // (tblSubType); NULL, '' or -1 (stored as -1 here) a typed value
    bool required = false;

    bool isLookup() const { return valueClassKind == 0 || valueClassKind == 1; }
};

inline constexpr int ShortNumberRow = 0;
inline constexpr int NumberRow = 1;
inline constexpr int NameRow = 2;

// The visible fields of the class in order. Every field but the short code must be a column of the
// class table; a class needs at least its short code, code and name.
Result<QList<FieldDefinition>> readFieldDefinitions(const QSqlDatabase &db, const ItemClass &itemClass);

// The view columns of the class's hidden fields (fisvisible 0), in lower case: the field's column and,
// for a field valued from another class, its code and name columns. Hiding a field drops these
// columns from the class view but keeps its list and search rows, which the readers then pass over.
Result<QSet<QString>> hiddenFieldColumns(const QSqlDatabase &db, int classId);

// The view columns of the class's visible date fields (fFieldType 0, not valued from another class
// or list), in lower case.
Result<QSet<QString>> dateFieldColumns(const QSqlDatabase &db, int classId);

// The view columns of the class that hold codes, in lower case: the record's code and short code, its
// category's code and place in the tree, and the code column of each visible field valued from another
// class or a list.
Result<QSet<QString>> codeFieldColumns(const QSqlDatabase &db, int classId);

// An entry of a drop-down list of the record window: a look-up value or a category.
struct LookupEntry
{
    qint64 id = 0;
    QString text;
    QString number;
};

// The values a look-up field offers: the entries of a simple list, or the categories of a tree
// class, by name.
Result<QList<LookupEntry>> readLookupEntries(const QSqlDatabase &db, const FieldDefinition &field);

inline const QString NoParent = QStringLiteral("无");

// The categories a record can be placed in, "无" (id 0) first; each indented by its depth.
Result<QList<LookupEntry>> readParentEntries(const QSqlDatabase &db, int classId);
QString parentEntryText(int depth, const QString &name, const QString &number);

// A stored record as the record window shows it.
struct StoredRecord
{
    QList<QString> values;   // per field, in definition order (look-up fields: the value's name)
    QList<qint64> lookupIds; // per field, the id of a look-up value (0 otherwise)
    qint64 parentId = 0;
    QString parentNumber;
    QString parentText;
    bool locked = false;
};

// The record of the class; none when it no longer exists.
Result<std::optional<StoredRecord>> readRecord(const QSqlDatabase &db, const ItemClass &itemClass,
                                               const QList<FieldDefinition> &fields, qint64 itemId);

} // namespace Dovrak::BasicData
