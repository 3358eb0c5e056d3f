/*
 * Edits one report key in a sheet whose rows are the key's fields, and adds or updates it in the
 * account set. Each list row holds a caption for the user and a code in ColCode; selectEntry()
 * sets both together, and input() reads the codes back into the record to store. The class lists
 * must be loaded by getItemInfo() before getReportKey() shows an existing key, because stored
 * class ids are looked up in them. m_keyId decides between insert and update: 0 inserts, and a
 * successful insert puts the new id there.
 */
#include "selfreport/windows/frmreportkeypro.h"

#include "selfreport/windows/selfreportcontext.h"

#include "common/ui/sheet.h"
#include "common/ui/twips.h"

#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace Dovrak::SelfReport {

namespace {

// Captions and codes are parallel lists: the entry at an index in one belongs to the same index in
// the other, so both must change together. For example, index 2 is 基础资料 with code "2".
const QStringList KeySourceCaptions{QStringLiteral("手工录入"), QStringLiteral("核算项目"), QStringLiteral("基础资料")};
const QStringList KeySourceCodes{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")};
const QStringList KeyTypeCaptions{QStringLiteral("数字型"), QStringLiteral("字符串"), QStringLiteral("日期型")};
// The codes are not the list positions: index 1 (字符串) is stored as 3 and index 2 (日期型) as 6.
const QStringList KeyTypeCodes{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("6")};
// Position 0 goes with KeyValuePart::Code and position 1 with KeyValuePart::Name; getReportKey()
// and input() both rely on this order.
const QStringList KeyPartCaptions{QStringLiteral("代码"), QStringLiteral("名称")};

QStringList keyClassNames(const QList<KeyClass> &classes)
{
    QStringList names;
    for (const KeyClass &c : classes)
        names.append(c.name);
    return names;
}

// Keeps the order of keyClassNames(), so that a combo index taken from the names finds the
// matching id here.
QStringList keyClassCodes(const QList<KeyClass> &classes)
{
    QStringList codes;
    for (const KeyClass &c : classes)
        codes.append(QString::number(c.id));
    return codes;
}

} // namespace

frmReportKeyPro::frmReportKeyPro(SelfReportContext &context, int keyId, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_context(context), m_keyId(keyId)
{
    setObjectName(QStringLiteral("frmReportKeyPro"));
    setWindowTitle(QStringLiteral("报表关键字新增"));
    resize(twipsSize(9225, 7575));
    auto *layout = new QVBoxLayout(this);

    auto *menuBar = new QMenuBar(this);
    menuBar->setNativeMenuBar(false);
    menuBar->addMenu(QStringLiteral("文件(&F)"))
        ->addAction(QStringLiteral("关闭"), QKeySequence(Qt::CTRL | Qt::Key_X), this, &QDialog::reject)
        ->setObjectName(QStringLiteral("MenuClose"));
    layout->setMenuBar(menuBar);

    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    toolbar->addAction(QStringLiteral("新增"), this, &frmReportKeyPro::clearKey)->setObjectName(QStringLiteral("New"));
    toolbar->addAction(QStringLiteral("复制"), this, &frmReportKeyPro::copyKey)->setObjectName(QStringLiteral("Copy"));
    toolbar->addAction(QStringLiteral("保存"), this, &frmReportKeyPro::save)->setObjectName(QStringLiteral("Save"));
    toolbar->addSeparator();
    toolbar->addAction(QStringLiteral("关闭"), this, &QDialog::reject)->setObjectName(QStringLiteral("Exit"));
    layout->addWidget(toolbar);

    m_fps1 = new Sheet(this);
    m_fps1->setObjectName(QStringLiteral("fps1"));
    m_fps1->setColumns({{QString(), CellType::text(), true, true},
                        {QStringLiteral("项目名称"), CellType::text(), true, false},
                        {QStringLiteral("值"), CellType::text(), false, false},
                        {QString(), CellType::text(), true, true},
                        {QStringLiteral("代码或名称"), CellType::text(), false, false}});
    layout->addWidget(m_fps1, 1);
    SheetModel *model = m_fps1->sheetModel();
    model->setRowCount(6);
    const QStringList labels{QStringLiteral("关键字"),   QStringLiteral("关键字名称"), QStringLiteral("数据来源"),
                             QStringLiteral("核算项目"), QStringLiteral("基础资料"),   QStringLiteral("数据类型")};
    // ColPart can be edited just in the class and simple list rows, the two whose key value can be
    // a code or a name; it is locked in the others.
    for (int row = 0; row < 6; ++row) {
        model->setValue(row, ColLabel, labels.at(row));
        if (row != RowClass && row != RowList)
            model->setCellLocked(row, ColPart, true);
    }
    model->setCellType(RowSource, ColValue, CellType::combo(KeySourceCaptions));
    model->setCellType(RowType, ColValue, CellType::combo(KeyTypeCaptions));
    for (const int row : {int(RowClass), int(RowList)}) {
        model->setCellType(row, ColPart, CellType::combo(KeyPartCaptions));
        model->setValue(row, ColPart, KeyPartCaptions.at(0));
    }
    m_fps1->setColumnWidth(ColLabel, 150);
    m_fps1->setColumnWidth(ColValue, 170);
    // Edits in ColPart need no follow-up, since input() reads that cell's text directly. A new
    // choice in ColValue has to update the hidden code and the rows shown.
    connect(model, &SheetModel::cellEdited, this, [this](int row, int column) {
        if (column == ColValue)
            fps1_ComboCloseUp(row, column, m_fps1->sheetModel()->comboIndex(row, column));
    });

    // Runs for new and existing keys alike: it fills the class combos and sets the defaults that
    // getReportKey() then overwrites.
    getItemInfo();
    if (m_keyId != 0) {
        setWindowTitle(QStringLiteral("报表关键字修改"));
        getReportKey();
    }
}

// Shows entry `index` in the row's list and writes its code beside it. An index outside the codes,
// such as -1 for a stored value that is not listed, empties the code, which input() then reads as
// 0. For example, RowType with index 1 gives code "3".
void frmReportKeyPro::selectEntry(int row, int index)
{
    SheetModel *model = m_fps1->sheetModel();
    model->setComboIndex(row, ColValue, index);
    QStringList codes;
    if (row == RowSource)
        codes = KeySourceCodes;
    else if (row == RowType)
        codes = KeyTypeCodes;
    else if (row == RowClass)
        codes = keyClassCodes(m_lists.classes);
    else if (row == RowList)
        codes = keyClassCodes(m_lists.lists);
    model->setValue(row, ColCode, index >= 0 && index < codes.size() ? codes.at(index) : QString());
}

// Loads the class lists and puts the sheet in its starting state: manual source, class and simple
// list rows hidden, value type 字符串. On failure it returns before m_lists or the sheet is changed.
bool frmReportKeyPro::getItemInfo()
{
    const Result<KeyClassLists> lists = m_context.withDatabase(&keyClassLists);
    if (!m_context.showIfFailed(lists, MessageIcon::Warning, MessageIcon::Error))
        return false;
    m_lists = *lists;
    SheetModel *model = m_fps1->sheetModel();
    selectEntry(RowSource, 0);
    model->setCellType(RowClass, ColValue, CellType::combo(keyClassNames(m_lists.classes)));
    model->setCellType(RowList, ColValue, CellType::combo(keyClassNames(m_lists.lists)));
    m_fps1->setRowHidden(RowClass, true);
    m_fps1->setRowHidden(RowList, true);
    selectEntry(RowType, 1);
    return true;
}

// Shows the stored key m_keyId. A key that is no longer there is not a failure: the method returns
// true and the starting values stay.
bool frmReportKeyPro::getReportKey()
{
    const int id = m_keyId;
    const Result<std::optional<ReportKey>> key = m_context.withDatabase(
        [id](const QSqlDatabase &db) { return loadReportKey(db, id); });
    if (!m_context.showIfFailed(key))
        return false;
    if (!key->has_value())
        return true;
    const ReportKey &k = **key;
    SheetModel *model = m_fps1->sheetModel();
    model->setValue(RowKey, ColValue, k.key);
    model->setValue(RowKeyName, ColValue, k.keyName);
    selectEntry(RowSource, int(KeySourceCodes.indexOf(QString::number(k.source))));
    // The source picks the row that carries the class id: the class row, the simple list row, or
    // -1 for any other source, which leaves both rows hidden.
    const int pickRow = k.source == int(KeySource::ClassRecord) ? RowClass : k.source == int(KeySource::ListEntry) ? RowList : -1;
    if (pickRow >= 0) {
        const QList<KeyClass> &classes = pickRow == RowClass ? m_lists.classes : m_lists.lists;
        // Turns the stored class id into a combo position. When no class has that id, index stays
        // -1 and the row gets an empty code.
        int index = -1;
        for (int i = 0; i < classes.size(); ++i) {
            if (classes.at(i).id == k.classId)
                index = i;
        }
        selectEntry(pickRow, index);
        model->setValue(pickRow, ColPart, KeyPartCaptions.at(k.numberName == int(KeyValuePart::Code) ? 0 : 1));
        m_fps1->setRowHidden(pickRow, false);
    }
    selectEntry(RowType, int(KeyTypeCodes.indexOf(QString::number(k.fieldType))));
    return true;
}

// Reacts to a choice in a list cell; a negative index means nothing was chosen and changes
// nothing.
void frmReportKeyPro::fps1_ComboCloseUp(int row, int column, int index)
{
    if (index < 0)
        return;
    if (row == RowSource) {
        selectEntry(RowSource, index);
        // One dependent row shows per source: index 0 shows the value type, 1 the class, 2 the
        // simple list. The row that appears is reset to its first entry, so choosing source 0 sets
        // the value type to 数字型, code "1".
        m_fps1->setRowHidden(RowClass, index != 1);
        m_fps1->setRowHidden(RowList, index != 2);
        m_fps1->setRowHidden(RowType, index != 0);
        if (index == 0)
            selectEntry(RowType, 0);
        else
            selectEntry(index == 1 ? RowClass : RowList, 0);
    } else if ((row == RowClass || row == RowList || row == RowType) && column != ColPart) {
        selectEntry(row, index);
    }
}

// Builds the record from the hidden codes, not from the captions. Hidden rows are read too:
// fieldType comes from the type row whatever the source is.
KeyInput frmReportKeyPro::input() const
{
    const SheetModel *model = m_fps1->sheetModel();
    KeyInput in;
    in.key = model->text(RowKey, ColValue);
    in.keyName = model->text(RowKeyName, ColValue);
    in.source = model->text(RowSource, ColCode).toInt();
    in.fieldType = model->text(RowType, ColCode).toInt();
    // Sources other than the simple list, manual entry included, read the class row. An empty code
    // there gives class id 0.
    const int pickRow = in.source == int(KeySource::ListEntry) ? RowList : RowClass;
    in.classId = model->text(pickRow, ColCode).toInt();
    // Any text but 名称 counts as the code part.
    in.numberName = model->text(pickRow, ColPart) == KeyPartCaptions.at(1) ? int(KeyValuePart::Name) : int(KeyValuePart::Code);
    return in;
}

// Stores the sheet and leaves the window open. Returns false, with m_keyId unchanged, when the
// open cell cannot be committed or the database call fails.
bool frmReportKeyPro::save()
{
    // A value still being typed is not in the model yet, so it must be committed before input()
    // reads the cells.
    if (!m_fps1->commitEditing())
        return false;
    const KeyInput in = input();
    if (m_keyId == 0) {
        const Result<int> added = m_context.withDatabase([&in](const QSqlDatabase &db) { return insertKey(db, in); });
        if (!m_context.showIfFailed(added))
            return false;
        // From here on the window edits the added key: a second save updates it and does not
        // insert it again.
        m_keyId = *added;
        m_context.message(MsgKeySaved, MessageIcon::Information);
        return true;
    }
    const int id = m_keyId;
    const Status updated = m_context.withDatabase([&in, id](const QSqlDatabase &db) { return updateKey(db, id, in); });
    if (!m_context.showIfFailed(updated))
        return false;
    m_context.message(MsgKeyChanged, MessageIcon::Information);
    return true;
}

// Setting the id to 0 is what makes the next save() insert; the key shown before stays in the
// account set.
void frmReportKeyPro::clearKey()
{
    m_keyId = 0;
    m_fps1->sheetModel()->setValue(RowKey, ColValue, QString());
    m_fps1->sheetModel()->setValue(RowKeyName, ColValue, QString());
    setWindowTitle(QStringLiteral("报表关键字新增"));
}

// The cells are left alone, so the next save() inserts a key with the same values unless the user
// changes them first.
void frmReportKeyPro::copyKey()
{
    m_keyId = 0;
    setWindowTitle(QStringLiteral("报表关键字新增"));
}

} // namespace Dovrak::SelfReport

#include "moc_frmreportkeypro.cpp"
