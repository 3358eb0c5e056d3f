#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <numeric>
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
//
// A report of a row for nearly every line writes tens of megabytes it has never touched, a page fault
// each 4 KiB, which on a virtual machine cost more than the rows' sums. Such a report keeps its rows in
// blocks on huge pages (HugePageBlocks: 2^BlockBits records of a whole number of 2 MiB pages), which
// take a fault each 2 MiB where the system offers them (transparent huge pages on request) and plain
// pages where it does not.
//
//   Report::BlockVector<Row, 18, Report::HugePageBlocks<Row>> rows; // 40-byte rows: 5 huge pages a block

// Memory for blocks of a whole number of huge pages (2 MiB), mapped on their own and asked to be laid
// on huge pages; other sizes as new does.
template<typename T> struct HugePageBlocks
{
    using value_type = T;
    static constexpr size_t HugePage = size_t(2) << 20;

    HugePageBlocks() = default;
    template<typename U> HugePageBlocks(const HugePageBlocks<U> &) { }

    static constexpr bool onHugePages(size_t count) { return count * sizeof(T) % HugePage == 0; }
    // `count` rounded up to the next count of records that fills whole huge pages: what a vector of
    // this memory reserves to lie on huge pages.
    static constexpr size_t wholePages(size_t count)
    {
        constexpr size_t Unit = HugePage / std::gcd(HugePage, sizeof(T));
        return (count + Unit - 1) / Unit * Unit;
    }
    // What a vector of this memory reserves for `count` records: as many where they fill less than a
    // huge page (from new, as any vector's), else whole huge pages.
    static constexpr size_t reservation(size_t count) { return count * sizeof(T) < HugePage ? count : wholePages(count); }

    T *allocate(size_t count)
    {
        const size_t bytes = count * sizeof(T);
        if (!onHugePages(count))
            return static_cast<T *>(::operator new(bytes));
        // A mapping a huge page longer, cut to the whole huge pages that start on a huge page's boundary.
        void *mapped = mmap(nullptr, bytes + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            throw std::bad_alloc();
        char *const start = static_cast<char *>(mapped);
        const size_t before = (HugePage - reinterpret_cast<std::uintptr_t>(start) % HugePage) % HugePage;
        char *const aligned = start + before;
        if (before > 0)
            munmap(start, before);
        if (before < HugePage)
            munmap(aligned + bytes, HugePage - before);
        madvise(aligned, bytes, MADV_HUGEPAGE);
        return reinterpret_cast<T *>(aligned);
    }

    void deallocate(T *values, size_t count)
    {
        if (onHugePages(count))
            munmap(values, count * sizeof(T));
        else
            ::operator delete(values);
    }

    template<typename U> bool operator==(const HugePageBlocks<U> &) const { return true; }
};

// FirstBits below BlockBits gives the first block room for 2^FirstBits records at first and a whole
// block's once they are there: a short list then takes no more than that (of huge pages, none), a long
// one copies its first records once.
template<typename T, int BlockBits = 15, typename Allocator = std::allocator<T>, int FirstBits = BlockBits> class BlockVector
{
    static_assert(FirstBits <= BlockBits);
    static constexpr size_t BlockSize = size_t(1) << BlockBits;
    static constexpr size_t FirstBlockRoom = size_t(1) << FirstBits;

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
            m_blocks.back().reserve(m_blocks.size() == 1 ? FirstBlockRoom : BlockSize);
        } else if (m_blocks.back().size() == m_blocks.back().capacity()) {
            // The first block past its first records, or a copied block that was not full.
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
    std::vector<std::vector<T, Allocator>> m_blocks;
    size_t m_size = 0;
};

} // namespace Dovrak::Report
