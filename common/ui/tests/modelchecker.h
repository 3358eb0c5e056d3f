#pragma once

#include <QAbstractItemModelTester>
#include <QStringList>

#include <memory>

// Runs QAbstractItemModelTester over a model for as long as it lives and keeps every failure the
// tester reports, so that a test can assert that there were none.
class ModelChecker
{
public:
    explicit ModelChecker(QAbstractItemModel *model);
    ~ModelChecker();
    ModelChecker(const ModelChecker &) = delete;
    ModelChecker &operator=(const ModelChecker &) = delete;

    QStringList failures() const;

private:
    QtMessageHandler m_previous;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};
