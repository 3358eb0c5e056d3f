// A program that writes one file through WholeFile, in the process state of the program (a write past
// the user's file size limit fails rather than ending it), for the tests of what a limit, a full disk
// or a kill leaves behind:
//
//   wholefile_writer <target> <bytes> [<pause at> [named]]
//
// writes <bytes> bytes ('a' to 'z' over and over) in pieces of 4 KiB and says "ok", or "failed <text>"
// and the details on the next line. With <pause at> it says "written" once that many bytes are in the
// work file and waits for a line before it goes on; with "placing" in its place it says "named
// <work file>" once the finished work file has its name, just before it takes the target's, and waits
// there. With "locking" in its place, the file system refuses every lock (ENOLCK, as NFS without its
// lock daemon does): it says "locking" as it asks for the lock on its work file's record, just made,
// and waits there before it is refused. "named" writes a named work file. DOVRAK_SETTINGS_FOLDER names
// the settings folder (where work files are recorded), as for another program of the test's user.
#include "common/platform/processstate.h"
#include "common/platform/settingsstore.h"
#include "common/platform/wholefile.h"

#include <QCoreApplication>

#include <cerrno>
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
    const qint64 bytes = QByteArray(argv[2]).toLongLong();
    const bool pauseWhenPlacing = argc > 3 && QByteArray(argv[3]) == "placing";
    const bool pauseWhenLocking = argc > 3 && QByteArray(argv[3]) == "locking";
    const qint64 pauseAt = argc > 3 && !pauseWhenPlacing && !pauseWhenLocking ? QByteArray(argv[3]).toLongLong() : -1;
    if (pauseWhenLocking) {
        Dovrak::WholeFile::lockRecordsWith([](int, int) {
            std::cout << "locking" << std::endl;
            std::string line;
            std::getline(std::cin, line);
            errno = ENOLCK;
            return -1;
        });
    }
    if (pauseWhenPlacing) {
        Dovrak::WholeFile::pauseBeforePlacing([](const QString &workFile) {
            std::cout << "named " << workFile.toStdString() << std::endl;
            std::string line;
            std::getline(std::cin, line);
        });
    }
    Dovrak::WholeFile::Options options;
    options.named = argc > 4 && QByteArray(argv[4]) == "named";
    Dovrak::WholeFile file(QString::fromLocal8Bit(argv[1]), options);
    QByteArray piece(4096, '\0');
    for (qsizetype i = 0; i < piece.size(); ++i)
        piece[i] = char('a' + i % 26);
    for (qint64 written = 0; written < bytes; written += piece.size()) {
        if (written == pauseAt) {
            std::cout << "written" << std::endl;
            std::string line;
            std::getline(std::cin, line);
        }
        file.write(piece.left(qsizetype(std::min<qint64>(piece.size(), bytes - written))));
    }
    const Dovrak::Status committed = file.commit();
    if (committed)
        std::cout << "ok" << std::endl;
    else
        std::cout << "failed " << committed.error().toStdString() << '\n' << committed.details().toStdString() << std::endl;
    return 0;
}
