// Another designer on the same account set, for the tests that need two processes.
//
//   designer_other_saver <set> <type> <prefix>   opens the set, loads the design of bill type <type>
//                                                (added names take letter <prefix>) and says "loaded",
//                                                then for each line read from its input:
//     header   adds a header field and says "added <field name>"
//     save     saves the design and says "saved", "refused <text>" or "failed <text>"
//   until its input ends.

#include "setup/core/designsave.h"

#include "common/db/connection.h"

#include <QCoreApplication>

#include <iostream>
#include <string>

using namespace Dovrak;

namespace {

const QString OtherDesignerConnection = QStringLiteral("other-designer");

void tell(const QString &line)
{
    std::cout << line.toStdString() << std::endl;
}

QString saveAnswer(const Status &saved)
{
    if (saved)
        return QStringLiteral("saved");
    return (saved.wasRefused() ? QStringLiteral("refused ") : QStringLiteral("failed ")) + saved.error();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4) {
        tell(QStringLiteral("usage: designer_other_saver <set> <type> <prefix>"));
        return 2;
    }
    {
        const Result<QSqlDatabase> db = Db::openAccountSet(arguments.at(1), OtherDesignerConnection);
        if (!db) {
            tell(QStringLiteral("failed ") + db.error());
            return 1;
        }
        Setup::BillDesign design({arguments.at(2).toInt(), QString(), QString(), arguments.at(3)});
        if (const Status loaded = Setup::loadDesign(*db, design); !loaded) {
            tell(QStringLiteral("failed ") + loaded.error());
            return 1;
        }
        tell(QStringLiteral("loaded"));
        std::string line;
        while (std::getline(std::cin, line)) {
            const QString command = QString::fromStdString(line).trimmed();
            if (command == u"header") {
                design.addHeaderField();
                tell(QStringLiteral("added ") + design.header().last().fieldName);
            } else if (command == u"save") {
                tell(saveAnswer(Setup::saveDesign(*db, design)));
            } else {
                tell(QStringLiteral("failed unknown command: ") + command);
            }
        }
    }
    Db::closeConnection(OtherDesignerConnection);
    return 0;
}
