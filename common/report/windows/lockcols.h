#pragma once

#include <QString>

#include <optional>

// The frozen-column count of a result window, as the INI file keeps it (section "LockCols") and as
// the user types it into "请输入锁定列数(整型)". Texts are read as numbers after trimming and rounded
// to a whole number, halves to the even one ("2.6" is 3, "2.5" is 2).
namespace Dovrak::Report {

// A text that is a number, rounded; nothing for an empty text or one that is no number.
std::optional<int> wholeNumber(const QString &text);

// The count a stored text freezes at the first activation: n when 0 < n < columnCount.
std::optional<int> storedFrozenColumns(const QString &text, int columnCount);

// The count an answer of the dialog sets: n when 0 <= n < columnCount (0 frees every column).
std::optional<int> answeredFrozenColumns(const QString &answer, int columnCount);

} // namespace Dovrak::Report
