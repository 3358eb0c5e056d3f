#pragma once

#include "common/platform/callertokens.h"
#include "common/platform/componentregistry.h"
#include "common/platform/interfaces/ihsxmmanage.h"

#include <QObject>

namespace Dovrak {

// clsHSXMManage: the designer of user-defined classes is not part of this installation yet.
class clsHSXMManage : public QObject, public IHSXMManage
{
    Q_OBJECT
    Q_INTERFACES(Dovrak::IHSXMManage)

public:
    QString DBConnection() const override { return m_DBConnection; }
    void setDBConnection(const QString &value) override { m_DBConnection = value; }
    bool mainInterface(QStringView strSerialNo) override
    {
        return notInstalledCall(strSerialNo, CallerToken::HSXMManage_mainInterface);
    }

private:
    QString m_DBConnection{};
};

} // namespace Dovrak
