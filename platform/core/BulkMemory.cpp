#include "platform/core/BulkMemory.h"

#include <cstdint>
#include <sys/mman.h>

namespace Platform {

namespace {

constexpr size_t kHugePage = 2 * 1024 * 1024;

size_t HugeRounded(size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }

// Whole huge pages on a huge-page boundary, so that the system can back the
// block with them: one fault then makes 2 MB present instead of 4 KB, which on
// a virtual machine is most of what a large list costs to fill.
void* MapHuge(size_t bytes)
{
    const size_t rounded = HugeRounded(bytes);
    void* raw = ::mmap(nullptr, rounded + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const uintptr_t begin = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (begin + kHugePage - 1) & ~(uintptr_t(kHugePage) - 1);
    const uintptr_t end = begin + rounded + kHugePage;
    if (aligned > begin)
        ::munmap(raw, aligned - begin);
    if (end > aligned + rounded)
        ::munmap(reinterpret_cast<void*>(aligned + rounded), end - (aligned + rounded));
    void* block = reinterpret_cast<void*>(aligned);
    // Only advice: without huge pages the block works page by page.
    (void)::madvise(block, rounded, MADV_HUGEPAGE);
    return block;
}

} // namespace

void* AllocateBulk(size_t bytes)
{
    if (bytes < kBulkBlockMinimum)
        return ::operator new(bytes);
    if (bytes >= kHugePage)
        return MapHuge(bytes);
    void* block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (block == MAP_FAILED)
        throw std::bad_alloc();
    return block;
}

void FreeBulk(void* block, size_t bytes) noexcept
{
    if (block == nullptr)
        return;
    if (bytes < kBulkBlockMinimum)
        ::operator delete(block);
    else
        ::munmap(block, bytes >= kHugePage ? HugeRounded(bytes) : bytes);
}

} // namespace Platform
