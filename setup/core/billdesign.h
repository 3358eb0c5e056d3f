#pragma once

#include "common/platform/result.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace Dovrak::Setup {

// The bill type a designer works on, as the main window passes it.
struct DesignTarget
{
    int typeId = 0;
    QString billName;
    QString viewName;
    QString prefix; // the letter in the names of added fields
};

// One header field of the design (a tblBillInfo row). Values are kept as the property sheets edit
// them, as text; the save turns empty ones into their defaults.
struct HeaderItem
{
    QString caption;
    QString fieldName;
    QString canNull = QStringLiteral("0"); // "1" may stay empty
    QString kind;                          // FieldKind: "0", "1", "2"; empty for a field just added
    QString classId;                       // fitemclassid
    QString tabIndex;
    int index = 0; // findex: the field's number, 1 to n
    QString typeId;
    QString systemType = QStringLiteral("0");
    QString isInsert = QStringLiteral("1");
    QString isVisible = QStringLiteral("1");
    // Place and width of the field's box, in twips.
    double left = 200;
    double top = 800;
    double width = 1755;
};

// One grid column of the design (a tblBillInfoEntry row), in the order of the grid.
struct ColumnItem
{
    QString caption;
    QString fieldName;
    QString kind = QStringLiteral("0");     // FieldKind
    QString classId;                        // fColId
    QString dataType = QStringLiteral("3"); // FieldDataType: 1, 2, 3, 6, 7
    QString numberDec;
    QString multiRows;
    QString formula;
    QString isSum;
    QString isRed;
    QString canNull;
    QString loadedCol; // the position at load, shown in the sheet; the save writes the current one
    QString isLock;
    QString loadedWidth;
    QString systemType;
    QString systemTypeId; // SystemColumnRole
    QString isInsert = QStringLiteral("1");
    QString isVisible = QStringLiteral("1");
    int addedNumber = 0; // the number of a column added since loading; 0 for a loaded one
    double width = 0;    // twips, the unit the entry window reads fWidth in
    QString letter;      // the letter of its position at load; empty for an added column
};

// What the designer holds for one bill type while it is open: its header fields, numbered from 1,
// and its grid columns in grid order, with the counters of added items.
class BillDesign
{
public:
    inline static const QString AddedHeaderCaption = QStringLiteral("自定义项目:");
    inline static const QString AddedColumnCaption = QStringLiteral("自定义分录");
    static constexpr double AddedLeft = 200;
    static constexpr double AddedTop = 800;
    static constexpr double AddedWidth = 1755;
    static constexpr double DefaultColumnWidth = 1200;

    BillDesign() = default;
    explicit BillDesign(DesignTarget target) : m_target(std::move(target)) { }

    const DesignTarget &target() const { return m_target; }

    QList<HeaderItem> &header() { return m_header; }
    const QList<HeaderItem> &header() const { return m_header; }
    QList<ColumnItem> &columns() { return m_columns; }
    const QList<ColumnItem> &columns() const { return m_columns; }

    // intMainNo, intMainLoaded, intEntryNo.
    int mainNo() const { return m_mainNo; }
    int mainLoaded() const { return m_mainLoaded; }
    int entryNo() const { return m_entryNo; }

    // Adds a header field at (200, 800) named "fMainSelfA", the letter and the smallest number from
    // mainNo() on that no column or definition uses; its findex is its place and its tab index
    // findex - 1 (the entry window puts fields of one tab index in findex order, so a new field that
    // ties with the last one still comes after it). Returns its number.
    int addHeaderField();
    // Adds a text column at the right end named "fEntrySelfB", the letter and the smallest free
    // number from entryNo() on. Returns its position.
    int addGridColumn();
    // Exchanges column `column` (1-based) with its left (-1) or right (+1) neighbour; each position
    // keeps its width. False when there is no neighbour.
    bool moveColumn(int column, int direction);

    // The first header field whose caption is blank (its number), or 0.
    int firstFieldWithoutCaption() const;

    // Filled by the load.
    void setLoadedCounters(int highestIndex, int highestCol);
    void setTakenNames(QSet<QString> lowerCaseNames) { m_taken = std::move(lowerCaseNames); }
    // The stamp of the stored definition when it was loaded (readDesignStamp); none for a design
    // that was never loaded.
    const std::optional<QByteArray> &loadedStamp() const { return m_loadedStamp; }
    void setLoadedStamp(QByteArray stamp) { m_loadedStamp = std::move(stamp); }

private:
    QString freeName(const QString &stem, int *number) const;

    DesignTarget m_target;
    QList<HeaderItem> m_header;
    QList<ColumnItem> m_columns;
    int m_mainNo = 1;
    int m_mainLoaded = 0;
    int m_entryNo = 2;
    QSet<QString> m_taken; // lower-case names no added field may take
    std::optional<QByteArray> m_loadedStamp;
};

// The stamp of a bill type's stored definition: a digest of every value of its tblBillInfo and
// tblBillInfoEntry rows. A save by another designer changes it, so that a save from a design loaded
// before can tell that the stored one is no longer what it shows.
Result<QByteArray> readDesignStamp(const QSqlDatabase &db, int typeId);

// loadDesign: reads the type's definition into `design` (header by findex, grid by fCol) with the
// counters, the names the bill tables and the definitions already use, and the definition's stamp.
// On a failure `design` holds what loaded before it.
Status loadDesign(const QSqlDatabase &db, BillDesign &design);

} // namespace Dovrak::Setup
