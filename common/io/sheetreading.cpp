/*
 * Holds what the workbook readers share: choosing a sheet by name and wording refusals. The
 * Problem builders all end in sheetProblem, which keeps the user's text apart from the technical
 * details.
 */
#include "common/io/sheetreading.h"

#include "common/db/numbers.h"

namespace Dovrak {

bool isFormulaWithoutResult(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<FormulaWithoutResult>();
}

QString formulaWithoutResultMessage(const QString &caption)
{
    return caption + QStringLiteral("：公式没有计算结果");
}

namespace SpreadsheetDetail {

Result<QList<QVariantList>> readNamedSheet(const QString &sheetName, const std::function<Result<QStringList>()> &names,
                                           const std::function<Result<QList<QVariantList>>(const SheetRequest &)> &read)
{
    // Null is tested, not empty: a sheet may have an empty name, so "" is looked up like other
    // names.
    if (sheetName.isNull())
        return read(SheetRequest());
    const Result<QStringList> listed = names();
    if (!listed)
        return listed.problem();
    const qsizetype first = listed->indexOf(sheetName);
    if (first < 0)
        return noSuchSheet(sheetName);
    // The search resumes after the first match: with sheets A, B, A, the name A is found at 0 and
    // again at 2, and is refused as ambiguous.
    if (listed->indexOf(sheetName, first + 1) >= 0)
        return sheetProblem(QStringLiteral("电子表格中有多个工作表名为 \"%1\"").arg(sheetName));
    // The list position becomes the sheet number, so `names` must follow the order in which `read`
    // counts sheets.
    return read({.sheet = int(first)});
}

Problem sheetProblem(const QString &text, const QString &details)
{
    return Status::failure(text, details).problem();
}

Problem noSuchSheet(const QString &sheetName)
{
    return sheetProblem(QStringLiteral("电子表格中没有工作表 \"%1\"").arg(sheetName));
}

Problem noSheetAt(int sheet)
{
    // Widened before adding 1, so the largest int does not overflow; place 0 is shown as 1.
    return sheetProblem(QStringLiteral("电子表格中没有第 %1 个工作表").arg(groupedFigure(qint64(sheet) + 1)));
}

Problem badFormat(const QString &detail)
{
    return sheetProblem(QStringLiteral("文件格式不正确"), detail);
}

Problem tooLarge(const QString &what, const QString &details)
{
    return sheetProblem(QStringLiteral("电子表格太大, 不能读取 (") + what + u')', details);
}

QString groupedFigure(qint64 figure)
{
    return formatNumber(double(figure), decimalsPattern(0));
}

} // namespace SpreadsheetDetail

} // namespace Dovrak
