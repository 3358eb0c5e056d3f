#include "bills/core/billkind.h"

#include "bills/core/billmessages.h"
#include "common/billlayout/billlayout.h"
#include "common/platform/interfaces/icgin.h"
#include "common/platform/interfaces/ipd.h"
#include "common/platform/interfaces/iscout.h"

#include <QtGlobal>

namespace Dovrak::Bills {

using namespace Qt::StringLiterals;

namespace {

// A row with what its bill type holds: the view and the posting signs.
BillKind ofBillType(BillKind kind)
{
    kind.billType = Stock::billType(kind.type);
    kind.viewName = kind.billType.viewName();
    return kind;
}

// The numeric line columns that take no negative values in the receipt, issue and transfer
// kinds; stocktake lines carry signed gains and losses in quantity and amount, so only their
// prices and further roles are bounded: a loss is a negative quantity at a cost, never a price
// below zero.
QList<int> numericRoles()
{
    return {Role::Qty, Role::Price, Role::PriceWithTax, Role::Rate, Role::Amount, Role::AmountWithTax};
}

QList<int> unsignedStocktakeRoles()
{
    return {Role::Price, Role::PriceWithTax, Role::Rate, Role::AmountWithTax};
}

} // namespace

const QList<BillKind> &billKinds()
{
    // Receipts and stocktakes share the receipt component's variants (one warehouse, its INI keys);
    // issues and transfers share the transfer component's.
    static const QList<BillKind> kinds = {
        ofBillType({
            .type = Stock::BillTypeId::Receipt,
            .defaultName = u"采购入库单"_s,
            .rightLetter = u'A',
            .classIdentity = ClassIds::DovrakIn::clsCGIn.toString(),
            .nonNegativeRoles = numericRoles(),
            .loadsAbsoluteValues = true,
            .checksLineQuantity = true,
            .redCaption = u"红字"_s,
            .blueCaption = u"蓝字"_s,
            .pricesAtBookCost = false,
            // Items take their purchase price by the system parameter; a receipt pulls no receipt
            // lines in.
            .itemPrice = ItemPriceSource::PurchasePrice,
            .pullsReceiptLines = false,
            .typedNumberClashIsCritical = false,
            .queryPeriodKey = u"A1"_s,
            .listLockKey = u"A1"_s,
            .listWidthSuffix = u"C"_s,
        }),
        ofBillType({
            .type = Stock::BillTypeId::Issue,
            .defaultName = u"生产领料单"_s,
            .rightLetter = u'B',
            .classIdentity = ClassIds::DovrakOut::clsSCOut.toString(),
            .nonNegativeRoles = numericRoles(),
            .loadsAbsoluteValues = true,
            .checksLineQuantity = true,
            .redCaption = u"红字"_s,
            .blueCaption = u"蓝字"_s,
            .pricesAtBookCost = false,
            .itemPrice = ItemPriceSource::BookCost,
            .pullsReceiptLines = true,
            .typedNumberClashIsCritical = true,
            .queryPeriodKey = u"A3"_s,
            .listLockKey = u"A2"_s,
            .listWidthSuffix = u"CC"_s,
        }),
        ofBillType({
            .type = Stock::BillTypeId::Stocktake,
            .defaultName = u"盘点单"_s,
            .rightLetter = u'C',
            .classIdentity = ClassIds::DovrakPD::clsPD.toString(),
            .nonNegativeRoles = unsignedStocktakeRoles(),
            // Lines are signed counts: shown with their sign, and one of 0 is a valid line (a count
            // equal to the book stock).
            .loadsAbsoluteValues = false,
            .checksLineQuantity = false,
            .redRefusal = MsgStocktakeNotRed,
            .redCaption = u"红字"_s,
            .blueCaption = u"蓝字"_s,
            .redButtonCaption = u"退货"_s,
            .blueButtonCaption = u"采购"_s,
            // Every line is priced at the item's book cost.
            .pricesAtBookCost = true,
            .itemPrice = ItemPriceSource::BookCost,
            // Stocktakes pull no receipt lines in.
            .pullsReceiptLines = false,
            .typedNumberClashIsCritical = false,
            .queryPeriodKey = u"A1"_s,
            .listLockKey = u"A1"_s,
            .listWidthSuffix = u"C"_s,
        }),
        ofBillType({
            .type = Stock::BillTypeId::Transfer,
            .defaultName = u"调拨单"_s,
            .rightLetter = u'D',
            .classIdentity = ClassIds::DovrakDB::clsSCOut.toString(),
            .nonNegativeRoles = numericRoles(),
            .loadsAbsoluteValues = true,
            .checksLineQuantity = true,
            .redCaption = u"退库"_s,
            .blueCaption = u"出库"_s,
            .pricesAtBookCost = false,
            .itemPrice = ItemPriceSource::BookCost,
            .pullsReceiptLines = true,
            .typedNumberClashIsCritical = true,
            .queryPeriodKey = u"A3"_s,
            .listLockKey = u"A2"_s,
            .listWidthSuffix = u"CC"_s,
        }),
    };
    return kinds;
}

const BillKind *findBillKind(int type)
{
    for (const BillKind &kind : billKinds()) {
        if (kind.type == type)
            return &kind;
    }
    return nullptr;
}

const BillKind &billKind(int type)
{
    const BillKind *kind = findBillKind(type);
    Q_ASSERT_X(kind, "billKind", "not a bill type of a bill component");
    return kind ? *kind : billKinds().last();
}

} // namespace Dovrak::Bills
