#include "main/windows/dialogparts.h"

#include "main/windows/enterastab.h"

#include <QLineEdit>
#include <QPushButton>

namespace Dovrak {

QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    EnterAsTab::installOn(button);
    return button;
}

QLineEdit *makeTextBox(QWidget *parent, int index, bool password)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QStringLiteral("txt(%1)").arg(index));
    if (password)
        box->setEchoMode(QLineEdit::Password);
    EnterAsTab::installOn(box);
    return box;
}

} // namespace Dovrak

#include <QGridLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace Dovrak {

QLineEdit *addFileRow(QGridLayout *grid, int index, const QString &caption, const QString &browseName, QWidget **browse)
{
    QWidget *parent = grid->parentWidget();
    auto *box = new QLineEdit(parent);
    box->setObjectName(QStringLiteral("txt(%1)").arg(index));
    box->setReadOnly(true);
    box->setMinimumWidth(320);
    auto *picture = new QToolButton(parent);
    picture->setObjectName(browseName);
    picture->setIcon(parent->style()->standardIcon(QStyle::SP_DirOpenIcon));
    picture->setAutoRaise(true);
    grid->addWidget(new QLabel(caption, parent), index, 0);
    grid->addWidget(box, index, 1);
    grid->addWidget(picture, index, 2);
    *browse = picture;
    return box;
}

} // namespace Dovrak
