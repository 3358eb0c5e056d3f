#pragma once

#include "common/platform/interfaces/ihsxmmanage.h"

#include <QObject>

namespace Dovrak::BasicData {

// The public class of the class designer: mainInterface opens "核算项目管理" on the account set of
// DBConnection, for administrators only (the designer creates tables and views).
class clsHSXMManage : public QObject, public IHSXMManage
{
    Q_OBJECT
    Q_INTERFACES(Dovrak::IHSXMManage)

public:
    QString UserRight() const override { return m_UserRight; }
    void setUserRight(const QString &value) override { m_UserRight = value; }
    QString DBConnection() const override { return m_DBConnection; }
    void setDBConnection(const QString &value) override { m_DBConnection = value; }
    bool mainInterface(QStringView strSerialNo) override;

private:
    QString m_UserRight;
    QString m_DBConnection;
};

} // namespace Dovrak::BasicData
