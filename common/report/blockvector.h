#pragma once

#include <cstddef>
#include <iterator>
#include <type_traits>
#include <vector>

namespace Dovrak::Report {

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
    T &back() { return m_blocks.back().back(); }

    void push_back(const T &value)
    {
        if (m_blocks.empty() || m_blocks.back().size() == BlockSize) {
            m_blocks.emplace_back();
            m_blocks.back().reserve(BlockSize);
        }
        m_blocks.back().push_back(value);
        ++m_size;
    }

    // Keeps the first `size` values (no more than it holds) and lets go of the blocks past them.
    void truncate(size_t size)
    {
        if (size >= m_size)
            return;
        m_blocks.resize((size + BlockSize - 1) >> BlockBits);
        if (!m_blocks.empty())
            m_blocks.back().resize(size - ((m_blocks.size() - 1) << BlockBits));
        m_size = size;
    }

    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, std::ptrdiff_t(m_size)); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, std::ptrdiff_t(m_size)); }

private:
    std::vector<std::vector<T>> m_blocks;
    size_t m_size = 0;
};

} // namespace Dovrak::Report
