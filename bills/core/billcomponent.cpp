#include "bills/core/billcomponent.h"

#include "bills/core/billengine.h"
#include "common/db/connection.h"
#include "common/db/query.h"
#include "common/platform/messages.h"
#include "common/platform/profile.h"
#include "common/session/session.h"

#include <QHash>

namespace Dovrak::Bills {

BillComponent::BillComponent(const BillKind &kind)
    : m_kind(&kind), m_billName(kind.defaultName), m_connectionName(kind.component())
{ }

BillComponent &BillComponent::of(int billType)
{
    static QHash<int, BillComponent *> components;
    BillComponent *&component = components[billType];
    if (!component)
        component = new BillComponent(billKind(billType));
    return *component;
}

void BillComponent::initialise()
{
    m_settings = BillSettings::read();
    m_billName = m_kind->defaultName;
    m_busyAtCreation.reset();
    // Without an account set (no login in this process) there is no name to read.
    if (m_settings.connectionString.isEmpty())
        return;
    // A window of the component may be working on the connection: it stays open for it.
    const bool wasOpen = isOpen();
    // A set that another program keeps to itself keeps the kind's own name, unreported: the window the
    // class opens next says so, once, and does not open on it. That window does not wait for the set
    // again (openDB): this opening has waited out the whole busy time a moment ago.
    if (const Status opened = openDB(); !opened) {
        if (opened.is(Db::ConnectionProblem::Busy))
            m_busyAtCreation = opened.problem();
        else
            showIfFailed(opened);
        return;
    }
    const Result<QVariant> name = Db::scalar(
        database(), QStringLiteral("SELECT fNewBillName FROM tblMaxBillNo WHERE ftypeid = ?"), {m_kind->type});
    if (name && !name->isNull() && !name->toString().trimmed().isEmpty())
        m_billName = name->toString();
    if (!wasOpen)
        closeDB();
}

Status BillComponent::openDB()
{
    if (isOpen())
        return {};
    // The set the class's creation found busy: the opening that follows it gives up at once, once.
    if (m_busyAtCreation) {
        const Problem busy = *m_busyAtCreation;
        m_busyAtCreation.reset();
        return busy;
    }
    if (m_settings.connectionString.isEmpty())
        return Db::openProblem(QString());
    const Result<QSqlDatabase> db = Db::openAccountSet(m_settings.connectionString, m_connectionName);
    if (!db)
        return Db::openProblem(db.error());
    return {};
}

void BillComponent::closeDB()
{
    // The engine's prepared statements go before the connection does.
    m_engine.reset();
    Db::closeConnection(m_connectionName);
}

bool BillComponent::isOpen() const
{
    return QSqlDatabase::contains(m_connectionName) && QSqlDatabase::database(m_connectionName, false).isOpen();
}

QSqlDatabase BillComponent::database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

BillEngine &BillComponent::engine()
{
    if (!m_engine)
        m_engine = std::make_unique<BillEngine>(database());
    return *m_engine;
}

bool BillComponent::isHaveRight(const QString &digits) const
{
    return Dovrak::isHaveRight(m_kind->rightCode(digits));
}

QString BillComponent::GetIniS(const QString &section, const QString &key, const QString &defaultValue)
{
    return Dovrak::GetIniS(section, key, defaultValue);
}

void BillComponent::SetIniS(const QString &section, const QString &key, const QString &value)
{
    Dovrak::SetIniS(section, key, value);
}

} // namespace Dovrak::Bills
