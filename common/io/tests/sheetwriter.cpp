// A program that exports rows to a workbook, in the process state of the program (a write past the
// user's file size limit fails rather than ending it), for the tests of what a limit, a full disk or a
// kill leaves behind:
//
//   sheet_writer <target> <rows> [<pause at>]
//
// writes <rows> rows of a code, a name, a quantity and a date through writeSpreadsheet and says "ok",
// or "failed <text>" and the details on the next line. With <pause at> it says "written" once that many
// rows are written and waits for a line before it goes on. DOVRAK_SETTINGS_FOLDER names the settings
// folder (where work files are recorded), as for another program of the test's user.
#include "common/io/spreadsheetwriter.h"
#include "common/platform/processstate.h"
#include "common/platform/settingsstore.h"

#include <QCoreApplication>
#include <QDate>

#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    Dovrak::setUpProgramProcess();
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    if (const QString settings = qEnvironmentVariable("DOVRAK_SETTINGS_FOLDER"); !settings.isEmpty())
        Dovrak::SettingsStore::setFolder(settings);
    const int rows = QByteArray(argv[2]).toInt();
    const int pauseAt = argc > 3 ? QByteArray(argv[3]).toInt() : -1;
    const Dovrak::Status written = Dovrak::writeSpreadsheet(QString::fromLocal8Bit(argv[1]), rows, [&](int row) {
        if (row == pauseAt) {
            std::cout << "written" << std::endl;
            std::string line;
            std::getline(std::cin, line);
        }
        return QVariantList{QStringLiteral("%1").arg(row, 6, 10, QLatin1Char('0')), QStringLiteral("水泥 P.O 42.5"), row * 1.25,
                            QDate(2024, 1, 1).addDays(row % 365)};
    });
    if (written)
        std::cout << "ok" << std::endl;
    else
        std::cout << "failed " << written.error().toStdString() << '\n' << written.details().toStdString() << std::endl;
    return 0;
}
