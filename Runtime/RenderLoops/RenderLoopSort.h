#pragma once

#include <utility>

// The one sort of every render loop: an introsort over fixed-size records
// with a strict less-than predicate. Short ranges (<= 31) use insertion sort,
// which keeps equal keys in order; a depth budget that runs out switches the
// range to heap sort.
namespace render_loop_sort
{
const int kInsertionLimit = 31;

template <class T, class Less> void InsertionSort(T* first, T* last, Less& less)
{
    for (T* i = first + 1; i < last; ++i)
    {
        T value = std::move(*i);
        T* j = i;
        for (; j > first && less(value, *(j - 1)); --j)
            *j = std::move(*(j - 1));
        *j = std::move(value);
    }
}

template <class T, class Less> void SiftDown(T* base, int start, int count, Less& less)
{
    int root = start;
    for (int child = 2 * root + 1; child < count; child = 2 * root + 1)
    {
        if (child + 1 < count && less(base[child], base[child + 1]))
            ++child;
        if (!less(base[root], base[child]))
            return;
        std::swap(base[root], base[child]);
        root = child;
    }
}

template <class T, class Less> void HeapSort(T* first, T* last, Less& less)
{
    const int count = int(last - first);
    for (int i = count / 2 - 1; i >= 0; --i)
        SiftDown(first, i, count, less);
    for (int end = count - 1; end > 0; --end)
    {
        std::swap(first[0], first[end]);
        SiftDown(first, 0, end, less);
    }
}

template <class T, class Less> T* Median(T* a, T* b, T* c, Less& less)
{
    if (less(*a, *b))
        return less(*b, *c) ? b : (less(*a, *c) ? c : a);
    return less(*a, *c) ? a : (less(*b, *c) ? c : b);
}
} // namespace render_loop_sort

template <class T, class Less> void RenderLoopSort(T* first, T* last, Less less, int budget)
{
    using namespace render_loop_sort;
    while (last - first > kInsertionLimit)
    {
        if (budget < 1)
        {
            HeapSort(first, last, less);
            return;
        }
        budget = budget / 2 + budget / 4;
        const int n = int(last - first);
        T* mid = first + n / 2;
        T* pivot;
        if (n > 64)
        {
            const int step = n / 8;
            pivot =
                Median(Median(first, first + step, first + 2 * step, less), Median(mid - step, mid, mid + step, less),
                       Median(last - 1 - 2 * step, last - 1 - step, last - 1, less), less);
        }
        else
            pivot = Median(first, mid, last - 1, less);
        // Lomuto partition with the pivot parked at the end.
        std::swap(*pivot, *(last - 1));
        T* store = first;
        for (T* i = first; i < last - 1; ++i)
            if (less(*i, *(last - 1)))
                std::swap(*i, *store++);
        std::swap(*store, *(last - 1));
        // The smaller side by recursion, the larger one by the loop.
        if (store - first < last - (store + 1))
        {
            RenderLoopSort(first, store, less, budget);
            first = store + 1;
        }
        else
        {
            RenderLoopSort(store + 1, last, less, budget);
            last = store;
        }
    }
    if (last - first > 1)
        render_loop_sort::InsertionSort(first, last, less);
}

template <class T, class Less> void RenderLoopSort(T* first, T* last, Less less)
{
    RenderLoopSort(first, last, less, int(last - first));
}
