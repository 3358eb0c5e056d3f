#include "common/io/spreadsheetreader.h"

#include <QFile>

namespace Dovrak {

namespace SpreadsheetDetail {

void squareRows(QList<QVariantList> &rows)
{
    const auto isEmpty = [](const QVariantList &row) {
        return std::all_of(row.begin(), row.end(), [](const QVariant &value) { return !value.isValid(); });
    };
    while (!rows.isEmpty() && isEmpty(rows.last()))
        rows.removeLast();
    qsizetype width = 0;
    for (QVariantList &row : rows) {
        while (!row.isEmpty() && !row.last().isValid())
            row.removeLast();
        width = qMax(width, row.size());
    }
    for (QVariantList &row : rows)
        row.resize(width);
}

} // namespace SpreadsheetDetail

Result<QList<QVariantList>> readSpreadsheet(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<QList<QVariantList>>::failure(QStringLiteral("无法打开文件: ") + path + QStringLiteral(" (")
                                                    + file.errorString() + u')');
    const QByteArray head = file.read(8);
    file.close();
    if (head.startsWith("PK\x03\x04"))
        return SpreadsheetDetail::readXlsx(path);
    if (head == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        return SpreadsheetDetail::readXls(path);
    return Result<QList<QVariantList>>::failure(QStringLiteral("不是电子表格文件: ") + path);
}

} // namespace Dovrak
