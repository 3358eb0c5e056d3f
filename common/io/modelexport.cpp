/*
 * Flattens a grid model into the rows, number formats and widths that the spreadsheet writer
 * takes. The same column list is walked for headers, cells and formats, so position n means the
 * same column in each; the caller's widths must follow that order too.
 */
#include "common/io/modelexport.h"

#include "common/io/spreadsheetwriter.h"

#include <QAbstractItemModel>

namespace Dovrak {

namespace {

QVariant exportValue(const QModelIndex &index)
{
    // The shown text decides first: a zero that the grid displays as blank leaves an empty cell,
    // even though its EditRole is a number.
    const QString shown = index.data(Qt::DisplayRole).toString();
    if (shown.isEmpty())
        return {};
    const QVariant value = index.data(Qt::EditRole);
    return isSpreadsheetNumber(value) ? value : QVariant(shown);
}

} // namespace

QList<QVariantList> modelRows(const QAbstractItemModel &model, const QList<int> &columns)
{
    QList<QVariantList> rows;
    // The header uses one of the sheet's 1,048,576 rows, so a model of 1,048,575 rows is the
    // largest the writer accepts.
    rows.reserve(model.rowCount() + 1);
    QVariantList header;
    for (int column : columns)
        header.append(model.headerData(column, Qt::Horizontal).toString());
    rows.append(header);
    for (int row = 0; row < model.rowCount(); ++row) {
        QVariantList values;
        values.reserve(columns.size());
        for (int column : columns)
            values.append(exportValue(model.index(row, column)));
        rows.append(values);
    }
    return rows;
}

QStringList modelNumberFormats(const QAbstractItemModel &model, const QList<int> &columns)
{
    QStringList formats;
    for (int column : columns)
        formats.append(model.headerData(column, Qt::Horizontal, ColumnNumberFormatRole).toString());
    return formats;
}

Status exportModel(const QAbstractItemModel &model, const QList<int> &columns, const QString &path,
                   const QList<double> &columnWidths)
{
    return writeSpreadsheet(path, modelRows(model, columns), modelNumberFormats(model, columns), columnWidths);
}

} // namespace Dovrak
