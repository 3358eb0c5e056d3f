#pragma once

#include "common/platform/result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace Dovrak::BasicData {

// The class designer's writes: new tree classes of the users' own (class row, class table, class
// view, starting definitions, list columns, search fields and view fields), new fields of any tree
// class, and the captions and visibility of a class's fields. Each write runs in one transaction,
// DDL included: a failure leaves the account set as it was.

inline constexpr int ItemClassId = 3;
inline constexpr int MinUserClassId = 1;
inline constexpr int MaxUserClassId = 26767;
inline constexpr int TableNameCounter = 100;
inline constexpr int FieldNameCounter = 1001;

inline const QString MsgClassIdNotNumeric = QStringLiteral("类别请录入数字!");
inline const QString MsgClassIdEmpty = QStringLiteral("类别不能为空或为零！");
inline const QString MsgClassNameEmpty = QStringLiteral("名称不能为空！");
inline const QString MsgTableNameEmpty = QStringLiteral("表名不能为空！");
inline const QString MsgClassIdRange = QStringLiteral("类别必须是1到26767之间的整数!");
inline const QString MsgTableNameInvalid = QStringLiteral("表名只能由字母、数字和下划线组成，并以字母开头!");
inline const QString MsgClassDuplicate = QStringLiteral("输入选项有重名！请核对");
inline const QString MsgFieldCaptionEmpty = QStringLiteral("名称不能为空");
inline const QString MsgFieldNameEmpty = QStringLiteral("字段名不能为空");
inline const QString MsgDecimalsEmpty = QStringLiteral("小数点位数不能为空!");
inline const QString MsgMaximumEmpty = QStringLiteral("最大值不能为空!");
inline const QString MsgMinimumEmpty = QStringLiteral("最小值不能为空!");
inline const QString MsgFieldNameInvalid = QStringLiteral("字段名只能由字母、数字和下划线组成，并以字母开头!");
inline const QString MsgFieldExists = QStringLiteral("字段名已经存在!");
inline const QString MsgNotANumberValue = QStringLiteral("请录入数字!");
inline const QString MsgNoTreeClass = QStringLiteral("核算项目类别不存在!");

// A tree class as the designer lists it.
struct TreeClass
{
    int id = 0;
    QString name;
};

// The tree classes (fItemType '0'), built-in and user-defined, by id.
Result<QList<TreeClass>> readTreeClasses(const QSqlDatabase &db);

// One definition row as the designer's field grid shows it, its cells as texts.
struct DesignerField
{
    QString caption;        // 名称
    QString fieldName;      // 字段名
    QString typeWord;       // 数据类型: 日期, 字符类型, 货币, 数字, or empty
    QString valueClassName; // 核算项目: the name of the class giving the values, empty when none
    QString maximum;        // 最大值
    QString minimum;        // 最小值
    QString decimals;       // 小数点位数
    QString defaultValue;   // 缺省值
    QString nullWord;       // 能否为空: 能 (0), 不能 (1), or empty
    QString valuesWord;     // 取自核算类别: 核算项目 ('0'), 子核算项目 ('1'), or empty
};

QString fieldTypeWord(int fieldType);

// The definition rows of the class, by position (tblTableInfo.finterid).
Result<QList<DesignerField>> readDesignerFields(const QSqlDatabase &db, int classId);

// ---- New class -------------------------------------------------------------------------------

// The proposed class-table name: "tblSelf" + the letter and last number + 1 of counter 100. A
// missing counter row is made (100, 'A', 0) at once, so the first proposal is tblSelfA1.
Result<QString> proposeTableName(const QSqlDatabase &db);

// What the new-class window collects, as typed.
struct NewClassInput
{
    QString classId;
    QString name;
    QString table;
};

// The input fields of a new class, for the place of a refusal.
enum NewClassField { NewClassIdField = 0, NewClassNameField = 1, NewClassTableField = 2 };

// Checks the input in the window's order: a class id that is no number, an empty or "0" class id,
// name and table, a class id out of 1 to 26767, a table name that is no plain name. The refusal's
// place names the field (NewClassField).
Status checkNewClass(const NewClassInput &input);

// Makes the class in one transaction: the class row, the class table (fitemid, fnumber, fname), the
// three starting definitions (短代码, 代码, 名称), counter 100 raised by one, the class view
// "v" + table, and the starting list columns, search fields and view fields (list type id + 6000).
// Refused with MsgClassDuplicate when the id, name or table is a class's, or the table or its view
// name is a table or view of the account set, regardless of case.
Status createClass(const QSqlDatabase &db, const NewClassInput &input);

// ---- New field -------------------------------------------------------------------------------

// The proposed field name: "FSelf" + the letter and last number + 1 of counter 1001, or FSelfA1
// when the counter has no row yet.
Result<QString> proposeFieldName(const QSqlDatabase &db);

// A class a field can take its values from.
struct ValueClass
{
    int id = 0;
    QString name;
    QString kind; // fItemType of the class: '0' tree class, '1' simple list
};

// Every class of tblItemClass, both kinds, by id.
Result<QList<ValueClass>> readValueClasses(const QSqlDatabase &db);

// TableFieldType codes the new-field window offers.
inline const QString DateTypeCode = QStringLiteral("0");
inline const QString TextTypeCode = QStringLiteral("1");
inline const QString NumberTypeCode = QStringLiteral("13");
inline const QString CurrencyTypeCode = QStringLiteral("12");

// What the new-field window collects: rows 1 to 9 of its grid, the list rows as their codes.
struct NewFieldInput
{
    QString caption;
    QString fieldName;
    QString typeCode = TextTypeCode; // 0 date, 1 text, 13 number, 12 currency
    QString decimals;                // rows 4 to 6: numbers as typed, empty when not filled
    QString maximum;
    QString minimum;
    QString defaultValue;
    QString nullCode = QStringLiteral("0"); // "0" may stay empty, "1" must be filled
    int valueClassId = -1;                  // -1 a plain field
    QString valueClassKind;                 // '0' tree class, '1' simple list

    bool valued() const { return valueClassId >= 0; }
};

// The rows of the new-field grid (from 0), for the place of a refusal.
enum NewFieldRow {
    CaptionRow = 0,
    FieldNameRow = 1,
    TypeRow = 2,
    DecimalsRow = 3,
    MaximumRow = 4,
    MinimumRow = 5,
    DefaultRow = 6,
    NullRow = 7,
    ValueClassRow = 8,
};

// The checks that need no database, in the window's order; the refusal's place names the row.
Status checkNewField(const NewFieldInput &input);

// Adds the field to the class in one transaction: the definition row at the next position, the
// column of the class table, counter 1001 raised (made as ('A', 1001, 1) when missing), the class
// view rebuilt, and the field's search rows and view-field rows. A name that is already a column of
// the class table, or whose name, name + "Number" or name + "Name" is a column the class view holds
// or would hold with every field shown (hidden fields included), is refused with MsgFieldExists
// (place: the field-name row).
Status addField(const QSqlDatabase &db, int classId, const NewFieldInput &input);

// ---- Field set-up ----------------------------------------------------------------------------

// One definition row as the field set-up grid shows it.
struct FieldSetupRow
{
    int position = 0; // finterid
    QString caption;
    bool visible = true;
};

Result<QList<FieldSetupRow>> readFieldSetup(const QSqlDatabase &db, int classId);

// The first row of the set-up grid that a save writes (from 0): the item class keeps its first four
// rows, every other class its short code and code.
int firstSavedSetupRow(int classId);

// Writes captions (trimmed) and visibility from firstSavedSetupRow on, then rebuilds the class view
// and all the class's view-field rows, in one transaction.
Status saveFieldSetup(const QSqlDatabase &db, int classId, const QList<FieldSetupRow> &rows);

} // namespace Dovrak::BasicData
