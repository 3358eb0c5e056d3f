/*
 * Builds a pair of code boxes with their pictures and routes a picture's click and the F7 key into
 * the same pick(). That method gets the picker through picker(), which creates it on first use and
 * keeps it for later picks, so both boxes share one object. The event filter set on both boxes
 * handles their focus and keys. setPicker() has to come first: until it gives a class other than
 * 0, pick() does nothing.
 */
#include "common/ui/coderangeedit.h"

#include "common/platform/callertokens.h"
#include "common/session/session.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace Dovrak {

CodeRangeEdit::CodeRangeEdit(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const Box which : {From, To}) {
        auto *edit = new QLineEdit(this);
        edit->installEventFilter(this);
        auto *picture = new QToolButton(this);
        picture->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
        picture->setAutoRaise(true);
        // Keeps the focus chain to the boxes alone, so that Tab in the first box goes to the
        // second and not to a picture.
        picture->setFocusPolicy(Qt::NoFocus);
        picture->setCursor(Qt::PointingHandCursor);
        connect(picture, &QToolButton::clicked, this, [this, which] {
            pick(which);
            m_boxes[which]->selectAll();
            m_boxes[which]->setFocus();
        });
        m_boxes[which] = edit;
        m_pictures[which] = picture;
        layout->addWidget(edit, 1);
        layout->addWidget(picture);
        if (which == From) {
            m_join = new QLabel(QStringLiteral("至"), this);
            layout->addWidget(m_join);
        }
    }
    setFocusProxy(m_boxes[From]);
}

CodeRangeEdit::~CodeRangeEdit() = default;

void CodeRangeEdit::setPicker(const QString &pickerIdentity, int classId)
{
    // Only another identity drops the kept picker; a new class with the same identity reuses it,
    // as the class is passed at each pick.
    if (pickerIdentity != m_pickerIdentity)
        m_picker = Component<IBasicInfo>();
    m_pickerIdentity = pickerIdentity;
    m_classId = classId;
}

Query::CodeRange CodeRangeEdit::range() const
{
    return Query::CodeRange{m_boxes[From]->text(), m_boxes[To]->text()};
}

void CodeRangeEdit::setRange(const Query::CodeRange &range)
{
    m_boxes[From]->setText(range.from);
    m_boxes[To]->setText(range.to);
}

IBasicInfo *CodeRangeEdit::picker()
{
    // A creation that fails leaves m_picker empty, so the next pick tries again.
    if (!m_picker && !m_pickerIdentity.isEmpty())
        m_picker = createObject<IBasicInfo>(m_pickerIdentity);
    return m_picker.get();
}

void CodeRangeEdit::pick(Box which)
{
    if (m_classId == 0)
        return;
    IBasicInfo *basicInfo = picker();
    if (!basicInfo)
        return;
    basicInfo->mainInterface(m_classId, QStringLiteral("fNumber"), QString(), session().connectionString, 1,
                             CallerToken::BasicInfo_mainInterface, 0, QString());
    // The chosen record's code; empty when nothing was chosen, which empties the box.
    m_boxes[which]->setText(basicInfo->fNumber());
    // The picker outlives this pick, so its choice is cleared lest a later pick find the old code
    // still there.
    basicInfo->setFItemId(QString());
    basicInfo->setFNumber(QString());
    basicInfo->setFName(QString());
}

bool CodeRangeEdit::eventFilter(QObject *watched, QEvent *event)
{
    const int index = watched == m_boxes[From] ? From : watched == m_boxes[To] ? To : -1;
    if (index < 0)
        return QWidget::eventFilter(watched, event);
    QLineEdit *edit = m_boxes[index];
    if (event->type() == QEvent::FocusIn) {
        // After the click that gave the focus has placed the cursor.
        QTimer::singleShot(0, edit, &QLineEdit::selectAll);
    } else if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F7) {
            pick(Box(index));
            edit->selectAll();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The Tab passes through this filter again, matches no key here and reaches the box,
            // which moves the focus. sendEvent returns only once it is handled, so the event can
            // live on the stack.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(edit, &tab);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace Dovrak

#include "moc_coderangeedit.cpp"
