#pragma once

#include <QDialog>

namespace Dovrak {
class Sheet;
}

namespace Dovrak::BasicData {

class frmHSXM;

// The field set-up "基础资料明细设置" of one class: each field's caption (locked until 解除锁定) and
// whether it is shown; 保存 writes them and rebuilds the class view.
class frmHSXMDetailSetup : public QDialog
{
    Q_OBJECT
public:
    frmHSXMDetailSetup(frmHSXM *designer, int classId);

    enum Column { CaptionColumn = 0, VisibleColumn = 1, WidthColumn = 2, PositionColumn = 3 };

    Sheet *grid() const { return m_fps1; }
    bool loadFields();
    // Saves captions and visibility; true when committed.
    bool rebuildClassView();
    void Save_Click();
    // Unlocks the caption of the active row.
    void MenuUnLock_Click();

private:
    frmHSXM *m_designer;
    int m_classId;
    Sheet *m_fps1;
};

} // namespace Dovrak::BasicData
