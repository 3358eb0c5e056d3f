/*
 * Shows a list of fields with their descriptions in a read-only grid and copies one cell at a time
 * to the clipboard. The constructor turns each field into a row of text, so nothing refers to the
 * caller's list afterwards. Both copy buttons go through copyCell, which takes the grid's current
 * row and the column its caller names.
 */
#include "common/print/designer/frmfielddescription.h"

#include "common/ui/twips.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace Dovrak {

frmFieldDescription::frmFieldDescription(const QList<Print::FieldDescription> &fields, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFieldDescription"));
    setWindowTitle(QStringLiteral("字段描述"));
    // CustomizeWindowHint drops the default title bar buttons, and only the title itself is asked
    // for again.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    m_grid = new QTableWidget(int(fields.size()), 3);
    m_grid->setObjectName(QStringLiteral("vsf1"));
    m_grid->setHorizontalHeaderLabels({QString(), QStringLiteral("字段名"), QStringLiteral("字段说明")});
    m_grid->horizontalHeader()->setFixedHeight(twipsToPixels(360));
    m_grid->setColumnWidth(1, twipsToPixels(1905));
    m_grid->setColumnWidth(2, twipsToPixels(2820));
    m_grid->setColumnWidth(0, 20);
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int r = 0; r < fields.size(); ++r) {
        // Every cell gets an item, even the blank first column, because QTableWidget::item returns
        // null for a cell never set and copyCell dereferences what it gets for the name and
        // description columns.
        m_grid->setItem(r, 0, new QTableWidgetItem());
        m_grid->setItem(r, 1, new QTableWidgetItem(fields.at(r).name));
        m_grid->setItem(r, 2, new QTableWidgetItem(fields.at(r).description));
    }
    auto *tabs = new QTabWidget;
    // The tab widget takes ownership of the grid here, so m_grid is only a borrowed pointer and
    // must not be deleted by hand.
    tabs->addTab(m_grid, QStringLiteral("字段描述"));

    auto *copyName = new QPushButton(QStringLiteral("复制字段名"));
    copyName->setObjectName(QStringLiteral("cmdCopy1"));
    auto *copyDescription = new QPushButton(QStringLiteral("复制字段说明"));
    copyDescription->setObjectName(QStringLiteral("cmdCopy2"));
    auto *close = new QPushButton(QStringLiteral("关闭(&C)"));
    close->setObjectName(QStringLiteral("cmdXPOK"));
    connect(copyName, &QPushButton::clicked, this, &frmFieldDescription::cmdCopy1_Click);
    connect(copyDescription, &QPushButton::clicked, this, &frmFieldDescription::cmdCopy2_Click);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(copyName);
    buttons->addWidget(copyDescription);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);
    resize(420, 420);
}

void frmFieldDescription::copyCell(int column)
{
    // currentRow is -1 while no cell is current; the clipboard then keeps what it held.
    const int row = m_grid->currentRow();
    if (m_grid->rowCount() == 0 || row < 0)
        return;
    QApplication::clipboard()->setText(m_grid->item(row, column)->text());
}

void frmFieldDescription::cmdCopy1_Click()
{
    copyCell(1);
}

void frmFieldDescription::cmdCopy2_Click()
{
    copyCell(2);
}

} // namespace Dovrak

#include "moc_frmfielddescription.cpp"
