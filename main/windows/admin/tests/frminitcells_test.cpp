// 货品初始数据 shows a text its column cuts short whole as the cell's tooltip.

#include "main/windows/admin/frminit.h"

#include "common/ui/sheet.h"
#include "main/windows/admin/tests/admintesting.h"
#include "testsupport/cellfit.h"

#include <QTest>

using namespace Dovrak;
using namespace Dovrak::Testing;
using namespace Qt::StringLiterals;

namespace {

using InitCells = AdminWindowTest;

TEST_F(InitCells, AModelItsColumnCutsShowsWholeAsItsTooltip)
{
    const QString model = u"HW200×200×8×12 Q355B"_s;
    // Both models are stored before the window is built, since its grid already has its rows when
    // the constructor returns.
    exec(u"UPDATE icitem SET fmodel = ? WHERE fnumber = '01.001'"_s, {model});
    exec(u"UPDATE icitem SET fmodel = 'H200' WHERE fnumber = '01.002'"_s);
    frmInit window;
    window.resize(1200, 600);
    window.show();
    // Column widths and cell positions count only once the window is laid out on screen, so the
    // tooltips are asked for after this.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const Sheet *grid = window.grid();
    const SheetModel *cells = grid->sheetModel();
    // -1 means not found; the assertions after the loop stop the test before it could serve as a
    // row.
    int cut = -1;
    int whole = -1;
    for (int row = 0; row < cells->rowCount(); ++row) {
        if (cells->text(row, frmInit::ColNumber) == u"01.001"_s)
            cut = row;
        else if (cells->text(row, frmInit::ColNumber) == u"01.002"_s)
            whole = row;
    }
    ASSERT_GE(cut, 0);
    ASSERT_GE(whole, 0);
    ASSERT_EQ(cells->text(cut, frmInit::ColModel), model);
    EXPECT_EQ(toolTipOver(*grid, cut, frmInit::ColModel), model) << "with room to spare beside the grid";
    // The short model is the counterpart: a tooltip given to every cell would pass the check above
    // but fail here.
    EXPECT_EQ(toolTipOver(*grid, whole, frmInit::ColModel), QString()) << "H200 shows whole";
}

} // namespace
