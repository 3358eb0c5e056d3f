#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace Dovrak {

// Picks, among the many texts of a column, the few that may be the widest when drawn, so that a grid or
// a print measures those only and not every cell of half a million rows. A text is judged by its
// character cells (a Chinese character takes two); one several cells shorter than the longest offered
// is never the wider, since digits are all one width; of texts equally long in the same tag a few are
// kept (figures of one length are as wide as each other). Each text carries the caller's tag (which
// font it is drawn in, say).
//
//   WidestTexts widest;
//   for (…) widest.offer(text, bold ? 1 : 0);
//   for (const WidestTexts::Candidate &c : widest.candidates()) width = qMax(width, measure(c.text, c.tag));
class WidestTexts
{
public:
    struct Candidate
    {
        QString text;
        int tag = 0;
    };

    void offer(const QString &text, int tag = 0);
    // The texts that may be the widest, each once.
    QList<Candidate> candidates() const;

    // The character cells of a text: wide (Chinese) characters take two.
    static int cells(const QString &text);

private:
    // The texts kept of one length (in cells) and tag.
    struct Kept
    {
        int cells = 0;
        int tag = 0;
        QStringList texts;
    };
    QList<Kept> m_kept;
    int m_longest = 0;
};

// A figure: a text without letters — a number, a date, a code — which is read whole or not at all.
bool isFigureText(const QString &text);

} // namespace Dovrak
