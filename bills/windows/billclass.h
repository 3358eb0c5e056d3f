#pragma once

#include "bills/core/billselection.h"
#include "common/platform/interfaces/ibillcomponent.h"

#include <QString>
#include <QStringView>

// What the public classes of the bill kinds have in common. Each kind keeps its own QObject class
// (a plugin class with its own interface id) and builds it from these pieces:
//
//   class clsSCOut : public QObject, public Bills::SelectionRememberingClass<Bills::BillClassProperties<ISCOut>>
//   clsSCOut::clsSCOut() : SelectionRememberingClass(9, selectionMemory(), {newToken, findToken, find1Token}) { }
namespace Dovrak::Bills {

// The properties every instance of a kind's public class keeps for its caller (ibillcomponent.h):
// ReturnString, ReturnString1 and UserRight, each the instance's own and empty at first.
template<class Interface> class BillClassProperties : public Interface
{
public:
    QString ReturnString1() const override { return m_returnString1; }
    void setReturnString1(const QString &value) override { m_returnString1 = value; }
    QString ReturnString() const override { return m_returnString; }
    void setReturnString(const QString &value) override { m_returnString = value; }
    // Stored only: nothing in the component reads it.
    QString UserRight() const override { return m_userRight; }
    void setUserRight(const QString &value) override { m_userRight = value; }

protected:
    // Hands a selection to the caller: the bill ids in ReturnString, the line ids in ReturnString1.
    void setReturnLists(const Selection &lists)
    {
        m_returnString = lists.billIdList();
        m_returnString1 = lists.entryIdList();
    }

private:
    QString m_returnString1;
    QString m_returnString;
    QString m_userRight;
};

// The properties of the classes that also keep a bill name and the program folder the caller hands
// over (IBillComponentEx): stored and returned, each the instance's own.
template<class Interface> class BillClassPropertiesEx : public BillClassProperties<Interface>
{
public:
    QString billName() const override { return m_billName; }
    void setBillName(const QString &value) override { m_billName = value; }
    QString strAppPath() const override { return m_strAppPath; }
    void setStrAppPath(const QString &value) override { m_strAppPath = value; }

private:
    QString m_billName;
    QString m_strAppPath;
};

// The caller tokens a kind's newInfo, findInfo and findInfo1 compare first.
struct BillClassTokens
{
    QStringView newInfo;
    QStringView findInfo;
    QStringView findInfo1;
};

// The windows of a kind whose public class remembers its selections from one call to the next
// while the component is loaded (transfer, issue, stocktake): selection mode lasts until the class is
// created again or a new bill is opened, so that findInfo after findInfo1 still selects, and the lists
// a selection list handed back are kept in the component's SelectionMemory. Each window opens with the
// active window as its parent.
class RememberedSelections
{
public:
    RememberedSelections(int billType, SelectionMemory &memory) : m_billType(billType), m_memory(&memory) { }

    // Creating the class: reads the session values and the kind's bill name into the component state
    // (BillComponent::of(billType)) and leaves selection mode.
    void initialise() const;
    // The entry window with a new bill, not from a list; leaves selection mode. Returns when the user
    // closes the window.
    void openNewBill() const;
    // The query window (and the list its OK opens) in the remembered mode; what a selection list hands
    // back is remembered.
    void openQuery() const;
    // The query and list windows in selection mode (下推). Answers what the list window chose, or what
    // the lists held before when no list was opened.
    const Selection &select() const;

private:
    int m_billType;
    SelectionMemory *m_memory;
};

// newInfo, findInfo and findInfo1 of a kind that remembers its selections, on the properties `Base`
// (BillClassProperties or BillClassPropertiesEx of the kind's interface). Each method compares its
// caller token first and does nothing on a mismatch; the results are always false.
template<class Base> class SelectionRememberingClass : public Base
{
public:
    bool newInfo(QStringView strSerialNo) override
    {
        if (strSerialNo != m_tokens.newInfo)
            return false;
        m_windows.openNewBill();
        return false;
    }
    bool findInfo(QStringView strSerialNo) override
    {
        if (strSerialNo != m_tokens.findInfo)
            return false;
        m_windows.openQuery();
        return false;
    }
    bool findInfo1(QStringView strSerialNo, const QString &strSql) override
    {
        // The condition is accepted and not applied: a caller's SQL text never enters a query; the
        // selection comes from the query window's own criteria.
        Q_UNUSED(strSql);
        if (strSerialNo != m_tokens.findInfo1)
            return false;
        selectLines();
        return false;
    }

protected:
    SelectionRememberingClass(int billType, SelectionMemory &memory, const BillClassTokens &tokens)
        : m_windows(billType, memory), m_tokens(tokens)
    {
        m_windows.initialise();
    }

    const RememberedSelections &windows() const { return m_windows; }
    // A selection (下推) whose lists go to ReturnString and ReturnString1.
    void selectLines() { this->setReturnLists(m_windows.select()); }

private:
    RememberedSelections m_windows;
    BillClassTokens m_tokens;
};

} // namespace Dovrak::Bills
