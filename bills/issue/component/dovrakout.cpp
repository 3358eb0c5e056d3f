// The component DovrakOut: the factory that creates its public classes by class identity.

#include "bills/issue/component/classids.h"
#include "common/platform/callertokens.h"
#include "common/platform/componentregistry.h"
#include "common/platform/interfaces/componentfactory.h"
#include "common/platform/interfaces/iscout.h"

#include <QObject>

namespace Dovrak {

// clsSCOut: its windows are not part of this installation yet; the methods say so.
class clsSCOut : public QObject, public ISCOut
{
    Q_OBJECT
    Q_INTERFACES(Dovrak::ISCOut)

public:
    QString ReturnString1() const override { return m_returnString1; }
    void setReturnString1(const QString &value) override { m_returnString1 = value; }
    QString ReturnString() const override { return m_returnString; }
    void setReturnString(const QString &value) override { m_returnString = value; }
    QString UserRight() const override { return m_userRight; }
    void setUserRight(const QString &value) override { m_userRight = value; }

    bool newInfo(QStringView strSerialNo) override
    {
        return notInstalledCall(strSerialNo, CallerToken::Issue_newInfo);
    }
    bool findInfo(QStringView strSerialNo) override
    {
        return notInstalledCall(strSerialNo, CallerToken::Issue_findInfo);
    }
    bool findInfo1(QStringView strSerialNo, const QString &) override
    {
        return notInstalledCall(strSerialNo, CallerToken::Issue_findInfo1);
    }

private:
    QString m_returnString1;
    QString m_returnString;
    QString m_userRight;
};

class DovrakOutFactory : public QObject, public IComponentFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID DovrakComponentFactory_iid FILE "DovrakOut.json")
    Q_INTERFACES(Dovrak::IComponentFactory)

public:
    QObject *create(const QString &identity) override
    {
        if (identity == ClassIds::DovrakOut::clsSCOut)
            return new clsSCOut;
        return nullptr;
    }
};

} // namespace Dovrak

#include "dovrakout.moc"
