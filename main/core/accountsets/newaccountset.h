#pragma once

#include "main/core/accountsets/filecopy.h"

#include "common/platform/result.h"

#include <QDate>
#include <QString>

// A new account set: a copy of the demonstration account set shipped beside the program, emptied of
// its business data (records, stock, bills, balances, users but the administrator), keeping its
// definitions (classes, fields, simple lists, window layouts, print templates, rights, options).
namespace Dovrak::AccountSets {

inline const QString TemplateFileName = QStringLiteral("演示账套.kx");

inline const QString MsgTemplateMissing = QStringLiteral("模板文件不存在,请重新安装系统或将系统自带的模板文件拷贝安装目录下面!");
inline const QString MsgTargetExists = QStringLiteral("文件已经存在！新建账套不成功");
inline const QString MsgNewAccountSetDone = QStringLiteral("账套新建成功！");

// The demonstration account set beside the installed program.
QString templatePath();

// The file name the save dialog proposes: the date as yyyyMMdd followed by ".kx".
QString proposedNewFileName(const QDate &today);

struct NewAccountSetResult
{
    enum Kind { Ok, TemplateMissing, TargetExists, CopyFailed, ClearFailed };
    Kind kind = Ok;
    QString message; // what the user is told
    QString details; // the technical cause
    bool ok() const { return kind == Ok; }
};

// Makes the account set `target` from `templateFile`: a copy taken through SQLite, emptied and
// checked under a work file's name, that appears at `target` only when all of it has succeeded; on
// any failure no file is left, and a file that appeared at `target` meanwhile is never replaced.
NewAccountSetResult createNewAccountSet(const QString &templateFile, const QString &target);

// Empties the business data of the account set at `path` in one transaction.
Status clearNewAccountSet(const QString &path);

} // namespace Dovrak::AccountSets
