#pragma once

#include <QObject>
#include <QString>

namespace Dovrak {

// clsSCOut: the public class of the transfer component DovrakDB and, as a class of its own with the
// same methods, of the issue component DovrakOut. Both methods always return false.
class ISCOut
{
public:
    virtual ~ISCOut() = default;

    virtual bool newInfo(QStringView strSerialNo) = 0;
    virtual bool findInfo(QStringView strSerialNo) = 0;
};

} // namespace Dovrak

Q_DECLARE_INTERFACE(Dovrak::ISCOut, "dovrak.ISCOut/1")
