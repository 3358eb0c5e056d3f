// The .xls reading program: reads one workbook through libfreexl and writes what it finds to its
// standard output (common/io/xlschannel.h). The reader in common/io/xlsreader.cpp runs it as a
// process of its own, with a memory and a time limit, so that a fault of the library on a hostile
// file ends this process and never the program that asked.
//
//   dovrak_xlsreader names <file>                 the sheets' names
//   dovrak_xlsreader sheet <file> [<place>]       the values of the sheet at that place, from 0 (the
//                                                 first without one)
#include "common/io/xlsworkbook.h"
#include "common/platform/commandline.h"

#include <QFile>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    using namespace Dovrak;
    if (CommandLine::answeredHelp(argc, argv,
                                  "usage: dovrak_xlsreader names <file>\n"
                                  "       dovrak_xlsreader sheet <file> [<place>]\n"
                                  "Reads an .xls workbook and writes the sheets' names, or the values of the sheet at\n"
                                  "<place> (from 0), to standard output. The program starts it; it is not run by hand.\n"))
        return 0;
    if (argc < 3 || argc > 4)
        return 2;
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 2;
    XlsChannel::Writer writer(&out);
    // The file's name goes to the library as the bytes it came in.
    const QByteArray path(argv[2]);
    if (std::strcmp(argv[1], "names") == 0 && argc == 3) {
        XlsWorkbook::writeSheetNames(path, writer);
    } else if (std::strcmp(argv[1], "sheet") == 0) {
        bool ok = true;
        const uint sheet = argc == 4 ? QByteArray(argv[3]).toUInt(&ok) : 0;
        if (!ok || sheet > 0xffff)
            return 2;
        XlsWorkbook::writeSheet(path, static_cast<unsigned short>(sheet), writer);
    } else {
        return 2;
    }
    out.close();
    return 0;
}
