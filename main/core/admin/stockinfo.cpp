/*
 * Loads, checks and saves the organisation record and the system parameters, and copies parameters
 * into the running session. parameterRows and readParameter are the two directions of one mapping
 * between SystemParameters and the rows of tblSystemInfo, so a change to one needs its match in
 * the other. A save also carries the item word into captions and the decimals into field formats,
 * all in one transaction. It does not touch the session: that keeps its old values until
 * applyParameters is called.
 */
#include "main/core/admin/stockinfo.h"

#include "common/db/query.h"
#include "common/db/systeminfo.h"
#include "common/db/transaction.h"
#include "common/stock/zerorule.h"

#include <QSqlQuery>

namespace Dovrak::Admin {

namespace {

namespace SystemInfo = Db::SystemInfo;

// A parameter row as the save writes it.
struct ParameterRow
{
    SystemInfo::Row row;
    QString value;
};

// The text that ticked reads back as the same value.
QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// The rows in the order the save writes them.
QList<ParameterRow> parameterRows(const SystemParameters &p)
{
    return {
        {SystemInfo::BillNoEditable, flag(p.billNoEditable)},
        {SystemInfo::QuantityDecimals, QString::number(p.quantityDecimals)},
        {SystemInfo::PriceDecimals, QString::number(p.priceDecimals)},
        {SystemInfo::ReuseFreedNumbers, flag(p.reuseFreedNumbers)},
        {SystemInfo::WarningAtStart, flag(p.showWarningAtStart)},
        {SystemInfo::ReceiptTakesPurchasePrice, flag(p.receiptTakesPurchasePrice)},
        {SystemInfo::IssueTakesReceiptPrice, flag(p.issueTakesReceiptPrice)},
        {SystemInfo::AccountSetName, p.accountSetName},
        // Stored inverted: 1 means that stock may not go negative.
        {SystemInfo::NegativeStockRefused, flag(!p.allowNegativeStock)},
        {SystemInfo::ItemWord, p.itemWord},
    };
}

// Gives no value for text that is not a whole number, so that callers choose their own fallback: "
// 2 " gives 2, while "2.5" and empty text give none.
std::optional<int> wholeNumber(const QString &text)
{
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

// Any whole number but 0 counts as on, so "2" and "-1" do as well as "1"; empty or unreadable text
// counts as off.
bool ticked(const QString &text)
{
    return wholeNumber(text).value_or(0) != 0;
}

// A stored number of decimals, or the window's default when it is not a whole number; kept within
// the range the window accepts.
int decimals(const QString &text, int defaultValue)
{
    // A stored -1 becomes 0 and a number above MaxDecimals becomes MaxDecimals. The load corrects
    // such values silently, while checkParameters refuses them on a save.
    return qBound(0, wholeNumber(text).value_or(defaultValue), MaxDecimals);
}

// Sets the one member that the row's id stands for. A parameter without a row keeps the value it
// had before, and ids not listed here are passed over, since the table may hold other settings.
void readParameter(SystemParameters &p, int typeId, const QString &value)
{
    switch (typeId) {
    case SystemInfo::BillNoEditable.id:
        p.billNoEditable = ticked(value);
        break;
    case SystemInfo::QuantityDecimals.id:
        // The member's present value serves as the default, so unreadable text leaves it as it
        // was, within the range.
        p.quantityDecimals = decimals(value, p.quantityDecimals);
        break;
    case SystemInfo::AccountSetName.id:
        p.accountSetName = value;
        break;
    case SystemInfo::ReuseFreedNumbers.id:
        p.reuseFreedNumbers = ticked(value);
        break;
    case SystemInfo::WarningAtStart.id:
        p.showWarningAtStart = ticked(value);
        break;
    case SystemInfo::PriceDecimals.id:
        p.priceDecimals = decimals(value, p.priceDecimals);
        break;
    case SystemInfo::ReceiptTakesPurchasePrice.id:
        p.receiptTakesPurchasePrice = ticked(value);
        break;
    case SystemInfo::IssueTakesReceiptPrice.id:
        p.issueTakesReceiptPrice = ticked(value);
        break;
    case SystemInfo::NegativeStockRefused.id:
        // Stored inverted, and stricter than ticked: only 1 refuses negative stock, so 0, 2, empty
        // or unreadable text all allow it.
        p.allowNegativeStock = wholeNumber(value) != 1;
        break;
    case SystemInfo::ItemWord.id:
        p.itemWord = value;
        break;
    default:
        break;
    }
}

Status writeOrganisation(const QSqlDatabase &db, const OrganisationData &o)
{
    // Clearing the table first leaves a single row, however many there were. It relies on the
    // caller's transaction: without one, a failed INSERT would lose the old record.
    if (Status s = Db::execute(db, QStringLiteral("DELETE FROM tblStockInfo")); !s)
        return s;
    return Db::execute(
        db,
        QStringLiteral("INSERT INTO tblStockInfo (fOrgName, fAddress, fPhone, fLinker, fPost, fEmail) "
                       "VALUES (?, ?, ?, ?, ?, ?)"),
        {o.orgName.trimmed(), o.address.trimmed(), o.phone.trimmed(), o.linker.trimmed(), o.post.trimmed(), o.email.trimmed()});
}

Status writeParameters(const QSqlDatabase &db, const SystemParameters &p)
{
    const QList<ParameterRow> rows = parameterRows(p);
    // Only the rows about to be written are handed to remove, so that other settings in
    // tblSystemInfo are not named for removal.
    QList<SystemInfo::Row> written;
    for (const ParameterRow &row : rows)
        written.append(row.row);
    if (Status s = SystemInfo::remove(db, written); !s)
        return s;
    for (const ParameterRow &row : rows) {
        if (Status inserted = SystemInfo::write(db, row.row, row.value); !inserted)
            return inserted;
    }
    return {};
}

// The item word in the name of the item class and in every caption that is the old word followed
// by one of the suffixes. An empty old word renames no caption: it would turn every plain "名称"
// into the new word's.
Status renameItemWord(const QSqlDatabase &db, const QString &oldWord, const QString &newWord)
{
    if (Status s = Db::execute(db, QStringLiteral("UPDATE tblItemClass SET fItemName = ? WHERE fitemclassid = 3"), {newWord}); !s)
        return s;
    if (oldWord.isEmpty())
        return {};
    const std::pair<const char16_t *, const char16_t *> captions[] = {
        {u"tblBillInfoEntry", u"fcaption"},
        {u"tblFindInfoEntry", u"fTitleName"},
        {u"tblFindInfoEntry2", u"fTitleName"},
    };
    // Table and column names cannot be bound as SQL values, so they are put into the text from
    // this fixed list, while the words are bound.
    for (const auto &[table, column] : captions) {
        const QString sql =
            QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(QString::fromUtf16(table), QString::fromUtf16(column));
        // The whole caption must match. With the old word "货品" and the new word "商品", "货品名称"
        // becomes "商品名称", but a caption such as "货品名称1" stays as it is.
        for (const QString &suffix : {QStringLiteral("编码"), QStringLiteral("代码"), QStringLiteral("名称")}) {
            if (Status s = Db::execute(db, sql, {QString(newWord + suffix), QString(oldWord + suffix)}); !s)
                return s;
        }
    }
    return {};
}

Status writeDecimals(const QSqlDatabase &db, const SystemParameters &p)
{
    // Each number of decimals goes to two places in two forms: for 2, fNumberDec gets the number 2
    // and fDataFormat gets the pattern "#,###.##".
    const std::pair<const char16_t *, int> columns[] = {{u"fQty", p.quantityDecimals}, {u"fPrice", p.priceDecimals}};
    for (const auto &[field, places] : columns) {
        const QString name = QString::fromUtf16(field);
        if (Status s = Db::execute(db, QStringLiteral("UPDATE tblBillInfoEntry SET fNumberDec = ? WHERE fFieldName = ?"),
                                   {places, name});
            !s)
            return s;
        if (Status s = Db::execute(db, QStringLiteral("UPDATE tblFindInfoEntry SET fDataFormat = ? WHERE fFieldName = ?"),
                                   {decimalsFormat(places), name});
            !s)
            return s;
    }
    return {};
}

Status checkParameters(const SystemParameters &p)
{
    // An empty word would turn the captions into bare suffixes, and the next save could not rename
    // them, because renameItemWord stops at an empty old word.
    if (p.itemWord.trimmed().isEmpty())
        return Status::failure(MsgEnterItemWord);
    for (int places : {p.quantityDecimals, p.priceDecimals}) {
        if (places < 0 || places > MaxDecimals)
            return Status::failure(MsgDecimalsOutOfRange);
    }
    return {};
}

} // namespace

// Builds the pattern with one # per decimal: 3 gives "#,###.###". Below 1 the point is dropped
// too, so that the pattern does not end in a bare dot.
QString decimalsFormat(int decimals)
{
    if (decimals < 1)
        return QStringLiteral("#,###");
    return QStringLiteral("#,###.") + QString(decimals, u'#');
}

Result<StockInfo> loadStockInfo(const QSqlDatabase &db)
{
    StockInfo info;
    Result<QSqlQuery> organisation = Db::select(
        db, QStringLiteral("SELECT fOrgName, fAddress, fPhone, fLinker, fPost, fEmail FROM tblStockInfo ORDER BY rowid"));
    if (!organisation)
        return Result<StockInfo>::failure(organisation.error());
    // Each row overwrites the one before, so the row with the highest rowid wins; an empty table
    // leaves the fields at their defaults.
    while (organisation->next()) {
        OrganisationData &o = info.organisation;
        o = {organisation->value(0).toString(), organisation->value(1).toString(), organisation->value(2).toString(),
             organisation->value(3).toString(), organisation->value(4).toString(), organisation->value(5).toString()};
    }
    Result<QSqlQuery> parameters = Db::select(db, QStringLiteral("SELECT ftypeid, fvalue FROM tblSystemInfo ORDER BY ftypeid"));
    if (!parameters)
        return Result<StockInfo>::failure(parameters.error());
    while (parameters->next()) {
        const int typeId = parameters->value(0).toInt();
        const QString value = parameters->value(1).toString();
        readParameter(info.parameters, typeId, value);
        if (typeId == 43)
            info.oldItemWord = value;
    }
    return info;
}

// oldItemWord must be the word the captions carry before this save. Given another word, the
// renaming finds no matching caption and they keep their text.
Status saveStockInfo(const QSqlDatabase &db, const OrganisationData &organisation, const SystemParameters &parameters,
                     const QString &oldItemWord)
{
    if (Status checked = checkParameters(parameters); !checked)
        return checked;
    // keepHeldDecimals has to come before writeParameters, which replaces the stored quantity
    // decimals; after that the old number could no longer be read. A failure at any step is
    // returned at once, and the steps after it are not run.
    return Db::inTransaction(db, [&]() -> Status {
        // The quantity decimals may fall: stock stays judged at those its lines were stored with.
        if (Status s = Stock::ZeroRule::keepHeldDecimals(db); !s)
            return s;
        if (Status s = writeOrganisation(db, organisation); !s)
            return s;
        if (Status s = writeParameters(db, parameters); !s)
            return s;
        if (Status s = renameItemWord(db, oldItemWord, parameters.itemWord); !s)
            return s;
        if (Status s = writeDecimals(db, parameters); !s)
            return s;
        return {};
    });
}

// Meant for parameters that have been saved, or the session would work by values the tables do not
// hold. The account set name and the warning at start are not copied here.
void applyParameters(Session &s, const SystemParameters &p)
{
    s.intZeroNumber = p.quantityDecimals;
    s.intPriceNumber = p.priceDecimals;
    s.gIsUpdateBillNo = p.billNoEditable ? 1 : 0;
    s.gIsAddDelNumber = p.reuseFreedNumbers ? 1 : 0;
    s.gFPrice1 = p.receiptTakesPurchasePrice ? 1 : 0;
    s.gFPrice4 = p.issueTakesReceiptPrice ? 1 : 0;
    // Inverted like the stored row: 1 means that negative stock is refused.
    s.gYXFKC = p.allowNegativeStock ? 0 : 1;
    s.gItemAllName = p.itemWord;
}

} // namespace Dovrak::Admin
