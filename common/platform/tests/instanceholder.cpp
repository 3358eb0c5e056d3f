// Another running copy of the program, for the tests of the single-instance lock:
//
//   singleinstance_holder <lock file>   says "held" when it took the lock (else "refused") and keeps
//                                       it until its input ends
#include "common/platform/singleinstance.h"

#include <QCoreApplication>

#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    Dovrak::SingleInstance instance(QString::fromLocal8Bit(argv[1]));
    std::cout << (instance.tryAcquire() ? "held" : "refused") << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) { }
    return 0;
}
