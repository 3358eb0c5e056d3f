#pragma once

#include "basicdata/core/itemclass.h"
#include "basicdata/core/recordsave.h"

#include "testsupport/accountsetfixture.h"

#include <QHash>

namespace Dovrak::BasicData::Testing {

// A test of basic data: a copy of the demonstration account set open in m_db, an administrator
// logged in, and fixture rows made through the component's own rules.
class BasicDataTest : public Dovrak::Testing::AccountSetTest
{
protected:
    BasicDataTest() : AccountSetTest(Dovrak::Testing::AccountSetSource::Demonstration) { }
    void SetUp() override;

    QSqlDatabase db() const { return m_db; }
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
};

} // namespace Dovrak::BasicData::Testing
