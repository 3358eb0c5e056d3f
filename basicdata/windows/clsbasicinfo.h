/*
 * Carries one call to the list window and keeps its outcome for the caller to read afterwards. A
 * caller sets lineQtyDecimals if needed, runs mainInterface, and then reads fItemId, fNumber and
 * fName from the same object. Those three are emptied when an accepted call begins and filled
 * after the window closes, so they describe the latest such call and must be read before the next.
 */
#pragma once

#include "common/platform/interfaces/ibasicinfo.h"

#include <QObject>

namespace Dovrak::BasicData {

// The public class through which every deliverable opens the basic-data list window of one class:
// to maintain its records, or to pick one (fItemId, fNumber, fName afterwards; fItemId "-1" when
// several items were handed over in tblItemInput).
class clsBasicInfo : public QObject, public IBasicInfo
{
    Q_OBJECT
    Q_INTERFACES(Dovrak::IBasicInfo)

public:
    QString UserRight() const override { return m_UserRight; }
    void setUserRight(const QString &value) override { m_UserRight = value; }
    QString strFindValue() const override { return m_strFindValue; }
    void setStrFindValue(const QString &value) override { m_strFindValue = value; }
    QString DBConnection() const override { return m_DBConnection; }
    void setDBConnection(const QString &value) override { m_DBConnection = value; }
    QString strFindSql() const override { return m_strFindSql; }
    void setStrFindSql(const QString &value) override { m_strFindSql = value; }
    QString fItemName() const override { return m_fItemName; }
    void setFItemName(const QString &value) override { m_fItemName = value; }
    QString fItemId() const override { return m_fItemId; }
    void setFItemId(const QString &value) override { m_fItemId = value; }
    QString fNumber() const override { return m_fNumber; }
    void setFNumber(const QString &value) override { m_fNumber = value; }
    QString fTableName() const override { return m_fTableName; }
    void setFTableName(const QString &value) override { m_fTableName = value; }
    QString fName() const override { return m_fName; }
    void setFName(const QString &value) override { m_fName = value; }
    int fitemClassId() const override { return m_fitemClassId; }
    void setFitemClassId(int value) override { m_fitemClassId = value; }
    int Status() const override { return m_Status; }
    void setStatus(int value) override { m_Status = value; }
    // Handed to the list window as it stands when mainInterface runs, so a change made later has
    // no effect on that call.
    int lineQtyDecimals() const override { return m_lineQtyDecimals; }
    void setLineQtyDecimals(int value) override { m_lineQtyDecimals = value; }

    // The return value is false on every path, so it tells nothing about success; the pick has to
    // be read from the getters. strSerialNo is compared with the caller token first, and on a
    // mismatch no window opens. An intIsReturn of 1 opens the window for picking, and
    // intItemCalled matters only as 1 together with class 3.
    bool mainInterface(int intFitemClassId, const QString &strFindField, const QString &strFindValue, const QString &strDBConn,
                       int intIsReturn, QStringView strSerialNo, int intItemCalled = 0,
                       const QString &strParamSQL = QString()) override;

private:
    QString m_UserRight;
    QString m_strFindValue;
    QString m_DBConnection;
    QString m_strFindSql;
    QString m_fItemName;
    QString m_fItemId;
    QString m_fNumber;
    QString m_fTableName;
    QString m_fName;
    int m_fitemClassId = 0;
    int m_Status = 0;
    int m_lineQtyDecimals = -1;
};

} // namespace Dovrak::BasicData
