#pragma once

#include "common/platform/interfaces/classidentity.h"

#include <QObject>
#include <QString>
#include <QVariant>

namespace Dovrak {

// clsTimeStock of DovrakTimeStock: the current-stock windows. Each method shows its window modally and
// returns false when it closes, whatever the user did.
class ITimeStock
{
public:
    virtual ~ITimeStock() = default;

    // The value timeStock2 hands back: -1 when the user handed rows to the bill (下推), else 0.
    virtual QVariant fItemId() const = 0;
    virtual void setFItemId(const QVariant &vData) = 0;
    // Stored and returned; nothing reads it.
    virtual QString strIniFile() const = 0;
    virtual void setStrIniFile(const QString &vData) = 0;

    // The find dialog, then the result window (which may stay open after the call returns).
    virtual bool timeStock() = 0;
    // The result window in pick mode, filled at once with the stock per item and warehouse under the
    // condition text strSql (" and fItemNumber like '01%'", the columns of the query's detail rows);
    // its 下推 writes the chosen items into the user's rows of tblItemInput. fItemId afterwards.
    virtual bool timeStock2(const QString &strSql, int IntType) = 0;
    // The current-stock browser (the main window's 即时库存); nothing happens without the caller token.
    virtual bool timeStock3(QStringView strSerial) = 0;
};

namespace ClassIds::DovrakTimeStock {
inline constexpr ClassIdentity<ITimeStock> clsTimeStock{u"DovrakTimeStock.clsTimeStock"};
} // namespace ClassIds::DovrakTimeStock

} // namespace Dovrak

Q_DECLARE_INTERFACE(Dovrak::ITimeStock, "dovrak.ITimeStock/2")
