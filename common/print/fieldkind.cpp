#include "common/print/fieldkind.h"

#include "common/print/valueformat.h"

namespace Dovrak::Print {

namespace {

// The record types every window hands its numbers in: 2 a whole number, 3 a number. (5 and 6 are
// yes/no and a date-time to a bill, numbers to a result window.)
bool isNumberType(int type)
{
    return type == 2 || type == 3;
}

// The account set's codes: the bill number, and a record's code (fnumber) as the views name it after
// its field (fitemidNumber, fstockNumber, fgcnumber, fBillNumber).
bool namesCode(const QString &field)
{
    return field.compare(QStringLiteral("fbillno"), Qt::CaseInsensitive) == 0
        || field.endsWith(QStringLiteral("number"), Qt::CaseInsensitive);
}

bool namesDate(const QString &field)
{
    return field.endsWith(QStringLiteral("date"), Qt::CaseInsensitive);
}

// A title or caption without the blanks and colons around it ("单据编号: " reads 单据编号).
QString bareTitle(const QString &title)
{
    QString bare = title.trimmed();
    while (bare.endsWith(u':') || bare.endsWith(u'：'))
        bare = bare.chopped(1).trimmed();
    return bare;
}

bool titlesCode(const QString &title)
{
    const QString bare = bareTitle(title);
    for (const char16_t *word : {u"代码", u"编码", u"编号", u"单号"}) {
        if (bare.endsWith(QString::fromUtf16(word)))
            return true;
    }
    return false;
}

bool titlesDate(const QString &title)
{
    return bareTitle(title).endsWith(QStringLiteral("日期"));
}

int typeOf(const QString &field, const QList<FieldDef> &fields)
{
    for (const FieldDef &def : fields) {
        if (def.name.compare(field, Qt::CaseInsensitive) == 0)
            return def.type;
    }
    return 1;
}

} // namespace

ColumnKind fieldKind(const QString &field, const QString &format, const QList<FieldDef> &fields, const QStringList &titles)
{
    if (isNumberPattern(format))
        return ColumnKind::Number;
    if (isDatePattern(format))
        return ColumnKind::Date;
    if (field.isEmpty())
        return ColumnKind::Words;
    if (isNumberType(typeOf(field, fields)))
        return ColumnKind::Number;
    if (namesCode(field))
        return ColumnKind::Code;
    if (namesDate(field))
        return ColumnKind::Date;
    for (const QString &title : titles) {
        if (titlesCode(title))
            return ColumnKind::Code;
        if (titlesDate(title))
            return ColumnKind::Date;
    }
    return ColumnKind::Words;
}

ColumnKind columnKind(const Column &column, const QList<FieldDef> &fields)
{
    return fieldKind(column.field, column.format, fields, {column.title});
}

ColumnKind itemKind(const Item &item, const Template &tmpl)
{
    switch (item.kind) {
    case ItemKind::Field: {
        QStringList titles{item.text};
        for (const Column &column : tmpl.table.columns) {
            if (!item.field.isEmpty() && column.field.compare(item.field, Qt::CaseInsensitive) == 0)
                titles.append(column.title);
        }
        return fieldKind(item.field, item.format, tmpl.fields, titles);
    }
    case ItemKind::Summary:
    case ItemKind::PageCount:
        return ColumnKind::Number;
    case ItemKind::PrintDate:
        return ColumnKind::Date;
    default:
        return ColumnKind::Words;
    }
}

bool printsWhole(ColumnKind kind, const QString &text)
{
    return kind != ColumnKind::Words || printsAsFigure(text);
}

} // namespace Dovrak::Print
