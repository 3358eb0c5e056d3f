#pragma once

#include "setup/core/billdesign.h"
#include "setup/core/propertyrules.h"

#include <QDialog>
#include <QLineEdit>
#include <QList>

class QAction;
class QLabel;
class QTableWidget;
class QToolBar;

namespace Dovrak::Setup {

// A header field's box on the design surface: the mouse moves it, and resizes it by its right edge;
// a double-click asks for its property sheet.
class DesignBox : public QLineEdit
{
    Q_OBJECT
public:
    DesignBox(int index, QWidget *parent);
    int index() const { return m_index; }

Q_SIGNALS:
    void placed(int index);
    void doubleClicked(int index);

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    enum class Drag { None, Move, Resize };
    int m_index;
    Drag m_drag = Drag::None;
    QPoint m_start;
    QRect m_startGeometry;
};

// The bill-window designer of one bill type ("单据自定义"): header fields as boxes on a design surface,
// the grid columns in the design grid fps1 (captions, widths in twips, letters), the commands that add
// fields and columns, move columns and open the property sheets, and the save.
class frmMainBillSelf : public QDialog
{
    Q_OBJECT
public:
    frmMainBillSelf(const DesignTarget &target, QString connectionString, QWidget *parent = nullptr);

    const BillDesign &design() const { return m_design; }
    DesignBox *box(int index) const;
    QTableWidget *grid() const { return m_fps1; }
    QAction *saveButton() const { return m_save; }

    // The commands of the menus, callable by tests as the menus call them.
    void MenuAddMainInfo_Click();
    void MenuInsertBillEntry_Click();
    void MenuSetupInfo_Click();
    void MenuColBack_Click();
    void MenuColNext_Click();
    // insert(): checks the captions and stores the design; true when it was stored.
    bool insert();

    // setupInfoA/setupInfoB: the sheets, filled, for the caller to show (nullptr when filling failed).
    class frmMainBillSelfA *setupInfoA(int index);
    class frmMainBillSelfB *setupInfoB(int column);

private:
    void initDesigner();
    void addBox(const HeaderItem &field);
    void fillGrid();
    // Puts the design grid below the lowest header box, high enough to show its caption row and
    // every row, and makes the window tall enough for it.
    void placeGrid();
    void boxPlaced(int index);
    void gridColumnResized(int column, int oldSize, int newSize);
    void openSheetA(int index);
    void openSheetB(int column);
    void moveCurrentColumn(int direction);
    bool focusInGrid() const;
    HeaderItem *field(int index);
    bool readClasses();

    BillDesign m_design;
    QString m_connectionString;
    ClassCatalogue m_classes;
    QWidget *m_surface = nullptr;
    QLabel *m_lblTitle = nullptr;
    QTableWidget *m_fps1 = nullptr;
    QToolBar *m_toolbar = nullptr;
    QAction *m_save = nullptr;
    QList<DesignBox *> m_boxes;
    bool m_fillingGrid = false;
    bool m_loaded = false;
};

} // namespace Dovrak::Setup
