#pragma once

#include "main/core/admin/openingbalances.h"

#include <QDialog>

#include <vector>

class QLabel;
class QLineEdit;
class QToolButton;

namespace Dovrak {

class Sheet;
class SheetFigureWidths;

// The opening balances of the items (caption: the item word followed by "初始数据"): one row per
// item with its opening quantity, price, amount and memo (grid fps1). The amount is quantity × price;
// typing an amount derives the price from it. 保存 saves every row in one transaction and keeps
// current stock in step; a save that takes stock below zero shows the negative-stock list (frmTip)
// first, as a bill's save does. The code box txt(0) with its picker ImgSeek(0) and 查询(&F) narrow the
// list.
class frmInit : public QDialog
{
    Q_OBJECT

public:
    explicit frmInit(QWidget *parent = nullptr);

    enum Column { ColNumber = 1, ColName, ColModel, ColUnit, ColQty, ColPrice, ColAmount, ColMemo, ColumnCount };

    // Fills the grid with the items whose code contains `codeContains` (all for an empty text).
    bool loadInitData(const QString &codeContains = QString());
    bool saveInitData();
    // The price of the active row from its amount, for column 7 (the amount); nothing for others.
    void setSumCell(int intCol);
    void pickItemNumber(int index);

    void Save_Click();
    void cmdXPOK_Click();
    // 关闭, Esc, the close box: asks first when rows were changed.
    void reject() override;

    Sheet *grid() const { return m_fps1; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void fps1_Change(int row, int column);
    void priceFromAmount(int row);
    // The entered values of a row, as shown.
    QVariantList rowValues(int row) const;
    bool isChanged() const;

    QLabel *m_label1 = nullptr;
    QLineEdit *m_txt0 = nullptr;
    QToolButton *m_imgSeek0 = nullptr;
    Sheet *m_fps1 = nullptr;
    // Keeps 数量, 单价 and 金额 as wide as their widest figure: a worked-out amount may hold twelve digits.
    SheetFigureWidths *m_figureWidths = nullptr;
    // The values of every row as listed or last saved, to tell which rows the user changed.
    std::vector<QVariantList> m_saved;
};

} // namespace Dovrak
