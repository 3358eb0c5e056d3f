/*
 * Declares an abstract interface whose rights text and connection text are properties of the
 * object, while opening the window takes just the token.
 */
#pragma once

#include "common/platform/interfaces/classidentity.h"

#include <QObject>
#include <QString>

namespace Dovrak {

// clsHSXMManage of DovrakJCZL: the designer of user-defined basic-data classes.
class IHSXMManage
{
public:
    virtual ~IHSXMManage() = default;

    virtual QString UserRight() const = 0;
    virtual void setUserRight(const QString &value) = 0;
    virtual QString DBConnection() const = 0;
    virtual void setDBConnection(const QString &value) = 0;
    virtual bool mainInterface(QStringView strSerialNo) = 0;
};

namespace ClassIds::DovrakJCZL {
inline constexpr ClassIdentity<IHSXMManage> clsHSXMManage{u"DovrakJCZL.clsHSXMManage"};
} // namespace ClassIds::DovrakJCZL

} // namespace Dovrak

// Stands outside the namespace because the macro specialises Qt's global templates; qobject_cast
// finds the interface by this id.
Q_DECLARE_INTERFACE(Dovrak::IHSXMManage, "dovrak.IHSXMManage/1")
