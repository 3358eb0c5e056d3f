/*
 * Holds an INI file as a list of lines, parsed by load() and written back by save(). Each line
 * carries the section it stands in, so lookups walk the list and compare section and key without a
 * separate index. What setValue() changes stays in memory until save(), and load() discards it.
 */
#include "common/platform/inifile.h"

#include "common/platform/wholefile.h"

#include <QFile>
#include <QStringConverter>
#include <QTextStream>

namespace Dovrak {

IniFile::IniFile(QString path) : m_path(std::move(path))
{
    load();
}

static bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool IniFile::load()
{
    m_lines.clear();
    QFile file(m_path);
    // The old lines are already gone here, so a file that exists but cannot be opened gives false
    // and an empty list.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return !file.exists();
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    QString section;
    while (!in.atEnd()) {
        Line line;
        line.text = in.readLine();
        const QString trimmed = line.text.trimmed();
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            section = trimmed.mid(1, trimmed.size() - 2).trimmed();
        } else if (!trimmed.startsWith(u';') && !trimmed.startsWith(u'#') && trimmed.contains(u'=')) {
            // Only the first equals sign divides: "a = b=c" gives key a and value b=c. A line such
            // as "=x" gets an empty key and is kept as plain text.
            const qsizetype eq = line.text.indexOf(u'=');
            line.key = line.text.left(eq).trimmed();
            line.value = line.text.mid(eq + 1).trimmed();
        }
        line.section = section;
        m_lines.append(line);
    }
    return true;
}

Status IniFile::save() const
{
    QString text;
    // Entries are rebuilt from key and value, so "a = 1" comes out as "a=1"; lines without a key
    // go back as read.
    for (const Line &line : m_lines)
        text += (line.key.isEmpty() ? line.text : line.key + u'=' + line.value) + u'\n';
    return writeWholeFile(m_path, text.toUtf8());
}

int IniFile::findKey(const QString &section, const QString &key) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        const Line &line = m_lines.at(i);
        if (!line.key.isEmpty() && sameName(line.section, section) && sameName(line.key, key))
            return i;
    }
    return -1;
}

// The index after the last line of the section's first block, or -1 when the file has no such section.
int IniFile::findSectionEnd(const QString &section) const
{
    int end = -1;
    for (int i = 0; i < m_lines.size(); ++i) {
        if (!sameName(m_lines.at(i).section, section))
            continue;
        // end is one past the last matching line, so a match at any other index means a gap: a
        // later block of the same name is left out.
        if (end != -1 && end != i)
            break;
        end = i + 1;
    }
    // Keep blank lines that close the section after the new key.
    while (end > 0 && m_lines.at(end - 1).key.isEmpty() && m_lines.at(end - 1).text.trimmed().isEmpty())
        --end;
    return end;
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    return findKey(section, key) >= 0;
}

QString IniFile::value(const QString &section, const QString &key, const QString &defaultValue) const
{
    const int index = findKey(section, key);
    return index < 0 ? defaultValue : m_lines.at(index).value;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    // Line breaks would split the entry into two lines on the next read.
    QString clean = value;
    clean.replace(u'\r', u' ').replace(u'\n', u' ');

    const int index = findKey(section, key);
    if (index >= 0) {
        m_lines[index].value = clean;
        return;
    }
    Line entry{QString(), section, key, clean};
    // With a header at 0, keys at 1 and 2 and a blank at 3, the end is 3, and the new key goes in
    // before the blank.
    const int end = findSectionEnd(section);
    if (end >= 0) {
        m_lines.insert(end, entry);
        return;
    }
    if (!m_lines.isEmpty() && !m_lines.last().text.trimmed().isEmpty())
        m_lines.append(Line{QString(), m_lines.last().section, QString(), QString()});
    m_lines.append(Line{u'[' + section + u']', section, QString(), QString()});
    m_lines.append(entry);
}

} // namespace Dovrak
