/*
 * Tests the window that manages the print templates of the bill types: listing, exporting,
 * replacing and designing them. File dialogs are answered by a chooser that records each request,
 * messages are collected by the test environment, and modal windows are handled by callbacks set
 * before the action that opens them. The results are checked against tblBillPrint and the files in
 * the program folder, so a refused action can be shown to have left both alone.
 */
#include "main/windows/admin/frmbillprint.h"

#include "main/windows/admin/adminwindows.h"
#include "main/windows/admin/tests/admintesting.h"
#include "main/windows/programwindows.h"
#include "testsupport/modal.h"
#include "testsupport/writelockholder.h"

#include "common/db/connection.h"

#include "common/print/designer/frmuserdesign.h"
#include "common/print/designer/templatedesigner.h"
#include "common/print/templateformat.h"
#include "common/print/tests/pagesetuptyping.h"
#include "common/ui/filedialogs.h"
#include "common/ui/listgrid.h"
#include "testsupport/testenvironment.h"
#include "testsupport/testfiles.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>

using namespace Dovrak;
using namespace Dovrak::Testing;
using namespace Qt::StringLiterals;

namespace {

// Actions are triggered by object name and rows are chosen by type id, so the tests do not depend
// on menu positions or on the order of the list.
class BillPrintWindow : public AdminWindowTest
{
protected:
    void TearDown() override
    {
        // The chooser is shared by the whole process and captures this fixture, so it has to be
        // removed before the fixture goes away.
        FileDialogs::setChooser({});
        AdminWindowTest::TearDown();
    }
    // The file dialogs answer `path` and remember what they were asked.
    void answerDialogs(const QString &path)
    {
        // Every request gets the same path, whether it opens or saves; m_requests keeps them in
        // order so that a test can check kind, name and filter.
        FileDialogs::setChooser([this, path](const FileDialogs::Request &request) {
            m_requests.append(request);
            return path;
        });
    }
    static QString file(const QString &name) { return programFolder() + u'/' + name; }
    // A file that cannot be opened reads as empty, so comparing with a stored template that has
    // content also proves that the file exists.
    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The file is closed when f goes out of scope, so the bytes are written out before a window
    // reads them.
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Reads the template's bytes from the table and not from the window, so it shows what was
    // really saved.
    QByteArray stored(int type) { return value(u"SELECT fcontent FROM tblBillPrint WHERE ftypeid = ?"_s, {type}).toByteArray(); }
    // Looks for the type id in its hidden column. Without a match the current row stays as it was,
    // which after filling is the last one.
    static void select(frmBillPrint &w, int type)
    {
        for (int row = 0; row < w.grid()->listModel()->rowCount(); ++row) {
            if (w.grid()->listModel()->value(row, frmBillPrint::ColTypeId).toInt() == type)
                w.grid()->setCurrentRow(row);
        }
    }
    QList<FileDialogs::Request> m_requests;
};

} // namespace

TEST_F(BillPrintWindow, ListsTheTemplatesOfTheBillTypes)
{
    frmBillPrint window;
    EXPECT_EQ(window.windowTitle(), u"打印格式设计"_s);
    const ListGridModel *model = window.grid()->listModel();
    ASSERT_EQ(model->rowCount(), 5);
    EXPECT_TRUE(window.grid()->isColumnHidden(frmBillPrint::ColTypeId));
    EXPECT_EQ(model->text(0, frmBillPrint::ColBillName), u"采购入库单"_s);
    EXPECT_EQ(model->text(0, frmBillPrint::ColFileName), u"bill-1.grf"_s);
    EXPECT_EQ(model->text(4, frmBillPrint::ColBillName), u"库存台账"_s);
    // The last entry shows its own name in the file column too, so that column need not hold a
    // name ending in .grf.
    EXPECT_EQ(model->text(4, frmBillPrint::ColFileName), u"库存台账"_s);
    EXPECT_EQ(window.grid()->currentRow(), 4) << "the last row is current after the fill";
}

TEST_F(BillPrintWindow, ExportWritesTheTemplateAndAsksBeforeReplacingAFile)
{
    frmBillPrint window;
    select(window, 3);
    const QString target = file(u"领料单.grf"_s);
    answerDialogs(target);
    triggerAction(&window, u"MenuExportModule"_s);
    ASSERT_EQ(m_requests.size(), 1);
    EXPECT_EQ(m_requests[0].kind, FileDialogs::Request::Save);
    // The dialog suggests the file name stored with the template; the answer uses another name,
    // and that one must be written.
    EXPECT_EQ(m_requests[0].fileName, u"bill-3.grf"_s);
    EXPECT_EQ(m_requests[0].filter, u"单据打印模板文件(*.grf)"_s);
    EXPECT_EQ(messages().texts(), QStringList{u"模板导出成功!"_s});
    EXPECT_EQ(readAll(target), stored(3));

    // Different content, so that an overwrite despite the answer No would be noticed.
    write(target, "kept");
    messages().clear();
    messages().answerNext(MessageAnswer::No);
    triggerAction(&window, u"MenuExportModule"_s);
    EXPECT_EQ(messages().texts(), QStringList{FileDialogs::MsgReplaceFile}) << "the one question, once";
    EXPECT_EQ(readAll(target), QByteArray("kept"));
    // The same export again, now with consent, must bring the stored template back.
    messages().answerNext(MessageAnswer::Yes);
    triggerAction(&window, u"MenuExportModule"_s);
    EXPECT_EQ(readAll(target), stored(3));
}

// A template that cannot be written says which file and, under its details, the system's reason: a
// folder that is not there, a file past the user's limit on the size of a file, a full disk.
TEST_F(BillPrintWindow, AnExportThatCannotBeWrittenSaysWhichFileAndWhy)
{
    frmBillPrint window;
    select(window, 3);
    // The limit below is half the template's size, so two bytes are the least that give a limit of
    // at least one byte that is still too small.
    ASSERT_GE(stored(3).size(), 2);
    // Each target stands for one way in which writing fails and carries the system error to
    // expect. A template of 1000 bytes, for example, would meet a file limit of 500.
    const UnwritableTargets targets(
        programFolder(), {.missingFolder = true, .fileLimit = stored(3).size() / 2, .diskBytes = 64 * 1024, .diskFilled = true});
    for (const UnwritableTarget &target : targets.targets()) {
        SCOPED_TRACE(target.what);
        const QString path = target.file(u"领料单.grf"_s);
        messages().clear();
        answerDialogs(path);
        // The export runs inside the target's write, so the failing condition is in force while
        // the file is written.
        target.write([&] { triggerAction(&window, u"MenuExportModule"_s); });
        ASSERT_EQ(messages().messages().size(), 1);
        EXPECT_EQ(messages().lastText(), u"模板导出失败!\n无法写入文件: "_s + path);
        EXPECT_EQ(messages().messages().first().details, QString::fromLocal8Bit(std::strerror(target.error))) << "under 显示详情";
        // A failed export must not leave a partly written file behind.
        EXPECT_FALSE(QFile::exists(path));
    }
}

TEST_F(BillPrintWindow, ReplacingTakesTheFileAndKeepsTheViewName)
{
    // Kept for comparison, because replacing changes the content and the file name but must leave
    // the view name.
    const QString view = value(u"SELECT fViewName FROM tblBillPrint WHERE ftypeid = 1"_s).toString();
    const QString source = file(u"调拨样式.grf"_s);
    // The stored template of type 9 serves as a valid file to load for type 1.
    write(source, stored(9));
    frmBillPrint window;
    select(window, 1);
    answerDialogs(source);
    triggerAction(&window, u"MenuReplaceModule"_s);
    EXPECT_EQ(m_requests.value(0).kind, FileDialogs::Request::Open);
    EXPECT_EQ(messages().texts(), QStringList{u"模板文件替换成功!"_s});
    EXPECT_EQ(stored(1), stored(9));
    // The file name is stored without its folder.
    EXPECT_EQ(value(u"SELECT fFileName FROM tblBillPrint WHERE ftypeid = 1"_s).toString(), u"调拨样式.grf"_s);
    EXPECT_EQ(value(u"SELECT fViewName FROM tblBillPrint WHERE ftypeid = 1"_s).toString(), view);
    // The existing row is updated; a second row for the type would make the value read for it
    // ambiguous.
    EXPECT_EQ(value(u"SELECT count(*) FROM tblBillPrint WHERE ftypeid = 1"_s).toInt(), 1);
    // The open list shows the new name at once, and the current row is still the replaced one.
    EXPECT_EQ(window.grid()->listModel()->text(window.grid()->currentRow(), frmBillPrint::ColFileName), u"调拨样式.grf"_s);
}

TEST_F(BillPrintWindow, AFileThatIsNotATemplateLeavesTheRowAlone)
{
    const QByteArray before = stored(5);
    const QString source = file(u"别的.grf"_s);
    // Well-formed XML with a different root, so it is refused for what it contains and not because
    // it cannot be read.
    write(source, "<?xml version='1.0'?><report/>");
    frmBillPrint window;
    select(window, 5);
    answerDialogs(source);
    triggerAction(&window, u"MenuReplaceModule"_s);
    EXPECT_EQ(messages().texts(), QStringList{Print::MsgNotATemplate});
    EXPECT_EQ(stored(5), before);
    EXPECT_EQ(value(u"SELECT fFileName FROM tblBillPrint WHERE ftypeid = 5"_s).toString(), u"bill-5.grf"_s);

    messages().clear();
    // A file that does not exist takes another path: the message reports a failed read, and its
    // beginning alone is compared because the rest depends on the cause.
    answerDialogs(file(u"无此文件.grf"_s));
    triggerAction(&window, u"MenuReplaceModule"_s);
    ASSERT_EQ(messages().texts().size(), 1);
    EXPECT_TRUE(messages().lastText().startsWith(u"模板文件读取失败!"_s));
    EXPECT_EQ(stored(5), before);
}

TEST_F(BillPrintWindow, DesignOpensTheDesignerOnTheSelectedType)
{
    frmBillPrint window;
    window.show();
    select(window, 9);
    QString caption;
    // Set before the action is triggered, because the designer is modal and triggerAction does not
    // return until it is closed. The callback closes it again.
    whenOpen<frmUserDesign>([&](frmUserDesign *designer) {
        caption = designer->windowTitle();
        designer->reject();
    });
    triggerAction(&window, u"Design"_s);
    EXPECT_TRUE(caption.contains(u"单据打印格式设计器"_s)) << caption.toStdString();
    EXPECT_TRUE(messages().texts().isEmpty());
}

// The designer opened here judges a page set-up over the selected kind's stored bills: on a custom paper
// of 80 by 200 mm with margins of 5 mm the demonstration set's receipts do not fit, and it says so,
// naming the 70 mm left and the room the widest of them needs; the template keeps its page.
TEST_F(BillPrintWindow, TheDesignersPageSetUpIsJudgedOverTheKindsStoredBills)
{
    frmBillPrint window;
    window.show();
    select(window, 1);
    QStringList refusals;
    Print::PageSetup before;
    Print::PageSetup after;
    whenOpen<frmUserDesign>([&](frmUserDesign *designer) {
        // The page is read inside the callback, while the designer is still open; before and after
        // are copies that outlive it.
        before = designer->designer()->currentTemplate().page;
        // The widths work out as 80 - 5 - 5 = 70 mm between the side margins, the figure the
        // refusal must name.
        refusals = Print::Testing::pageSetUpRefusals(
            [designer] { designer->MenuPrintSetup_Click(); },
            {u"Custom"_s, {{u"txtPaperWidth"_s, 80}, {u"txtPaperHeight"_s, 200}, {u"txtMargin0"_s, 5}, {u"txtMargin2"_s, 5}}});
        after = designer->designer()->currentTemplate().page;
        designer->reject();
    });
    triggerAction(&window, u"Design"_s);
    ASSERT_EQ(refusals.size(), 1) << refusals.join(u'\n').toStdString();
    // Fixes the whole text including the 70 mm but leaves the name and the needed width open,
    // since the latter depends on the stored bills. The width is captured for the check below.
    const QRegularExpressionMatch named = QRegularExpression(
                                              u"^页边距过大，左右边距之间只剩 70 毫米，放不下\\S+最窄所需的 ([0-9.]+) 毫米!$"_s)
                                              .match(refusals.first());
    ASSERT_TRUE(named.hasMatch()) << refusals.first().toStdString();
    // A needed width of 70 mm or less would fit, and the refusal would contradict itself.
    EXPECT_GT(named.captured(1).toDouble(), 70);
    EXPECT_EQ(after, before);
}

TEST_F(BillPrintWindow, WithoutASelectionOrWithoutRowsNothingHappens)
{
    frmBillPrint window;
    answerDialogs(file(u"x.grf"_s));
    // Filling the list leaves its last row current, so the selection has to be taken away
    // explicitly.
    window.grid()->setCurrentIndex(QModelIndex());
    triggerAction(&window, u"MenuExportModule"_s);
    triggerAction(&window, u"MenuDesign"_s);
    EXPECT_EQ(messages().texts(), (QStringList{MsgChooseTemplate, MsgChooseTemplate}));
    triggerAction(&window, u"MenuReplaceModule"_s);
    // No request was recorded, so neither exporting nor replacing got as far as a file dialog.
    EXPECT_TRUE(m_requests.isEmpty());

    // The rows are deleted behind the open window, so a second window is created to see the empty
    // table.
    exec(u"DELETE FROM tblBillPrint"_s);
    messages().clear();
    frmBillPrint empty;
    EXPECT_EQ(empty.grid()->listModel()->rowCount(), 0);
    for (const QString &entry : {u"MenuExportModule"_s, u"MenuReplaceModule"_s, u"MenuDesign"_s})
        triggerAction(&empty, entry);
    // With an empty list the commands stay silent, unlike above, where rows exist but none is
    // selected and the user is asked to choose one.
    EXPECT_TRUE(messages().texts().isEmpty());
    EXPECT_TRUE(m_requests.isEmpty());
}

// 打印模板设计 on a set that another program keeps to itself says that the set is busy and opens no
// empty list; once the other program is done, it opens.
TEST_F(BillPrintWindow, OnASetAnotherProgramHoldsItSaysSoAndDoesNotOpen)
{
    // Registers the windows, so that ProgramWindows::show can open this one as the main program
    // does.
    installAdminWindows();
    // Gives up the test's own connection, so that it does not stand in the way of the other holder
    // of the set.
    closeDatabase();
    // Each opening waits this long for the other program before it gives up.
    Db::setBusyTimeout(150);
    // The callback reports whether a modal window appeared and was closed; for a busy set the
    // answer has to be no.
    expectBusyNotOpened(m_path, [] {
        const ModalCloser closer;
        ProgramWindows::show(ProgramWindows::BillPrint, nullptr);
        return closer.closed() > 0;
    });
    // The timeout applies beyond this test, so the default is put back for those that follow.
    Db::setBusyTimeout(Db::DefaultBusyTimeoutMilliseconds);
    ProgramWindows::clear();
}
