// The viewer's rules on small fixtures: a folder per case under golden/ holds the definitions and
// the view rows of one bill, and what the viewer must show, worked out by hand from the rules.
//
//   case.txt          "key = value" lines: type (the bill type), bill (its finterid, 1 when not
//                     given), active (the line grid's active column after loading, 1 when not given)
//   header.tsv        optional: the type's tblBillInfo rows instead of the standard ones
//   columns.tsv       optional: the type's tblBillInfoEntry rows instead of the standard ones
//                     (titles are the table's column names; an empty cell is NULL)
//   view.tsv          the rows of the type's bill view (it becomes a table of these rows); a title
//                     ending in ":n" makes a column of numbers, the others hold text; empty is NULL
//   expected-head.tsv 项目 | 内容: 标题, 视图, 编号, 日期, 制单, 审核, each header field by its caption,
//                     审核章 and 红字章 (显示 or 隐藏)
//   expected.tsv      行 and the captions of every grid column (the four spare ones without a
//                     caption): one row per line, then 合计 with the totals of the summed columns;
//                     numbers to 15 significant digits
#include "common/billview/billview.h"

#include "common/db/identifiers.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/goldentable.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace Dovrak;
using namespace Dovrak::BillView;
using namespace Qt::StringLiterals;

namespace {

struct ViewerCase
{
    QString name;
    QString folder;
};

std::vector<ViewerCase> viewerCases()
{
    std::vector<ViewerCase> cases;
    const QDir data(QStringLiteral(DOVRAK_TEST_DATA));
    for (const QString &name : data.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        cases.push_back({name, data.filePath(name)});
    if (cases.empty())
        cases.push_back({u"no_cases"_s, data.filePath(u"missing"_s)});
    return cases;
}

// How failure messages show a case: by its name.
[[maybe_unused]] void PrintTo(const ViewerCase &viewerCase, std::ostream *out)
{
    *out << viewerCase.name.toStdString();
}

std::string caseName(const ::testing::TestParamInfo<ViewerCase> &info)
{
    QString name = info.param.name;
    name.replace(QRegularExpression(u"[^A-Za-z0-9_]"_s), u"_"_s);
    return name.toStdString();
}

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QString shown(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

class ViewerGolden : public Testing::AccountSetTest, public ::testing::WithParamInterface<ViewerCase>
{
protected:
    QString file(const QString &name) const { return QDir(GetParam().folder).filePath(name); }

    // Replaces the type's rows of `table` with the rows of a TSV file.
    void replaceRows(const QString &table, int type, const Testing::TextTable &rows)
    {
        exec(u"DELETE FROM "_s + table + u" WHERE ftypeid = ?"_s, {type});
        for (const QStringList &row : rows.rows) {
            QStringList names{u"ftypeid"_s};
            QVariantList values{type};
            for (int i = 0; i < rows.titles.size(); ++i) {
                names.append(Db::quoteIdentifier(rows.titles.at(i)));
                const QString cell = row.value(i);
                values.append(cell.isEmpty() ? QVariant() : QVariant(cell));
            }
            exec(u"INSERT INTO "_s + table + u" ("_s + names.join(u", "_s) + u") VALUES ("_s
                     + QStringList(names.size(), u"?"_s).join(u", "_s) + u")"_s,
                 values);
        }
    }

    // The view of the type becomes a table holding the case's rows.
    void makeView(const QString &view, const Testing::TextTable &rows)
    {
        exec(u"DROP VIEW IF EXISTS "_s + Db::quoteIdentifier(view));
        QStringList names;
        QList<bool> numeric;
        for (const QString &title : rows.titles) {
            numeric.append(title.endsWith(u":n"_s));
            names.append(Db::quoteIdentifier(numeric.last() ? title.chopped(2) : title));
        }
        exec(u"CREATE TABLE "_s + Db::quoteIdentifier(view) + u" ("_s + names.join(u", "_s) + u")"_s);
        for (const QStringList &row : rows.rows) {
            QVariantList values;
            for (int i = 0; i < names.size(); ++i) {
                const QString cell = row.value(i);
                values.append(cell.isEmpty() ? QVariant() : numeric.at(i) ? QVariant(cell.toDouble()) : QVariant(cell));
            }
            exec(u"INSERT INTO "_s + Db::quoteIdentifier(view) + u" VALUES ("_s + QStringList(names.size(), u"?"_s).join(u", "_s)
                     + u")"_s,
                 values);
        }
    }

    Testing::TextTable table(const QString &name)
    {
        const Result<Testing::TextTable> parsed = Testing::parseTsv(readText(file(name)));
        if (!parsed)
            ADD_FAILURE() << qPrintable(name) << ": " << qPrintable(parsed.error());
        return parsed ? *parsed : Testing::TextTable{};
    }
};

TEST_P(ViewerGolden, ShowsTheBillAsWorkedOut)
{
    const Result<QMap<QString, QString>> settings = Testing::parseCriteria(readText(file(u"case.txt"_s)));
    ASSERT_TRUE(settings.ok()) << "case.txt: " << qPrintable(settings.error());
    const int type = settings->value(u"type"_s).toInt();
    const int billId = settings->value(u"bill"_s, u"1"_s).toInt();
    const int active = settings->value(u"active"_s, u"1"_s).toInt();
    ASSERT_GT(type, 0) << "case.txt names no type";

    if (QFile::exists(file(u"header.tsv"_s)))
        replaceRows(u"tblBillInfo"_s, type, table(u"header.tsv"_s));
    if (QFile::exists(file(u"columns.tsv"_s)))
        replaceRows(u"tblBillInfoEntry"_s, type, table(u"columns.tsv"_s));
    exec(u"INSERT INTO icstockbill (finterid, ftrantype, fdate) VALUES (?, ?, '2024-03-01')"_s, {billId, type});
    const Result<BillIdentity> found = findBill(m_db, billId);
    ASSERT_TRUE(found.ok()) << qPrintable(found.error());
    makeView(found->view, table(u"view.tsv"_s));

    const Result<BillLayout> layout = readViewerLayout(m_db, type);
    ASSERT_TRUE(layout.ok()) << qPrintable(layout.error());
    Result<ViewedBill> bill = loadBill(m_db, *found, *layout);
    ASSERT_TRUE(bill.ok()) << qPrintable(bill.error());
    ViewedBillLines lines(*bill);
    const QMap<int, double> totals = setSumCell(lines, *layout, active);

    Testing::TextTable head{{u"项目"_s, u"内容"_s}, {}};
    head.rows = {{u"标题"_s, found->name}, {u"视图"_s, found->view},        {u"编号"_s, bill->billNo},
                 {u"日期"_s, bill->date},  {u"制单"_s, bill->operatorName}, {u"审核"_s, bill->checkerName}};
    for (int k = 0; k < layout->headerFields().size(); ++k)
        head.rows.append({layout->headerFields().at(k).caption, bill->headerTexts.value(k)});
    head.rows.append({u"审核章"_s, bill->checked ? u"显示"_s : u"隐藏"_s});
    head.rows.append({u"红字章"_s, bill->red ? u"显示"_s : u"隐藏"_s});
    EXPECT_TRUE(Testing::sameTable(table(u"expected-head.tsv"_s), head));

    Testing::TextTable grid{{u"行"_s}, {}};
    for (int c = 1; c <= layout->columnCount(); ++c)
        grid.titles.append(layout->column(c).caption);
    for (int line = 0; line < bill->lines.size(); ++line) {
        QStringList row{QString::number(line + 1)};
        for (const QVariant &cell : bill->lines.at(line))
            row.append(shown(cell));
        grid.rows.append(row);
    }
    QStringList sums{u"合计"_s};
    for (int c = 1; c <= layout->columnCount(); ++c)
        sums.append(totals.contains(c) ? QString::number(totals.value(c), 'g', 15) : QString());
    grid.rows.append(sums);
    EXPECT_TRUE(Testing::sameTable(table(u"expected.tsv"_s), grid));
}

INSTANTIATE_TEST_SUITE_P(Cases, ViewerGolden, ::testing::ValuesIn(viewerCases()), caseName);

} // namespace
