// Orders the indexes of a string array by the strings' byte order without
// moving the strings.
#pragma once

#include "platform/core/Collections.h"

#include <memory>

// Each index 0 to n - 1 once, in ascending byte order of the strings (unsigned
// bytes, a prefix before the longer string, capitals before small letters).
// Null for fewer than two strings or when memory runs out.
std::unique_ptr<int[]> SortStringIndexes(const CStringArray& strings);
