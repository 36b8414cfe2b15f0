// Large blocks whose pages are made present in one step when they are taken.
// Touching fresh memory page by page costs a fault per page, which on some
// machines (virtual ones above all) is the larger part of filling a big list;
// a block taken here is mapped with all its pages at once.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace Platform {

// At least this large, a block is mapped on its own; smaller ones come from the heap.
constexpr size_t kBulkBlockMinimum = 128 * 1024;

// Never null: throws std::bad_alloc as operator new does.
void* AllocateBulk(size_t bytes);
// bytes as given to AllocateBulk.
void FreeBulk(void* block, size_t bytes) noexcept;

// One block of AllocateBulk, owned.
class BulkBlock {
public:
    explicit BulkBlock(size_t bytes) : m_data(static_cast<char*>(AllocateBulk(bytes))), m_bytes(bytes) {}
    BulkBlock(BulkBlock&& other) noexcept : m_data(std::exchange(other.m_data, nullptr)), m_bytes(other.m_bytes) {}
    BulkBlock& operator=(BulkBlock&& other) noexcept
    {
        if (this != &other) {
            FreeBulk(m_data, m_bytes);
            m_data = std::exchange(other.m_data, nullptr);
            m_bytes = other.m_bytes;
        }
        return *this;
    }
    BulkBlock(const BulkBlock&) = delete;
    BulkBlock& operator=(const BulkBlock&) = delete;
    ~BulkBlock() { FreeBulk(m_data, m_bytes); }
    char* get() const { return m_data; }

private:
    char* m_data;
    size_t m_bytes;
};

// For containers that grow large (the rows of a list): as std::allocator, with
// large blocks from AllocateBulk.
template <class T>
struct BulkAllocator {
    using value_type = T;
    BulkAllocator() noexcept = default;
    template <class U>
    BulkAllocator(const BulkAllocator<U>&) noexcept
    {
    }
    T* allocate(size_t n)
    {
        if (n > static_cast<size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(AllocateBulk(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) noexcept { FreeBulk(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const BulkAllocator<U>&) const noexcept
    {
        return true;
    }
};

} // namespace Platform
