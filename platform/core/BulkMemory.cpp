#include "platform/core/BulkMemory.h"

#include <sys/mman.h>

namespace Platform {

// All pages made present by the one mapping call. Huge pages are not asked
// for: on virtual machines a fresh huge page often costs the host's first
// touch of 2 MB, which made a large list's fill slower and far less even
// than small pages that are populated in one go.
void* AllocateBulk(size_t bytes)
{
    if (bytes < kBulkBlockMinimum)
        return ::operator new(bytes);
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
        ::munmap(block, bytes);
}

} // namespace Platform
