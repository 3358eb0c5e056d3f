#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

// A list of plain records for the benchmarks' references, on the system's own memory calls alone: one
// mapping, laid on huge pages (2 MiB) where the system offers them, that grows without copying what it
// holds. A reference that keeps a year's lines writes tens of megabytes it has never touched; on plain
// pages each 4 KiB of them is a page fault, which on a virtual machine costs more than the lines' sums,
// and a vector that grows copies them over and over besides. The list sorts in place through plain
// pointers.
//
//   Plain::HugePageList<Line> lines(storedLines); // room for as many without moving
//   lines.push_back(line);
//   std::sort(lines.begin(), lines.end(), byItem);
namespace Dovrak::Bench::Plain {

template<typename T> class HugePageList
{
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    // Room for `expected` records before the list moves (it maps no more than address room: a page is
    // only taken when a record is written to it).
    explicit HugePageList(size_t expected = 0) { map(expected); }
    ~HugePageList()
    {
        if (m_records)
            munmap(m_records, m_bytes);
    }
    HugePageList(const HugePageList &) = delete;
    HugePageList &operator=(const HugePageList &) = delete;

    void push_back(const T &record)
    {
        if (m_size == m_capacity)
            grow();
        m_records[m_size++] = record;
    }
    void clear() { m_size = 0; }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    T &operator[](size_t i) { return m_records[i]; }
    const T &operator[](size_t i) const { return m_records[i]; }
    T *begin() { return m_records; }
    T *end() { return m_records + m_size; }
    const T *begin() const { return m_records; }
    const T *end() const { return m_records + m_size; }

private:
    static constexpr size_t HugePage = size_t(2) << 20;

    // The whole huge pages that hold `count` records, one at least.
    static size_t bytesFor(size_t count)
    {
        const size_t bytes = (count * sizeof(T) + HugePage - 1) / HugePage * HugePage;
        return bytes == 0 ? HugePage : bytes;
    }

    // A mapping of whole huge pages starting on a huge page's boundary: one a huge page longer, cut.
    void map(size_t count)
    {
        const size_t bytes = bytesFor(count);
        void *mapped = mmap(nullptr, bytes + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1,
                            0);
        if (mapped == MAP_FAILED)
            throw std::bad_alloc();
        char *const start = static_cast<char *>(mapped);
        const size_t before = (HugePage - reinterpret_cast<std::uintptr_t>(start) % HugePage) % HugePage;
        if (before > 0)
            munmap(start, before);
        munmap(start + before + bytes, HugePage - before);
        m_records = reinterpret_cast<T *>(start + before);
        m_bytes = bytes;
        m_capacity = bytes / sizeof(T);
        madvise(m_records, bytes, MADV_HUGEPAGE);
    }

    // Twice the room: the pages held move to the larger mapping, none is copied.
    void grow()
    {
        const size_t bytes = m_bytes * 2;
        void *moved = mremap(m_records, m_bytes, bytes, MREMAP_MAYMOVE);
        if (moved == MAP_FAILED)
            throw std::bad_alloc();
        m_records = static_cast<T *>(moved);
        m_bytes = bytes;
        m_capacity = bytes / sizeof(T);
        madvise(m_records, bytes, MADV_HUGEPAGE);
    }

    T *m_records = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
    size_t m_bytes = 0; // the mapping's, whole huge pages
};

} // namespace Dovrak::Bench::Plain
