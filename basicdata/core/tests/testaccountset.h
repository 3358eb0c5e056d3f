#pragma once

#include "basicdata/core/itemclass.h"
#include "basicdata/core/recordsave.h"

#include <QHash>
#include <QSqlDatabase>

#include <gtest/gtest.h>

namespace Dovrak::BasicData::Testing {

// A copy of the demonstration account set opened as the component's connection, with an
// administrator logged in. Fixture rows are made through the component's own rules.
class AccountSetTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QSqlDatabase db() const;
    QString accountSetPath() const { return m_path; }
    ItemClass itemClass(int classId) const;

    // A category row of the class under `parentId`; returns its id.
    int addCategory(int classId, int parentId, const QString &shortNumber, const QString &name);
    // A record made by insertBasicInfo; `values` by field name (fNumber and fName default to the
    // composed code and the name). Returns its id.
    int addRecord(int classId, int parentId, const QString &shortNumber, const QString &name,
                  const QHash<QString, QString> &values = {});
    // The input the record window would collect for these values.
    RecordInput recordInput(int classId, int parentId, const QString &shortNumber, const QString &name,
                            const QHash<QString, QString> &values = {}) const;

    QVariant scalar(const QString &sql, const QVariantList &values = {}) const;
    void exec(const QString &sql, const QVariantList &values = {}) const;

private:
    QString m_path;
};

} // namespace Dovrak::BasicData::Testing
