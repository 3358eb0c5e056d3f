/*
 * Collects the account-set file, user name and password, has Login::checkLogin judge them, and
 * keeps the resulting session for the caller. The constructor builds the controls and then fills
 * them from the INI file. cmdXPOK_Click drives an attempt: it tests for empty boxes, stores the
 * file and name, runs check(), and either passes a refusal to showRefusal or sets m_session and
 * m_loginOK and accepts. The caller reads both after the dialog has closed.
 */
#include "main/windows/frmlogin.h"

#include "common/ui/twips.h"
#include "main/windows/enterastab.h"
#include "main/windows/pictures.h"
#include "main/windows/productinfo.h"
#include "main/windows/programfonts.h"
#include "main/windows/programwindows.h"

#include "common/platform/apppath.h"
#include "common/platform/messages.h"
#include "common/platform/profile.h"
#include "common/ui/linklabel.h"

#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace Dovrak {

static const QString IniSection = QStringLiteral("Dovrak");
static const QString MsgChooseFile = QStringLiteral("请选择账套文件!");
static const QString MsgEnterUser = QStringLiteral("请输入用户名!");

frmLogin::frmLogin(Session defaults, QWidget *parent) : QDialog(parent), m_defaults(std::move(defaults))
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("系统登陆"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The size must be fixed before buildControls, which stretches the background picture over
    // rect() and size().
    setFixedSize(twipsSize(6975, 4155));
    setWindowIcon(QIcon(Pictures::picture(QStringLiteral("app"), QSize(64, 64))));
    // Form_Load writes into the text boxes, so they have to exist by then.
    buildControls();
    Form_Load();
}

static QLabel *addLabel(QWidget *parent, const QString &name, const QString &text, const QRect &place)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(place);
    return label;
}

static QPushButton *addButton(QWidget *parent, const QString &name, const QString &caption, const QRect &place)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(place);
    // Buttons in a QDialog are auto-default, which lets Enter press them; that is turned off here
    // because Enter is to move the focus.
    button->setAutoDefault(false);
    EnterAsTab::installOn(button);
    return button;
}

// Makes one caption and its edit box and stores the box in m_txt[index]; index must be 0 to 2.
QLineEdit *frmLogin::addTextBox(int index, const QString &caption, const QRect &labelPlace, const QRect &boxPlace)
{
    // Index 0 gives Label1, index 1 gives Label3 and index 2 gives Label4. Label2 and Label5 are
    // taken by the two headings on the picture.
    addLabel(this, QStringLiteral("Label%1").arg(index == 0 ? 1 : index + 2), caption, labelPlace);
    auto *box = new QLineEdit(this);
    box->setObjectName(QStringLiteral("txt(%1)").arg(index));
    box->setGeometry(boxPlace);
    // Routes the key presses of the box through eventFilter, which turns Enter into a focus move.
    box->installEventFilter(this);
    m_txt[index] = box;
    return box;
}

void frmLogin::buildControls()
{
    // Created first, because later siblings are stacked above earlier ones; made last, it would
    // cover the other controls.
    auto *background = new QLabel(this);
    background->setObjectName(QStringLiteral("Picture"));
    background->setGeometry(rect());
    background->setPixmap(Pictures::picture(QStringLiteral("login"), size()));

    QLabel *maker = addLabel(this, QStringLiteral("Label2"), Product::MakerNameSpaced, twipsRect(1110, 540, 4500, 400));
    maker->setFont(songFont(14.25, true));
    QLabel *subtitle = addLabel(this, QStringLiteral("Label5"), Product::LoginSubtitle, twipsRect(1110, 930, 4500, 360));
    subtitle->setFont(songFont(12, true));
    for (QLabel *onPicture : {maker, subtitle})
        onPicture->setStyleSheet(QStringLiteral("color: white; background: transparent;"));

    addTextBox(0, QStringLiteral("账套文件："), twipsRect(180, 2730, 1100, 255), twipsRect(1290, 2700, 2055, 315));
    m_imgSeek = new LinkLabel(this);
    m_imgSeek->setObjectName(QStringLiteral("ImgSeek"));
    m_imgSeek->setGeometry(twipsRect(3420, 2730, 240, 240));
    m_imgSeek->setPixmap(Pictures::picture(QStringLiteral("seek"), QSize(16, 16)));
    m_imgSeek->setToolTip(QStringLiteral("选择账套文件"));
    addTextBox(1, QStringLiteral("用户名："), twipsRect(180, 3180, 1100, 255), twipsRect(1290, 3135, 2265, 315));
    addTextBox(2, QStringLiteral("密  码："), twipsRect(180, 3600, 1100, 255), twipsRect(1290, 3570, 2265, 315))
        ->setEchoMode(QLineEdit::Password);

    m_cmdXPOK = addButton(this, QStringLiteral("cmdXPOK"), QStringLiteral("确定(&Q)"), twipsRect(3720, 3540, 930, 375));
    m_cmdXPClose = addButton(this, QStringLiteral("cmdXPClose"), QStringLiteral("取消(&E)"), twipsRect(4740, 3540, 930, 375));
    m_cmdNewStock = addButton(this, QStringLiteral("cmdNewStock"), QStringLiteral("新建账套(&N)"),
                              twipsRect(5730, 3540, 1155, 375));

    // Enter uses the same chain through focusNextChild, so this order also decides where Enter
    // leads: file, name, password, then the OK button.
    setTabOrder(m_txt[0], m_txt[1]);
    setTabOrder(m_txt[1], m_txt[2]);
    setTabOrder(m_txt[2], m_cmdXPOK);
    setTabOrder(m_cmdXPOK, m_cmdXPClose);
    setTabOrder(m_cmdXPClose, m_cmdNewStock);

    connect(m_imgSeek, &LinkLabel::clicked, this, &frmLogin::ImgSeek_Click);
    connect(m_cmdXPOK, &QPushButton::clicked, this, &frmLogin::cmdXPOK_Click);
    connect(m_cmdXPClose, &QPushButton::clicked, this, &frmLogin::cmdXPClose_Click);
    connect(m_cmdNewStock, &QPushButton::clicked, this, &frmLogin::cmdNewStock_Click);
}

void frmLogin::Form_Load()
{
    // The boxes start with what the last attempt stored, or with the demonstration account set and
    // the administrator's name when nothing is stored.
    m_txt[0]->setText(GetIniS(IniSection, QStringLiteral("StockDBName"), gAppPath() + QStringLiteral("/演示账套.kx")));
    m_txt[1]->setText(GetIniS(IniSection, QStringLiteral("LoginUserName"), QStringLiteral("管理员")));
    // The box is narrow, so the tooltip gives the whole path; setAccountSetPath keeps the two in
    // step.
    m_txt[0]->setToolTip(m_txt[0]->text());
    // File and name are already filled in, which leaves the password to type.
    m_txt[2]->setFocus();
}

QString frmLogin::accountSetPath() const
{
    return m_txt[0]->text();
}

void frmLogin::setAccountSetPath(const QString &path)
{
    m_txt[0]->setText(path);
    m_txt[0]->setToolTip(path);
}

void frmLogin::hideNewStock()
{
    // Qt passes over hidden widgets when moving the focus, so the tab order needs no change.
    m_cmdNewStock->hide();
}

// Enter in an edit box moves on as Tab does.
bool frmLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            // Returning true ends the handling here; otherwise the key would go on to the edit box
            // and from there to the dialog.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmLogin::ImgSeek_Click()
{
    // Cancelling the file dialog returns an empty string, and the path already entered then stays.
    const QString file = QFileDialog::getOpenFileName(this, QString(), gAppPath(), QStringLiteral("Velno仓库管理软件(*.kx)"));
    if (!file.isEmpty())
        setAccountSetPath(file);
}

QString wrongVersionMessage(const QString &dataVersion)
{
    return QStringLiteral("当前软件程序为") + Login::AcceptedDataVersion + QStringLiteral("版,而账套文件为") + dataVersion
        + QStringLiteral("版，请联系Velno软件进行数据升级！");
}

Result<Session> frmLogin::check()
{
    // Reads the boxes afresh at each call. Blanks around the name and password are dropped, while
    // the path goes over as it stands.
    return Login::checkLogin(m_txt[0]->text(), m_txt[1]->text().trimmed(), m_txt[2]->text().trimmed(), m_defaults);
}

// Tells the user why an attempt failed and puts the focus where the correction is due. NoStartInfo
// gets no message: it arrives here only after the start-information window has been shown and the
// second check still found nothing.
void frmLogin::showRefusal(const Result<Session> &outcome)
{
    // What error() holds depends on the refusal: here it is the text put before the suffix, for
    // WrongVersion it is the data version of the account set.
    if (outcome.is(Login::Refusal::UnknownUser)) {
        warning(outcome.error() + MsgUnknownUserSuffix);
        m_txt[1]->setFocus();
    } else if (outcome.is(Login::Refusal::WrongPassword)) {
        warning(MsgWrongPassword);
        m_txt[2]->setFocus();
        m_txt[2]->selectAll();
    } else if (outcome.is(Login::Refusal::WrongVersion)) {
        warning(wrongVersionMessage(outcome.error()));
    } else if (outcome.is(Login::Refusal::WrongKind)) {
        warning(MsgWrongKind);
    } else if (!outcome.is(Login::Refusal::NoStartInfo)) {
        // The account set cannot be opened or read: the message and the cause.
        showFailure(outcome.problem());
    }
}

void frmLogin::cmdXPOK_Click()
{
    // The tests run before anything is stored, so an empty box cannot overwrite the remembered
    // file or name.
    if (m_txt[0]->text().trimmed().isEmpty()) {
        warning(MsgChooseFile);
        return;
    }
    if (m_txt[1]->text().trimmed().isEmpty()) {
        warning(MsgEnterUser);
        m_txt[1]->setFocus();
        return;
    }
    // The file and the name are remembered even when the login then fails.
    SetIniS(IniSection, QStringLiteral("StockDBName"), m_txt[0]->text());
    SetIniS(IniSection, QStringLiteral("LoginUserName"), m_txt[1]->text());

    Result<Session> outcome = check();
    if (outcome.is(Login::Refusal::NoStartInfo)) {
        // An account set without start information gets it first; the login is then checked again.
        ProgramWindows::show(ProgramWindows::StockStartInfo, this);
        // There is just this one repeat. If start information is still lacking, the attempt counts
        // as refused and the window stays open for another.
        outcome = check();
    }
    if (!outcome.ok()) {
        showRefusal(outcome);
        m_loginOK = false;
        return;
    }
    // Both members are set before accept(), so a caller that continues when the dialog closes
    // finds them ready.
    m_session = *outcome;
    m_loginOK = true;
    accept();
}

// Cancelling at the program's start ends the program; at a change of operator it returns to the
// running session. Either way the start-up routine decides from loginOK().
void frmLogin::cmdXPClose_Click()
{
    // Escape and the title bar's close button reach reject() without this slot. A dialog without a
    // successful login still reports false then, because the flag turns true only just before
    // accept().
    m_loginOK = false;
    reject();
}

void frmLogin::cmdNewStock_Click()
{
    ProgramWindows::show(ProgramWindows::NewStock, this);
}

} // namespace Dovrak

#include "moc_frmlogin.cpp"
