/*
 * Shows a small wait window while the calling thread is busy. The constructor chooses between a
 * playing image and an indeterminate bar, so just one of m_movie and m_bar is set afterwards. A
 * caller changes the message with setText and then calls paintNow, because a busy thread does not
 * return to the event loop by itself.
 */
#include "reports/stocksummary/windows/frmstatus.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QProgressBar>
#include <QScreen>

namespace Dovrak::StockSummary {

namespace {

// The animation Qt can play for `path`: the file itself, or an image of the same name beside it.
QMovie *playableAnimation(const QString &path, QObject *parent)
{
    if (path.trimmed().isEmpty())
        return nullptr;
    const QFileInfo file(path);
    QStringList candidates{file.filePath()};
    // The named file is tried first, then its siblings in this order: "wait.avi" leads to
    // wait.avi, wait.gif, wait.webp and wait.mng. completeBaseName drops just the last suffix, so
    // "busy.v2.avi" gives "busy.v2.gif".
    for (const QString &suffix : {QStringLiteral("gif"), QStringLiteral("webp"), QStringLiteral("mng")})
        candidates.append(file.dir().filePath(file.completeBaseName() + u'.' + suffix));
    for (const QString &candidate : std::as_const(candidates)) {
        if (!QFileInfo(candidate).isFile())
            continue;
        auto *movie = new QMovie(candidate, QByteArray(), parent);
        if (movie->isValid())
            return movie;
        // Without this, the rejected movie would stay a child of `parent` for as long as the
        // window lives.
        delete movie;
    }
    return nullptr;
}

} // namespace

frmstatus::frmstatus(const QString &animationPath, QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmstatus"));
    setFixedSize(400, 80);
    setModal(false);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    m_movie = playableAnimation(animationPath, this);
    if (m_movie) {
        m_animation = new QLabel(this);
        m_animation->setObjectName(QStringLiteral("Animation1"));
        m_animation->setMovie(m_movie);
        layout->addWidget(m_animation);
        m_movie->start();
    } else {
        m_bar = new QProgressBar(this);
        m_bar->setObjectName(QStringLiteral("Animation1"));
        m_bar->setRange(0, 0); // indeterminate
        m_bar->setTextVisible(false);
        m_bar->setFixedWidth(120);
        layout->addWidget(m_bar);
    }
    m_text1 = new QLineEdit(QStringLiteral("正在进行操作,请稍候..."), this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setReadOnly(true);
    m_text1->setFrame(false);
    m_text1->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_text1, 1);

    // rect() is already 400 × 80 because of setFixedSize above, so its centre is (199, 39). An
    // available area of 1920 × 1040 at the origin has its centre at (959, 519), which puts the
    // window at (760, 480).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

frmstatus::~frmstatus() = default;

void frmstatus::setText(const QString &text)
{
    m_text1->setText(text);
}

QString frmstatus::text() const
{
    return m_text1->text();
}

void frmstatus::paintNow()
{
    // Clicks and keys are held back, not discarded: they stay queued until events are next
    // processed without this flag. Handling them here could start another action in the middle of
    // the run.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frmstatus::keyPressEvent(QKeyEvent *event)
{
    // Escape would close a dialog: the window offers no way to close it.
    event->accept();
}

void frmstatus::closeEvent(QCloseEvent *event)
{
    // A spontaneous event comes from the window system, as with Alt+F4, and is refused. A close()
    // call in the program is not spontaneous and goes through.
    if (event->spontaneous())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

} // namespace Dovrak::StockSummary

#include "moc_frmstatus.cpp"
