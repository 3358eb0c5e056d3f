#pragma once

#include <QString>
#include <QVariantList>

namespace Dovrak::SelfReport {

// A report's statement ready to run: its keys replaced by parameters (keysubstitution.h), and their
// values.
struct BoundStatement
{
    QString sql;
    QVariantList values; // one per "?" of sql, in order
};

} // namespace Dovrak::SelfReport
