#pragma once

#include "common/platform/result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// The report keys (tblReportKey): words that a user-defined report's SQL text may hold, each standing
// for a value asked for when the report runs — typed, or picked from a basic-data class or a simple
// list. Keys belong to the account set, not to one report.
namespace Dovrak::SelfReport {

// Where a key's value comes from (ftypeid).
enum class KeySource { Typed = 0, ClassRecord = 1, ListEntry = 2 };

// The type of a key's value (fFieldType).
enum class KeyValueType { Number = 1, Text = 3, Date = 6 };

// Which part of a picked record replaces the key (fNumberName).
enum class KeyValuePart { None = 0, Code = 1, Name = 2 };

struct ReportKey
{
    int noid = 0;
    QString key;
    QString keyName;
    int source = 0;
    int fieldType = 3;
    int classId = 0;
    int numberName = 0;
    QString className; // the name of the class or list of a picked key; empty when none matches
};

// Captions of the key list: "手工录入", "核算项目", "基础资料"; "数字型", "字符型", "日期型"; empty for other codes.
QString sourceCaption(int source);
QString fieldTypeCaption(int fieldType);
// The value type as the report definition window lists it: "数字型", "字符串", "日期型".
QString fieldTypeWord(int fieldType);
// The class cell of the key list: empty for typed keys, else the class name followed by "代码" or "名称".
QString classCell(const ReportKey &key);

// Every key in noid order, with the name of its class.
Result<QList<ReportKey>> getReportKeys(const QSqlDatabase &db);

// One key; nothing when it does not exist.
Result<std::optional<ReportKey>> loadReportKey(const QSqlDatabase &db, int noid);

// What the key editor saves. For picked keys the value type is always text and `numberName` says code (1)
// or name (2); typed keys store class 0 and part 0.
struct KeyInput
{
    QString key;
    QString keyName;
    int source = 0;
    int fieldType = 3;
    int classId = 0;
    int numberName = 1;
};

// Why a key is refused; the text of the refusal is the message for the user.
enum class KeyProblem { NoKey = 1, NoKeyName, KeyExists, NoClass, NoList };

inline const QString MsgEnterKey = QStringLiteral("请输入关键字!");
inline const QString MsgEnterKeyName = QStringLiteral("请输入关键字名称!");
inline const QString MsgKeyExists = QStringLiteral("关键字已经存在!");
inline const QString MsgChooseClass = QStringLiteral("请选择核算项目!");
inline const QString MsgChooseList = QStringLiteral("请选择基础资料!");

// Adds a key under the largest noid + 1 (taken inside the insert's transaction) and returns its noid.
// Word and caption are stored trimmed; a word that another key holds, compared without regard to case,
// is refused.
Result<int> insertKey(const QSqlDatabase &db, const KeyInput &input);

// Replaces key `noid` by the input, keeping its number, in one transaction: a failure leaves the key
// as it was.
Status updateKey(const QSqlDatabase &db, int noid, const KeyInput &input);

// Deletes one key; reports that hold its word are left as they are.
Status deleteKey(const QSqlDatabase &db, int noid);

// The classes a picked key can name: tree classes (fItemType '0') and simple lists ('1'), each in
// fitemclassid order.
struct KeyClass
{
    int id = 0;
    QString name;
};
struct KeyClassLists
{
    QList<KeyClass> classes;
    QList<KeyClass> lists;
};
Result<KeyClassLists> keyClassLists(const QSqlDatabase &db);

} // namespace Dovrak::SelfReport
