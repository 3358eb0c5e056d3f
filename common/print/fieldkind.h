#pragma once

#include "common/print/printtemplate.h"
#include "common/ui/columnkind.h"

#include <QList>
#include <QString>
#include <QStringList>

// What a template's field holds, as a printed grid's column does (ColumnKind): told by what the field
// is, never by the text of one of its values, so that a code such as "08.G-100A" prints as "08.001"
// does. A template names its fields and gives them formats and titles, but no kind: the kind is read
// from them, so that every stored template, of any age, prints by it.
//
//   1. a number pattern ("#,###0.00") makes a field of numbers, a date pattern ("yyyy-MM-dd") one of
//      dates;
//   2. a field typed as a number (type 2 or 3, numbers for every window) holds numbers;
//   3. a field named as the account set names its codes and dates holds them: the bill number
//      (fbillno), a record's code (fnumber, and fitemidNumber, fstockNumber … of the views, which end
//      in "number"), and dates (fdate, and names that end in "date");
//   4. a field printed under a title that names a code (货品代码, 物料编码, 单据编号, 单号) or a date
//      (日期, 单据日期) holds one: the result windows' fields f1 … fN are known by their titles alone.
// Any other field is one of words.
//
// Numbers, dates and codes are set whole on one line (smaller where their box is narrow, never broken
// over lines), their column as wide as the widest of them, whatever their characters. A field of words
// may wrap, except a value of it that reads as a figure (a text without letters: a number, a date, a
// code the field does not tell of), which is set whole as before.
namespace Dovrak::Print {

// The kind of the field `field` printed in `format` under `titles` (a column's title, an item's
// caption), its type read from `fields`.
ColumnKind fieldKind(const QString &field, const QString &format, const QList<FieldDef> &fields, const QStringList &titles);

// The kind of a column of the detail table, by its field, format and title.
ColumnKind columnKind(const Column &column, const QList<FieldDef> &fields);

// The kind of the value an item prints after its caption: a field's by its field, format and caption and
// the titles of the table's columns of that field; a summary's and the number of pages numbers, the print
// date a date; anything else (a caption, a parameter, a page number) words.
ColumnKind itemKind(const Item &item, const Template &tmpl);

// Whether a text of a field of `kind` is set whole on one line: every text of numbers, dates and codes,
// and a text of words that reads as a figure (printsAsFigure).
bool printsWhole(ColumnKind kind, const QString &text);

} // namespace Dovrak::Print
