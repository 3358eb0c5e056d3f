#pragma once

#include "common/print/templateformat.h"

#include <QString>

#include <gtest/gtest.h>

// The templates the system ships (schema/templates), read from the source tree as the demonstration
// account set is made from them. The test defines DOVRAK_SOURCE_DIR.
namespace Dovrak::Print::Testing {

inline QString shippedTemplatePath(const QString &name)
{
    return QStringLiteral(DOVRAK_SOURCE_DIR "/schema/templates/") + name;
}

// The template of that file; an empty one, and a failure, where it does not read.
inline Template shippedTemplate(const QString &name)
{
    const Result<Template> read = readTemplateFile(shippedTemplatePath(name));
    EXPECT_TRUE(read.ok()) << name.toStdString() << ": " << read.error().toStdString();
    return read.ok() ? read.value() : Template();
}

} // namespace Dovrak::Print::Testing
