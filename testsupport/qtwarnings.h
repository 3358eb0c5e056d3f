#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace Dovrak::Testing {

// Collects what Qt logs (qWarning and the like) while it lives, for a test that proves a path logs
// nothing of a kind: a connection closed while still in use, say. One at a time.
//
//     const QtWarnings warnings;
//     ... the path ...
//     EXPECT_FALSE(warnings.contain(u"still in use"_s));
class QtWarnings
{
public:
    QtWarnings() : m_previous(qInstallMessageHandler(&QtWarnings::collect)) { collected().clear(); }
    ~QtWarnings() { qInstallMessageHandler(m_previous); }
    QtWarnings(const QtWarnings &) = delete;
    QtWarnings &operator=(const QtWarnings &) = delete;

    const QStringList &texts() const { return collected(); }
    bool contain(const QString &part) const { return collected().join(u'\n').contains(part); }

private:
    static QStringList &collected()
    {
        static QStringList texts;
        return texts;
    }
    static void collect(QtMsgType, const QMessageLogContext &, const QString &text) { collected().append(text); }

    QtMessageHandler m_previous;
};

} // namespace Dovrak::Testing
