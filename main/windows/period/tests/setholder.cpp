// Another program with an account set open, for the tests that need two processes.
//
//   period_set_holder <set>   holds the set as a session does (its shared lock), says "ready" (or
//                             "failed <reason>"), and lets go when its input ends

#include "common/db/setlock.h"

#include <QCoreApplication>

#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::cout << "failed: no account set" << std::endl;
        return 2;
    }
    Dovrak::Db::SetLock lock(QString::fromLocal8Bit(argv[1]), Dovrak::Db::SetLock::Shared);
    if (!lock.isHeld()) {
        std::cout << "failed " << lock.error().toStdString() << std::endl;
        return 1;
    }
    std::cout << "ready" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) { }
    return 0;
}
