#pragma once

#include "common/platform/result.h"

#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

namespace Dovrak::Setup {

// The set-up of the lists: which columns a list window shows (tblFindInfoEntry) and which fields its
// query window offers as conditions (tblFindInfoEntry2), per list type. A list type is a bill type
// (the types of tblFindInfo) or a tree class of basic data (its class id + 6000). GUI-free: the
// choosers and the set-up windows show what these functions read and hand back what the user edited.

inline constexpr int ClassListTypeOffset = 6000;

// A list type the choosers offer.
struct ListType
{
    int typeId = 0;
    QString view;
    QString name;
};

// The bill list types (tblFindInfo by type) and the tree classes of basic data (fItemType '0', by id,
// type = class id + 6000).
Result<QList<ListType>> readBillListTypes(const QSqlDatabase &db);
Result<QList<ListType>> readClassListTypes(const QSqlDatabase &db);

// A field of the type's view that the set-up offers: tblViewDesc by fFieldDesc, the caption without
// ":" and "：".
struct ViewField
{
    QString fieldName;
    QString caption;
};
Result<QList<ViewField>> readViewFields(const QSqlDatabase &db, int typeId);

// --- List columns ---------------------------------------------------------------------------------

// Alignment codes of the list grid and their captions, in the order of the drop-down.
const QList<std::pair<QString, int>> &alignmentChoices();
// The display formats offered, "无" (stored as empty text) first.
const QStringList &dataFormatChoices();
inline const QString NoFormat = QStringLiteral("无");
// The caption a stored format shows ("" → "无"); a format that is not offered shows as it is.
QString shownFormat(const QString &stored);
QString storedFormat(const QString &shown);

inline constexpr int MinColumnWidth = 200;
inline constexpr int MaxColumnWidth = 10000;

struct ListColumnRow
{
    QString fieldName;
    QString title;
    QVariant align = 1; // the code as loaded; one the drop-down lacks is kept
    QString format;     // stored form: empty for none
    bool shown = true;
    bool summed = false;
    bool merged = false;
    QVariant width; // twips; null: none (the basic-data list shows 2000)
};

Result<QList<ListColumnRow>> readListColumnRows(const QSqlDatabase &db, int typeId);

// --- Query conditions -----------------------------------------------------------------------------

// Data types of a condition and their captions, in the order of the drop-down.
const QList<std::pair<QString, int>> &conditionTypeChoices();
inline const QString NoClass = QStringLiteral("无");
inline const QString ByCode = QStringLiteral("代码");
inline const QString ByName = QStringLiteral("名称");

// "无" with id 0, then every class of tblItemClass (trees and simple lists) by id.
Result<QList<std::pair<QString, int>>> readClassChoices(const QSqlDatabase &db);

struct ConditionRow
{
    QString fieldName;
    QString title;
    QVariant numType = 2;     // the code as loaded; one the drop-down lacks is kept
    QVariant itemClassId = 0; // 0: typed; else the class whose records are picked
    QString codeOrName;       // "", "代码" or "名称": what the picker enters
};

Result<QList<ConditionRow>> readConditionRows(const QSqlDatabase &db, int typeId);

// --- Editing --------------------------------------------------------------------------------------

// What adding a field of the tree did.
enum class AddField { NoNode, Ignored, Added };

// The rows of one type as the set-up window edits them: a field stands in the rows at most once
// (compared trimmed, without regard to case, as the view's columns are).
template<typename Row> class SetupRows
{
public:
    void setRows(QList<Row> rows)
    {
        m_rows = std::move(rows);
        m_names.clear();
        for (const Row &row : std::as_const(m_rows))
            m_names.insert(key(row.fieldName));
    }
    const QList<Row> &rows() const { return m_rows; }
    QList<Row> &rows() { return m_rows; }
    bool contains(const QString &fieldName) const { return m_names.contains(key(fieldName)); }

    // Appends `row` unless its field is listed already.
    AddField add(const Row &row)
    {
        if (row.fieldName.trimmed().isEmpty() || contains(row.fieldName))
            return AddField::Ignored;
        m_rows.append(row);
        m_names.insert(key(row.fieldName));
        return AddField::Added;
    }
    // Moves a row one place up or down; false when it cannot move.
    bool moveUp(int row)
    {
        if (row <= 0 || row >= m_rows.size())
            return false;
        m_rows.swapItemsAt(row, row - 1);
        return true;
    }
    bool moveDown(int row)
    {
        if (row < 0 || row + 1 >= m_rows.size())
            return false;
        m_rows.swapItemsAt(row, row + 1);
        return true;
    }
    bool remove(int row)
    {
        if (row < 0 || row >= m_rows.size())
            return false;
        m_names.remove(key(m_rows.at(row).fieldName));
        m_rows.removeAt(row);
        return true;
    }

private:
    static QString key(const QString &fieldName) { return fieldName.trimmed().toLower(); }
    QList<Row> m_rows;
    QSet<QString> m_names;
};

// The row a field of the tree adds: left aligned, no format, shown; text, no class.
ListColumnRow newListColumnRow(const ViewField &field);
ConditionRow newConditionRow(const ViewField &field);

// --- Saving ---------------------------------------------------------------------------------------

enum class SetupRefusal {
    NothingToSave, // no rows: nothing is written and nothing is said
    BlankTitle,    // the first row without a title; its place names the row (column 1, the title)
    BadWidth,      // a width outside 200 to 10000
};
inline const QString MsgBlankTitle = QStringLiteral("请输入标题名称！");
inline const QString MsgSaved = QStringLiteral("数据保存成功！");
inline const QString MsgPickField = QStringLiteral("请从左边的列表中选择字段!");
inline const QString MsgConfirmDelete = QStringLiteral("确定要删除吗？");
QString badWidthMessage();

// Replaces every row of the type by `rows`, numbered 1..n in their order, names and titles trimmed,
// fIsDefault 1, in one transaction. Refused (nothing written) as SetupRefusal says.
Status saveListColumnRows(const QSqlDatabase &db, int typeId, const QList<ListColumnRow> &rows);
Status saveConditionRows(const QSqlDatabase &db, int typeId, const QList<ConditionRow> &rows);

} // namespace Dovrak::Setup
