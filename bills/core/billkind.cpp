#include "bills/core/billkind.h"

#include <QtGlobal>

namespace Dovrak::Bills {

namespace {

BillKind kind(int type, const char16_t *name, const char16_t *view, char16_t letter, const char16_t *component,
              const char16_t *className, bool checksNegativeStock, QList<int> nonNegativeRoles, bool loadsAbsoluteValues,
              bool clashIsCritical, const char16_t *periodKey, const char16_t *lockKey, const char16_t *widthSuffix,
              const char16_t *redCaption, const char16_t *blueCaption)
{
    BillKind row;
    row.type = type;
    row.defaultName = QString::fromUtf16(name);
    row.viewName = QString::fromUtf16(view);
    row.rightLetter = QChar(letter);
    row.component = QString::fromUtf16(component);
    row.classIdentity = row.component + u'.' + QString::fromUtf16(className);
    row.posting = Stock::postingRule(type);
    row.checksNegativeStock = checksNegativeStock;
    row.nonNegativeRoles = std::move(nonNegativeRoles);
    row.loadsAbsoluteValues = loadsAbsoluteValues;
    row.typedNumberClashIsCritical = clashIsCritical;
    row.queryPeriodKey = QString::fromUtf16(periodKey);
    row.listLockKey = QString::fromUtf16(lockKey);
    row.listWidthSuffix = QString::fromUtf16(widthSuffix);
    row.redCaption = QString::fromUtf16(redCaption);
    row.blueCaption = QString::fromUtf16(blueCaption);
    return row;
}

// The receipt kind's entry window: items take their purchase price by the system parameter.
BillKind receiptEntry(BillKind row)
{
    row.itemPrice = ItemPriceSource::PurchasePrice;
    return row;
}

// The kinds whose entry window pulls lines of receipts in (从采购入库单下推): issues and transfers.
BillKind pullingReceipts(BillKind row)
{
    row.pullsReceiptLines = true;
    return row;
}

// What the stocktake kind adds to the receipt component's variants it runs on: its lines are
// signed counts, one of 0 is a valid line, every line is priced at the item's book cost, and its
// red and blue buttons read 退货 and 采购 while the red mark reads 红字.
BillKind stocktakeRow(BillKind row)
{
    row.checksLineQuantity = false;
    row.pricesAtBookCost = true;
    row.redButtonCaption = QStringLiteral("退货");
    row.blueButtonCaption = QStringLiteral("采购");
    return row;
}

} // namespace

const QList<BillKind> &billKinds()
{
    // Receipts and stocktakes share the receipt component's variants (one warehouse, no negative
    // check, its INI keys); issues and transfers share the transfer component's. Stocktake lines
    // carry signed gains and losses, so only their further numeric roles are bounded by 0.
    static const QList<BillKind> kinds = {
        receiptEntry(kind(1, u"采购入库单", u"vGIn", u'A', u"DovrakIn", u"clsCGIn", false, {5, 6, 7, 8, 9, 10}, true, false, u"A1", u"A1", u"C", u"红字", u"蓝字")),
        pullingReceipts(kind(3, u"生产领料单", u"vGSCOut", u'B', u"DovrakOut", u"clsSCOut", true, {5, 6, 7, 8, 9, 10}, true, true, u"A3", u"A2", u"CC", u"红字", u"蓝字")),
        stocktakeRow(kind(5, u"盘点单", u"vPD", u'C', u"DovrakPD", u"clsPD", false, {7, 8, 10}, false, false, u"A1", u"A1", u"C", u"红字", u"蓝字")),
        pullingReceipts(kind(9, u"调拨单", u"vDB", u'D', u"DovrakDB", u"clsSCOut", true, {5, 6, 7, 8, 9, 10}, true, true, u"A3", u"A2", u"CC", u"退库", u"出库")),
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
