#pragma once

#include "main/core/admin/freednumbers.h"

#include <QDialog>

class QMenu;

namespace Dovrak {

class Sheet;

// "断号设置": the freed bill numbers by bill type in their order of reuse (grid fps1). 上移 and 下移
// move the selected number one place within its bill type, 删除 removes it; each change is saved at
// once. Every position of the list keeps its order key (hidden columns 内部ID and 内部ID二) while the
// numbers change places.
class frmLossBillNo : public QDialog
{
    Q_OBJECT

public:
    explicit frmLossBillNo(QWidget *parent = nullptr);

    enum Column { ColTypeName = 1, ColNumber, ColKey, ColKey2, ColumnCount };

    void loadFreedNumbers();
    // Exchanges the numbers at the positions holding the two order keys, in the table and on screen.
    bool swapFreedNumbers(qint64 first, qint64 second);
    bool deleteFreedNumber(qint64 key);

    void MenuUp_Click();
    void MenuDown_Click();
    void MenuEditDel_Click();

    Sheet *grid() const { return m_fps1; }

private:
    void buildMenus();
    void move(int offset);
    void showRow(int row);
    int rowOfKey(qint64 key) const;

    Sheet *m_fps1 = nullptr;
    QMenu *m_menuEdit = nullptr;
    // What each position shows; `order` is the position's key, which stays with the position.
    QList<Admin::FreedNumber> m_rows;
};

inline const QString MsgConfirmDelete = QStringLiteral("确定要删除吗?");

} // namespace Dovrak
