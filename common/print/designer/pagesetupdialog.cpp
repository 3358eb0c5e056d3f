/*
 * Lets the user edit a template's page set-up and closes with OK only when the figures are
 * accepted and the page passes its checks. The dialog works on its own copy of the template, so
 * the caller's design is untouched until it reads pageSetup() after acceptance. Choosing a paper
 * drives the width and height boxes through paperChosen.
 */
#include "common/print/designer/pagesetupdialog.h"

#include "common/platform/messages.h"
#include "common/print/pagination.h"
#include "common/ui/figureedit.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>

namespace Dovrak::Print {

PageSetupDialog::PageSetupDialog(const Template &tmpl, QWidget *parent) : QDialog(parent), m_template(tmpl)
{
    const PageSetup &page = tmpl.page;
    setObjectName(QStringLiteral("frmPageSetup"));
    setWindowTitle(QStringLiteral("页面设置"));
    auto *form = new QFormLayout(this);
    m_paper = new QComboBox;
    m_paper->setObjectName(QStringLiteral("cboPaper"));
    m_paper->addItems(paperNames());
    // A paper name that paperSize does not know is shown as Custom, so its stored width and height
    // stay in force.
    m_paper->setCurrentText(paperSize(page.paper) ? page.paper : QStringLiteral("Custom"));
    m_orientation = new QComboBox;
    m_orientation->setObjectName(QStringLiteral("cboOrientation"));
    m_orientation->addItems({QStringLiteral("纵向"), QStringLiteral("横向")});
    // The list index is cast to and from Orientation, so the order of the captions must follow the
    // enumerators.
    m_orientation->setCurrentIndex(int(page.orientation));
    m_width = millimetres(QStringLiteral("txtPaperWidth"), page.width, 20);
    m_height = millimetres(QStringLiteral("txtPaperHeight"), page.height, 20);
    form->addRow(QStringLiteral("纸张"), m_paper);
    form->addRow(QStringLiteral("方向"), m_orientation);
    form->addRow(QStringLiteral("纸宽(毫米)"), m_width);
    form->addRow(QStringLiteral("纸高(毫米)"), m_height);
    // Left, top, right, bottom: pageSetup() reads m_margins back by these same indexes.
    const double values[4] = {page.marginLeft, page.marginTop, page.marginRight, page.marginBottom};
    const char16_t *captions[4] = {u"左边距(毫米)", u"上边距(毫米)", u"右边距(毫米)", u"下边距(毫米)"};
    for (int i = 0; i < 4; ++i) {
        m_margins[i] = millimetres(QStringLiteral("txtMargin%1").arg(i), values[i], 0);
        form->addRow(QString::fromUtf16(captions[i]), m_margins[i]);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->setObjectName(QStringLiteral("buttons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    connect(m_paper, &QComboBox::currentIndexChanged, this, &PageSetupDialog::paperChosen);
    // The signal was connected after the paper was set, so the first sizing and enabling of the
    // boxes has to be done by hand.
    paperChosen();
}

FigureEdit *PageSetupDialog::millimetres(const QString &name, double value, double min)
{
    auto *edit = new FigureEdit(value, CellType::number(1, min, 2000));
    edit->setObjectName(name);
    return edit;
}

void PageSetupDialog::accept()
{
    // Each box must take what is typed in it before pageSetup() reads the values; the first that
    // refuses keeps the dialog open.
    for (FigureEdit *edit : {m_width, m_height, m_margins[0], m_margins[1], m_margins[2], m_margins[3]}) {
        if (!edit->take())
            return;
    }
    m_template.page = pageSetup();
    // A room check set by the caller replaces the template's own check, and m_check runs only once
    // that one has passed. The page is stored first because checkPageRoom reads it from
    // m_template; after a refusal the next attempt overwrites it.
    Status kept = m_roomCheck ? m_roomCheck(m_template.page) : checkPageRoom(m_template);
    if (kept && m_check)
        kept = m_check(m_template.page);
    if (!kept) {
        warning(kept.error());
        return;
    }
    QDialog::accept();
}

void PageSetupDialog::paperChosen()
{
    const auto size = paperSize(m_paper->currentText());
    if (size) {
        m_width->setValue(size->first);
        m_height->setValue(size->second);
    }
    // A known paper fixes both sides and locks them, while any other leaves the last figures open
    // to typing. Orientation plays no part here: width and height are not swapped for 横向.
    m_width->setEnabled(!size);
    m_height->setEnabled(!size);
}

PageSetup PageSetupDialog::pageSetup() const
{
    PageSetup page;
    page.paper = m_paper->currentText();
    page.width = m_width->value();
    page.height = m_height->value();
    page.orientation = Orientation(m_orientation->currentIndex());
    page.marginLeft = m_margins[0]->value();
    page.marginTop = m_margins[1]->value();
    page.marginRight = m_margins[2]->value();
    page.marginBottom = m_margins[3]->value();
    return page;
}

} // namespace Dovrak::Print

#include "moc_pagesetupdialog.cpp"
