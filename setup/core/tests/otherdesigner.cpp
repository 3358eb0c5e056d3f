// Another designer on the same account set, for the tests that need two processes.
//
//   designer_other_saver <set> <type> <prefix>   opens the set, loads the design of bill type <type>
//                                                (added names take letter <prefix>) and says "loaded",
//                                                then for each line read from its input:
//     header   adds a header field and says "added <field name>"
//     save     saves the design and says "saved", "refused <text>" or "failed <text>"
//   until its input ends.

#include "setup/core/designsave.h"

#include "testsupport/otherprogrammain.h"

using namespace Dovrak;

namespace {

const QString OtherDesignerConnection = QStringLiteral("other-designer");

QString saveAnswer(const Status &saved)
{
    if (saved)
        return QStringLiteral("saved");
    return (saved.wasRefused() ? QStringLiteral("refused ") : QStringLiteral("failed ")) + saved.error();
}

} // namespace

int main(int argc, char **argv)
{
    return Testing::runOtherProgram(
        argc, argv, 3, QStringLiteral("designer_other_saver <set> <type> <prefix>"), OtherDesignerConnection,
        [](QSqlDatabase &db, const QStringList &arguments) {
            Setup::BillDesign design({arguments.at(2).toInt(), QString(), QString(), arguments.at(3)});
            if (const Status loaded = Setup::loadDesign(db, design); !loaded) {
                Testing::answerLine(QStringLiteral("failed ") + loaded.error());
                return 1;
            }
            Testing::answerLine(QStringLiteral("loaded"));
            Testing::answerEachCommand([&](const QString &line) -> QString {
                const QString command = line.trimmed();
                if (command == u"header") {
                    design.addHeaderField();
                    return QStringLiteral("added ") + design.header().last().fieldName;
                }
                if (command == u"save")
                    return saveAnswer(Setup::saveDesign(db, design));
                return QStringLiteral("failed unknown command: ") + command;
            });
            return 0;
        });
}
