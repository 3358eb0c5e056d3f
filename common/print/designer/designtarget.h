#pragma once

#include "common/platform/result.h"
#include "common/print/fielddescriptions.h"
#include "common/print/printtemplate.h"
#include "common/print/report.h"
#include "common/print/storedwidest.h"

#include <QByteArray>

#include <functional>
#include <memory>
#include <optional>

namespace Dovrak::Db {
class Connection;
}

namespace Dovrak::Print {

class StoredBillsRoom;

// Where the designer window gets its template from and saves it to, with the window's caption.
class DesignTarget
{
public:
    virtual ~DesignTarget() = default;
    virtual QString caption() const = 0;
    // The file filter of 另存为文件.
    virtual QString fileFilter() const { return QStringLiteral("打印模板文件(*.grf)"); }
    // The stored bytes; empty when there is no template yet.
    virtual Result<QByteArray> load() = 0;
    virtual Status save(const QByteArray &bytes) = 0;
    // What the design starts from when nothing is stored.
    virtual Template startingTemplate() const;
    // Bill templates list the fields of the bill view (menu 单据信息).
    virtual bool hasFieldDescriptions() const { return false; }
    virtual Result<QList<FieldDescription>> fieldDescriptions() { return QList<FieldDescription>{}; }
    // The report the window the designer was opened from would print `design` as, where that window
    // holds records (a result window's grid): its page set-up is judged over their figures, as its
    // preview and its print judge it. None by default: the design is judged by itself.
    virtual std::unique_ptr<Report> printedReport(const Template &design) const
    {
        Q_UNUSED(design)
        return nullptr;
    }
    // Where `design` prints records stored in the account set one output each (a bill type's stored
    // bills), the judge of its page set-up over them; none by default.
    virtual std::unique_ptr<StoredBillsRoom> storedRoom(const Template &design) const
    {
        Q_UNUSED(design)
        return nullptr;
    }
};

// How the stored bills of a type print a template, which the bill windows know and the designer does
// not: the view their lines come from where the template's row names none that exists, and what the
// windows change in the template as they print it (its title, the decimals of their figures).
struct BillPrinting
{
    QString viewName;
    std::function<void(Template &tmpl)> asPrinted;
};

// A design judged over the stored bills of its type, which it prints one at a time: what they may print
// at their widest (storedwidest.h) is read once, on a connection of its own, and every page set-up is
// then judged by it (checkPageRoom), so that a set-up taken prints each of them whole, and one that
// cannot is refused in the words a print would refuse it in.
class StoredBillsRoom
{
public:
    // `printed` is the design as the bills print it (BillPrinting::asPrinted).
    StoredBillsRoom(QString path, int billType, QString kindView, Template printed);

    // Reads the bills from the view of the type's template row where it names one that exists, else from
    // the kind's view. May run off the window's thread (nothing else touches this meanwhile); stopped by
    // `progress` (cancelled), or failed with the database's words.
    Status read(const StepProgress &progress);
    // Whether `page` leaves room for a page of each bill read (checkPageRoom).
    Status checkPageRoom(const PageSetup &page) const;

private:
    QString m_path;
    int m_billType;
    QString m_kindView;
    Template m_printed;
    StoredWidest m_stored;
};

// The template of a bill type in tblBillPrint. The program saves it under the file name its list
// shows; a bill component keeps the file name of the row it replaces (no file name given). Given how
// the bills of the type print (`printing`), a page set-up is judged over the stored bills (storedRoom).
class BillPrintTarget : public DesignTarget
{
public:
    BillPrintTarget(Db::Connection &connection, int billType, QString caption, std::optional<QString> fileName = std::nullopt,
                    std::optional<BillPrinting> printing = std::nullopt);
    QString caption() const override { return m_caption; }
    QString fileFilter() const override { return QStringLiteral("单据打印模板文件(*.grf)"); }
    Result<QByteArray> load() override;
    Status save(const QByteArray &bytes) override;
    Template startingTemplate() const override;
    bool hasFieldDescriptions() const override { return true; }
    Result<QList<FieldDescription>> fieldDescriptions() override;
    std::unique_ptr<StoredBillsRoom> storedRoom(const Template &design) const override;

private:
    Db::Connection &m_connection;
    int m_billType;
    QString m_caption;
    std::optional<QString> m_fileName;
    std::optional<BillPrinting> m_printing;
};

// The template of a report kind in tblReportPrint (the issue summaries share kind 200).
class ReportPrintTarget : public DesignTarget
{
public:
    ReportPrintTarget(Db::Connection &connection, int reportKind);
    QString caption() const override { return QStringLiteral("单据打印模板设计器"); }
    Result<QByteArray> load() override;
    Status save(const QByteArray &bytes) override;

private:
    Db::Connection &m_connection;
    int m_kind;
};

// A template held in a work file (a user-defined report's, until its definition is saved).
class FileTarget : public DesignTarget
{
public:
    explicit FileTarget(QString path, QString caption = QStringLiteral("单据打印模板设计器"));
    QString caption() const override { return m_caption; }
    Result<QByteArray> load() override;
    Status save(const QByteArray &bytes) override;

private:
    QString m_path;
    QString m_caption;
};

inline const QString MsgConnectionFailed = QStringLiteral("数据库连接失败!");

// Tells the user that the account set the designer is to work on could not be opened (`opened`, as
// Db::openProblem words it): that another program holds it, so that no one takes a busy set for a
// lost one, or else "数据库连接失败!".
void warnConnectionFailed(const Problem &opened);

} // namespace Dovrak::Print
