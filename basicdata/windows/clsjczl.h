#pragma once

#include "common/platform/interfaces/ijczl.h"

#include <QObject>

namespace Dovrak::BasicData {

// The public class of the simple code lists: mainInterface opens the maintenance window of all
// lists; mainSingleInterface opens the picker of one list, after which fItemId, fNumber and fName
// hold the picked entry ("" when nothing was picked).
class clsJCZL : public QObject, public IJCZL
{
    Q_OBJECT
    Q_INTERFACES(Dovrak::IJCZL)

public:
    QString UserRight() const override { return m_UserRight; }
    void setUserRight(const QString &value) override { m_UserRight = value; }
    QString fItemId() const override { return m_fItemId; }
    void setFItemId(const QString &value) override { m_fItemId = value; }
    QString fName() const override { return m_fName; }
    void setFName(const QString &value) override { m_fName = value; }
    QString fNumber() const override { return m_fNumber; }
    void setFNumber(const QString &value) override { m_fNumber = value; }

    bool mainInterface(const QString &strDBConnection, QStringView strSerialNo) override;
    bool mainSingleInterface(int intIsReturn, int intFitemClassId, const QString &strDBConnection,
                             QStringView strSerialNo) override;

private:
    QString m_UserRight;
    QString m_fItemId;
    QString m_fName;
    QString m_fNumber;
};

} // namespace Dovrak::BasicData
