/*
 * Shows the rows of a drill-down in one modeless dialog, and keeps the two replaceable parts a
 * drill-down runs on: the compute that gathers the rows and the filler that shows them. Each has
 * its default, getDetail for the compute and the dialog for the filler. The installed choices are
 * shared by the whole process and held without a lock.
 */
#include "common/report/windows/frmdetailstandin.h"

#include "common/report/windows/resultgrid.h"

#include "common/report/detail.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace Dovrak::Report {

namespace {

DetailListFiller *installedFiller = nullptr;

// The receive and issue detail list of the movements (getDetail).
Result<Table> detailOfMovements(const QSqlDatabase &db, const DetailQuery &query)
{
    DetailSettings settings;
    settings.quantityDecimals = query.intZeroNumber;
    settings.priceDecimals = query.intPriceNumber;
    settings.itemWord = query.itemAllName;
    return getDetail(db, query.from, query.to, query.code, settings);
}

DetailCompute &computeSlot()
{
    // Made at the first call, so it is ready even for a caller that runs during static
    // initialisation.
    static DetailCompute compute = detailOfMovements;
    return compute;
}

} // namespace

frmDetailStandIn::frmDetailStandIn(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGoodsInOutDetailResult"));
    setWindowTitle(QStringLiteral("收发明细表"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setModal(false);
    resize(11415 / 15, 8295 / 15);
    m_lblTip = new QLabel(this);
    m_lblTip->setObjectName(QStringLiteral("lblTip"));
    m_lblTip->setWordWrap(true);
    m_vsf1 = new ResultGridView(this);
    m_vsf1->setObjectName(QStringLiteral("vsf1"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_lblTip);
    layout->addWidget(m_vsf1, 1);
}

void frmDetailStandIn::showDrillDown(Table rows, const QString &tip)
{
    m_vsf1->showTable(std::move(rows), true);
    m_lblTip->setText(tip);
    // show() changes nothing on a list that is already open; raise() brings that one to the front.
    show();
    raise();
}

QString frmDetailStandIn::tip() const
{
    return m_lblTip->text();
}

DetailListFiller &detailListFiller()
{
    if (installedFiller)
        return *installedFiller;
    // One stand-in list for the library, made when the first drill-down needs it.
    static QPointer<frmDetailStandIn> standIn;
    // The QPointer turns null when the dialog is deleted elsewhere, so the next call makes a new
    // one.
    if (!standIn)
        standIn = new frmDetailStandIn;
    return *standIn;
}

void installDetailListFiller(DetailListFiller *filler)
{
    installedFiller = filler;
}

const DetailCompute &detailCompute()
{
    return computeSlot();
}

void installDetailCompute(DetailCompute compute)
{
    // An empty function is swapped for the default here, so the slot stays callable.
    computeSlot() = compute ? std::move(compute) : DetailCompute(detailOfMovements);
}

} // namespace Dovrak::Report

#include "moc_frmdetailstandin.cpp"
