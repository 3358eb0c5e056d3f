#pragma once

#include "selfreport/core/reportkeys.h"

#include <QDialog>

namespace Dovrak {
class Sheet;
}

namespace Dovrak::SelfReport {

class SelfReportContext;

// The key editor "报表关键字新增" / "报表关键字修改": a sheet of six rows (key word, caption, source,
// class, simple list, value type); the source decides which rows show. Key 0 adds a key; after an
// add the window edits the key just added.
class frmReportKeyPro : public QDialog
{
    Q_OBJECT
public:
    // The sheet's rows and columns. Column 0 is the hidden row header; column 3 holds, hidden, the code
    // of the entry that column 2 shows.
    enum Row { RowKey = 0, RowKeyName, RowSource, RowClass, RowList, RowType };
    enum Column { ColLabel = 1, ColValue = 2, ColCode = 3, ColPart = 4 };

    frmReportKeyPro(SelfReportContext &context, int keyId, QWidget *parent = nullptr);

    bool getItemInfo();
    bool getReportKey();
    // 保存: adds ("保存成功!") or edits ("数据修改成功!") the key.
    bool save();
    // 新增: a new key; word and caption emptied, the other cells kept.
    void clearKey();
    // 复制: a new key from every cell as it is.
    void copyKey();
    // A list cell of the sheet took its entry `index` (the list's close-up with a choice).
    void fps1_ComboCloseUp(int row, int column, int index);

    int keyId() const { return m_keyId; }
    Sheet *sheet() const { return m_fps1; }
    // What 保存 would store.
    KeyInput input() const;

private:
    void selectEntry(int row, int index);

    SelfReportContext &m_context;
    int m_keyId;
    Sheet *m_fps1;
    KeyClassLists m_lists;
};

inline const QString MsgKeySaved = QStringLiteral("保存成功!");
inline const QString MsgKeyChanged = QStringLiteral("数据修改成功!");

} // namespace Dovrak::SelfReport
