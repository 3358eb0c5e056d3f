#pragma once

#include "selfreport/windows/selfreportcontext.h"

#include "common/ui/listgrid.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/modal.h"
#include "testsupport/testenvironment.h"

#include <QAction>
#include <QPushButton>
#include <QTest>

#include <memory>

// The window tests of the user-defined reports: each on its own copy of the demonstration account set,
// with the library's context on it and the message recorder answering.
namespace Dovrak::SelfReport::Testing {

inline const QString TestTitle = QStringLiteral("Velno软件");

class SelfReportWindowTest : public Dovrak::Testing::AccountSetTest
{
protected:
    SelfReportWindowTest() : AccountSetTest(Dovrak::Testing::AccountSetSource::Demonstration) { }

    void SetUp() override
    {
        AccountSetTest::SetUp();
        m_context = std::make_unique<SelfReportContext>(m_path, TestTitle, Dovrak::Testing::programFolder());
        // The demonstration set's own reports and keys are not this suite's fixture.
        exec(QStringLiteral("DELETE FROM tblSelfReport"));
        exec(QStringLiteral("DELETE FROM tblReportKey"));
    }
    void TearDown() override
    {
        m_context.reset();
        AccountSetTest::TearDown();
    }

    static MessageRecorder &recorder() { return Dovrak::Testing::messages(); }

    static void trigger(QWidget *window, const QString &actionName)
    {
        auto *action = window->findChild<QAction *>(actionName);
        ASSERT_NE(action, nullptr) << actionName.toStdString();
        action->trigger();
    }
    static void click(QWidget *window, const QString &buttonName)
    {
        auto *button = Dovrak::Testing::control<QPushButton>(window, buttonName);
        ASSERT_NE(button, nullptr);
        button->click();
    }
    // The shown texts of a list grid's column.
    static QStringList columnTexts(ListGrid *grid, int column)
    {
        QStringList texts;
        for (int row = 0; row < grid->listModel()->rowCount(); ++row)
            texts.append(grid->listModel()->text(row, column));
        return texts;
    }
    int count(const QString &table) const { return value(QStringLiteral("SELECT count(*) FROM ") + table).toInt(); }

    std::unique_ptr<SelfReportContext> m_context;
};

} // namespace Dovrak::SelfReport::Testing
