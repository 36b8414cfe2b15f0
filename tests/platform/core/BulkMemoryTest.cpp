#include "platform/core/BulkMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// Blocks on both sides of the size that is mapped on its own keep what was
// written into them, through a container's growth and shrinking.
TEST(BulkMemory, BlocksOfEverySizeKeepTheirContents)
{
    for (size_t bytes : {size_t{1}, Platform::kBulkBlockMinimum - 1, Platform::kBulkBlockMinimum, size_t{2} << 20, size_t{3} << 20}) {
        SCOPED_TRACE(bytes);
        Platform::BulkBlock block(bytes);
        ASSERT_NE(block.get(), nullptr);
        std::memset(block.get(), 0x5A, bytes);
        Platform::BulkBlock moved(std::move(block));
        EXPECT_EQ(moved.get()[0], 0x5A);
        EXPECT_EQ(moved.get()[bytes - 1], 0x5A);
    }
    std::vector<int, Platform::BulkAllocator<int>> numbers;
    for (int i = 0; i < 300000; ++i)
        numbers.push_back(i);
    numbers.erase(numbers.begin() + 1000, numbers.end());
    numbers.shrink_to_fit();
    ASSERT_EQ(numbers.size(), 1000u);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(numbers[static_cast<size_t>(i)], i);
}
