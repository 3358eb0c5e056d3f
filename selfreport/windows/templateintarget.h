#pragma once

#include "common/print/designer/designtarget.h"

#include <QByteArray>

namespace Dovrak::SelfReport {

// The template of the report being defined, held by the definition window: the designer reads it and
// saves into it; the definition's 保存 stores it with the report.
class TemplateInMemory : public Print::DesignTarget
{
public:
    explicit TemplateInMemory(QByteArray &bytes) : m_bytes(bytes) { }
    QString caption() const override { return QStringLiteral("单据打印模板设计器"); }
    QString fileFilter() const override { return QStringLiteral("单据打印模板文件(*.grf)"); }
    Result<QByteArray> load() override { return m_bytes; }
    Status save(const QByteArray &bytes) override
    {
        m_bytes = bytes;
        return {};
    }

private:
    QByteArray &m_bytes;
};

} // namespace Dovrak::SelfReport
