#pragma once

#include "common/platform/result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace Dovrak::Print {

// A column of a bill type's view with its caption, so that template fields can be named after it.
struct FieldDescription
{
    QString name;
    QString description;
};

// The described fields of a bill type (tblViewDesc), in stored order, with every full-width colon
// "：" taken out of the captions.
Result<QList<FieldDescription>> loadFieldDescriptions(const QSqlDatabase &db, int typeId);

} // namespace Dovrak::Print
