#pragma once

#include "setup/core/billdesign.h"

#include "common/platform/result.h"

#include <QSqlDatabase>

namespace Dovrak::Setup {

// The cases of a refused save, for the designer to word and focus.
enum class SaveRefusal { NoCaption = 1, NoClass, ChangedMeanwhile };

inline const QString MsgNoCaption = QStringLiteral("项目名称不能为空!");
inline const QString MsgChooseClassRecord = QStringLiteral("请选择核算项目!");
inline const QString MsgChooseListEntry = QStringLiteral("请选择基础资料!");
inline const QString MsgDesignChangedMeanwhile = QStringLiteral("单据格式已经被其他用户修改，请关闭后重新打开单据自定义！");

// Whether a reference field (kind 1 or 2) has a class that can give its values: a tree class with an
// existing table for kind 1, a simple code list for kind 2. Empty text when it has, else the
// message that asks for one (kinds 0 and unknown ones need none).
QString missingClassMessage(const QSqlDatabase &db, const QString &kind, const QString &classId);

// insert(): stores `design` as the bill type's definition in one transaction (BEGIN IMMEDIATE):
// replaces the type's rows of tblBillInfo and tblBillInfoEntry (fCol the current position, fWidth the
// current width), adds the columns of the header fields numbered above mainLoaded() to icstockbill
// and of the added grid columns to icstockbillentry, rewrites the type's tblViewDesc rows and re-creates
// its bill view, which is read once before the commit. Every value is bound; every name is checked.
//
// Refused before anything is written: a header field without a caption (SaveRefusal::NoCaption, the
// field's number as Place::field) and a reference field without a usable class (SaveRefusal::NoClass,
// the text names the field). Refused under the write lock, before anything is written, when the design
// was loaded and the stored definition has changed since (its stamp is not the loaded one), or a column
// the save would add has been added meanwhile (SaveRefusal::ChangedMeanwhile, MsgDesignChangedMeanwhile):
// another designer saved first, and this design must be opened again. Any other failure is an error
// whose text is the database's and whose details are the statement in hand; nothing is kept, the added
// columns and the view included.
Status saveDesign(const QSqlDatabase &db, const BillDesign &design);

// The type of a column added for an item: INTEGER for references and 整型, REAL for 浮点数 and 百分比,
// DATETIME for 日期, VARCHAR(200) for text and plain header fields.
QString headerColumnType(const HeaderItem &field);
QString gridColumnType(const ColumnItem &column);

} // namespace Dovrak::Setup
