#pragma once

// What the cost-run tests share: their items and warehouses, the month they price, the scenario of
// that month, and current stock compared with a rebuild (common/stock/tests/stockcheck.h).

#include "common/stock/tests/stockcheck.h"
#include "main/core/costing/fifoengine.h"

#include <QDate>
#include <QString>

namespace Dovrak::Testing {

// The items and warehouses of the cost-run scenarios (testsupport/goldentable.h): rebar (7), cement
// (8) and sand (9); the main warehouse (200) and a second one (201). A scenario adds its bills.
inline const QString CostRunBasics = QStringLiteral(R"(
item      | 7   | 01.007 | 螺纹钢 | HRB400
item      | 8   | 01.008 | 水泥
item      | 9   | 01.009 | 砂
warehouse | 200 | 001    | 主仓库
warehouse | 201 | 002    | 二号仓库
)");

// The month the cost-run tests price.
inline const Costing::DateRange CostRunMarch{QDate(2024, 3, 1), QDate(2024, 3, 31)};

// Cement is received twice and issued in March, all in the main warehouse; rebar is issued beyond what
// was received (negative stock kept), so first-in-first-out cannot price it.
inline const QString CostRunMarchBills = CostRunBasics + QStringLiteral(R"(
bill | receipt | 2024-03-01 | 200
line | 8 | 10 | 100
line | 7 | 2  | 80
bill | receipt | 2024-03-02 | 200
line | 8 | 10 | 300
bill | issue   | 2024-03-05 | 200
line | 8 | 12 | 1
line | 7 | 3  | 1
)");

} // namespace Dovrak::Testing
