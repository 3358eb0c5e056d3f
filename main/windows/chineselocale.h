#pragma once

class QCoreApplication;

namespace Dovrak {

// Makes Chinese (China) the program's locale whatever the machine's: Qt's own dialogs then show
// their dates, month names and numbers the Chinese way, and Qt's own texts (确定, 取消, the file
// dialog's columns) come from Qt's Chinese translations when they are installed. Call once, after
// the application object exists and before the first window.
void installChineseLocale(QCoreApplication &app);

} // namespace Dovrak
