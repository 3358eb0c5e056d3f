#pragma once

#include <Qt>

namespace Dovrak {

// What a grid's column holds, by its type and its role, never by what one of its rows holds: a print
// sets numbers, dates and codes whole on one line, whatever their characters, its column as wide as the
// widest of them; words end in "…" where their column is narrow (GridPrinter).
enum class ColumnKind { Words, Number, Date, Code };

// The header role through which a grid model tells the kind of a column it knows (an int of ColumnKind):
// its codes and its dates. A column it says nothing of is of numbers when every value it holds is a
// number, else of words. ColumnNumberFormatRole (modelexport.h) is the role before it.
inline constexpr int ColumnKindRole = Qt::UserRole + 101;

} // namespace Dovrak
