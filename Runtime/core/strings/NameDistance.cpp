#include "Runtime/core/strings/NameDistance.h"

#include <algorithm>
#include <vector>

size_t NameEditDistance(std::string_view a, std::string_view b)
{
    // Names are short: the whole table is cheap.
    std::vector<size_t> d((a.size() + 1) * (b.size() + 1));
    const size_t width = b.size() + 1;
    auto at = [&](size_t i, size_t j) -> size_t& { return d[i * width + j]; };
    for (size_t i = 0; i <= a.size(); ++i)
        at(i, 0) = i;
    for (size_t j = 0; j <= b.size(); ++j)
        at(0, j) = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j)
        {
            at(i, j) =
                std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + (a[i - 1] == b[j - 1] ? 0 : 1)});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
        }
    return at(a.size(), b.size());
}

bool IsNearMisspelling(size_t distance, size_t length)
{
    return distance <= std::min<size_t>(3, std::max<size_t>(1, length / 3));
}
