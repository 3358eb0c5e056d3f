#include "bills/core/billmodel.h"

#include "bills/core/billengine.h"
#include "bills/core/billmessages.h"
#include "bills/core/billnumber.h"
#include "bills/core/codelookup.h"
#include "bills/core/codesearch.h"
#include "bills/core/conversions.h"
#include "common/db/dates.h"
#include "common/db/identifiers.h"
#include "common/db/numbers.h"
#include "common/db/query.h"
#include "common/session/session.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>

namespace Dovrak::Bills {

namespace {

// A text for the database: an empty text is stored as '' and never as NULL.
QVariant storedText(const QString &text)
{
    const QString trimmed = changeToString(text);
    return trimmed.isNull() ? QVariant(QStringLiteral("")) : QVariant(trimmed);
}

// The figure of a number cell as a save and the rules take it: an empty cell as 0; none for a
// cell that holds something else than a figure.
std::optional<double> figureOf(const BillCell &cell)
{
    return cell.isEmpty() ? std::optional<double>(0.0) : cell.number();
}

// Columns shown as per cent and stored as fractions.
bool isPercent(const GridColumn &column)
{
    return column.role == Role::Rate || column.cellKind == CellKind::Percent;
}

// The line column that says where a line's price came from: 1 a price that stays when the item or
// the warehouse changes (typed, worked out from a typed amount, pulled in from a receipt), 0 one the
// program filled in and takes again. Lines stored before it was kept, or by a tool that does not
// name it, read 0.
const QString PriceKeptColumn = QStringLiteral("fPriceKept");

// Whether draft values `a` and `b` are the same to the last detail: of one kind, both null or neither,
// equal (a figure to its sign: -0.0 is no 0.0; a null text is no empty one). Kinds a draft does not
// hold count as differing.
bool sameDraftValue(const QVariant &a, const QVariant &b)
{
    if (a.metaType() != b.metaType() || a.isNull() != b.isNull())
        return false;
    if (a.isNull() || !a.isValid())
        return true;
    switch (a.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return a.toLongLong() == b.toLongLong();
    case QMetaType::Double: {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x == y && std::signbit(x) == std::signbit(y);
    }
    case QMetaType::QString: {
        const QString x = a.toString();
        const QString y = b.toString();
        return x.isNull() == y.isNull() && x == y;
    }
    case QMetaType::QDate:
        return a.toDate() == b.toDate();
    default:
        return false;
    }
}

bool sameDraftValues(const QVariantList &a, const QVariantList &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype k = 0; k < a.size(); ++k) {
        if (!sameDraftValue(a.at(k), b.at(k)))
            return false;
    }
    return true;
}

// The same header value, record and text alike.
bool sameHeaderValue(const HeaderValue &a, const HeaderValue &b)
{
    return a.text == b.text && a.record == b.record && a.holdsRecord == b.holdsRecord;
}

// Two header fields that store the same value, none of them empty: look-up fields the same record,
// edit boxes the same trimmed text.
bool sameStoredValue(const HeaderField &first, const HeaderValue &firstValue, const HeaderField &second,
                     const HeaderValue &secondValue)
{
    if (first.isLookUp() != second.isLookUp())
        return false;
    if (first.isLookUp())
        return firstValue.record.names() && firstValue.record.id == secondValue.record.id;
    const QString a = firstValue.text.trimmed();
    return !a.isEmpty() && a == secondValue.text.trimmed();
}

Problem cellRefused(BillRefusal refusal, const QString &message, int row, int column)
{
    return Status::refused(refusal, message, Place{-1, row, column}).problem();
}

// A number cell of a line that no line may hold: a figure the cell cannot show at its column's
// decimals (the bound of stored numbers, or fewer whole digits where the column has many decimals)
// is refused naming the column's caption and the bound ("第2行金额数值超出范围：最大
// 999,999,999,999.99"), NaN or anything but a figure as no correct number.
Problem numberCellRefused(const GridColumn &column, int row, int c, const std::optional<double> &figure)
{
    const QString message = figure && !std::isnan(*figure)
        ? cellRefusalMessage(row + 1, column.caption, unheldFigureMessage(*figure, column.decimals))
        : invalidNumberMessage(row + 1, c);
    return cellRefused(BillRefusal::InvalidCell, message, row, c);
}

} // namespace

Result<QString> newLineUnit(const QSqlDatabase &db, qint64 itemId)
{
    // As a bill view names a line's unit, for the unit record a new line is stored with (its item's
    // funitid, 0 where the item keeps none or is gone): the record's name, else the item's text.
    Result<QSqlQuery> query = Db::select(db,
                                         QStringLiteral("SELECT coalesce(u.fname, i.funit, '') FROM icitem AS i "
                                                        "LEFT JOIN tblMeasureUnit AS u ON u.fitemid = i.funitid "
                                                        "WHERE i.fitemid = ?"),
                                         {itemId});
    if (!query)
        return query.problem();
    return query->next() ? query->value(0).toString() : QString();
}

BillModel::BillModel(BillLayout layout) : m_layout(std::move(layout))
{
    m_header.resize(m_layout.headerFields().size());
}

BillModel::Row BillModel::emptyRow() const
{
    Row row;
    row.cells.resize(m_layout.columnCount());
    return row;
}

void BillModel::setHeaderText(int field, const QString &text)
{
    m_header[field].text = text;
}

void BillModel::setHeaderRecord(int field, const RecordRef &record)
{
    m_header[field] = HeaderValue{record.name, record, true};
}

void BillModel::clearHeaderValue(int field)
{
    m_header[field] = HeaderValue();
}

void BillModel::setRowCount(int rows)
{
    while (m_rows.size() > rows)
        m_rows.removeLast();
    while (m_rows.size() < rows)
        m_rows.append(emptyRow());
}

void BillModel::insertRow(int row)
{
    m_rows.insert(row, emptyRow());
}

void BillModel::removeRow(int row)
{
    m_rows.removeAt(row);
}

void BillModel::setCell(int row, int column, const BillCell &cell)
{
    m_rows[row].cells[column - 1] = cell;
}

void BillModel::setRoleCell(int row, int role, const BillCell &cell)
{
    const int column = m_layout.roleColumn(role);
    if (column > 0)
        m_rows[row].cells[column - 1] = cell;
}

void BillModel::clearRow(int row)
{
    m_rows[row] = emptyRow();
}

void BillModel::setChecked(const QString &checkerName)
{
    m_checked = true;
    m_checkerName = checkerName;
}

Status BillModel::copyRow(const QSqlDatabase &db, int row)
{
    Row copy = m_rows.at(row);
    copy.entryId = 0;
    copy.storedUnit.reset();
    copy.storedValues.reset();
    m_rows.insert(row, copy);
    if (const Status units = takeItemUnits(db, {row}); !units) {
        m_rows.removeAt(row);
        return units;
    }
    return {};
}

Status BillModel::takeItemUnits(const QSqlDatabase &db, const QList<int> &rows)
{
    const int unit = m_layout.roleColumn(Role::Unit);
    const int itemColumn = m_layout.roleColumn(Role::ItemCode);
    if (unit <= 0 || itemColumn <= 0)
        return {};
    QList<std::pair<int, QString>> units;
    for (const int row : rows) {
        if (!isLine(row))
            continue;
        const Result<QString> text = newLineUnit(db, cell(row, itemColumn).record.id);
        if (!text)
            return text.problem();
        units.append({row, *text});
    }
    for (const auto &[row, text] : std::as_const(units))
        m_rows[row].cells[unit - 1] = BillCell::text(text);
    return {};
}

QVariant BillModel::outgoingWarehouse() const
{
    const Stock::BillType &posting = kind().billType;
    const int red = m_red ? -1 : 1;
    const QString field = red * posting.signStock2 < 0 ? QStringLiteral("fstockid2") : QStringLiteral("fstockid1");
    const int index = m_layout.headerFieldIndex(field);
    if (index < 0 || !m_header.at(index).record.names())
        return QVariant();
    return m_header.at(index).record.bound();
}

FilledPrice BillModel::bookCostSource(int row, const QVariant &warehouse) const
{
    const int itemColumn = m_layout.roleColumn(Role::ItemCode);
    return FilledPrice{ItemPriceSource::BookCost, itemColumn > 0 ? cell(row, itemColumn).record.id : 0, warehouse, m_red};
}

void BillModel::takeItem(int row, const CodeRecord &item, const ItemPricing &pricing)
{
    // The item the line held: a visit to a cell left as it was changes none of the line's figures.
    const int itemColumn = m_layout.roleColumn(Role::ItemCode);
    const bool newItem = itemColumn <= 0 || cell(row, itemColumn).record.id != item.record.id;
    setItem(row, item);
    if (newItem)
        priceItem(row, item, pricing, false);
}

void BillModel::setItemInput(int row, const ItemInput &input, const ItemPricing &pricing)
{
    setItem(row, input.item);
    setRoleCell(row, Role::Qty, BillCell::number(input.qty));
    priceItem(row, input.item, pricing, true);
}

void BillModel::priceItem(int row, const CodeRecord &item, const ItemPricing &pricing, bool handedOver)
{
    const int price = m_layout.roleColumn(Role::Price);
    if (price <= 0)
        return;
    // A kind priced at book cost always takes it; a kind whose items bring their book cost takes it
    // into a price nobody typed, whether the item was typed or handed over; a receipt's item handed
    // over takes the purchase price under gFPrice1 whatever the cell held.
    const bool atBookCost = kind().pricesAtBookCost || pricing.source == ItemPriceSource::BookCost;
    std::optional<double> value;
    if (kind().pricesAtBookCost)
        value = item.bookCost;
    else if (handedOver && !atBookCost)
        value = pricing.importedItem(item.inPrice);
    else
        value = pricing.enteredItem(item, cell(row, price));
    if (value) {
        const FilledPrice source = atBookCost ? bookCostSource(row, item.bookCostWarehouse)
                                              : FilledPrice{ItemPriceSource::PurchasePrice, item.record.id, QVariant(), m_red};
        m_rows[row].cells[price - 1] = BillCell::number(*value, source);
    }
    amountFromPrice(row);
}

Result<QList<int>> BillModel::retakeBookCosts(const QSqlDatabase &db)
{
    return retakePrices(db, false);
}

Result<QList<int>> BillModel::retakePrices(const QSqlDatabase &db, bool everyPrice)
{
    const int price = m_layout.roleColumn(Role::Price);
    if (price <= 0)
        return QList<int>();
    const QVariant warehouse = outgoingWarehouse();
    // Every cost is read before any line changes, so that a read that fails leaves the lines as
    // they were and the window, which shows the rows returned, shows what the model holds.
    QList<std::pair<int, BillCell>> retaken;
    for (int row = 0; row < rowCount(); ++row) {
        const std::optional<FilledPrice> &filled = cell(row, price).filled;
        if (!isLine(row) || !filled || filled->source != ItemPriceSource::BookCost)
            continue;
        const FilledPrice now = bookCostSource(row, warehouse);
        if (*filled == now && !everyPrice)
            continue;
        const Result<double> cost = itemBookCost(db, now.itemId, warehouse);
        if (!cost)
            return cost.problem();
        retaken.append({row, BillCell::number(*cost, now)});
    }
    QList<int> changed;
    for (const auto &[row, cost] : std::as_const(retaken)) {
        m_rows[row].cells[price - 1] = cost;
        amountFromPrice(row);
        changed.append(row);
    }
    return changed;
}

void BillModel::amountFromPrice(int row)
{
    const int qty = m_layout.roleColumn(Role::Qty);
    const int price = m_layout.roleColumn(Role::Price);
    const int amount = m_layout.roleColumn(Role::Amount);
    if (qty <= 0 || price <= 0 || amount <= 0)
        return;
    // A line without price and amount keeps both empty: it is stored as 0 × 0 = 0 all the same.
    if (cell(row, price).isEmpty() && cell(row, amount).isEmpty())
        return;
    const std::optional<double> q = figureOf(cell(row, qty));
    const std::optional<double> p = figureOf(cell(row, price));
    if (!q || !p || !isStorableNumber(*q) || !isStorableNumber(*p))
        return;
    // Rounded to the amount's decimals as the amount is shown, halves away from zero, and as the
    // amount column's formula rounds it.
    m_rows[row].cells[amount - 1] = BillCell::number(roundShown(*q * *p, m_layout.column(amount).decimals));
}

void BillModel::clearCode(int row, int column)
{
    m_rows[row].cells[column - 1] = BillCell();
    if (column != m_layout.roleColumn(Role::ItemCode))
        return;
    // What the item filled in goes with it; the figures typed stay for another item.
    for (const int role : {Role::ItemName, Role::Model, Role::Unit})
        setRoleCell(row, role, BillCell());
    for (int role = Role::ItemFieldA; role <= Role::ItemFieldH; ++role)
        setRoleCell(row, role, BillCell());
}

void BillModel::refuseCode(int row, int column)
{
    BillCell &refused = m_rows[row].cells[column - 1];
    refused.record = RecordRef();
    if (column != m_layout.roleColumn(Role::ItemCode))
        return;
    QList<int> cleared;
    for (const int role : {Role::ItemName, Role::Model, Role::Unit, Role::Price})
        cleared.append(m_layout.roleColumn(role));
    for (int role = Role::ItemFieldA; role <= Role::ItemFieldH; ++role)
        cleared.append(m_layout.roleColumn(role));
    const int count = m_layout.columnCount();
    for (int c = count - 4; c <= count - 1; ++c)
        cleared.append(c);
    for (const int c : std::as_const(cleared)) {
        if (c > 0 && c != column)
            m_rows[row].cells[c - 1] = BillCell();
    }
}

int BillModel::firstRowWithoutItem(int row) const
{
    if (m_layout.roleColumn(Role::ItemCode) <= 0)
        return -1;
    for (int above = 0; above < row && above < rowCount(); ++above) {
        if (!isLine(above))
            return above;
    }
    return -1;
}

bool BillModel::priceFromAmount(int row)
{
    const int qty = m_layout.roleColumn(Role::Qty);
    const int price = m_layout.roleColumn(Role::Price);
    const int amount = m_layout.roleColumn(Role::Amount);
    if (qty <= 0 || price <= 0 || amount <= 0 || row < 0 || row >= rowCount())
        return false;
    // An emptied amount is an amount of 0, as a save stores it: the price is worked out from it as
    // from a typed 0, so that the line is stored as it shows (quantity × price = amount).
    if (cell(row, qty).isEmpty())
        return false;
    const std::optional<double> q = figureOf(cell(row, qty));
    const std::optional<double> a = figureOf(cell(row, amount));
    const std::optional<double> p = figureOf(cell(row, price));
    if (!q || !a || !p || !isStorableNumber(*q) || !isStorableNumber(*a) || !isStorableNumber(*p))
        return false;
    // An amount without a quantity gives no price: the price stays as it is.
    if (isZero(*q))
        return false;
    // The amount goes with its quantity: a loss of 5 typed with an amount of 500 is a loss worth
    // 500, stored as -500, so that the price worked out is never below zero.
    const bool againstQuantity = !isZero(*a) && std::signbit(*a) != std::signbit(*q);
    const double signedAmount = againstQuantity ? -*a : *a;
    if (againstQuantity)
        m_rows[row].cells[amount - 1] = BillCell::number(cleanZero(signedAmount));
    if (isZero(roundShown(*q * *p, m_layout.column(amount).decimals) - signedAmount))
        return againstQuantity;
    m_rows[row].cells[price - 1] = BillCell::number(toFifteenDigits(signedAmount / *q));
    return true;
}

void BillModel::setItem(int row, const CodeRecord &item)
{
    setRoleCell(row, Role::ItemCode, BillCell::text(item.record.code, item.record));
    setRoleCell(row, Role::ItemName, BillCell::text(item.record.name));
    setRoleCell(row, Role::Model, BillCell::text(item.model));
    // A stored line that holds the item it was stored with is saved in the unit it is stored in.
    const std::optional<StoredUnit> &stored = m_rows.at(row).storedUnit;
    setRoleCell(row, Role::Unit, BillCell::text(stored && stored->itemId == item.record.id ? stored->unit : item.unit));
    // The item's own columns as stored, each as its grid column holds such a value.
    const QVariant fields[] = {item.fieldA, item.fieldB, item.fieldC, item.fieldD, item.fieldE, item.fieldF, item.fieldG};
    for (int i = 0; i < 7; ++i) {
        const int column = m_layout.roleColumn(Role::ItemFieldA + i);
        if (column > 0)
            m_rows[row].cells[column - 1] = storedCell(m_layout.column(column), fields[i]);
    }
    setRoleCell(row, Role::ItemFieldH, BillCell::text(item.fieldH.name, item.fieldH));
}

bool BillModel::isLine(int row) const
{
    const int item = m_layout.roleColumn(Role::ItemCode);
    return item > 0 && !cell(row, item).isEmpty();
}

bool BillModel::showsEntry(int row) const
{
    for (int c = 1; c <= m_layout.columnCount(); ++c) {
        const GridColumn &column = m_layout.column(c);
        const BillCell &value = cell(row, c);
        if (!column.visible || value.isEmpty())
            continue;
        // The 0 a formula works out from empty cells is no figure anybody entered.
        if (!column.formula.isEmpty() && value.number() && isZero(*value.number()))
            continue;
        return true;
    }
    return false;
}

int BillModel::lineCount() const
{
    int lines = 0;
    for (int row = 0; row < rowCount(); ++row)
        lines += isLine(row) ? 1 : 0;
    return lines;
}

Result<double> BillModel::columnTotal(int column) const
{
    // Only the lines: a row without an item is never stored (the save refuses it while it shows
    // anything), so the totals row does not count it either.
    double total = 0;
    for (int row = 0; row < rowCount(); ++row) {
        if (isLine(row))
            total += cell(row, column).number().value_or(0.0);
    }
    const int decimals = m_layout.column(column).decimals;
    if (!isHeldFigure(total, decimals))
        return Result<double>::refused(BillRefusal::InvalidCell, unheldFigureMessage(total, decimals));
    return toFifteenDigits(total);
}

void BillModel::clear()
{
    m_billNo.clear();
    m_date = QDate();
    m_red = false;
    m_checked = false;
    m_cancelled = false;
    m_serial.clear();
    m_changeStamp.reset();
    m_storedLines.clear();
    m_storedBillId = 0;
    m_operatorName.clear();
    m_checkerName.clear();
    m_header.fill(HeaderValue());
    m_loadedHeader.clear();
    m_rows.clear();
}

Status BillModel::startNew(const QSqlDatabase &db, const QDate &today, const QString &operatorName, const SaveOptions &options)
{
    const int rows = rowCount();
    clear();
    setRowCount(rows);
    m_operatorName = operatorName;
    // The date first: the number follows from it.
    m_date = today;
    return proposeNumber(db, BillMode::New, options);
}

Status BillModel::startCopy(const QSqlDatabase &db, const QDate &today, const QString &operatorName, const SaveOptions &options,
                            bool clearHeader, bool clearLines)
{
    // A copy is a new bill: its lines are stored as they show, nothing of the original kept.
    for (Row &row : m_rows) {
        row.entryId = 0;
        row.loaded.clear();
        row.loadedPriceKept = QVariant();
        row.storedUnit.reset();
        row.storedValues.reset();
    }
    m_storedLines.clear();
    m_storedBillId = 0;
    m_loadedHeader.clear();
    if (clearHeader)
        m_header.fill(HeaderValue());
    if (clearLines) {
        for (Row &row : m_rows)
            row = emptyRow();
    }
    m_checked = false;
    m_cancelled = false;
    // A copy of a bill stored red of a kind that takes no red bills is blue, its lines as they show:
    // as stored, they moved stock as typed.
    if (!kind().redRefusal.isEmpty())
        m_red = false;
    m_checkerName.clear();
    m_operatorName = operatorName;
    m_serial.clear();
    m_changeStamp.reset();
    m_date = today;
    const Status numbered = proposeNumber(db, BillMode::New, options);
    // Its lines are new lines, stored in their items' units as the items keep them today: they show
    // those units, not the units the original lines were stored in.
    QList<int> rows;
    for (int row = 0; row < rowCount(); ++row)
        rows.append(row);
    if (const Status units = takeItemUnits(db, rows); !units)
        return units;
    // The copy is priced as a new bill: every book cost the program filled in is taken again as it
    // is today, not the original's; a price typed, worked out from a typed amount, pulled in or a
    // receipt's stays.
    if (const Result<QList<int>> retaken = retakePrices(db, true); !retaken)
        return retaken.problem();
    return numbered;
}

Status BillModel::proposeNumber(const QSqlDatabase &db, BillMode mode, const SaveOptions &options)
{
    const std::optional<QString> kept = mode == BillMode::New ? std::nullopt : std::optional<QString>(m_serial);
    const Result<BillNumber> number = getBillNo(db, m_layout.billType(), m_date, options.reuseFreedSerials, kept);
    if (!number) {
        // No number rather than the number of another date.
        m_billNo.clear();
        return Status::failure(number.error());
    }
    m_billNo = number->billNo;
    return {};
}

Status BillModel::load(const QSqlDatabase &db, const BillContext &context)
{
    const QString view = context.billView();
    const Result<QString> quotedView = Db::checkedIdentifier(view);
    if (!quotedView)
        return quotedView.problem();
    // The bill as stored before the view (the view reads a NULL as 0 or ''), the change stamp with
    // it: a save in between makes the stamp older than what is shown, so the window's change is
    // refused rather than saved over the other one.
    Result<QSqlQuery> storedBill = Db::select(db, QStringLiteral("SELECT * FROM icstockbill WHERE finterid = ?"),
                                              {context.billId});
    if (!storedBill)
        return storedBill.problem();
    const QSqlRecord billRecord = storedBill->next() ? storedBill->record() : QSqlRecord();
    storedBill->finish();
    Result<QSqlQuery> storedLines = Db::select(db, QStringLiteral("SELECT * FROM icstockbillentry WHERE finterid = ?"),
                                               {context.billId});
    if (!storedLines)
        return storedLines.problem();
    QHash<int, QSqlRecord> lineRecords;
    while (storedLines->next())
        lineRecords.insert(storedLines->value(QStringLiteral("fentryid")).toInt(), storedLines->record());
    Result<QSqlQuery> query = Db::select(
        db, QStringLiteral("SELECT * FROM %1 WHERE finterid = ? ORDER BY forderid").arg(*quotedView), {context.billId});
    if (!query)
        return query.problem();
    QSqlQuery &rows = *query;
    if (billRecord.isEmpty() || !rows.next())
        return Status::refused(BillRefusal::NotFound, MsgBillGone);

    const QSqlRecord record = rows.record();
    const auto value = [&rows, &record](const QString &name) {
        const int index = record.indexOf(name);
        return index < 0 ? QVariant() : rows.value(index);
    };
    const auto text = [&value](const QString &name) { return value(name).toString(); };
    // A look-up column's record: its id column read as a whole number, its code and name columns.
    const auto storedRecord = [&value, &text](const QString &name) {
        return RecordRef{storedRecordId(value(name)), text(name + QStringLiteral("Number")).trimmed(),
                         text(name + QStringLiteral("Name")).trimmed()};
    };

    clear();
    m_billNo = text(QStringLiteral("fbillno"));
    for (qsizetype k = 0; k < m_layout.headerFields().size(); ++k) {
        const HeaderField &field = m_layout.headerFields().at(k);
        if (field.fieldName.isEmpty())
            continue;
        if (field.isLookUp())
            setHeaderRecord(int(k), storedRecord(field.fieldName));
        else
            setHeaderText(int(k), text(field.fieldName).trimmed());
        if (const int stored = billRecord.indexOf(field.fieldName); stored >= 0)
            m_loadedHeader.insert(int(k), LoadedHeader{m_header.at(k), billRecord.value(stored)});
    }
    m_operatorName = text(QStringLiteral("fOperatorName"));
    m_checkerName = text(QStringLiteral("fCheckerName"));
    m_date = Db::parseDate(text(QStringLiteral("fdate")));
    m_changeStamp = billRecord.value(QStringLiteral("fChangeStamp")).toLongLong();
    m_storedBillId = context.billId;

    const int itemColumn = m_layout.roleColumn(Role::ItemCode);
    const int roleColumns[] = {m_layout.roleColumn(Role::ItemName), m_layout.roleColumn(Role::Model),
                               m_layout.roleColumn(Role::Unit)};
    const QString roleFields[] = {QStringLiteral("fItemIdname"), QStringLiteral("fModel"), QStringLiteral("funit")};
    const QList<int> stored = m_layout.storedColumns();
    const QStringList draftColumns = draftLineColumns();
    QList<bool> pricesKept;
    do {
        m_checked = value(QStringLiteral("fstatus")).toInt() >= 1;
        m_cancelled = value(QStringLiteral("fcancellation")).toInt() == 1;
        m_red = value(QStringLiteral("frob")).toInt() == 1;
        m_serial = text(QStringLiteral("fBillNumber"));
        Row row = emptyRow();
        row.entryId = value(QStringLiteral("fentryid")).toInt();
        if (itemColumn > 0)
            row.cells[itemColumn - 1] = BillCell::text(text(QStringLiteral("fitemIdNumber")),
                                                       storedRecord(QStringLiteral("fitemId")));
        for (int i = 0; i < 3; ++i) {
            if (roleColumns[i] > 0)
                row.cells[roleColumns[i] - 1] = BillCell::text(text(roleFields[i]));
        }
        row.storedUnit = StoredUnit{storedRecordId(value(QStringLiteral("fitemId"))), text(QStringLiteral("funit"))};
        for (const int c : stored) {
            if (c == itemColumn)
                continue;
            const GridColumn &column = m_layout.column(c);
            const QString name = column.fieldName();
            BillCell &cell = row.cells[c - 1];
            if (column.isLookUp()) {
                cell = BillCell::text(text(name + QStringLiteral("Name")), storedRecord(name));
            } else if (isPercent(column)) {
                cell = BillCell::number(cleanZero(shownSign(column) * value(name).toDouble() * 100));
            } else if (column.isNumeric()) {
                cell = BillCell::number(cleanZero(shownSign(column) * value(name).toDouble()));
            } else {
                cell = storedCell(column, value(name));
            }
        }
        const QSqlRecord line = lineRecords.value(row.entryId);
        for (const int c : stored) {
            if (const int index = line.indexOf(m_layout.column(c).fieldName()); index >= 0)
                row.loaded.insert(c, LoadedCell{row.cells.at(c - 1), line.value(index)});
        }
        row.loadedPriceKept = line.value(PriceKeptColumn);
        pricesKept.append(row.loadedPriceKept.toInt() == 1);
        QVariantList storedValues;
        for (const QString &name : draftColumns) {
            const int index = line.indexOf(name);
            storedValues.append(index < 0 ? QVariant() : line.value(index));
        }
        if (!line.isEmpty())
            row.storedValues = std::move(storedValues);
        m_rows.append(row);
    } while (rows.next());
    for (auto line = lineRecords.cbegin(); line != lineRecords.cend(); ++line) {
        const QVariant order = line->value(QStringLiteral("forderid"));
        m_storedLines.append({line.key(), order.typeId() == QMetaType::LongLong ? int(order.toLongLong()) : 0});
    }
    // In id order, as a save sets them beside the bill's lines (the hash holds them in none).
    std::sort(m_storedLines.begin(), m_storedLines.end(),
              [](const StoredLine &a, const StoredLine &b) { return a.entryId < b.entryId; });

    // Where each price came from: a book cost the program filled in follows the line's item and the
    // warehouse the goods leave, as on a new bill; a price typed or worked out from a typed amount
    // stays, and so does every price of a receipt (typed, or its purchase price).
    const int price = m_layout.roleColumn(Role::Price);
    const bool atBookCost = kind().pricesAtBookCost || kind().itemPrice == ItemPriceSource::BookCost;
    if (price > 0 && atBookCost) {
        const QVariant warehouse = outgoingWarehouse();
        for (int row = 0; row < rowCount(); ++row) {
            if (isLine(row) && !pricesKept.at(row))
                m_rows[row].cells[price - 1].filled = bookCostSource(row, warehouse);
        }
    }
    return {};
}

int BillModel::shownSign(const GridColumn &column) const
{
    return m_red && column.red && kind().loadsAbsoluteValues ? -1 : 1;
}

std::optional<QVariant> BillModel::keptValue(int row, int column) const
{
    const auto loaded = m_rows.at(row).loaded.constFind(column);
    if (loaded == m_rows.at(row).loaded.cend() || !loaded->shown.holdsSameAs(cell(row, column)))
        return std::nullopt;
    // A text or a date has one way to say it holds none ('' and the blank date): NULL is stored so.
    const GridColumn &definition = m_layout.column(column);
    if (loaded->stored.isNull() && !definition.isNumeric() && definition.role != Role::Rate && !definition.isLookUp())
        return std::nullopt;
    return loaded->stored;
}

Status BillModel::validate(BillMode mode, const SaveOptions &options) const
{
    if (mode != BillMode::New && mode != BillMode::Modify)
        return Status::failure(QStringLiteral("只能保存新增或修改的单据"));

    // The save command checks the rows before it goes on to the save: a row that shows anything
    // without an item would be left out of the stored bill, so it is refused rather than dropped;
    // then the quantities.
    const int qty = m_layout.roleColumn(Role::Qty);
    const int item = m_layout.roleColumn(Role::ItemCode);
    const bool checksQuantity = qty > 0 && kind().checksLineQuantity;
    const auto checkEntry = [&]() -> Status {
        for (int row = 0; row < rowCount(); ++row) {
            if (!isLine(row)) {
                if (item > 0 && showsEntry(row))
                    return cellRefused(BillRefusal::NoItem, noItemMessage(row + 1), row, item);
                continue;
            }
            if (!checksQuantity)
                continue;
            // A cell without a figure counts as 0; a figure out of range or NaN is not 0 and is
            // refused as such when the draft is made.
            const std::optional<double> value = cell(row, qty).number();
            if (!value || isZero(*value))
                return cellRefused(BillRefusal::EmptyQuantity, emptyQuantityMessage(row + 1, qty), row, qty);
        }
        return {};
    };
    if (const Status entered = checkEntry(); !entered)
        return entered;

    if (!session().hasRight(kind().rightCode(RightEntry)))
        return Status::refused(BillRefusal::NoRight, MsgNoRight);

    for (const bool lookUps : {true, false}) {
        for (qsizetype k = 0; k < m_layout.headerFields().size(); ++k) {
            const HeaderField &field = m_layout.headerFields().at(k);
            if (field.isLookUp() != lookUps || !field.required || !m_header.at(k).text.trimmed().isEmpty())
                continue;
            return Status::refused(BillRefusal::RequiredField, field.shortCaption() + MsgRequiredSuffix, Place{int(k), -1, -1});
        }
    }

    // A bill that takes stock from one warehouse and puts it into another (a transfer) needs two
    // warehouses: from a warehouse into itself it would be stored and move nothing.
    const Stock::BillType &posting = kind().billType;
    if (posting.signStock1 != 0 && posting.signStock2 != 0) {
        const int receiving = m_layout.headerFieldIndex(QStringLiteral("fstockid1"));
        const int sending = m_layout.headerFieldIndex(QStringLiteral("fstockid2"));
        if (receiving >= 0 && sending >= 0
            && sameStoredValue(m_layout.headerFields().at(receiving), m_header.at(receiving), m_layout.headerFields().at(sending),
                               m_header.at(sending))) {
            return Status::refused(BillRefusal::SameWarehouses, MsgSameWarehouses, Place{receiving, -1, -1});
        }
    }

    const bool noLines = lineCount() == 0;
    const bool noNumber = options.typedNumbers && m_billNo.trimmed().isEmpty();
    if (mode == BillMode::New && noLines)
        return Status::refused(BillRefusal::NoLines, MsgNoLines);
    if (noNumber)
        return Status::refused(BillRefusal::NoBillNumber, MsgNoBillNumber);
    if (noLines)
        return Status::refused(BillRefusal::NoLines, MsgNoLines);
    return {};
}

Status BillModel::checkTotals() const
{
    // A total that the totals row cannot show is kept by no bill: its print and its lists would
    // show a figure that no cell holds.
    for (const int c : m_layout.summedColumns()) {
        if (const Result<double> total = columnTotal(c); !total)
            return Status::refused(BillRefusal::InvalidCell, totalRefusalMessage(m_layout.column(c).caption, total.error()));
    }
    return {};
}

QStringList BillModel::draftLineColumns() const
{
    QStringList columns;
    for (const int c : m_layout.storedColumns())
        columns.append(m_layout.column(c).fieldName());
    if (m_layout.roleColumn(Role::Price) > 0 && !columns.contains(PriceKeptColumn, Qt::CaseInsensitive))
        columns.append(PriceKeptColumn);
    return columns;
}

QList<int> BillModel::draftHeaderFields() const
{
    QList<int> fields;
    for (const bool lookUps : {true, false}) {
        for (qsizetype k = 0; k < m_layout.headerFields().size(); ++k) {
            const HeaderField &field = m_layout.headerFields().at(k);
            if (field.isLookUp() == lookUps && !field.fieldName.isEmpty())
                fields.append(int(k));
        }
    }
    return fields;
}

Problem BillModel::goneRecordShown(const Problem &refusal) const
{
    const auto shownAs = [](const QString &caption, const RecordRef &record) {
        return shownRecord(caption, record.code, record.name);
    };
    Problem shown = refusal;
    const Place &place = refusal.place;
    if (place.field >= 0) {
        const QList<int> fields = draftHeaderFields();
        if (place.field < fields.size()) {
            const int k = fields.at(place.field);
            shown.text = recordGoneMessage(0, shownAs(m_layout.headerFields().at(k).shortCaption(), m_header.at(k).record));
            shown.place = Place{k, -1, -1};
        }
        return shown;
    }
    const QList<int> stored = m_layout.storedColumns();
    if (place.column < 0 || place.column >= stored.size())
        return shown;
    const int c = stored.at(place.column);
    int line = -1;
    for (int row = 0; row < rowCount(); ++row) {
        if (isLine(row) && ++line == place.row) {
            shown.text = recordGoneMessage(row + 1, shownAs(m_layout.column(c).caption, cell(row, c).record));
            shown.place = Place{-1, row, c};
            break;
        }
    }
    return shown;
}

Result<BillDraft> BillModel::makeDraft() const
{
    BillDraft made;
    made.billType = m_layout.billType();
    made.date = m_date;
    made.rob = m_red ? 1 : 0;
    made.billNo = m_billNo;
    made.changeStamp = m_changeStamp;
    for (const int k : draftHeaderFields()) {
        const HeaderField &field = m_layout.headerFields().at(k);
        if (const auto loaded = m_loadedHeader.constFind(k);
            loaded != m_loadedHeader.cend() && sameHeaderValue(loaded->shown, m_header.at(k))) {
            made.headerFields.append({field.fieldName, loaded->stored});
            continue;
        }
        if (field.isLookUp()) {
            made.headerFields.append({field.fieldName, m_header.at(k).record.bound()});
        } else {
            made.headerFields.append({field.fieldName, storedText(m_header.at(k).text)});
        }
    }

    const QList<int> stored = m_layout.storedColumns();
    made.lineColumns = draftLineColumns();
    const int price = m_layout.roleColumn(Role::Price);
    // draftLineColumns adds the price's source after the layout's columns where the layout does not name it.
    const bool keepsPriceSource = made.lineColumns.size() > stored.size();
    if (m_changeStamp)
        made.storedLines = m_storedLines;
    for (int row = 0; row < rowCount(); ++row) {
        if (!isLine(row))
            continue;
        BillLine line;
        line.entryId = entryId(row);
        for (const int c : stored) {
            const GridColumn &column = m_layout.column(c);
            const BillCell &value = cell(row, c);
            if (const std::optional<QVariant> kept = keptValue(row, c)) {
                line.values.append(*kept);
                continue;
            }
            if (column.isLookUp()) {
                line.values.append(value.record.bound());
            } else if (column.isNumeric() || column.role == Role::Rate) {
                const std::optional<double> number = figureOf(value);
                if (!number || !isHeldFigure(*number, column.decimals))
                    return numberCellRefused(column, row, c, number);
                if (column.nonNegative && *number < 0)
                    return cellRefused(BillRefusal::InvalidCell,
                                       cellRefusalMessage(row + 1, column.caption, belowBoundMessage(QStringLiteral("0"))), row,
                                       c);
                const double stored = shownSign(column) * (isPercent(column) ? *number / 100 : *number);
                line.values.append(cleanZero(stored));
            } else if (column.cellKind == CellKind::Date) {
                line.values.append(value.date());
            } else {
                line.values.append(storedText(value.text()));
            }
        }
        if (keepsPriceSource) {
            const bool loaded = keptValue(row, price).has_value() && m_rows.at(row).loadedPriceKept.isValid();
            // Only a figure typed (or worked out from a typed amount, or pulled in) is kept: a price
            // the program filled in, and an empty cell, which nobody typed, are taken again.
            const BillCell &priceCell = cell(row, price);
            const bool typed = !priceCell.filled && !priceCell.isEmpty();
            line.values.append(loaded ? m_rows.at(row).loadedPriceKept : QVariant(typed ? 1 : 0));
        }
        const std::optional<QVariantList> &storedValues = m_rows.at(row).storedValues;
        line.asStored = m_changeStamp && line.entryId > 0 && storedValues && sameDraftValues(line.values, *storedValues);
        made.lines.append(line);
    }
    return made;
}

Result<SavedBill> BillModel::save(BillEngine &engine, BillContext &context, const SaveOptions &options,
                                  const NegativeStockHandler &handler)
{
    if (const Status valid = validate(context.mode, options); !valid)
        return valid.problem();
    Result<BillDraft> draft = makeDraft();
    if (!draft)
        return draft.problem();
    if (const Status totals = checkTotals(); !totals)
        return totals.problem();
    // What the model knows of the stored lines is of the bill it loaded or saved: a change stamp
    // alone cannot tell bills apart (every bill starts at 0).
    if (context.billId != m_storedBillId)
        draft->storedLines.reset();
    Result<SavedBill> result = context.mode == BillMode::New ? engine.insertBill(*draft, options, handler)
                                                             : engine.updateBill(context.billId, *draft, options, handler);
    if (result.is(BillRefusal::RecordGone))
        return goneRecordShown(result.problem());
    if (!result)
        return result;
    // The lines keep the ids they were stored with, so that saving again does not renumber them.
    qsizetype next = 0;
    // Each line is now stored in the unit it shows, which it keeps while it holds its item.
    const int itemColumn = m_layout.roleColumn(Role::ItemCode);
    const int unit = m_layout.roleColumn(Role::Unit);
    // Each line now holds the values the draft named, at its place in the bill.
    m_storedLines.clear();
    for (int row = 0; row < rowCount() && next < result->entryIds.size(); ++row) {
        if (!isLine(row))
            continue;
        m_rows[row].storedValues = draft->lines.at(next).values;
        m_rows[row].entryId = result->entryIds.at(next++);
        m_storedLines.append({m_rows[row].entryId, int(next)});
        m_rows[row].storedUnit = StoredUnit{cell(row, itemColumn).record.id, unit > 0 ? cell(row, unit).text() : QString()};
    }
    m_billNo = result->billNo;
    m_serial = result->serial;
    m_changeStamp = result->changeStamp;
    m_storedBillId = result->interId;
    context.billId = result->interId;
    return result;
}

} // namespace Dovrak::Bills
