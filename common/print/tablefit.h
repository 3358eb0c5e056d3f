#pragma once

#include "common/platform/widesttexts.h"
#include "common/print/pageddocument.h"
#include "common/print/printtemplate.h"
#include "common/print/recordset.h"
#include "common/print/storedwidest.h"
#include "common/print/valueformat.h"
#include "common/ui/columnkind.h"

#include <QFont>
#include <QStringList>

#include <optional>

class QPaintDevice;

// The detail table of a template as it prints on a device. Its columns are fitted to the paper by the
// rule of every printed grid (printcolumns.h): a figure (every text of a column of numbers, dates or
// codes, whatever its characters, and a text without letters in any other: fieldkind.h) is never cut
// short, the room no text (nor title) needs goes first, to the figures and then to the texts that would
// be cut, then the room a column of figures keeps for its title on one line (the title is then set
// smaller or over the lines the header holds, never cut short), then text columns
// give way, and when the figures alone are too wide the type is set smaller. A table marked fitToPage
// spans the printable width; any other keeps its designed width where the paper has room for it (else
// it is fitted into the printable width), and its columns their designed widths where every text fits.
namespace Dovrak::Print {

struct FittedTable
{
    Table table; // the template's table with the fitted widths
    QFont titleFont;
    QFont contentFont;
};

// The texts of a table's rows: each column's field is found in the record set once and its format
// and kind (fieldkind.h) read once, not for every cell.
class RowTexts
{
public:
    RowTexts(const Table &table, const RecordSet &records);

    // The texts a record's row prints, indexed like the table's columns; one of them.
    QStringList record(int record) const;
    QString text(int record, qsizetype column) const;
    // The text a cell holds where it prints as it is (ValueFormat::unchangedText), without a copy.
    const QString *unchangedText(int record, qsizetype column) const;
    // The texts of the total row: the sums of the summed columns, the caption in the first visible one.
    QStringList totals() const;
    // What each column's cells hold, indexed like the table's columns: in a record's row, and in the
    // total row (the sums of its summed columns; its caption is words, whatever column it stands in).
    const QList<ColumnKind> &kinds() const { return m_kinds; }
    QList<ColumnKind> totalKinds() const;

private:
    const Table &m_table;
    const RecordSet &m_records;
    QList<int> m_fields;
    QList<ValueFormat> m_formats;
    QList<ColumnKind> m_kinds;
};

// The texts a record's row and the total row print, indexed like the table's columns.
QStringList recordRowTexts(const Table &table, const RecordSet &records, int record);
QStringList totalRowTexts(const Table &table, const RecordSet &records);

// Per table column, the texts that may be its widest: the records' and the total row's, each tagged a
// figure or words as its cell prints it (RowTexts::kinds, printsWhole). This reads every record, and is
// what takes long before a large report's first page: a large report is read in a few pieces at once,
// on threads of their own; `progress` is told the records read, and stops the reading (nothing is
// returned then).
std::optional<QList<WidestTexts>> widestColumnTexts(const Table &table, const RecordSet &records,
                                                    const StepProgress &progress = {});

// The same over stored records that were not read one by one (storedwidest.h): each value a field may
// print widest as a row's cell prints it, and each of its totals as the total row prints it. `fields`
// are the template's, which tell what each column holds (fieldkind.h).
QList<WidestTexts> widestColumnTexts(const Table &table, const QList<FieldDef> &fields, const StoredWidest &stored);

// Fits the template's table for `device`, its titles and total row in `titleFont`, its records in
// `contentFont`: over `widest`, the widest texts of its columns (widestColumnTexts), or over `records`.
FittedTable fitTable(const Template &tmpl, const QList<WidestTexts> &widest, const QFont &titleFont, const QFont &contentFont,
                     const QPaintDevice &device);
FittedTable fitTable(const Template &tmpl, const RecordSet &records, const QFont &titleFont, const QFont &contentFont,
                     const QPaintDevice &device);

// The table's narrowest fit: the least room, in mm, its columns are fitted in (fitTable) without its
// type set smaller than the readable floor (textfit.h), its columns at their least (a column of figures
// as wide as its widest figure, any other as a Chinese character and "…") and set smaller together down to
// the floor, the cells' margins kept. `widest` is the widest texts of its columns (widestColumnTexts);
// without it (the records not read yet) every column counts as one of words.
double narrowestTableWidth(const Template &tmpl, const QList<WidestTexts> *widest, const QFont &titleFont,
                           const QFont &contentFont, const QPaintDevice &device);

} // namespace Dovrak::Print
