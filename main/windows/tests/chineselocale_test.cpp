// Qt's own dialogs speak Chinese whatever the machine's locale.

#include "main/windows/chineselocale.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Qt::StringLiterals;

namespace {

// A machine set to English; what the test installs is taken away again afterwards.
class ChineseLocale : public ::testing::Test
{
protected:
    // Starting from English makes sure that Chinese texts come from the installation under test
    // and not from the machine.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // Finds the translators as direct children of the application, so it relies on
    // installChineseLocale giving them that parent. Each is removed before it is deleted, and the
    // default locale becomes the C locale.
    void TearDown() override
    {
        for (QTranslator *translator : qApp->findChildren<QTranslator *>(Qt::FindDirectChildrenOnly)) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
        QLocale::setDefault(QLocale::c());
    }

    static bool haveQtTranslations()
    {
        return QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + u"/qtbase_zh_CN.qm"_s);
    }
};

} // namespace

TEST_F(ChineseLocale, DatesAndMonthsAreWrittenTheChineseWay)
{
    // Confirms that English is in force first; otherwise the checks after the installation would
    // prove nothing.
    ASSERT_EQ(QLocale().monthName(12, QLocale::ShortFormat), u"Dec"_s);
    installChineseLocale(*qApp);
    EXPECT_EQ(QLocale().name(), u"zh_CN"_s);
    EXPECT_EQ(QLocale().monthName(12), u"十二月"_s);
    EXPECT_FALSE(QLocale().toString(QDate(2024, 12, 13), QLocale::ShortFormat).contains(u"Dec"_s));
}

TEST_F(ChineseLocale, QtsOwnTextsAreChinese)
{
    // The month names come from QLocale itself, but these texts need the translation file, so the
    // test is skipped without it.
    if (!haveQtTranslations())
        GTEST_SKIP() << "Qt's Chinese translations (qt6-translations-l10n) are not installed";
    installChineseLocale(*qApp);
    // Built after the installation because the standard buttons take their texts when they are
    // created.
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), u"取消"_s);

    // The file dialog's type column.
    QTemporaryDir dir;
    const QAbstractFileIconProvider icons;
    EXPECT_EQ(icons.type(QFileInfo(dir.path())), u"文件夹"_s);
}
