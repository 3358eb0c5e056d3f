#pragma once

#include <QDate>
#include <QDateTime>

namespace Dovrak::Clock {

// "Today" and "now" for every rule of the system; tests pin them with setNow().
QDate today();
QDateTime now();

void setNow(const QDateTime &fixed);
void reset();

} // namespace Dovrak::Clock
