/*
 * Decides which rows of a property sheet are hidden and what a choice in the sheet does to the
 * edited item. The hiddenRows functions work out a fresh set when a sheet is filled, while the
 * choose functions amend the set and the item handed to them. The class lists come from
 * readClassCatalogue, whose result the choosers draw a first class from and allows() checks
 * against. Codes are compared as trimmed text.
 */
#include "setup/core/propertyrules.h"

#include "common/db/identifiers.h"
#include "common/db/query.h"

#include <QSqlQuery>

namespace Dovrak::Setup {

ChoiceList kindChoices()
{
    return {{QStringLiteral("无"), QStringLiteral("核算项目"), QStringLiteral("基础资料")},
            {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}};
}

// The codes skip 4 and 5, so a list position is not a code: 日期 stands at position 3 but is stored
// as "6".
ChoiceList dataTypeChoices()
{
    return {{QStringLiteral("整型"), QStringLiteral("浮点数"), QStringLiteral("文本"), QStringLiteral("日期"),
             QStringLiteral("百分比")},
            {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("6"), QStringLiteral("7")}};
}

Result<ClassCatalogue> readClassCatalogue(const QSqlDatabase &db)
{
    Result<QSqlQuery> rows = Db::select(
        db, QStringLiteral("SELECT fitemclassid, fItemName, fItemType, fItemTable FROM tblItemClass ORDER BY fitemclassid"));
    if (!rows)
        return rows.problem();
    ClassCatalogue catalogue;
    while (rows->next()) {
        const QString type = rows->value(2).toString().trimmed();
        // A class of another type belongs to neither list and is left out.
        ChoiceList *list = type == u"0" ? &catalogue.treeClasses : type == u"1" ? &catalogue.codeLists : nullptr;
        if (!list)
            continue;
        list->codes.append(rows->value(0).toString());
        list->names.append(rows->value(1).toString());
        const QString table = rows->value(3).toString().trimmed();
        // A tree class whose table is absent stays in the offered list but not in this set, so it
        // can be chosen and is then turned down by allows(). The identifier check comes first, so
        // tableExists gets well-formed names only.
        if (type == u"0" && Db::isValidIdentifier(table) && Db::tableExists(db, table))
            catalogue.usableTreeClasses.insert(rows->value(0).toString());
    }
    return catalogue;
}

bool ClassCatalogue::allows(const QString &kind, const QString &classId) const
{
    const QString k = kind.trimmed();
    const QString id = classId.trimmed();
    if (k == u"1")
        return usableTreeClasses.contains(id);
    if (k == u"2")
        return codeLists.codes.contains(id);
    return true;
}

namespace SheetA {

QSet<int> hiddenRows(const QString &kind)
{
    const QString k = kind.trimmed();
    QSet<int> hidden{System};
    if (k != u"1")
        hidden.insert(TreeClass);
    if (k != u"2")
        hidden.insert(CodeList);
    // A stored kind other than 0, 1 and 2 hides neither class row.
    if (!k.isEmpty() && k != u"0" && k != u"1" && k != u"2")
        hidden = {System};
    return hidden;
}

} // namespace SheetA

namespace SheetB {

// The tests only ever add rows, so they combine in any order. For kind "0" and type "7" the two
// class rows, MultiRows, Formula and Sum are hidden, while Decimals and Red stay. An unknown kind
// hides no class row.
QSet<int> hiddenRows(const QString &kind, const QString &dataType)
{
    const QString k = kind.trimmed();
    const QString t = dataType.trimmed();
    QSet<int> hidden;
    if (k == u"1")
        hidden.insert(CodeList);
    else if (k == u"2")
        hidden.insert(TreeClass);
    else if (k.isEmpty() || k == u"0")
        hidden.unite({TreeClass, CodeList});
    if (k == u"1" || k == u"2" || t == u"6")
        hidden.unite({Decimals, MultiRows, Formula, Sum, Red});
    if (t == u"3")
        hidden.unite({Decimals, Sum, Red});
    if (t == u"7")
        hidden.unite({MultiRows, Formula, Sum});
    if (t == u"1" || t == u"2")
        hidden.insert(MultiRows);
    return hidden;
}

bool systemRowsLocked(const QString &systemRole)
{
    // toInt gives 0 for empty or non-numeric text, so such a role leaves the rows open.
    const int role = systemRole.trimmed().toInt();
    return role > 0 && role <= 20;
}

// Going from "6" to "2" brings back Decimals, Sum and Red with the "0" they were given, and hides
// MultiRows. An unknown type leaves both lists empty and changes nothing.
void chooseDataType(ColumnItem &column, QSet<int> &hidden)
{
    const QString t = column.dataType.trimmed();
    QList<int> shown;
    QList<int> zeroed;
    if (t == u"1" || t == u"2") {
        shown = {Decimals, Sum, Red};
        zeroed = {MultiRows};
    } else if (t == u"3") {
        shown = {MultiRows};
        zeroed = {Decimals, Sum, Red};
    } else if (t == u"6") {
        zeroed = {Decimals, MultiRows, Sum, Red};
    } else if (t == u"7") {
        shown = {Decimals, Red};
        zeroed = {MultiRows, Sum};
    }
    for (int row : shown)
        hidden.remove(row);
    // Hiding and zeroing go together, so no value of the former type lingers in a row out of
    // sight.
    for (int row : zeroed) {
        hidden.insert(row);
        const QString zero = QStringLiteral("0");
        switch (row) {
        case Decimals:
            column.numberDec = zero;
            break;
        case MultiRows:
            column.multiRows = zero;
            break;
        case Sum:
            column.isSum = zero;
            break;
        case Red:
            column.isRed = zero;
            break;
        default:
            break;
        }
    }
}

void chooseKind(ColumnItem &column, QSet<int> &hidden, const ClassCatalogue &classes)
{
    const QString k = column.kind.trimmed();
    // Going back to "0" restores the rows but not the values: a former reference keeps type "3",
    // its zeros, the empty formula and its class id.
    if (k == u"0") {
        hidden.unite({TreeClass, CodeList});
        for (int row : {DataType, Decimals, MultiRows, Formula, Sum, Red})
            hidden.remove(row);
        return;
    }
    if (k != u"1" && k != u"2")
        return;
    column.dataType = QStringLiteral("3");
    column.numberDec = column.multiRows = column.isSum = column.isRed = QStringLiteral("0");
    column.formula.clear();
    hidden.unite({DataType, Decimals, MultiRows, Formula, Sum, Red});
    const ChoiceList &list = k == u"1" ? classes.treeClasses : classes.codeLists;
    hidden.remove(k == u"1" ? TreeClass : CodeList);
    hidden.insert(k == u"1" ? CodeList : TreeClass);
    // With an empty list the class id becomes empty, which allows() turns down for both reference
    // kinds.
    column.classId = list.codes.isEmpty() ? QString() : list.codes.first();
}

} // namespace SheetB

// A header field has no data type rows, so only the class rows change. Kind "0" leaves the class
// id as it was.
void chooseHeaderKind(HeaderItem &field, QSet<int> &hidden, const ClassCatalogue &classes)
{
    const QString k = field.kind.trimmed();
    if (k == u"0") {
        hidden.unite({SheetA::TreeClass, SheetA::CodeList});
        return;
    }
    if (k != u"1" && k != u"2")
        return;
    const ChoiceList &list = k == u"1" ? classes.treeClasses : classes.codeLists;
    hidden.remove(k == u"1" ? SheetA::TreeClass : SheetA::CodeList);
    hidden.insert(k == u"1" ? SheetA::CodeList : SheetA::TreeClass);
    field.classId = list.codes.isEmpty() ? QString() : list.codes.first();
}

} // namespace Dovrak::Setup
