#pragma once

#include "common/print/printtemplate.h"

namespace Dovrak::Print {

// What an item shows on the design canvas: its text with placeholders where printing puts values
// ("[fbillno]", "[合计(famount)]", page 1 of 1, today's date).
QString designText(const Item &item, const Template &tmpl);

} // namespace Dovrak::Print
