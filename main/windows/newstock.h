#pragma once

#include <QString>

class QWidget;

namespace Dovrak {

// The login window's 新建账套: asks for the new file's name, makes the account set from the
// demonstration account set and reports the outcome. Returns the new file's path, or an empty text
// when nothing was made (cancelled or failed).
QString cmdNewStock_Click(QWidget *parent);

} // namespace Dovrak
