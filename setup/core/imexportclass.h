#pragma once

#include "basicdata/core/fielddefinitions.h"
#include "basicdata/core/itemclass.h"
#include "common/platform/result.h"

#include <QLatin1StringView>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// The tree classes of basic data as the import and the export see them: the wizard's class list, a
// class with its visible fields, and the fields whose columns the sheet treats apart.
namespace Dovrak::Setup {

// The class whose entries carry an opening quantity and amount.
inline constexpr int ItemClassId = 3;

// A tree class of basic data as the wizard's class lists show it.
struct ImExportClass
{
    int id = 0;
    QString name;  // fItemName
    QString table; // fItemTable
};

// The tree classes (tblItemClass type '0') in the order of their ids (loadItemClasses).
Result<QList<ImExportClass>> loadItemClasses(const QSqlDatabase &db);

// A class and its visible fields, the table and column names checked.
struct ImExportClassDefinition
{
    BasicData::ItemClass itemClass;
    QList<BasicData::FieldDefinition> fields;
};

Result<ImExportClassDefinition> readClassDefinition(const QSqlDatabase &db, int classId);

// Field names compared as the class definitions write them, without regard to case.
inline bool isImportFieldName(const QString &fieldName, QLatin1StringView name)
{
    return fieldName.compare(name, Qt::CaseInsensitive) == 0;
}

// The short code, which lives in tblItem only.
inline bool isShortNumberField(const QString &fieldName)
{
    return isImportFieldName(fieldName, QLatin1StringView("fShortNumber"));
}

inline bool isNumberField(const QString &fieldName)
{
    return isImportFieldName(fieldName, QLatin1StringView("fNumber"));
}

inline bool isNameField(const QString &fieldName)
{
    return isImportFieldName(fieldName, QLatin1StringView("fName"));
}

} // namespace Dovrak::Setup
