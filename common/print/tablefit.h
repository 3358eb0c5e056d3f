#pragma once

#include "common/print/printtemplate.h"
#include "common/print/recordset.h"

#include <QFont>
#include <QStringList>

class QPaintDevice;

// The detail table of a template as it prints on a device. Its columns are fitted to the paper by the
// rule of every printed grid (printcolumns.h): a figure (a text without letters: a number, a date, a
// code) is never cut short, the room no text (nor title) needs goes first, to the figures and then to
// the texts that would be cut, then text columns give way, and when the figures alone are too wide the
// type is set smaller. A table marked fitToPage spans the printable width; any other keeps its
// designed width, and its columns their designed widths where every text fits.
namespace Dovrak::Print {

struct FittedTable
{
    Table table; // the template's table with the fitted widths
    QFont titleFont;
    QFont contentFont;
};

// The texts a record's row and the total row print, indexed like the table's columns.
QStringList recordRowTexts(const Table &table, const RecordSet &records, int record);
QStringList totalRowTexts(const Table &table, const RecordSet &records);

// Fits the template's table over `records` for `device`, its titles and total row in `titleFont`, its
// records in `contentFont`.
FittedTable fitTable(const Template &tmpl, const RecordSet &records, const QFont &titleFont, const QFont &contentFont,
                     const QPaintDevice &device);

} // namespace Dovrak::Print
