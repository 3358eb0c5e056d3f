/*
 * Maps the name of each main-menu entry to a right and a function to run. The table is built once,
 * at the first lookup, by adding one group of entries after another; building it only stores
 * closures, and components are created when an entry is run. The closures therefore read session
 * data such as the connection string at the time of the call. Nothing here checks a right: the
 * caller of mainCommand() gets it along with the function and has to test it before running.
 */
#include "main/windows/maincommands.h"

#include "main/windows/frmabout.h"
#include "main/windows/frmmain.h"
#include "main/windows/mdlmain.h"
#include "main/windows/productinfo.h"
#include "main/windows/programwindows.h"

#include "common/platform/apppath.h"
#include "common/platform/callertokens.h"
#include "common/platform/componentregistry.h"
#include "common/platform/interfaces/ibasicinfo.h"
#include "common/platform/interfaces/icgin.h"
#include "common/platform/interfaces/ihsxmmanage.h"
#include "common/platform/interfaces/ijczl.h"
#include "common/platform/interfaces/ipd.h"
#include "common/platform/interfaces/iqombsetup.h"
#include "common/platform/interfaces/ireport.h"
#include "common/platform/interfaces/iscout.h"
#include "common/platform/interfaces/iselfreport.h"
#include "common/platform/interfaces/itimestock.h"
#include "common/platform/messages.h"
#include "common/session/rightscheck.h"
#include "common/session/session.h"
#include "common/stock/billtypes.h"

#include <QDesktopServices>
#include <QHash>
#include <QUrl>

namespace Dovrak {

using namespace Qt::StringLiterals;

namespace {

using Run = std::function<void(frmMain &)>;

// Creates a new instance of a component's public class, hands it to `call` and releases it when the
// call returns. A component that cannot be created has shown its message already.
template<typename T, typename Call> Run component(ClassIdentity<T> identity, Call call)
{
    // Both captures are by value because the returned function outlives this call. Creation
    // happens inside it, so every run gets a fresh instance; if that fails, the command ends
    // without calling anything.
    return [identity, call](frmMain &) {
        Component<T> instance = createObject(identity);
        if (instance)
            call(*instance.get());
    };
}

// Copies the name into the closure, since the reference passed in may be gone by the time the
// entry is chosen.
Run window(const QString &name)
{
    return [name](frmMain &main) { ProgramWindows::show(name, &main); };
}

// Has to be called from inside a command, not while the table is built: the table lives as long as
// the program, and a stored copy would miss a connection string changed by a later login.
QString connectionString()
{
    return session().connectionString;
}

using Table = QHash<QString, MainCommand>;

// The receipt and stocktaking classes take the program's folder before their call; the transfer
// and issue classes take nothing.
void giveAppPath(IBillComponentEx &c)
{
    c.setStrAppPath(gAppPath());
}

// The compiler chooses between the two overloads by the static type of the component, so bill()
// needs no case of its own. A class that does not derive from IBillComponentEx lands here.
void giveAppPath(IBillComponent &) { }

// The token is captured as a QStringView, which does not own its characters, so it must refer to
// text that lives as long as the table. T has to derive from IBillComponent for the method pointer
// to apply.
template<typename T> Run bill(ClassIdentity<T> identity, bool (IBillComponent::*method)(QStringView), QStringView token)
{
    return component(identity, [method, token](T &c) {
        giveAppPath(c);
        (c.*method)(token);
    });
}

// Entering and finding bills carry separate rights: MenuStockIn needs A01 and MenuStockInFind
// needs A20, though both use the same component and differ only in method and token. The issue and
// transfer classes are both named clsSCOut, so the namespace decides which one is opened.
void addBillCommands(Table &t)
{
    using namespace ClassIds;
    const auto newInfo = &IBillComponent::newInfo;
    const auto findInfo = &IBillComponent::findInfo;
    t[u"MenuStockIn"_s] = {u"A01"_s, bill(DovrakIn::clsCGIn, newInfo, CallerToken::Receipt_newInfo)};
    t[u"MenuStockInFind"_s] = {u"A20"_s, bill(DovrakIn::clsCGIn, findInfo, CallerToken::Receipt_findInfo)};
    t[u"MenuSCOut"_s] = {u"B01"_s, bill(DovrakOut::clsSCOut, newInfo, CallerToken::Issue_newInfo)};
    t[u"MenuSCOutFind"_s] = {u"B20"_s, bill(DovrakOut::clsSCOut, findInfo, CallerToken::Issue_findInfo)};
    t[u"MenuPK"_s] = {u"C01"_s, bill(DovrakPD::clsPD, newInfo, CallerToken::Stocktake_newInfo)};
    t[u"MenuPKFind"_s] = {u"C20"_s, bill(DovrakPD::clsPD, findInfo, CallerToken::Stocktake_findInfo)};
    t[u"MenuDB"_s] = {u"D01"_s, bill(DovrakDB::clsSCOut, newInfo, CallerToken::Transfer_newInfo)};
    t[u"MenuDBFind"_s] = {u"D20"_s, bill(DovrakDB::clsSCOut, findInfo, CallerToken::Transfer_findInfo)};
}

template<typename Call> Run report(Call call)
{
    return component(ClassIds::DovrakReport::clsReport, call);
}

// A right may cover more than one entry: R04 guards both MenuInOutDaily and MenuInOutDateReport,
// and R17 both MenuReport5 and MenuReport7. Changing the code of one of them separates the pair.
// The numbered summaries also share one token.
void addReportCommands(Table &t)
{
    t[u"MenuGoodsBillInOutSum"_s] = {u"R10"_s,
                                     report([](IReport &r) { r.goodsBillInOutSum(CallerToken::Report_goodsBillInOutSum); })};
    t[u"MenuGoodsNotice"_s] = {u"R12"_s, report([](IReport &r) { r.goodsNotice(CallerToken::Report_goodsNotice); })};
    t[u"MenuGoodsInOutDetail"_s] = {u"R11"_s,
                                    report([](IReport &r) { r.goodsInOutDetail(CallerToken::Report_goodsInOutDetail); })};
    t[u"MenuInOutDaily"_s] = {u"R04"_s, report([](IReport &r) { r.inOutDaily(CallerToken::Report_inOutDaily); })};
    t[u"MenuInOutDateReport"_s] = {u"R04"_s, report([](IReport &r) { r.inOutDateReport(CallerToken::Report_inOutDateReport); })};
    t[u"MenuInOutSumDate"_s] = {u"R13"_s, report([](IReport &r) {
                                    r.inOutSumDate(gAppPath() + QStringLiteral("/book.avi"), CallerToken::Report_inOutSumDate);
                                })};
    t[u"MenuGoodsDetailByItem"_s] = {u"R14"_s,
                                     report([](IReport &r) { r.goodsDetailByItem(CallerToken::Report_goodsDetailByItem); })};
    t[u"MenuReport1"_s] = {u"R15"_s, report([](IReport &r) { r.report1(CallerToken::Report_summaries); })};
    t[u"MenuReport3"_s] = {u"R16"_s, report([](IReport &r) { r.report3(CallerToken::Report_summaries); })};
    t[u"MenuReport5"_s] = {u"R17"_s, report([](IReport &r) { r.report5(CallerToken::Report_summaries); })};
    t[u"MenuReport7"_s] = {u"R17"_s, report([](IReport &r) { r.report7(CallerToken::Report_summaries); })};
    t[u"MenuReport9"_s] = {u"R19"_s, report([](IReport &r) { r.report9(CallerToken::Report_summaries); })};
    t[u"MenuTimeStock"_s] = {u"R02"_s, component(ClassIds::DovrakTimeStock::clsTimeStock, [](ITimeStock &c) {
                                 c.timeStock3(CallerToken::TimeStock_timeStock3);
                             })};
    // Connection string, title and folder are passed as arguments, all fetched when the entry is
    // run.
    t[u"MenuSelfReport"_s] = {u"R03"_s, component(ClassIds::DovrakSelfReport::clsSelfReport, [](ISelfReport &c) {
                                  c.selfReport(connectionString(), msgTitle(), CallerToken::SelfReport_selfReport, gAppPath());
                              })};
}

void addBasicDataCommands(Table &t)
{
    // The number is the class id handed to openBasicInfo(): choosing MenuSupply, for example, ends
    // in openBasicInfo(2). The closure copies it, because the loop variable is gone when the entry
    // runs.
    const std::pair<const char16_t *, int> classes[] = {
        {u"MenuItem", 3},       {u"MenuCustomer", 8}, {u"MenuSupply", 2},
        {u"MenuStockPlace", 4}, {u"MenuEmper", 9},    {u"MenuDepartment", 5},
    };
    for (const auto &[entry, classId] : classes)
        t[QString::fromUtf16(entry)] = {BasicDataRight, [classId](frmMain &) { openBasicInfo(classId); }};
    t[u"MenuOtherJCZL"_s] = {BasicDataRight, component(ClassIds::DovrakJCZL::clsJCZL, [](IJCZL &c) {
                                 c.mainInterface(connectionString(), CallerToken::JCZL_mainInterface);
                             })};
}

// The bill-window designer entries and the bill type each opens the designer for; the type's name,
// view and field prefix letter come from the bill-type table.
struct SelfBill
{
    const char16_t *entry;
    int typeId;
};

const SelfBill SelfBills[] = {
    {u"MenuSelf1", Stock::BillTypeId::OpeningData},     {u"MenuSelf2", Stock::BillTypeId::Receipt},
    {u"MenuSelf3", Stock::BillTypeId::FinishedReceipt}, {u"MenuSelf4", Stock::BillTypeId::Issue},
    {u"MenuSelf5", Stock::BillTypeId::SalesIssue},      {u"MenuSelf6", Stock::BillTypeId::OtherReceipt},
    {u"MenuSelf7", Stock::BillTypeId::OtherIssue},      {u"MenuSelf8", Stock::BillTypeId::Stocktake},
    {u"MenuSelf9", Stock::BillTypeId::StocktakeGain},   {u"MenuSelf10", Stock::BillTypeId::Transfer},
};

template<typename Call> Run setup(Call call)
{
    return component(ClassIds::DovrakSetup::clsQOMBSetup, call);
}

// The designer entries have an empty right, so the table asks for no check before they run.
void addCustomisationCommands(Table &t)
{
    for (const SelfBill &bill : SelfBills) {
        // Looked up while the table is built and copied into the closure; the title, view name and
        // prefix are derived from that copy on each run.
        const Stock::BillType type = Stock::billType(bill.typeId);
        t[QString::fromUtf16(bill.entry)] = {QString(), setup([type](IQOMBSetup &c) {
                                                 c.selfBill(type.type, type.designerTitle(), type.viewName(),
                                                            type.designerPrefix.toString(), CallerToken::Setup_selfBill);
                                             })};
    }
    t[u"MenuResultSelf"_s] = {QString(), setup([](IQOMBSetup &c) { c.selfResult(CallerToken::Setup_selfResult); })};
    t[u"MenuBasicSelfSetup"_s] = {QString(), setup([](IQOMBSetup &c) { c.selfResult1(CallerToken::Setup_selfResult1); })};
    t[u"MenuBasicItemSelf"_s] = {QString(), setup([](IQOMBSetup &c) { c.imExportData(CallerToken::Setup_imExportData); })};
    t[u"MenuHSXMSelf"_s] = {QString(), component(ClassIds::DovrakJCZL::clsHSXMManage, [](IHSXMManage &c) {
                                // The connection has to be set before the window opens, because
                                // mainInterface() of this class receives only the token.
                                c.setDBConnection(connectionString());
                                c.mainInterface(CallerToken::HSXMManage_mainInterface);
                            })};
    // The same call as MenuOtherJCZL, but without the basic-data right.
    t[u"MenuJCZLSelf"_s] = {QString(), component(ClassIds::DovrakJCZL::clsJCZL, [](IJCZL &c) {
                                c.mainInterface(connectionString(), CallerToken::JCZL_mainInterface);
                            })};
}

void addWindowCommands(Table &t)
{
    using namespace ProgramWindows;
    t[u"MenuStockInfo"_s] = {u"W01"_s, window(StockInfo)};
    t[u"MenuBillNoManage"_s] = {u"W01"_s, window(BillNoManage)};
    t[u"MenuLossBillNoSetup"_s] = {u"W01"_s, window(LossBillNo)};
    t[u"MenuBillModule"_s] = {PrintTemplateRight, window(BillPrint)};
    t[u"MenuInitItem"_s] = {u"W03"_s, window(Init)};
    t[u"MenuStockRestore"_s] = {u"W11"_s, window(BackupRestore1)};
    t[u"MenuStockBackup"_s] = {QString(), window(BackupRestore)};
    t[u"MenuUserPrivillenge"_s] = {QString(), window(User)};
    t[u"MenuUpdatePassword"_s] = {QString(), window(ChangePassword)};
    t[u"MenuJQPJCalCB"_s] = {QString(), window(HSOutPrice)};
    t[u"MenuHSOut2"_s] = {QString(), window(HSDate)};
    // The period work checks its own rights where it has any.
    for (const QString &entry : {DBZip, ExportData, CloseStock, UnCloseStock, UnCheckBill, AdjustTimeStock})
        t[entry] = {QString(), window(entry)};
    // The temporary dialog lives until exec() returns, so it needs no owner beyond this statement.
    t[u"MenuHelpAbout"_s] = {QString(), [](frmMain &main) { frmAbout(&main).exec(); }};
}

void addProgramCommands(Table &t)
{
    // Checks the right and does nothing more.
    t[u"MenuInitItemSeek"_s] = {u"k20"_s, [](frmMain &) {}};
    t[u"MenuLogout"_s] = {QString(), [](frmMain &) { Program::reLogin({.hideNewStock = true, .accountSetPath = QString()}); }};
    t[u"MenuFileExit"_s] = {QString(), [](frmMain &) { Program::endProgram(); }};
    // The path is put together on each run and opened with the application the desktop assigns to
    // that file type.
    t[u"MenuUserHelp"_s] = {
        QString(), [](frmMain &) { QDesktopServices::openUrl(QUrl::fromLocalFile(gAppPath() + u'/' + Product::HelpFile)); }};
}

// The groups write with operator[], so a name used twice would silently keep only the later
// command. Names must be unique across all groups.
Table buildTable()
{
    Table table;
    addBillCommands(table);
    addReportCommands(table);
    addBasicDataCommands(table);
    addCustomisationCommands(table);
    addWindowCommands(table);
    addProgramCommands(table);
    return table;
}

} // namespace

// The table is constant and static, so the returned pointer stays valid until the program ends and
// may be kept. The lookup is exact and case-sensitive.
const MainCommand *mainCommand(const QString &name)
{
    static const Table table = buildTable();
    const auto found = table.constFind(name);
    return found == table.constEnd() ? nullptr : &found.value();
}

// Creates a new component for each call and releases it on return. If creation fails, nothing is
// opened and the caller is not told.
void openBasicInfo(int classId)
{
    Component<IBasicInfo> basicInfo = createObject(ClassIds::DovrakJCZL::clsBasicInfo);
    if (basicInfo)
        basicInfo->mainInterface(classId, QStringLiteral("fNumber"), QString(), connectionString(), 0,
                                 CallerToken::BasicInfo_mainInterface, 0, QString());
}

} // namespace Dovrak
