#pragma once

#include "common/platform/result.h"

#include <QString>
#include <QStringList>

namespace Dovrak {

// A small INI file in UTF-8 that keeps its comments, its order and the spelling of its sections and
// keys. Sections and keys match without regard to letter case, so that a key written by hand in
// another case still finds its value.
// Values are kept whole (no length limit) and written back whole or not at all (WholeFile).
class IniFile
{
public:
    explicit IniFile(QString path);

    // Reads the file again; a missing file counts as empty.
    bool load();
    // Writes the file; a failure leaves the earlier file as it was and says why.
    Status save() const;

    bool contains(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key, const QString &defaultValue = QString()) const;
    void setValue(const QString &section, const QString &key, const QString &value);

    QString path() const { return m_path; }

private:
    struct Line
    {
        QString text;    // the line as read, for comments, blanks and section headers
        QString section; // the section the line belongs to
        QString key;     // non-empty for "key=value" lines
        QString value;
    };

    int findKey(const QString &section, const QString &key) const;
    int findSectionEnd(const QString &section) const;

    QString m_path;
    QList<Line> m_lines;
};

} // namespace Dovrak
