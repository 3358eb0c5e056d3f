#pragma once

#include "common/report/windows/detaillist.h"

#include <QDialog>

class QLabel;

namespace Dovrak::Report {

class ResultGridView;

// The stand-in receive and issue detail list, until the ledger-and-detail reports bring theirs: the
// rows of a drill-down in a read-only grid with the criteria label, modeless, one instance refilled
// by every drill-down. It has neither a filter nor print commands.
class frmDetailStandIn : public QDialog, public DetailListFiller
{
    Q_OBJECT
public:
    explicit frmDetailStandIn(QWidget *parent = nullptr);

    void showDrillDown(Table rows, const QString &tip) override;

    ResultGridView *grid() const { return m_vsf1; }
    QString tip() const;

private:
    QLabel *m_lblTip;
    ResultGridView *m_vsf1;
};

} // namespace Dovrak::Report
