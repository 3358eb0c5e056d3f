/*
 * Holds the main menu as plain data: the top menus in display order, each with its entries,
 * captions, shortcuts and hidden flags. Small helpers build the entries, and the finished list is
 * created at the first request and then shared by reference. No action is stored here; an entry is
 * tied to its command only by its name, which has to match a key of the command table exactly.
 */
#include "main/windows/mainmenus.h"

namespace Dovrak {

namespace {

MenuEntry entry(const char16_t *name, const char16_t *caption, QKeySequence shortcut = {})
{
    return {QString::fromUtf16(name), QString::fromUtf16(caption), shortcut, false};
}

// Differs from entry() only in the last flag. The entry stays in the table with its name and
// shortcut, so showing it again means changing the helper and nothing else.
MenuEntry hidden(const char16_t *name, const char16_t *caption, QKeySequence shortcut = {})
{
    return {QString::fromUtf16(name), QString::fromUtf16(caption), shortcut, true};
}

// A separator is an item with neither name nor caption, so code that looks up commands by name has
// to pass over it. The flag allows one to be hidden together with the entries it sets apart.
MenuEntry separator(bool isHidden = false)
{
    return {QString(), QString(), {}, isHidden};
}

// The name of an entry is a key, not display text: MenuStockIn finds the receipt command under the
// same spelling. After a rename on one side only, the entry still appears but has no command.
QList<TopMenu> buildMenuTable()
{
    // The Boolean after the caption belongs to the top menu as a whole and is true for MenuPD
    // alone. The separator before MenuCloseStock is hidden along with the two entries after it;
    // shown, it would stand directly next to the following one. Shortcuts must stay distinct
    // within the table, because Qt treats a key sequence shared by two active actions as ambiguous
    // and triggers neither.
    return {
        {QStringLiteral("MenuSystem"),
         QStringLiteral("系统(&S)"),
         false,
         {hidden(u"MenuLogout", u"更换操作员"), entry(u"MenuUpdatePassword", u"修改密码"), separator(),
          entry(u"MenuStockBackup", u"账套备份", QKeySequence(QStringLiteral("Ctrl+B"))),
          hidden(u"MenuStockRestore", u"账套恢复", QKeySequence(QStringLiteral("Ctrl+R"))), entry(u"MenuDBZip", u"账套整理压缩"),
          hidden(u"MenuDBRepair", u"数据库修复"), hidden(u"MenuExportData", u"账套结转"), separator(),
          entry(u"MenuFileExit", u"退出", QKeySequence(QStringLiteral("Ctrl+Q")))}},
        {QStringLiteral("MenuStock"),
         QStringLiteral("仓存管理(&S)"),
         false,
         {entry(u"MenuStockIn", u"入库单"), entry(u"MenuStockInFind", u"入库单查询"), separator(), entry(u"MenuSCOut", u"领料单"),
          entry(u"MenuSCOutFind", u"领料单查询"), separator(), entry(u"MenuPK", u"盘点单"), entry(u"MenuPKFind", u"盘点单查询"),
          separator(), entry(u"MenuDB", u"仓库调拨单"), entry(u"MenuDBFind", u"调拨单查询")}},
        {QStringLiteral("MenuPD"),
         QStringLiteral("盘点作业(&D)"),
         true,
         {entry(u"MenuPDBackup", u"备份账存数据"), entry(u"MenuPDPrint", u"打印盘点表"), entry(u"MenuPDInput", u"录入盘点数据"),
          entry(u"MenuPDReport", u"编制盘点报告")}},
        {QStringLiteral("MenuReport"),
         QStringLiteral("报表(&R)"),
         false,
         {entry(u"MenuGoodsBillInOutSum", u"收发单据汇总表"), entry(u"MenuGoodsNotice", u"存量比较表"),
          entry(u"MenuGoodsInOutDetail", u"收发明细表"), hidden(u"MenuInOutDaily", u"收发存日报表"),
          hidden(u"MenuInOutDateReport", u"收发存时间段报表"), entry(u"MenuInOutSumDate", u"收发存汇总表"),
          entry(u"MenuGoodsDetailByItem", u"库存台账"), entry(u"MenuReport1", u"供应商采购汇总表"),
          entry(u"MenuReport3", u"入库汇总表"), entry(u"MenuReport5", u"领料汇总表"),
          hidden(u"MenuReport7", u"客户产品销售汇总表"), hidden(u"MenuReport9", u"产品销售汇总表"), separator(),
          entry(u"MenuTimeStock", u"即时库存"), separator(), entry(u"MenuSelfReport", u"自定义报表")}},
        {QStringLiteral("MenuBasicInfo"),
         QStringLiteral("基础资料(&B)"),
         false,
         {entry(u"MenuItem", u"货品", QKeySequence(QStringLiteral("Ctrl+W"))), entry(u"MenuCustomer", u"工程"),
          entry(u"MenuSupply", u"供应商"), entry(u"MenuStockPlace", u"仓库"), entry(u"MenuEmper", u"职员"),
          entry(u"MenuDepartment", u"部门"), hidden(u"MenuItem1", u"MenuItem"), separator(),
          entry(u"MenuOtherJCZL", u"其它资料")}},
        {QStringLiteral("MenuSystemSetup"),
         QStringLiteral("系统设置(&S)"),
         false,
         {entry(u"MenuStockInfo", u"账套参数设置"), separator(), entry(u"MenuInitItem", u"货品初始数据"),
          hidden(u"MenuInitItemSeek", u"初始数据查询"), separator(), entry(u"MenuUserPrivillenge", u"用户及权限管理"),
          separator(true), hidden(u"MenuCloseStock", u"期末结账"), hidden(u"MenuUnCloseStock", u"期末反结账"), separator(),
          hidden(u"MenuUnCheckBill", u"本月未审核的单据"), entry(u"MenuBillModule", u"单据打印格式设计"),
          entry(u"MenuBillNoManage", u"单据编号名称管理"), entry(u"MenuLossBillNoSetup", u"断号设置"), separator(),
          entry(u"MenuAdjustTimeStock", u"调整即时库存"), entry(u"MenuJQPJCalCB", u"加权平均法计算出库成本"),
          entry(u"MenuHSOut2", u"先进先出法计算出库成本")}},
        {CustomisationMenu,
         QStringLiteral("自定义及数据导入导出(&H)"),
         false,
         {hidden(u"MenuSelf1", u"初始数据自定义"), entry(u"MenuSelf2", u"入库单自定义"),
          hidden(u"MenuSelf3", u"完工入库单自定义"), entry(u"MenuSelf4", u"出库单自定义"),
          hidden(u"MenuSelf5", u"销售出库自定义"), hidden(u"MenuSelf6", u"其它入库单自定义"),
          hidden(u"MenuSelf7", u"其它出库单自定义"), entry(u"MenuSelf8", u"盘点单自定义"), hidden(u"MenuSelf9", u"盘盈单自定义"),
          entry(u"MenuSelf10", u"仓库调拨单自定义"), separator(), entry(u"MenuResultSelf", u"单据结果窗体自定义"),
          entry(u"MenuBasicSelfSetup", u"基础资料结果窗体自定义"), entry(u"MenuHSXMSelf", u"基础资料自定义"),
          hidden(u"MenuJCZLSelf", u"基础资料管理"), entry(u"MenuBasicItemSelf", u"基础数据导入导出")}},
        {QStringLiteral("MenuHelp"),
         QStringLiteral("帮助(&H)"),
         false,
         {hidden(u"MenuUserHelp", u"用户使用手册"), entry(u"MenuHelpAbout", u"关于", QKeySequence(QStringLiteral("Ctrl+A")))}},
    };
}

} // namespace

// Every caller gets the same constant list, valid until the program ends, so a reference to it or
// to one of its entries may be kept.
const QList<TopMenu> &mainMenuTable()
{
    static const QList<TopMenu> table = buildMenuTable();
    return table;
}

} // namespace Dovrak
