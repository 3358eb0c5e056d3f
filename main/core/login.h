#pragma once

#include "common/session/session.h"

#include <QString>

namespace Dovrak::Login {

inline const QString AcceptedDataVersion = QStringLiteral("5.0");
inline const QString AcceptedKind = QStringLiteral("A1");

inline const QString MsgUnknownUserSuffix = QStringLiteral("用户名不存在！");
inline const QString MsgWrongPassword = QStringLiteral("密码不正确！");
inline const QString MsgWrongKind = QStringLiteral("软件版本不一致，登陆不成功！");
QString wrongVersionMessage(const QString &dataVersion);

// Why a login did not open a session. NoStartInfo: everything passed, but the account set has no
// start information yet (rows 1 and 2 of tblSystemInfo); the start-information window comes first.
enum class Refusal { None, CannotOpen, UnknownUser, WrongPassword, WrongVersion, WrongKind, NoStartInfo, DatabaseError };

struct Outcome
{
    Refusal refusal = Refusal::None;
    QString message; // what the user is told; empty for NoStartInfo
    QString details; // the technical cause, where there is one
    Session session; // the session to start, complete when refusal is None

    bool ok() const { return refusal == Refusal::None; }
};

// The check of the login window: opens the account set at `accountSetPath`, checks the user
// (`userName` matched without regard to letter case, `password` against the stored hash; both
// already trimmed), reads the system parameters into a copy of `defaults` and refuses account sets
// of another data version or kind. The demonstration account set is re-dated at its first accepted
// login. Nothing of the running session and nothing in the settings store changes here: a refused
// attempt leaves them as they were.
Outcome checkLogin(const QString &accountSetPath, const QString &userName, const QString &password,
                   const Session &defaults);

// Makes `session` the running session and publishes it to the settings store for the components:
// connection string, user, system parameters and the current period.
void startSession(const Session &session);

} // namespace Dovrak::Login
