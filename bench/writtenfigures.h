#pragma once

#include <QString>

#include <optional>

// How the benchmarks' references write a figure they worked out, apart from the program's formats and
// its formatter, and how a text the program shows is read in the same form: two figures are the same
// where their texts are, so that a tie the program rounds the other way, or a column it shows with
// fewer decimals, differs however close the two doubles lie.
//
//   writtenFigure(2.675, 2)                    -> "2.68"   (a tie, although the double lies just below it)
//   writtenFigure(std::nextafter(2.675, 0), 2) -> "2.68"
//   writtenFigure(-0.001, 2)                   -> "0"
//   figureOfShownText(u"1,234.50"_s)           -> "1234.5"
//   figureOfShownText(u".5"_s)                 -> "0.5"
namespace Dovrak::Bench {

// The decimal `figure` stands for, to its 15 significant digits (the digits a double always holds, so
// that a sum or quotient of decimals that the double misses by its last bits reads as that decimal,
// and a tie such as 2.675 as a tie), rounded on those digits to `decimals` places, halves away from zero
// as figures are shown; with no decimals, the 15 significant digits. Written without group separators
// or an exponent, with a 0 before the point, without trailing zeros after it (nor the point where none
// is left), and without a sign where only zeros are left. A figure that is no number is written as
// QString::number writes it.
QString writtenFigure(double figure, std::optional<int> decimals);

// A text a program shows for a figure, in the form writtenFigure writes: its group separators taken
// out, a 0 put before a leading point, trailing zeros after the point dropped and then a point left
// alone, "-0" as "0", and an empty text as "0" (the formats of whole units and of up to two decimals
// show zero so). A text that is no figure stays as it is.
QString figureOfShownText(const QString &shown);

} // namespace Dovrak::Bench
