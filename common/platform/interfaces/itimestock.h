#pragma once

#include <QObject>
#include <QString>

namespace Dovrak {

// clsTimeStock of DovrakTimeStock: the current-stock window.
class ITimeStock
{
public:
    virtual ~ITimeStock() = default;

    virtual bool timeStock3(QStringView strSerial) = 0;
};

} // namespace Dovrak

Q_DECLARE_INTERFACE(Dovrak::ITimeStock, "dovrak.ITimeStock/1")
