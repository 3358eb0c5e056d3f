#pragma once

#include "common/platform/result.h"
#include "common/report/table.h"

#include <QString>
#include <QVariant>

#include <cstddef>
#include <iterator>
#include <optional>
#include <vector>

namespace Dovrak::Report {

// The rows of a report kept compactly for the result window: a report keeps per row only its numbers
// and the indexes of its texts, and works each cell out when it is read. A year's summary has hundreds
// of thousands of rows; a Report::Table would hold a cell and a text object for every one of them.
//
// A report derives from it and says, per cell, which number it holds (number) or else which text
// (text); the three forms of a cell follow from them as a Report::Table gives them: the number typed,
// as its shortest text, and through its column's number format. toTable gives the same rows as a
// Table, for printing members and tests that take one.
class CompactRows : public TableSource
{
public:
    int columnCount() const final { return header().columnCount(); }
    const Column &column(int c) const final { return header().column(c); }
    int headerRows() const final { return header().headerRows(); }
    const HeaderSpan *spanAt(int headerRow, int column) const final { return header().spanAt(headerRow, column); }

    QVariant value(int r, int c) const final;
    QString cellText(int r, int c) const final;
    QString displayText(int r, int c) const final;

    // The same rows as a Report::Table: cells, kinds, drill-down keys, hidden rows and backgrounds.
    Table toTable() const;

protected:
    CompactRows() = default;
    CompactRows(const CompactRows &) = default;
    CompactRows(CompactRows &&) = default;
    CompactRows &operator=(const CompactRows &) = default;
    CompactRows &operator=(CompactRows &&) = default;

    // The columns and header rows, without rows.
    virtual const Table &header() const = 0;
    // A number cell's value; nothing for an empty cell or a text cell.
    virtual std::optional<double> number(int r, int c) const = 0;
    // A text cell's text; empty for an empty cell.
    virtual QString text(int r, int c) const = 0;
};

// A sequence of the records of a compact report kept in blocks of a fixed size, for reports of
// millions of lines: it grows without moving what it holds (a std::vector holds its old and its new
// storage at once each time it grows, up to three times the records), never holds more than one block
// of spare room, and sorts in place (std::sort) through its random-access iterators.
//
//   Report::BlockVector<Line> lines;
//   lines.push_back(line);
//   std::sort(lines.begin(), lines.end(), byDate);
template<typename T> class BlockVector
{
    static constexpr int BlockBits = 15;
    static constexpr size_t BlockSize = size_t(1) << BlockBits;

public:
    template<bool IsConst> class Iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using reference = std::conditional_t<IsConst, const T &, T &>;
        using pointer = std::conditional_t<IsConst, const T *, T *>;
        using Owner = std::conditional_t<IsConst, const BlockVector, BlockVector>;

        Iterator() = default;
        Iterator(Owner *owner, difference_type index) : m_owner(owner), m_index(index) { }

        reference operator*() const { return (*m_owner)[size_t(m_index)]; }
        pointer operator->() const { return &**this; }
        reference operator[](difference_type n) const { return (*m_owner)[size_t(m_index + n)]; }
        Iterator &operator++() { return ++m_index, *this; }
        Iterator &operator--() { return --m_index, *this; }
        Iterator operator++(int) { return Iterator(m_owner, m_index++); }
        Iterator operator--(int) { return Iterator(m_owner, m_index--); }
        Iterator &operator+=(difference_type n) { return m_index += n, *this; }
        Iterator &operator-=(difference_type n) { return m_index -= n, *this; }
        friend Iterator operator+(Iterator i, difference_type n) { return i += n; }
        friend Iterator operator+(difference_type n, Iterator i) { return i += n; }
        friend Iterator operator-(Iterator i, difference_type n) { return i -= n; }
        friend difference_type operator-(const Iterator &a, const Iterator &b) { return a.m_index - b.m_index; }
        friend bool operator==(const Iterator &a, const Iterator &b) { return a.m_index == b.m_index; }
        friend auto operator<=>(const Iterator &a, const Iterator &b) { return a.m_index <=> b.m_index; }

    private:
        Owner *m_owner = nullptr;
        difference_type m_index = 0;
    };
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    T &operator[](size_t i) { return m_blocks[i >> BlockBits][i & (BlockSize - 1)]; }
    const T &operator[](size_t i) const { return m_blocks[i >> BlockBits][i & (BlockSize - 1)]; }

    void push_back(const T &value)
    {
        if (m_blocks.empty() || m_blocks.back().size() == BlockSize) {
            m_blocks.emplace_back();
            m_blocks.back().reserve(BlockSize);
        }
        m_blocks.back().push_back(value);
        ++m_size;
    }

    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, std::ptrdiff_t(m_size)); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, std::ptrdiff_t(m_size)); }

private:
    std::vector<std::vector<T>> m_blocks;
    size_t m_size = 0;
};

// The rows of any source as a Table on `header` (the source's columns and header rows, without rows):
// cells, kinds, drill-down keys, hidden rows and backgrounds. `textsPerRow` reserves room for that many
// text cells a row (Table::reserveRows).
Table tableOfRows(const TableSource &rows, Table header, int textsPerRow = 0);

// The rows a report computed, as a Table, or the report's failure: for the report functions that give
// a Table (printing members, tests) beside the ones that give their compact rows.
//
//   Result<Report::Table> inOutSum(db, criteria, settings) { return Report::tableOf(inOutSumRows(db, criteria, settings)); }
template<typename Rows> Result<Table> tableOf(const Result<Rows> &rows)
{
    if (!rows)
        return Result<Table>(rows.problem());
    return rows->toTable();
}

} // namespace Dovrak::Report
