#pragma once

#include <QString>
#include <QStringList>

// The class identities the component DovrakTimeStock serves: its factory creates these, and its DovrakTimeStock.json
// lists the same (checked by the platform tests).
namespace Dovrak::ClassIds::DovrakTimeStock {

inline const QString clsTimeStock = QStringLiteral("DovrakTimeStock.clsTimeStock");

inline const QStringList All = {clsTimeStock};

} // namespace Dovrak::ClassIds::DovrakTimeStock
