#pragma once

#include "common/platform/interfaces/itimestock.h"

#include <QObject>

namespace Dovrak::TimeStock {

// The public class of DovrakTimeStock. Creating an instance takes the session's settings into the
// component's state; each method makes the value its call works on (TimeStockCall), opens its window
// with it modally and returns false when it closes.
class clsTimeStock : public QObject, public ITimeStock
{
    Q_OBJECT
    Q_INTERFACES(Dovrak::ITimeStock)

public:
    clsTimeStock();
    ~clsTimeStock() override;

    QVariant fItemId() const override { return m_fItemId; }
    void setFItemId(const QVariant &vData) override { m_fItemId = vData; }
    QString strIniFile() const override { return m_strIniFile; }
    void setStrIniFile(const QString &vData) override { m_strIniFile = vData; }

    bool timeStock() override;
    bool timeStock2(const QString &strSql, int IntType) override;
    bool timeStock3(QStringView strSerial) override;

private:
    QVariant m_fItemId;
    QString m_strIniFile;
};

} // namespace Dovrak::TimeStock
