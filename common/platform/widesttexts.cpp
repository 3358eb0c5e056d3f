#include "common/platform/widesttexts.h"

#include <algorithm>

namespace Dovrak {

namespace {

// A text this many cells shorter than the longest is not the widest: bold type and the narrower
// separators of a figure make up less than that.
constexpr int CellSlack = 3;
// Texts kept of one length and tag: words of one length differ a little in width, figures not at all.
constexpr qsizetype TextsPerLength = 16;

} // namespace

bool isFigureText(const QString &text)
{
    return std::none_of(text.begin(), text.end(), [](QChar ch) { return ch.isLetter(); });
}

int WidestTexts::cells(const QString &text)
{
    int count = 0;
    for (const QChar ch : text)
        count += ch.unicode() >= 0x2E80 ? 2 : 1;
    return count;
}

void WidestTexts::offer(const QString &text, int tag)
{
    if (text.isEmpty())
        return;
    const int length = cells(text);
    if (length + CellSlack < m_longest)
        return;
    if (length > m_longest) {
        m_longest = length;
        // Lengths that fell out of reach go.
        m_kept.erase(
            std::remove_if(m_kept.begin(), m_kept.end(), [this](const Kept &kept) { return kept.cells + CellSlack < m_longest; }),
            m_kept.end());
    }
    auto kept = std::find_if(m_kept.begin(), m_kept.end(), [&](const Kept &k) { return k.cells == length && k.tag == tag; });
    if (kept == m_kept.end()) {
        m_kept.append({length, tag, {text}});
        return;
    }
    if (kept->texts.size() < TextsPerLength && !kept->texts.contains(text))
        kept->texts.append(text);
}

QList<WidestTexts::Candidate> WidestTexts::candidates() const
{
    QList<Candidate> texts;
    for (const Kept &kept : m_kept) {
        for (const QString &text : kept.texts)
            texts.append({text, kept.tag});
    }
    return texts;
}

} // namespace Dovrak
