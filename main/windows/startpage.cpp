/*
 * Builds the start page of the main window: a banner, a background picture, and headed panels with
 * links. The links stand in constant tables; addLinks turns each row into a label whose click
 * hands the row's menu entry to frmMain::runCommand, so the page holds no command logic of its
 * own. Places are fixed when the page is built, and each control carries a "tag" property that is
 * stored here but not evaluated here. The session must already hold the item word when
 * buildStartPage runs, and the stacking order is settled at the very end.
 */
#include "main/windows/startpage.h"

#include "common/ui/twips.h"
#include "main/windows/frmmain.h"
#include "main/windows/pictures.h"
#include "main/windows/productinfo.h"
#include "main/windows/programfonts.h"

#include "common/session/session.h"
#include "common/ui/linklabel.h"

#include <QDesktopServices>
#include <QFrame>
#include <QUrl>

namespace Dovrak {

namespace {

// Headings use it through name(), which writes it as "#3d72bd" into their style sheet.
const QColor HeadingColour(61, 114, 189);

// A link of the start page: the control, its caption (or picture), its place in twips inside its
// panel, and the menu entry whose command it runs.
struct Link
{
    // Becomes the object name of the label, by which it can be found again, as buildStartPage does
    // with "lbl3(0)".
    const char16_t *name;
    const char16_t *caption;
    // Decides the kind of link: when it is set, the label shows the picture and the caption is not
    // used.
    const char16_t *picture;
    QRect place;
    // Null for a picture without a command; addLink then connects nothing.
    const char16_t *entry;
};

// A picture and the caption below it are separate links with the same entry: "img(4)" and "lbl(4)"
// both run MenuDB. The "lblFind" rows lead to the matching search.
const Link BusinessLinks[] = {
    {u"img(4)", nullptr, u"transfer", twipsRect(1890, 840, 540, 540), u"MenuDB"},
    {u"lbl(4)", u"录入调拨单", nullptr, twipsRect(1800, 1410, 1200, 270), u"MenuDB"},
    {u"lblFind(3)", u"查询调拨单", nullptr, twipsRect(1800, 1770, 1200, 270), u"MenuDBFind"},
    {u"img(1)", nullptr, u"receipt", twipsRect(420, 2130, 540, 540), u"MenuStockIn"},
    {u"lbl(1)", u"录入入库单", nullptr, twipsRect(300, 2910, 1200, 270), u"MenuStockIn"},
    {u"lblFind(0)", u"查询入库单", nullptr, twipsRect(300, 3270, 1200, 270), u"MenuStockInFind"},
    {u"img(0)", nullptr, u"stock", twipsRect(1950, 2250, 540, 540), u"MenuTimeStock"},
    {u"lbl(0)", u"库存查询", nullptr, twipsRect(1780, 3000, 900, 270), u"MenuTimeStock"},
    {u"img(2)", nullptr, u"issue", twipsRect(3600, 2130, 540, 540), u"MenuSCOut"},
    {u"lbl(2)", u"录入领料单", nullptr, twipsRect(3510, 2850, 1200, 270), u"MenuSCOut"},
    {u"lblFind(1)", u"查询领料单", nullptr, twipsRect(3510, 3240, 1200, 270), u"MenuSCOutFind"},
    {u"img(3)", nullptr, u"stocktake", twipsRect(1950, 3600, 540, 540), u"MenuPK"},
    {u"lbl(3)", u"录入盘点单", nullptr, twipsRect(1860, 4170, 1200, 270), u"MenuPK"},
    {u"lblFind(2)", u"查询盘点单", nullptr, twipsRect(1860, 4530, 1200, 270), u"MenuPKFind"},
};

// The order on the page comes from the places, not from the number in the name: "lbl2(3)" stands
// at 2430 twips, below "lbl2(7)" at 2124.
const Link ReportLinks[] = {
    {u"lbl2(0)", u"收发单据汇总表", nullptr, twipsRect(1200, 300, 1800, 270), u"MenuGoodsBillInOutSum"},
    {u"lbl2(1)", u"库存存量比较表", nullptr, twipsRect(1200, 604, 1800, 270), u"MenuGoodsNotice"},
    {u"lbl2(2)", u"收发明细表", nullptr, twipsRect(1200, 908, 1800, 270), u"MenuGoodsInOutDetail"},
    {u"lbl2(4)", u"收发存汇总表", nullptr, twipsRect(1200, 1212, 1800, 270), u"MenuInOutSumDate"},
    {u"lbl2(5)", u"库存台账", nullptr, twipsRect(1200, 1516, 1800, 270), u"MenuGoodsDetailByItem"},
    {u"lbl2(6)", u"入库汇总表", nullptr, twipsRect(1200, 1820, 1800, 270), u"MenuReport3"},
    {u"lbl2(7)", u"领料汇总表", nullptr, twipsRect(1200, 2124, 1800, 270), u"MenuReport5"},
    {u"lbl2(3)", u"供应商采购汇总表", nullptr, twipsRect(1200, 2430, 1800, 270), u"MenuReport1"},
    {u"img11(0)", nullptr, u"reports", twipsRect(240, 300, 720, 720), nullptr},
};

// lbl3(0) shows the session's item word; the table holds the design caption.
const Link BasicDataLinks[] = {
    {u"lbl3(0)", u"货品", nullptr, twipsRect(960, 90, 1000, 270), u"MenuItem"},
    {u"lbl3(4)", u"职员", nullptr, twipsRect(960, 432, 1000, 270), u"MenuEmper"},
    {u"lbl3(2)", u"供应商", nullptr, twipsRect(960, 774, 1000, 270), u"MenuSupply"},
    {u"lbl3(5)", u"部门", nullptr, twipsRect(960, 1116, 1000, 270), u"MenuDepartment"},
    {u"lbl3(3)", u"仓库", nullptr, twipsRect(960, 1458, 1000, 270), u"MenuStockPlace"},
    {u"lbl3(1)", u"工程", nullptr, twipsRect(960, 1800, 1000, 270), u"MenuCustomer"},
    {u"img11(2)", nullptr, u"basicdata", twipsRect(90, 90, 720, 720), nullptr},
};

const Link SystemLinks[] = {
    {u"lbl3(7)", u"打印模板设计", nullptr, twipsRect(990, 60, 1395, 270), u"MenuBillModule"},
    {u"lbl3(6)", u"系统设置", nullptr, twipsRect(990, 435, 1395, 270), u"MenuStockInfo"},
    {u"lbl3(8)", u"修改密码", nullptr, twipsRect(990, 810, 1395, 270), u"MenuUpdatePassword"},
    {u"img11(1)", nullptr, u"system", twipsRect(150, 120, 720, 720), nullptr},
};

// Turns a null pointer from the tables into an empty string.
QString text(const char16_t *s)
{
    return s ? QString::fromUtf16(s) : QString();
}

void setTag(QWidget *w, const char *tag)
{
    w->setProperty("tag", QString::fromLatin1(tag));
}

QFrame *addPanel(QWidget *parent, const char *name, const QRect &place, const char *tag)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setGeometry(place);
    panel->setFrameShape(QFrame::NoFrame);
    panel->setAutoFillBackground(true);
    panel->setPalette(QPalette(Qt::white));
    // The rule names the panel by its object name, which therefore has to be set first. A plain
    // QFrame rule would also reach the labels inside, because QLabel is itself a QFrame.
    panel->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border-radius: 6px; }").arg(panel->objectName()));
    setTag(panel, tag);
    return panel;
}

LinkLabel *addLink(frmMain *main, QWidget *panel, const Link &link, const char *tag)
{
    auto *label = new LinkLabel(panel);
    label->setObjectName(text(link.name));
    label->setGeometry(link.place);
    setTag(label, tag);
    if (link.picture) {
        label->setProperty("picture", true);
        // The picture is rendered at the exact size of its place, so it needs no scaling by the
        // label.
        label->setPixmap(Pictures::picture(text(link.picture), link.place.size()));
    } else {
        label->setText(text(link.caption));
        label->setFont(songFont(10.5));
    }
    if (!link.entry) {
        label->setCursor(Qt::ArrowCursor); // the panel icons have no action
        return label;
    }
    const QString entry = text(link.entry);
    // The lambda keeps its own copy of the entry. With main as the context object the connection
    // ends when the main window is destroyed.
    QObject::connect(label, &LinkLabel::clicked, main, [main, entry] { main->runCommand(entry); });
    return label;
}

// The length of the table is taken from its type, so a row added to a table appears on the page
// without a count to adjust.
template<std::size_t N> void addLinks(frmMain *main, QWidget *panel, const Link (&links)[N], const char *tag = "")
{
    for (const Link &link : links)
        addLink(main, panel, link, tag);
}

QLabel *addHeading(QWidget *parent, int index, const QString &caption, const QRect &place, const char *tag = "")
{
    auto *heading = new QLabel(caption, parent);
    heading->setObjectName(QStringLiteral("Label1(%1)").arg(index));
    heading->setGeometry(place);
    heading->setFont(songFont(10.5, true));
    heading->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(HeadingColour.name()));
    setTag(heading, tag);
    return heading;
}

QLabel *addPicture(QWidget *parent, const char *name, const char *picture, const QRect &place, const char *tag)
{
    auto *image = new QLabel(parent);
    image->setObjectName(QString::fromLatin1(name));
    image->setGeometry(place);
    image->setProperty("picture", true);
    // Lets the picture follow the label when its size changes, unlike the pictures made by
    // addLink, which stay at their first size.
    image->setScaledContents(true);
    image->setPixmap(Pictures::picture(QString::fromLatin1(picture), place.size()));
    setTag(image, tag);
    return image;
}

QLabel *addBannerText(QWidget *parent, const char *name, const QString &caption, const QRect &place, const QFont &font, bool link)
{
    QLabel *label = link ? new LinkLabel(parent) : new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setText(caption);
    label->setGeometry(place);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    // The cast holds because the same flag made the label a LinkLabel above. A click opens the
    // product's web page whatever the caption says.
    if (link)
        QObject::connect(static_cast<LinkLabel *>(label), &LinkLabel::clicked, label,
                         [] { QDesktopServices::openUrl(QUrl(Product::WebPage)); });
    return label;
}

void buildBanner(frmMain *main)
{
    addPicture(main, "Image1", "banner", twipsRect(0, 0, 12000, 1050), "lrt");
    addBannerText(main, "Label5", Product::Title + u' ' + Product::Version, twipsRect(330, 360, 6225, 495), newSongFont(18),
                  false);
    QLabel *maker = addBannerText(main, "Label6", Product::MakerName, twipsRect(6600, 330, 3945, 315), songFont(14.25), true);
    maker->setAlignment(Qt::AlignCenter);
    // addBannerText sets no tag, so the callers add one where it is wanted; the title keeps none.
    setTag(maker, "r");
    QLabel *phone = addBannerText(main, "Label7", QStringLiteral("电话：") + Product::Telephone, twipsRect(6630, 690, 2265, 285),
                                  newSongFont(10.5), false);
    phone->setCursor(Qt::PointingHandCursor);
    setTag(phone, "r");
    setTag(addBannerText(main, "Label8", Product::WebAddress, twipsRect(8670, 690, 2445, 285), newSongFont(10.5), true), "r");
}

void buildBusinessPanel(frmMain *main)
{
    QFrame *frame4 = addPanel(main, "Frame4", twipsRect(3270, 1650, 4635, 5745), "lrtb");
    addHeading(frame4, 1, QStringLiteral("业务处理"), twipsRect(1850, 300, 1005, 255), "x");
    // The two arrows stand between the pictures of the middle row: receipt at 420 twips, arrow at
    // 1020, stock at 1950, arrow at 2670, issue at 3600.
    addPicture(frame4, "Image(0)", "arrow", twipsRect(1020, 2550, 600, 300), "x");
    addPicture(frame4, "Image(1)", "arrow", twipsRect(2670, 2550, 600, 300), "x");
    addLinks(main, frame4, BusinessLinks, "x");
}

} // namespace

void buildStartPage(frmMain *main)
{
    buildBanner(main);
    addPicture(main, "Image3", "background", twipsRect(-90, 1020, 11130, 7485), "lrtb");

    addHeading(main, 0, QStringLiteral("基础资料"), twipsRect(1080, 2250, 915, 255));
    QFrame *frame1 = addPanel(main, "Frame1", twipsRect(480, 2790, 1965, 2625), "");
    addLinks(main, frame1, BasicDataLinks);
    // Replaces the caption from the table, so it must follow addLinks, which creates the label.
    // The word is read once; a later change in the session does not reach the page from here.
    frame1->findChild<QLabel *>(QStringLiteral("lbl3(0)"))->setText(session().gItemAllName);

    addHeading(main, 3, QStringLiteral("系统设置"), twipsRect(1080, 5460, 915, 255));
    addLinks(main, addPanel(main, "Frame2", twipsRect(360, 5910, 2385, 1155), ""), SystemLinks);

    buildBusinessPanel(main);

    addHeading(main, 2, QStringLiteral("报表中心"), twipsRect(8880, 2250, 1005, 255), "r");
    addLinks(main, addPanel(main, "Frame3", twipsRect(7890, 2520, 3045, 4965), "r"), ReportLinks);

    // The banner texts lie on the banner, the headings and panels on the background.
    main->findChild<QWidget *>(QStringLiteral("Image3"))->lower();
    // Lowered last, so the banner ends up at the very bottom, beneath the background too. The two
    // overlap by 30 twips, as the background starts at 1020 and the banner ends at 1050, and there
    // the background is on top.
    main->findChild<QWidget *>(QStringLiteral("Image1"))->lower();
}

} // namespace Dovrak
