#pragma once

#include <QComboBox>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QRadioButton>

#include <gtest/gtest.h>

// Choosing in Qt's page set-up dialog (the grid previews' 页面设置) through its own fields, as a user
// does; the test links Qt Print Support.
namespace Dovrak::Testing {

// Picks `paper` in the dialog's list of papers and turns it to `orientation`.
inline void choosePaper(QPageSetupDialog *dialog, QPageSize::PageSizeId paper, QPageLayout::Orientation orientation)
{
    auto *papers = dialog->findChild<QComboBox *>(QStringLiteral("pageSizeCombo"));
    ASSERT_NE(papers, nullptr);
    int index = -1;
    for (int item = 0; item < papers->count() && index < 0; ++item) {
        if (papers->itemData(item).value<QPageSize>().id() == paper)
            index = item;
    }
    ASSERT_GE(index, 0) << QPageSize::name(paper).toStdString() << " is not offered";
    papers->setCurrentIndex(index);
    const QString turned = orientation == QPageLayout::Landscape ? QStringLiteral("landscape") : QStringLiteral("portrait");
    auto *button = dialog->findChild<QRadioButton *>(turned);
    ASSERT_NE(button, nullptr);
    button->click();
}

} // namespace Dovrak::Testing
