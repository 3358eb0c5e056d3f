#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace Dovrak::Bills {

// How a kind's query window and its list are used. Every kind gives each value the same meaning.
enum class ListMode {
    Normal,   // the full list: new, modify, delete, check, uncheck, cancel, uncancel, export
    PushDown, // a selection (下推): the chosen lines' bill ids and line ids go back to the caller
    Append,   // a selection (追加): the chosen bills' ids go back, each bill once
};

// What a selection in the list window chose, in list order. 下推: one bill id per chosen line, paired
// position by position with the line's id, so that a bill stands once for every chosen line of it.
// 追加: each chosen bill once, in the order of its first chosen line, and no line ids.
struct Selection
{
    QList<qint64> billIds;
    QList<int> entryIds;

    bool isEmpty() const { return billIds.isEmpty() && entryIds.isEmpty(); }
    // The comma lists the kinds' public classes hand back (ReturnString, ReturnString1), without a
    // comma at either end; empty when nothing was chosen.
    QString billIdList() const;
    QString entryIdList() const;

    friend bool operator==(const Selection &, const Selection &) = default;
};

// What the public class of a kind remembers of its selections from one call to the next while its
// component is loaded, where the kind's class keeps them (transfer, issue and stocktake): the mode
// its query window opens in, and the lists that the last selection list handed back.
//
//   memory.mode = Bills::ListMode::PushDown;                                     // findInfo1
//   memory.take(Bills::showQueryWindow({9, memory.mode}));
//   m_returnString = memory.lists.billIdList();
struct SelectionMemory
{
    ListMode mode = ListMode::Normal;
    Selection lists;

    // Takes a query call's answer: the lists of a selection list that was opened (empty when the user
    // chose nothing). A query window closed before any list opened leaves the lists as they were.
    void take(const std::optional<Selection> &answer)
    {
        if (answer)
            lists = *answer;
    }
};

} // namespace Dovrak::Bills
