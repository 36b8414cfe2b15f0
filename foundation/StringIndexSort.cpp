#include "foundation/StringIndexSort.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

class IndexSorter {
public:
    IndexSorter(const CStringArray& strings, int* indexes)
        : m_strings(strings)
        , m_x(indexes)
        , m_n(static_cast<int>(strings.GetSize()))
    {
    }

    // Splits lo..hi into a part at or below the pivot and a part at or above it;
    // the result is the index where they meet (it belongs to both ranges that
    // are sorted afterwards).
    int Partition(int lo, int hi, const std::string& pivot)
    {
        int a = lo;
        int b = hi;
        while (a < b) {
            while (Compare(a, pivot) <= 0 && a < b)
                ++a;
            bool crossed = false;
            while (Compare(b, pivot) >= 0) {
                if (--b < a) {
                    crossed = true;
                    break;
                }
            }
            if (crossed || a >= b)
                break;
            std::swap(m_x[a], m_x[b]);
        }
        return std::min(a, m_n - 1);
    }

    // Each index goes before the first one whose string is not smaller, so equal
    // strings come out later index first.
    void InsertionSort(int lo, int hi)
    {
        std::vector<int> result;
        result.reserve(static_cast<size_t>(hi - lo + 1));
        for (int m = lo; m <= hi; ++m) {
            const std::string& s = Str(m_x[m]);
            auto at = std::lower_bound(result.begin(), result.end(), s,
                [this](int index, const std::string& key) { return Str(index).compare(key) < 0; });
            result.insert(at, m_x[m]);
        }
        std::copy(result.begin(), result.end(), m_x + lo);
    }

private:
    const std::string& Str(int index) const { return m_strings.ElementAt(index).str(); }
    // std::string compares its bytes as unsigned characters.
    int Compare(int position, const std::string& pivot) const { return Str(m_x[position]).compare(pivot); }

    const CStringArray& m_strings;
    int* m_x;
    int m_n;
};

} // namespace

std::unique_ptr<int[]> SortStringIndexes(const CStringArray& strings)
{
    const INT_PTR count = strings.GetSize();
    if (count < 2 || count > INT32_MAX)
        return nullptr;
    const int n = static_cast<int>(count);
    std::unique_ptr<int[]> x(new (std::nothrow) int[static_cast<size_t>(n)]);
    if (!x)
        return nullptr;
    for (int i = 0; i < n; ++i)
        x[i] = i;

    try {
        IndexSorter sorter(strings, x.get());
        if (n < 100) {
            sorter.InsertionSort(0, n - 1);
            return x;
        }
        int digits = 0;
        for (const CString& s : strings)
            if (s[0] >= '0' && s[0] <= '9')
                ++digits;
        const int others = n - digits;
        // Mostly numbers split around digits, other texts around letters.
        const bool numeric = others < digits;
        const int j = sorter.Partition(0, n - 1, numeric ? "5" : "N");
        const int i = sorter.Partition(0, j, numeric ? "2" : "G");
        const int k = sorter.Partition(j, n - 1, numeric ? "7" : "T");
        if (i > 0)
            sorter.InsertionSort(0, i);
        if (i < j)
            sorter.InsertionSort(i, j);
        if (j < k)
            sorter.InsertionSort(j, k);
        if (k < n - 1)
            sorter.InsertionSort(k, n - 1);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return x;
}
