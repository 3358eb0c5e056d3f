#pragma once

#include "common/print/printtemplate.h"

namespace Dovrak::Print {

// What is selected on the design canvas: the page (nothing), a band, an item of a band, or a column
// of the detail table.
struct DesignRef
{
    enum class Kind { Page, Band, Item, Column };
    Kind kind = Kind::Page;
    BandKind band = BandKind::Detail;
    int index = -1;

    static DesignRef page() { return {}; }
    static DesignRef ofBand(BandKind band) { return {Kind::Band, band, -1}; }
    static DesignRef ofItem(BandKind band, int index) { return {Kind::Item, band, index}; }
    static DesignRef ofColumn(int index) { return {Kind::Column, BandKind::Detail, index}; }
    friend bool operator==(const DesignRef &, const DesignRef &) = default;
};

} // namespace Dovrak::Print
