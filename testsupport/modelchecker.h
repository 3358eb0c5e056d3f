#pragma once

#include <QAbstractItemModelTester>
#include <QStringList>

#include <memory>

namespace Dovrak::Testing {

// Runs QAbstractItemModelTester over a model for as long as it lives and keeps every failure the
// tester reports, so that a test can assert that there were none. The tester checks the model when
// it starts and again on every change the model signals (resets, inserted rows, changed data and
// headers), so a test makes the model go through its changes while the checker lives.
//
//     ModelChecker checker{&model};
//     model.setGrid(grid);
//     EXPECT_EQ(checker.failures(), QStringList());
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

} // namespace Dovrak::Testing
