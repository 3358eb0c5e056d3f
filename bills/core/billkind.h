#pragma once

#include "bills/core/itemprice.h"
#include "common/stock/billtypes.h"

#include <QList>
#include <QString>

namespace Dovrak::Bills {

// The kind table: one row per bill type that a bill component handles (receipt 1, issue 3,
// stocktake 5, transfer 9). It holds everything the kinds differ in; the engine, the model and the
// windows read these rows and never test a bill type themselves, so a new kind is a new row.
//
//   const Bills::BillKind &kind = Bills::billKind(9);
//   kind.rightCode(Bills::RightEntry)   // "D01"
//   kind.defaultName                    // "调拨单" (the name until tblMaxBillNo.fNewBillName is read)
//   kind.billType.signStock2            // -1: a transfer takes from fstockid2
//
// A row names its type; what the type itself is (its view and posting signs) the kind takes from
// the bill-type table (common/stock/billtypes.h) when the table is built.
struct BillKind
{
    int type = 0;          // ftrantype; ftypeid of the numbering rule, freed serials, layouts, templates
    QString defaultName;   // gBillName before tblMaxBillNo.fNewBillName replaces it
    QChar rightLetter;     // gRightLetter: the first letter of the kind's right codes
    QString classIdentity; // its public class ("DovrakDB.clsSCOut")

    // The row of the bill-type table of `type`: the posting signs per warehouse column among others.
    Stock::BillType billType = {};
    // gViewName: the view of bill header and lines (list, load, print), the bill type's.
    QString viewName = {};

    // The entry window: the line columns of these roles take no negative values; a loaded red bill
    // shows the figures of its red columns (stored negated) with the sign they were typed with, in
    // red text, or every figure with its stored sign (stocktakes, whose lines carry gains and losses).
    QList<int> nonNegativeRoles;
    bool loadsAbsoluteValues = true;
    // The line check of the save: every line needs a quantity other than 0 ("第r行第c列不能为空！"),
    // or any line is accepted (a stocktake line of 0 records a count equal to the book stock).
    bool checksLineQuantity = true;
    // Why no bill of the kind is saved red (frob 1), or empty for a kind whose red bills reverse its
    // blue ones. Stocktake lines carry their sign, a gain positive and a loss or a gain taken back
    // negative, and are shown and stored with it: a red stocktake would be shown as a reversal while
    // its lines moved stock as typed, as a blue one's do.
    QString redRefusal = {};
    // The captions of a red and of a blue bill: the red mark of the entry window and its two
    // buttons that switch a new bill between red and blue ("退库" and "出库" for transfers).
    QString redCaption;
    QString blueCaption;
    // The two buttons' captions where they differ from the bill's ("退货" and "采购" for stocktakes).
    QString redButtonCaption = {};
    QString blueButtonCaption = {};
    QString redButton() const { return redButtonCaption.isEmpty() ? redCaption : redButtonCaption; }
    QString blueButton() const { return blueButtonCaption.isEmpty() ? blueCaption : blueButtonCaption; }
    // The price of a line whose item is typed or handed over by the item picker: the item's book
    // cost only into an empty or 0 price cell, or the book cost always, over any price, imported
    // lines included (stocktakes, whose lines are priced at book cost).
    bool pricesAtBookCost = false;

    // The entry window's line entry: where an item's price comes from when it is typed into a line
    // or handed over by the item picker (itemprice.h).
    ItemPriceSource itemPrice = ItemPriceSource::BookCost;
    // The entry window offers 从采购入库单下推 (pulling lines of receipts into the bill): issues and
    // transfers do; receipts and stocktakes do not.
    bool pullsReceiptLines = false;

    // A new bill's typed number that another bill has ("单据编号不能重复!"): the refusal's icon is the
    // critical one, or the exclamation of the save that receipts and stocktakes share. A stored bill
    // changed to another bill's number ("编号不能重复!") is refused with the critical icon in every kind.
    bool typedNumberClashIsCritical = true;

    // Keys of the INI file (setupInfo.ini) fixed per component: the query window's period combo
    // (section "DovrakStock") and the list window's frozen columns (section "LockCols").
    QString queryPeriodKey;  // "A3" or "A1"
    QString listLockKey;     // "A2" or "A1"
    QString listWidthSuffix; // the list window's column-width key ends with "CC" or "C"

    // Names derived from the type and the class.
    QString component() const { return classIdentity.section(u'.', 0, 0); } // the component library ("DovrakDB")
    QString rightCode(const QString &digits) const { return rightLetter + digits; }
    QString optionsSection() const
    {
        return QStringLiteral("frmMainBill%1").arg(type);
    }                                                                             // settings store: application and section
    QString printKey() const { return QStringLiteral("Print%1").arg(type); }      // INI section "Print"
    QString lockColumnsKey() const { return QStringLiteral("Lock%1").arg(type); } // INI section "BillMainLockCols"
    QString listWidthKey() const { return QStringLiteral("frmMainBillResult%1").arg(type) + listWidthSuffix; } // t_QV_tableInfo
};

// The two digits of the right codes: entry (new, modify, save, delete, cancel, uncancel), check and
// uncheck, print and preview, the query window.
inline const QString RightEntry = QStringLiteral("01");
inline const QString RightCheck = QStringLiteral("02");
inline const QString RightPrint = QStringLiteral("03");
inline const QString RightQuery = QStringLiteral("20");

// INI sections of the keys above.
inline const QString IniQuerySection = QStringLiteral("DovrakStock");
inline const QString IniListLockSection = QStringLiteral("LockCols");
inline const QString IniPrintSection = QStringLiteral("Print");
inline const QString IniBillLockSection = QStringLiteral("BillMainLockCols");

// Every kind, in the order of the type.
const QList<BillKind> &billKinds();

// The kind of bill type `type`; nullptr for a type that no bill component handles.
const BillKind *findBillKind(int type);

// The kind of `type`, which must be one of the handled types (1, 3, 5, 9).
const BillKind &billKind(int type);

} // namespace Dovrak::Bills
