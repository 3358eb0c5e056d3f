#pragma once

#include <QString>
#include <QStringList>

namespace Dovrak::Bills {

// The texts of the bill engine's refusals, as the windows show them.
inline const QString MsgNoLines = QStringLiteral("请录入明细!");
inline const QString MsgNoBillNumber = QStringLiteral("请输入单据编号!");
inline const QString MsgNoBillDate = QStringLiteral("请输入单据日期!");
inline const QString MsgNewNumberTaken = QStringLiteral("单据编号不能重复!");
inline const QString MsgNumberTaken = QStringLiteral("编号不能重复!");
inline const QString MsgBillGone = QStringLiteral("数据读取错误!");
inline const QString MsgNoBillRead = QStringLiteral("数据读取错误！");
inline const QString MsgCheckedNoChange = QStringLiteral("该单据已经审核,不能修改,操作不成功");
inline const QString MsgCancelledNoChange = QStringLiteral("该单据已经作废,不能修改,操作不成功！");
inline const QString MsgChangedMeanwhile = QStringLiteral("单据已经被其他用户修改，请重新打开！");
inline const QString MsgNoNumberingRule = QStringLiteral("没有设置本单据的编号规则,不能保存!");
inline const QString MsgRequiredSuffix = QStringLiteral("不能为空");
inline const QString MsgSameWarehouses = QStringLiteral("调出仓库和调入仓库不能相同！");
inline const QString MsgStocktakeNotRed = QStringLiteral("盘点单不能录入红字：盘盈录正数，盘亏或冲回盘盈录负数！");

// State changes: "编号为:" + the bill's number + one of the endings.
inline const QString MsgBillPrefix = QStringLiteral("编号为:");
inline const QString MsgIsChecked = QStringLiteral("的单据已经审核!操作不成功");
inline const QString MsgNotChecked = QStringLiteral("的单据未审核!操作不成功");
inline const QString MsgIsCancelled = QStringLiteral("的单据已经作废!操作不成功");
inline const QString MsgDeleteCancelled = QStringLiteral("的单据作废!操作不成功");
inline const QString MsgNotCancelled = QStringLiteral("的单据未作废!操作不成功");

// A state change applied to the rest of a selection: "编号为:" + the numbers of the bills that
// another program deleted meanwhile, joined by commas, + the ending.
inline const QString MsgBillsGone = QStringLiteral("的单据已经不存在!");
inline QString billsGoneMessage(const QStringList &billNos)
{
    return MsgBillPrefix + billNos.join(u',') + MsgBillsGone;
}

// "第3行第5列不能为空！": a line without quantity.
inline QString emptyQuantityMessage(int row, int column)
{
    return QStringLiteral("第%1行第%2列不能为空！").arg(row).arg(column);
}

// "第2行没有货品，请录入货品代码或删除该行！": a row that shows figures or texts without an item, which
// no save stores.
inline QString noItemMessage(int row)
{
    return QStringLiteral("第%1行没有货品，请录入货品代码或删除该行！").arg(row);
}

// "第2行货品代码 01.0003（螺纹钢）：该记录已经被删除，不能保存！": a record that a save names and another
// window deleted after it was picked. `line` counts from 1 (0: a header field); `record` names the
// record: its kind, or the caption it is shown under with the code and the name shown.
inline QString recordGoneMessage(int line, const QString &record)
{
    return (line > 0 ? QStringLiteral("第%1行").arg(line) : QString()) + record
        + QStringLiteral("：该记录已经被删除，不能保存！");
}

// A record as a window shows it, for recordGoneMessage: "货品代码 01.0003（螺纹钢）", the caption it is
// shown under with its code and name, as far as they are known.
inline QString shownRecord(const QString &caption, const QString &code, const QString &name)
{
    QString text = caption;
    if (!code.isEmpty())
        text += u' ' + code;
    if (!name.isEmpty())
        text += code.isEmpty() ? u' ' + name : QStringLiteral("（%1）").arg(name);
    return text;
}

// "金额合计数值超出范围：最大 999,999,999,999.99": a column's total that the totals row cannot show.
inline QString totalRefusalMessage(const QString &caption, const QString &why)
{
    return caption + QStringLiteral("合计") + why;
}

// A number cell that holds something other than a number.
inline QString invalidNumberMessage(int row, int column)
{
    return QStringLiteral("第%1行第%2列的数值不正确！").arg(row).arg(column);
}

} // namespace Dovrak::Bills
