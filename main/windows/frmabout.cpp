#include "main/windows/frmabout.h"

#include "common/ui/twips.h"
#include "main/windows/pictures.h"
#include "main/windows/productinfo.h"
#include "main/windows/programfonts.h"

#include "common/ui/linklabel.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace Dovrak {

static QLabel *addText(QWidget *parent, const QString &name, const QString &text, const QRect &place, const QFont &font = QFont())
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(place);
    label->setFont(font);
    return label;
}

frmAbout::frmAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("关于") + Product::Title);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(twipsSize(7395, 4350));

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setGeometry(twipsRect(240, 240, 960, 960));
    picture->setPixmap(Pictures::picture(QStringLiteral("app"), picture->size()));

    addText(this, QStringLiteral("Label1"), Product::CompanyName, twipsRect(1440, 240, 5700, 300), songFont(10.5, true));
    addText(this, QStringLiteral("Label2"), Product::Title + u' ' + Product::Version, twipsRect(1440, 600, 5700, 360),
            songFont(14.25, true));
    addText(this, QStringLiteral("Label3"), QStringLiteral("For WIN me/2000/XP/2003/windows 7"),
            twipsRect(1440, 1020, 5700, 270));
    addText(this, QStringLiteral("Label4"),
            QStringLiteral("地址：") + Product::Address + QStringLiteral("\n电话：") + Product::Telephone
                + QStringLiteral("    传真：") + Product::Fax + QStringLiteral("\n邮箱：") + Product::Mail,
            twipsRect(1440, 1380, 5700, 900));

    auto *link = new LinkLabel(this);
    link->setObjectName(QStringLiteral("Label6"));
    link->setText(Product::MakerName + QStringLiteral("  ") + Product::WebAddress);
    link->setGeometry(twipsRect(1440, 2340, 5700, 270));
    link->setStyleSheet(QStringLiteral("color: #1f4f8f; text-decoration: underline;"));
    connect(link, &LinkLabel::clicked, this, [] { QDesktopServices::openUrl(QUrl(Product::WebPage)); });

    QLabel *copying = addText(this, QStringLiteral("Label7"),
                              QStringLiteral("警告：本软件受著作权法保护，未经授权擅自复制或传播本软件的全部或部分，"
                                             "将依法追究责任。"),
                              twipsRect(240, 2760, 6900, 600));
    copying->setWordWrap(true);

    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setGeometry(twipsRect(5880, 3600, 1215, 420));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace Dovrak

#include "moc_frmabout.cpp"
