#pragma once

#include "common/platform/componentregistry.h"
#include "common/platform/interfaces/ibasicinfo.h"
#include "common/query/ranges.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

namespace Dovrak {

// The two code boxes of a report query window's range ("from" and "to", with the label "至" between
// them), each with the picture that opens the picker of the boxes' basic-data class. The picker is a
// component's public class created by its class identity (the basic-data list, IBasicInfo), once, and
// kept while the boxes live.
//
// What the boxes do, as every code box of the query windows:
//   F7 in a box        opens the picker and puts the chosen code into the box (an empty code, when
//                      nothing was chosen, empties it), then selects the box's text;
//   a click on a picture  does what F7 does in its box, then puts the focus into the box;
//   Enter              moves the focus on, as the Tab key does;
//   entering a box     selects its text.
//
//   auto *items = new CodeRangeEdit(page);
//   items->setPicker(pickerIdentity, 3);                     // items
//   items->box(CodeRangeEdit::From)->setObjectName(u"txt(0)"_s);
//   …
//   const Query::CodeRange range = items->range();           // range.text(), range.condition(…)
class CodeRangeEdit : public QWidget
{
    Q_OBJECT

public:
    enum Box { From = 0, To = 1 };

    explicit CodeRangeEdit(QWidget *parent = nullptr);
    ~CodeRangeEdit() override;

    // The picker: the public class `pickerIdentity`, opened on the basic-data class `classId`. A class
    // of 0 opens nothing.
    void setPicker(const QString &pickerIdentity, int classId);
    QString pickerIdentity() const { return m_pickerIdentity; }
    int classId() const { return m_classId; }

    QLineEdit *box(Box which) const { return m_boxes[which]; }
    QToolButton *picture(Box which) const { return m_pictures[which]; }
    QLabel *joinLabel() const { return m_join; }

    // The codes as the boxes hold them (trimmed when read: Query::CodeRange).
    Query::CodeRange range() const;
    void setRange(const Query::CodeRange &range);

    // Opens the picker for the box and puts the chosen code into it (pickBasicCode). The box keeps its
    // text when no picker could be created (the registry has said why).
    void pick(Box which);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    IBasicInfo *picker();

    QLineEdit *m_boxes[2] = {};
    QToolButton *m_pictures[2] = {};
    QLabel *m_join = nullptr;
    QString m_pickerIdentity;
    int m_classId = 0;
    Component<IBasicInfo> m_picker;
};

} // namespace Dovrak
