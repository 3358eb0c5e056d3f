#pragma once

#include "common/platform/result.h"

#include <QSqlDatabase>
#include <QString>

namespace Dovrak::Schema {

// FieldKind of bill layouts: how a field's stored value is to be read.
enum class FieldKind { Plain = 0, ClassRecord = 1, ListEntry = 2 };

// The table that gives a looked-up field its code and name (quoted); empty for plain fields.
struct LookupTable
{
    QString table;
};

// The table whose rows a field of `kind` refers to: the class table of a tree class for records,
// tblSubType for list entries; empty for plain fields.
Result<LookupTable> bindLookupTable(const QSqlDatabase &db, FieldKind kind, int classId);

// The table of tree class `classId` (tblItemClass.fItemTable), checked and quoted.
Result<QString> classTable(const QSqlDatabase &db, int classId);

// The caption without a trailing colon, as column descriptions show it.
QString captionWithoutColon(QString caption);

} // namespace Dovrak::Schema
