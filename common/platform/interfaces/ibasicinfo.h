#pragma once

#include "common/platform/interfaces/classidentity.h"

#include <QObject>
#include <QString>

namespace Dovrak {

// clsBasicInfo of DovrakJCZL: the basic-data list window of one class, to maintain its records or to
// pick one. After mainInterface the pick is in fItemId, fNumber and fName ("" when nothing was
// picked; fItemId "-1" when several items were handed over in tblItemInput).
class IBasicInfo
{
public:
    virtual ~IBasicInfo() = default;

    virtual QString UserRight() const = 0;
    virtual void setUserRight(const QString &value) = 0;
    virtual QString strFindValue() const = 0;
    virtual void setStrFindValue(const QString &value) = 0;
    virtual QString DBConnection() const = 0;
    virtual void setDBConnection(const QString &value) = 0;
    virtual QString strFindSql() const = 0;
    virtual void setStrFindSql(const QString &value) = 0;
    virtual QString fItemName() const = 0;
    virtual void setFItemName(const QString &value) = 0;
    virtual QString fItemId() const = 0;
    virtual void setFItemId(const QString &value) = 0;
    virtual QString fNumber() const = 0;
    virtual void setFNumber(const QString &value) = 0;
    virtual QString fTableName() const = 0;
    virtual void setFTableName(const QString &value) = 0;
    virtual QString fName() const = 0;
    virtual void setFName(const QString &value) = 0;
    virtual int fitemClassId() const = 0;
    virtual void setFitemClassId(int value) = 0;
    virtual int Status() const = 0;
    virtual void setStatus(int value) = 0;
    // The decimals of the bill column the quantities of items gathered for a bill fill (intItemCalled
    // 1): a quantity is typed with as many, as the column takes it. Below 0 (as made): the account
    // set's quantity decimals.
    virtual int lineQtyDecimals() const = 0;
    virtual void setLineQtyDecimals(int value) = 0;

    // Always returns false; callers read the properties afterwards.
    virtual bool mainInterface(int intFitemClassId, const QString &strFindField, const QString &strFindValue,
                               const QString &strDBConn, int intIsReturn, QStringView strSerialNo, int intItemCalled = 0,
                               const QString &strParamSQL = QString()) = 0;
};

namespace ClassIds::DovrakJCZL {
inline constexpr ClassIdentity<IBasicInfo> clsBasicInfo{u"DovrakJCZL.clsBasicInfo"};
} // namespace ClassIds::DovrakJCZL

} // namespace Dovrak

Q_DECLARE_INTERFACE(Dovrak::IBasicInfo, "dovrak.IBasicInfo/2")
