#pragma once

#include "basicdata/core/itemselection.h"
#include "basicdata/windows/windowcontext.h"

#include <QGroupBox>

class QPushButton;

namespace Dovrak {
class Sheet;
}

namespace Dovrak::BasicData {

// Frame3 of the list window: the items gathered for a bill, each with its current stock and the
// quantity the user types, and the commands 移除(&R) and 添加到单据(&A). Shown only when the item
// column of a bill's line grid asked for items. The quantity is typed with the decimals of the bill's
// quantity column, which may keep more than the set shows (0.0005 in a 数量 column of four decimals);
// the stock shows the set's decimals, and more where it is held finer (0.0005, not 0.00).
class ItemSelectionPanel : public QGroupBox
{
    Q_OBJECT
public:
    enum Column { Number = 1, Name, Model, Unit, Stock, Quantity, ColumnCount };

    // The items come from the call's account set; `className` names them in the question. Quantities
    // are typed with `qtyDecimals` decimals (below 0: the set's).
    ItemSelectionPanel(CallContext call, QString className, int qtyDecimals, QWidget *parent = nullptr);

    // addSelectedItem: adds the item at the end, asking first when it is in the panel already.
    void addSelectedItem(qint64 itemId);
    // cmdRemoveItem_Click: removes the active row after a question.
    void removeItem();
    bool isEmpty() const;
    // The panel's rows as the hand-over writes them (what is being typed into a cell is the
    // caller's to commit first).
    QList<HandOverLine> lines() const;
    Sheet *grid() const { return m_fps1; }

Q_SIGNALS:
    // 添加到单据(&A) was pressed.
    void addToBillRequested();

private:
    bool alreadyGathered(qint64 itemId) const;
    void appendItem(const SelectableItem &item);

    CallContext m_call;
    QString m_className;
    Sheet *m_fps1;
    QPushButton *m_cmdRemoveItem;
    QPushButton *m_cmdAddItem;
};

} // namespace Dovrak::BasicData
