#pragma once

#include "common/platform/result.h"
#include "common/session/session.h"

#include <QSqlDatabase>
#include <QString>

// The organisation data of the account set (tblStockInfo) and the system parameters that the
// parameter window keeps in tblSystemInfo, with the renaming of the item word in the window
// definitions that goes with them.
namespace Dovrak::Admin {

struct OrganisationData
{
    QString orgName; // fOrgName  单位名称
    QString address; // fAddress  地址
    QString phone;   // fPhone    联系电话
    QString linker;  // fLinker   联系人
    QString post;    // fPost     邮政编码
    QString email;   // fEmail    电子邮件
};

// The parameters as the window shows them (row numbers of tblSystemInfo in brackets). Rows the
// account set lacks keep these defaults.
struct SystemParameters
{
    int quantityDecimals = 2;                  // (8)  数量小数位, 0 to 15
    int priceDecimals = 6;                     // (30) 单价小数位, 0 to 15
    QString accountSetName;                    // (15) 账套名称
    bool billNoEditable = false;               // (7)  单据编号可以修改
    bool receiptTakesPurchasePrice = false;    // (31) 入库单取采购价
    bool showWarningAtStart = false;           // (20) 启动显示库存预警
    bool reuseFreedNumbers = false;            // (19) 自动填加断号
    bool allowNegativeStock = true;            // (42) 允许负库存: stored inverted, 1 = refused
    bool issueTakesReceiptPrice = false;       // (34) 出库单取入库价
    QString itemWord = QStringLiteral("货品"); // (43) 材料名称: the word for "item" in captions
};

inline constexpr int MaxDecimals = 15;

struct StockInfo
{
    OrganisationData organisation;
    SystemParameters parameters;
    // The item word stored when the data was read; the save renames the captions made of it.
    QString oldItemWord = QStringLiteral("货品");
};

// Reads the organisation row (the last one read, should there be several) and the parameter rows.
Result<StockInfo> loadStockInfo(const QSqlDatabase &db);

// The save, in one transaction: the one organisation row (texts trimmed), the ten parameter rows,
// the renaming of the item word `oldItemWord` to the new one in the name of the item class and in
// the captions of bill grid columns, list columns and query fields (only captions equal to the old
// word followed by 编码, 代码 or 名称), and the decimals and display formats of the quantity and
// price columns. Refuses a blank item word or decimals out of range; on any failure nothing is
// written.
Status saveStockInfo(const QSqlDatabase &db, const OrganisationData &organisation, const SystemParameters &parameters,
                     const QString &oldItemWord);

// The display format of list columns with `decimals` decimals: "#,###" for none, else "#,###."
// followed by one "#" per decimal.
QString decimalsFormat(int decimals);

// Puts the saved parameters into the session values of the same names (gYXFKC inverted: 1 when
// negative stock is refused). The caller publishes them afterwards.
void applyParameters(Session &session, const SystemParameters &parameters);

inline const QString MsgEnterItemWord = QStringLiteral("请录入材料名称！");
inline const QString MsgEnterQuantityDecimals = QStringLiteral("请录入数量小数位！");
inline const QString MsgEnterPriceDecimals = QStringLiteral("请录入单价小数位！");
inline const QString MsgDecimalsOutOfRange = QStringLiteral("小数位必须在0到15之间！");

} // namespace Dovrak::Admin
