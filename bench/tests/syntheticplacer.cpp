// A program that makes a synthetic set as dovrak_make_synthetic does, for the test of one killed as the
// set takes its place:
//
//   synthetic_placer <path> <items> <warehouses> <lines>
//
// says "placing" once the finished set is about to take the name of <path> (the earlier set held) and
// waits there for a line; then says "ok", or "failed" and why.
#include "bench/synthetic.h"
#include "common/platform/processstate.h"
#include "common/platform/wholefile.h"

#include <QCoreApplication>

#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    Dovrak::setUpProgramProcess();
    QCoreApplication app(argc, argv);
    if (argc < 5)
        return 2;
    Dovrak::WholeFile::pauseBeforePlacing([](const QString &) {
        std::cout << "placing" << std::endl;
        std::string line;
        std::getline(std::cin, line);
    });
    Dovrak::Bench::SyntheticSize size;
    size.items = QByteArray(argv[2]).toInt();
    size.warehouses = QByteArray(argv[3]).toInt();
    size.lines = QByteArray(argv[4]).toLongLong();
    const Dovrak::Status made = Dovrak::Bench::makeSyntheticAccountSet(QString::fromLocal8Bit(argv[1]), size);
    if (made)
        std::cout << "ok" << std::endl;
    else
        std::cout << "failed " << made.error().toStdString() << std::endl;
    return made ? 0 : 1;
}
