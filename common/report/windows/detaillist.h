#pragma once

#include "common/platform/result.h"
#include "common/report/table.h"

#include <QDate>
#include <QSqlDatabase>

#include <functional>

class QWidget;

// The drill-down's two halves: the rows (the detail compute, reading the movements of the codes that
// begin with a row's code over a date range) and the list that shows them (the receive and issue
// detail list of the ledger-and-detail reports). A result window asks the compute, then hands the rows
// to the list's filler, which prepares the list for a drill-down (its 过滤 hidden, no print commands,
// the window's tip copied) and shows it modeless. Until the detail list is installed, a stand-in list
// window shows the rows (frmDetailStandIn).
namespace Dovrak::Report {

struct DetailQuery
{
    QDate from;
    QDate to;
    QString code; // the row's code, trimmed
    int intZeroNumber = 0;
    int intPriceNumber = 2;
    QString itemAllName = QStringLiteral("货品");
};

// The rows of the detail list; a failure is shown by the window.
using DetailCompute = std::function<Result<Table>(const QSqlDatabase &db, const DetailQuery &query)>;

class DetailListFiller
{
public:
    virtual ~DetailListFiller() = default;
    // Fills the one detail list with the rows, prepared for a drill-down, and shows it modeless.
    virtual void showDrillDown(Table rows, const QString &tip) = 0;
    // The same, knowing the drill-down's dates and code (for a list that can print them); by default
    // it only shows the rows.
    virtual void showDrillDownOf(Table rows, const QString &tip, const DetailQuery &query)
    {
        Q_UNUSED(query);
        showDrillDown(std::move(rows), tip);
    }
};

// The filler the result windows use: the installed one, else the stand-in list.
DetailListFiller &detailListFiller();
// Installs the detail list's filler (nullptr: back to the stand-in). The caller keeps it alive.
void installDetailListFiller(DetailListFiller *filler);

// The detail compute the result windows use: getDetail (common/report/detail.h) unless another is
// installed (tests); an empty one puts getDetail back.
const DetailCompute &detailCompute();
void installDetailCompute(DetailCompute compute);

} // namespace Dovrak::Report
