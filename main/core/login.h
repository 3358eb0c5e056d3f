#pragma once

#include "common/platform/result.h"
#include "common/session/session.h"

#include <QString>

namespace Dovrak::Login {

inline const QString AcceptedDataVersion = QStringLiteral("5.0");
inline const QString AcceptedKind = QStringLiteral("A1");

// Why a login did not open a session, for the window to word (the refusal's text is the typed user
// name for UnknownUser and the account set's data version for WrongVersion). NoStartInfo:
// everything passed, but the account set has no start information yet (rows 1 and 2 of
// tblSystemInfo); the start-information window comes first. An account set that cannot be opened
// or read is an error instead, with the cause.
enum class Refusal { UnknownUser = 1, WrongPassword, WrongVersion, WrongKind, NoStartInfo };

// The check of the login window: opens the account set at `accountSetPath`, checks the user
// (`userName` matched without regard to letter case, `password` against the stored hash; both
// already trimmed), reads the system parameters into a copy of `defaults` and refuses account sets
// of another data version or kind. The session to start, or why not. The demonstration account set
// is re-dated at its first accepted login. Nothing of the running session and nothing in the settings
// store changes here: a refused attempt leaves them as they were.
Result<Session> checkLogin(const QString &accountSetPath, const QString &userName, const QString &password,
                           const Session &defaults);

// Makes `session` the running session and publishes it to the settings store for the components:
// connection string, user, system parameters and the current period.
void startSession(const Session &session);

} // namespace Dovrak::Login
