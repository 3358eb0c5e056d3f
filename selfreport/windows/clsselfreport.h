#pragma once

#include "common/platform/interfaces/iselfreport.h"

#include <QObject>

namespace Dovrak::SelfReport {

// The public class of DovrakSelfReport. selfReport checks the caller's token and the right "R03", keeps
// the account set, the message title and the program folder it is given for the windows of this call,
// and shows the report catalogue modally. Always false.
class clsSelfReport : public QObject, public ISelfReport
{
    Q_OBJECT
    Q_INTERFACES(Dovrak::ISelfReport)

public:
    bool selfReport(const QString &strDBConnStr, const QString &strMsgTitle, QStringView strSerialNo,
                    const QString &strAppPath) override;
};

inline const QString SelfReportRight = QStringLiteral("R03");

} // namespace Dovrak::SelfReport
