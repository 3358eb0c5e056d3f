/*
 * Builds the main window and turns menu clicks into commands. The constructor makes the start
 * page, menus and status bar, then Form_Load fills them from the session and the program database.
 * Fixed entries run through runCommand by their name, entries of user-defined classes through
 * runUserClass by their index. Both check the user's right first, so the session's rights must be
 * loaded before a command can run. On every resize the status bar, the recorded control positions
 * and the two start-page images are laid out again.
 */
#include "main/windows/frmmain.h"

#include "common/ui/twips.h"
#include "main/core/programdb.h"
#include "main/core/stockwarning.h"
#include "main/windows/frmnotice.h"
#include "main/windows/maincommands.h"
#include "main/windows/mainmenus.h"
#include "main/windows/productinfo.h"
#include "main/windows/startpage.h"

#include "common/platform/messages.h"
#include "common/session/session.h"
#include "common/session/sessionsettings.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
#include <QStatusBar>

namespace Dovrak {

frmMain::frmMain(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(Product::Title);
    // Qt holds back the resize event of a window not yet shown, so resizeEvent first runs when
    // m_stb1 exists.
    resize(twipsSize(10995, 8190));
    buildStartPage(this);
    buildMenus();
    buildStatusBar();
    Form_Load();
}

void frmMain::buildMenus()
{
    for (const TopMenu &top : mainMenuTable()) {
        auto *menu = new QMenu(top.caption, this);
        menu->setObjectName(top.name);
        menu->menuAction()->setObjectName(top.name);
        menu->menuAction()->setVisible(!top.hidden);
        for (const MenuEntry &entry : top.entries) {
            // An entry without a name stands for a separator; it gets no shortcut, no command and
            // no place in m_actions.
            QAction *action = entry.name.isEmpty() ? menu->addSeparator() : menu->addAction(entry.caption);
            action->setVisible(!entry.hidden);
            if (entry.name.isEmpty())
                continue;
            action->setObjectName(entry.name);
            action->setShortcut(entry.shortcut);
            m_actions.insert(entry.name, action);
            // The lambda keeps its own copy of the name, as it runs long after the loop's
            // references have ended.
            const QString name = entry.name;
            connect(action, &QAction::triggered, this, [this, name] { runCommand(name); });
        }
        if (top.name == QLatin1String("MenuBasicInfo"))
            m_basicInfoMenu = menu;
        m_menus.append(menu);
    }
    // This action only marks the place where class entries go. Taking it out of the hash means
    // action() no longer finds it.
    m_userClassSlot = m_actions.take(UserClassSlot);
}

void frmMain::buildStatusBar()
{
    m_stb1 = new QStatusBar(this);
    m_stb1->setObjectName(QStringLiteral("stb1"));
    m_stb1->setSizeGripEnabled(false);
    // The panels share the width as 1:2:1, the account-set file getting the widest.
    const int stretch[] = {2, 4, 2};
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(m_stb1);
        m_panels[i]->setObjectName(QStringLiteral("Panels(%1)").arg(i + 1));
        m_panels[i]->setContentsMargins(6, 0, 6, 0);
        m_stb1->addWidget(m_panels[i], stretch[i]);
    }
}

void frmMain::Form_Load()
{
    const Session &s = session();
    setStatusPanel(3, QStringLiteral("操作员：") + s.loginUserName);
    setStatusPanel(1, s.accountSetName);
    setStatusPanel(2, QStringLiteral("账套文件：") + s.accountSetFile);
    if (!s.isAdmin())
        loadUserRight();
    // Customisation is for administrators only.
    for (QMenu *menu : std::as_const(m_menus)) {
        // This replaces the visibility buildMenus took from the table, also for a menu marked
        // hidden there.
        if (menu->objectName() == CustomisationMenu)
            menu->menuAction()->setVisible(s.isAdmin());
    }
    getTitleCaption();
    // Until this list is filled, resizeEvent leaves out SetNewPosProgram.
    GetSourcePosProgram(this, m_positions);
}

// Reads the rights of the logged-in user into the session and publishes them. After a database
// error the session's rights stay as they were.
bool frmMain::loadUserRight()
{
    const Result<QString> rights = withProgramDB(
        [](const QSqlDatabase &db) { return loadUserRights(db, session().loginUserId); });
    // A database error of the rights list carries the warning icon.
    if (!rights) {
        warning(rights.error());
        return false;
    }
    session().rights = *rights;
    SessionSettings::publishRights(*rights);
    return true;
}

// Adds the class entries first, then reads the stock warnings. If the second read fails, the
// entries already added remain and the result is false.
bool frmMain::getTitleCaption()
{
    const Result<QList<UserClass>> classes = withProgramDB(&loadUserClasses);
    if (!showIfFailed(classes))
        return false;
    addUserClassEntries(*classes);
    const int quantityDecimals = session().intZeroNumber;
    const Result<QList<StockWarning>> warnings = withProgramDB(
        [quantityDecimals](const QSqlDatabase &db) { return loadStockWarnings(db, quantityDecimals); });
    if (!showIfFailed(warnings))
        return false;
    m_noticeCount = int(warnings->size());
    // The window is only created here, not shown; without warnings notice() stays null.
    if (m_noticeCount > 0)
        m_notice = new frmNotice(*warnings, this);
    return true;
}

// Every user-defined class gets its entry after the fixed basic-data entries.
void frmMain::addUserClassEntries(const QList<UserClass> &classes)
{
    m_userClasses = classes;
    for (int n = 0; n < classes.size(); ++n) {
        auto *entry = new QAction(classes.at(n).name, m_basicInfoMenu);
        entry->setObjectName(QStringLiteral("MenuItem1(%1)").arg(n));
        // Inserting before the marker puts each entry behind the one added before it. Three
        // classes become MenuItem1(0), MenuItem1(1) and MenuItem1(2), in list order.
        m_basicInfoMenu->insertAction(m_userClassSlot, entry);
        m_actions.insert(entry->objectName(), entry);
        connect(entry, &QAction::triggered, this, [this, n] { runUserClass(n); });
    }
}

QString frmMain::userClassIds() const
{
    QStringList ids;
    for (const UserClass &c : m_userClasses)
        ids.append(QString::number(c.classId));
    // Classes 3 and 7 give "3,7"; no classes give an empty string.
    return ids.join(u',');
}

void frmMain::runCommand(const QString &name)
{
    // An unknown name is ignored. A command whose right is empty runs without a rights check.
    const MainCommand *command = mainCommand(name);
    if (!command)
        return;
    if (!command->right.isEmpty() && !isHaveRight(command->right))
        return;
    command->run(*this);
}

void frmMain::runUserClass(int n)
{
    // The index is tested before m_userClasses is read with it.
    if (n < 0 || n >= m_userClasses.size() || !isHaveRight(BasicDataRight))
        return;
    openBasicInfo(m_userClasses.at(n).classId);
}

QString frmMain::statusPanel(int panel) const
{
    // Panels count from 1 and the array from 0; the caller must keep to 1 to 3.
    return m_panels[panel - 1]->text();
}

void frmMain::setStatusPanel(int panel, const QString &text)
{
    m_panels[panel - 1]->setText(text);
}

void frmMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The window is a plain QWidget without a layout, so the bar is placed by hand. It comes first
    // because stretchMainImages subtracts its height.
    const int barHeight = m_stb1->sizeHint().height();
    m_stb1->setGeometry(0, height() - barHeight, width(), barHeight);
    if (!m_positions.isEmpty())
        SetNewPosProgram(this, m_positions);
    // Runs last, so that its sizes for the two images override what SetNewPosProgram gave them.
    stretchMainImages();
}

// The banner takes the whole width; the background fills what lies below it, above the status bar.
void frmMain::stretchMainImages()
{
    if (height() <= 0)
        return;
    auto *banner = findChild<QLabel *>(QStringLiteral("Image1"));
    auto *background = findChild<QLabel *>(QStringLiteral("Image3"));
    banner->resize(width(), banner->height());
    // In a window of 1000 by 700 with the background at (200, 100) and a bar 24 high, the
    // background becomes 800 by 576.
    background->resize(width() - background->x(), height() - background->y() - m_stb1->height());
}

} // namespace Dovrak

#include "moc_frmmain.cpp"
