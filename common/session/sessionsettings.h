#pragma once

#include "common/session/session.h"

namespace Dovrak::SessionSettings {

// Names of the settings store shared by the program and the components.
inline const QString App = QStringLiteral("Dovrak");
inline const QString RightsApp = QStringLiteral("Dovrax");
inline const QString SectionDB = QStringLiteral("DBOperation");
inline const QString SectionLogin = QStringLiteral("SystemLogin");
inline const QString SectionSetup = QStringLiteral("SystemSetup");

// The message title, written at every start of the program.
void publishMsgTitle(const QString &title);

// The connection string, written at every press of the login's OK button.
void publishConnectionString(const QString &connectionString);

// The user of a successful user check: "gLoginUserId", "gLoginUserName", "IsAdmin".
void publishUser(const Session &session);

// The system parameters and fixed values, in the order the login writes them.
void publishSystemSetup(const Session &session, const QString &appPath);

// The parameters that the system-parameters window saves.
void publishParameters(const Session &session);

// "gCurrentYear" and "gCurrentPeriod".
void publishCurrentPeriod(const Session &session);

// The rights list of a normal user ("Dovrax" / "SystemSetup" / "Right").
void publishRights(const QString &rights);

} // namespace Dovrak::SessionSettings
