/*
 * Declares an abstract interface in which the rights text and the item's id, name and number are
 * properties of the object, while both window calls take the connection text as an argument.
 */
#pragma once

#include "common/platform/interfaces/classidentity.h"

#include <QObject>
#include <QString>

namespace Dovrak {

// clsJCZL of DovrakJCZL: the simple code lists (maintenance and the picker of one list).
class IJCZL
{
public:
    virtual ~IJCZL() = default;

    virtual QString UserRight() const = 0;
    virtual void setUserRight(const QString &value) = 0;
    virtual QString fItemId() const = 0;
    virtual void setFItemId(const QString &value) = 0;
    virtual QString fName() const = 0;
    virtual void setFName(const QString &value) = 0;
    virtual QString fNumber() const = 0;
    virtual void setFNumber(const QString &value) = 0;

    virtual bool mainInterface(const QString &strDBConnection, QStringView strSerialNo) = 0;
    // The token is a view that owns no text, so the caller's string must outlive the call.
    virtual bool mainSingleInterface(int intIsReturn, int intFitemClassId, const QString &strDBConnection,
                                     QStringView strSerialNo) = 0;
};

namespace ClassIds::DovrakJCZL {
inline constexpr ClassIdentity<IJCZL> clsJCZL{u"DovrakJCZL.clsJCZL"};
} // namespace ClassIds::DovrakJCZL

} // namespace Dovrak

// An implementation must also list the interface in Q_INTERFACES, or qobject_cast to it gives
// null.
Q_DECLARE_INTERFACE(Dovrak::IJCZL, "dovrak.IJCZL/1")
