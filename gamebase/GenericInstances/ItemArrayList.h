/*
 * Implements a growable list for an item type T, a value enumerator over it, and a heap wrapper
 * that offers the same walk as an IEnumerator. Inserting operations make room through GrowIfNeeded
 * and Reallocate, then move items with Shift or Copy. The IndexOf and FindIndex families end in
 * four private loops that return an index or -1. Enumerators remember the version they started
 * from and compare it on each step. Growth replaces the array behind `Items`, so a data pointer
 * has to be fetched after room has been made.
 */
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/CollectionHelpers.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/Converter.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/IDisposable.h"

namespace item_array_list_detail
{
[[noreturn]] void RaiseRangeExceedsList();
[[noreturn]] void RaiseDisposedEnumerator();
[[noreturn]] void RaiseCountOutsideItems();
} // namespace item_array_list_detail

// A growable list whose item array and count are public fields: hot loops
// index `Items` and read `Count` without calls, and callers may size `Items`
// and write `Count` themselves. Because callers can break the count, every
// operation checks 0 <= Count <= Items.Length before touching `Items`
// (IndexOutOfRangeException), so a bad count never reads or writes outside
// the array. Checks run before any change.
template <typename T> struct ItemArrayList : System::Object
{
    typedef System::ArrayOf<T> Array;

    // Growth swaps in a new array, so code that cached this pointer goes on reading and writing
    // the old one.
    Array* Items = nullptr;
    int32_t Count = 0;
    // Compared by Enumerator to notice changes. Adding, inserting, removing, sorting, reversing
    // and Clear raise it; Resize, Reallocate and direct writes to the public fields leave it
    // alone.
    int32_t version = 0;
    // Shared by the lists of one T that start empty; Empty() makes it on first use. It has no
    // slots, so a list's first Add must replace Items and cannot touch another list.
    static inline Array* EmptyArray = nullptr;

    ItemArrayList() : Items(Empty()) {}
    explicit ItemArrayList(int32_t capacity)
    {
        if (capacity < 0)
            ro2ded::RaiseArgumentOutOfRangeException("capacity");
        // Only slots are reserved: the count stays 0, so the first Add still writes index 0.
        Items = Array::New(capacity);
    }
    // Adopts items without a copy; the count must fit the array.
    ItemArrayList(Array* items, int32_t count)
    {
        ro2ded::NullCheck(items);
        if (count < 0 || count > items->get_Length())
            ro2ded::RaiseArgumentOutOfRangeException("count");
        // The array is now shared: writes through either side are seen by the other until this
        // list reallocates.
        Items = items;
        Count = count;
    }
    // A sized collection: copied in one step.
    explicit ItemArrayList(Array* collection)
    {
        CheckCollection(collection);
        // The new array has exactly the collection's length, so the next Add has to grow: 5 items
        // give capacity 5, then 10.
        Items = Array::New(collection->get_Length());
        Copy(collection->Data(), Items->Data(), collection->get_Length());
        Count = collection->get_Length();
    }
    // Another list is a plain sequence: appended item by item.
    explicit ItemArrayList(ItemArrayList* sequence) : Items(Empty())
    {
        CheckCollection(sequence);
        int32_t n = sequence->CheckedCount();
        // Growth happens inside Add, so the capacity follows the doubling: 5 items take it from 0
        // to 4 to 8, where the array constructor would stop at 5.
        for (int32_t i = 0; i < n; ++i)
            Add(sequence->Items->Data()[i]);
    }

    int32_t get_Capacity() const { return Items->get_Length(); }
    void set_Capacity(int32_t value)
    {
        // Shrinking below the count would drop live items, so it is refused. A value equal to the
        // present capacity passes and still allocates a fresh array.
        if (value < CheckedCount())
            ro2ded::RaiseArgumentOutOfRangeException(nullptr);
        Reallocate(value);
    }
    void TrimExcess() { set_Capacity(CheckedCount()); }

    void Add(T item)
    {
        // One unsigned comparison rules out a negative count, a count past
        // the array and a full array together; those take the checked path.
        Array* items = Items;
        const int32_t n = Count;
        // The version read with the count and written from a register: a
        // read-modify-write of the field would chain every append through
        // memory.
        const int32_t v = version;
        if (items != nullptr && static_cast<uint32_t>(n) < static_cast<uint32_t>(items->get_Length())) [[likely]]
        {
            items->Data()[n] = item;
            Count = n + 1;
            version = v + 1;
            return;
        }
        AddAfterGrowth(item);
    }
    // newCount is how many items are about to be added, not the wanted total. Count 4, capacity 4
    // and newCount 1 need 5 slots and get 8; count 10, capacity 10 and newCount 30 need 40, more
    // than the doubled 20, and get 40.
    void GrowIfNeeded(int32_t newCount)
    {
        // Summed in 64 bits, since two large int32 values could wrap negative and look as if they
        // fit.
        int64_t needed = static_cast<int64_t>(CheckedCount()) + newCount;
        int32_t capacity = get_Capacity();
        if (needed <= capacity)
            return;
        int64_t grown = capacity * 2 > 4 ? capacity * 2LL : 4LL;
        Reallocate(static_cast<int32_t>(Limit(grown > needed ? grown : needed)));
    }
    // Unlike in GrowIfNeeded, min is the total capacity wanted, and the count is not looked at.
    // Capacity 4 with min 5 becomes 8, with min 20 becomes 20; a min of 4 or less does nothing.
    void EnsureCapacity(int32_t min)
    {
        int32_t capacity = get_Capacity();
        if (capacity >= min)
            return;
        int64_t candidate = capacity == 0 ? 4 : capacity * 2LL;
        Reallocate(static_cast<int32_t>(Limit(candidate < min ? min : candidate)));
    }
    // Moves the count only: spare slots keep their old values.
    ItemArrayList* Resize(int32_t newSize)
    {
        if (newSize < 0)
            ro2ded::RaiseArgumentOutOfRangeException("newSize");
        // Room is made to the exact size, without doubling, so growing one step at a time copies
        // the array each time.
        if (get_Capacity() < newSize)
            Reallocate(newSize);
        // The old count is not checked, so one that was out of range is simply replaced. Going
        // from 5 to 2 and back to 5 shows the same items again.
        Count = newSize;
        return this;
    }

    // clearArray resets the whole array, spare slots included.
    void Clear(bool clearArray)
    {
        // Without clearArray, an array of references still points at the old items. The size comes
        // from the capacity, so this works even when Count is out of range.
        if (clearArray)
            memset(static_cast<void*>(Items->Data()), 0, static_cast<size_t>(get_Capacity()) * sizeof(T));
        Count = 0;
        ++version;
    }

    bool Contains(T item) { return IndexOf(item) != -1; }
    int32_t IndexOf(T item) { return Search(item, 0, CheckedCount()); }
    int32_t IndexOf(T item, int32_t index)
    {
        // An index equal to the count passes and searches nothing, giving -1.
        CheckIndex(index);
        return Search(item, index, Count - index);
    }
    int32_t IndexOf(T item, int32_t index, int32_t count)
    {
        int32_t n = CheckedCount();
        if (index < 0)
            ro2ded::RaiseArgumentOutOfRangeException("index");
        if (count < 0)
            ro2ded::RaiseArgumentOutOfRangeException("count");
        // Widened so that index 2147483647 with count 1 compares as 2147483648 instead of wrapping
        // negative and passing.
        if (static_cast<int64_t>(index) + count > n)
            ro2ded::RaiseArgumentOutOfRangeException("index and count exceed the list");
        return Search(item, index, count);
    }
    // For an empty list this searches 0 items from index -1, which ends at once with -1.
    int32_t LastIndexOf(T item) { return BackSearch(item, CheckedCount() - 1, Count); }
    int32_t LastIndexOf(T item, int32_t index)
    {
        CheckIndex(index);
        return BackSearch(item, index, index + 1);
    }
    int32_t LastIndexOf(T item, int32_t index, int32_t count)
    {
        CheckedCount();
        if (index < 0)
            ro2ded::RaiseArgumentOutOfRangeException("index", "Non-negative number required.");
        if (count < 0)
            ro2ded::RaiseArgumentOutOfRangeException("count", "Non-negative number required.");
        // The window runs downwards: index 4 with count 3 covers 4, 3 and 2, while count 6 would
        // reach index -1 and is refused.
        if (static_cast<int64_t>(index) - count + 1 < 0)
            ro2ded::RaiseArgumentOutOfRangeException("count", "The count runs past the start of the list.");
        return BackSearch(item, index, count);
    }

    void Insert(int32_t index, T item)
    {
        CheckIndex(index);
        if (Count == get_Capacity())
            GrowIfNeeded(1);
        // Shift raises the count but does not fill the gap, and it needs a free slot past the last
        // item; hence the growth before it and the write after it. Inserting x at 1 turns [a, b]
        // into [a, b, b], then [a, x, b].
        Shift(index, 1);
        Items->Data()[index] = item;
        ++version;
    }
    void InsertRange(int32_t index, ItemArrayList* sequence)
    {
        CheckCollection(sequence);
        CheckIndex(index);
        if (sequence == this)
        {
            // Copy first: the shift moves the items being inserted.
            Array* copy = ToArray();
            // Inserting [a, b, c] into itself at 1 opens 3 slots from index 1 and fills them from
            // the copy, giving [a, a, b, c, b, c].
            GrowIfNeeded(copy->get_Length());
            Shift(index, copy->get_Length());
            Copy(copy->Data(), Items->Data() + index, copy->get_Length());
        }
        else
        {
            int32_t n = sequence->CheckedCount();
            // Each Insert moves the tail by one and raises the version, whereas the array overload
            // opens its gap once.
            for (int32_t i = 0; i < n; ++i)
                Insert(index++, sequence->Items->Data()[i]);
        }
        ++version;
    }
    void InsertRange(int32_t index, Array* collection)
    {
        CheckCollection(collection);
        CheckIndex(index);
        int32_t n = collection->get_Length();
        GrowIfNeeded(n);
        Shift(index, n);
        // Items must be read after GrowIfNeeded, which may have replaced it.
        Copy(collection->Data(), Items->Data() + index, n);
        ++version;
    }
    void AddRange(Array* collection)
    {
        CheckCollection(collection);
        int32_t n = collection->get_Length();
        // CheckedCount never returns a negative value; calling it here makes a bad count raise
        // even for an empty collection.
        if (CheckedCount() >= 0 && n > 0)
        {
            GrowIfNeeded(n);
            Copy(collection->Data(), Items->Data() + Count, n);
            Count += n;
        }
        ++version;
    }
    void AddRange(ItemArrayList* sequence)
    {
        CheckCollection(sequence);
        // The length is read once, so a list added to itself stops: [a, b] becomes [a, b, a, b].
        // Items is fetched again for each item because Add may have replaced it.
        int32_t n = sequence->CheckedCount();
        for (int32_t i = 0; i < n; ++i)
            Add(sequence->Items->Data()[i]);
        ++version;
    }

    bool Remove(T item)
    {
        int32_t index = IndexOf(item);
        if (index == -1)
            return false;
        RemoveAt(index);
        return true;
    }
    void RemoveAt(int32_t index)
    {
        // Stricter than CheckIndex: an index equal to the count names no item to remove.
        if (index < 0 || index >= CheckedCount())
            ro2ded::RaiseArgumentOutOfRangeException("index");
        Shift(index, -1);
        ++version;
    }
    void RemoveRange(int32_t index, int32_t count)
    {
        CheckRange(index, count);
        // An empty range leaves the version alone, so running enumerators can go on.
        if (count > 0)
        {
            Shift(index, -count);
            ++version;
        }
    }
    // Kept items keep their order; freed slots are reset. The predicate runs
    // once per item.
    int32_t RemoveAll(System::Predicate<T>* match)
    {
        CheckMatch(match);
        int32_t n = CheckedCount();
        T* data = Items->Data();
        int32_t i = 0;
        while (i < n && !match->Invoke(data[i]))
            ++i;
        if (i == n)
            return 0;
        ++version;
        // Items before i stay in place and only the rest is compacted: j is the next slot to fill,
        // k the item being tested. Removing the even numbers from [1, 2, 3, 4] finds i = 1, moves
        // 3 to slot 1, ends with j = 2 and resets slots 2 and 3.
        int32_t j = i;
        for (int32_t k = i + 1; k < n; ++k)
        {
            if (!match->Invoke(data[k]))
                data[j++] = data[k];
        }
        int32_t removed = n - j;
        if (removed > 0)
            memset(static_cast<void*>(data + j), 0, static_cast<size_t>(removed) * sizeof(T));
        Count = j;
        return removed;
    }

    bool Exists(System::Predicate<T>* match) { return FindIndex(match) != -1; }
    T Find(System::Predicate<T>* match)
    {
        // No match gives T{}, which looks the same as finding a stored zero or null; FindIndex
        // tells the two apart.
        int32_t index = FindIndex(match);
        return index != -1 ? Items->Data()[index] : T{};
    }
    ItemArrayList* FindAll(System::Predicate<T>* match)
    {
        CheckMatch(match);
        auto* found = ro2ded::New<ItemArrayList>();
        int32_t n = CheckedCount();
        for (int32_t i = 0; i < n; ++i)
        {
            if (match->Invoke(Items->Data()[i]))
                found->Add(Items->Data()[i]);
        }
        return found;
    }
    int32_t FindIndex(System::Predicate<T>* match)
    {
        CheckMatch(match);
        return ScanForward(0, CheckedCount(), match);
    }
    int32_t FindIndex(int32_t startIndex, System::Predicate<T>* match)
    {
        CheckMatch(match);
        CheckIndex(startIndex);
        return ScanForward(startIndex, Count - startIndex, match);
    }
    int32_t FindIndex(int32_t startIndex, int32_t count, System::Predicate<T>* match)
    {
        CheckMatch(match);
        CheckRange(startIndex, count);
        return ScanForward(startIndex, count, match);
    }
    T FindLast(System::Predicate<T>* match)
    {
        int32_t index = FindLastIndex(match);
        return index != -1 ? Items->Data()[index] : T{};
    }
    int32_t FindLastIndex(System::Predicate<T>* match)
    {
        CheckMatch(match);
        return ScanBackward(0, CheckedCount(), match);
    }
    int32_t FindLastIndex(int32_t startIndex, System::Predicate<T>* match)
    {
        CheckMatch(match);
        CheckIndex(startIndex);
        // startIndex == Count is accepted by the check but names no item.
        int32_t last = startIndex < Count ? startIndex : Count - 1;
        return ScanBackward(0, last + 1, match);
    }
    int32_t FindLastIndex(int32_t startIndex, int32_t count, System::Predicate<T>* match)
    {
        CheckMatch(match);
        // startIndex is the highest index visited, so the window is turned into its lowest one:
        // startIndex 4 with count 3 gives start 2 and visits 4, 3, 2.
        int32_t start = startIndex - count + 1;
        CheckRange(start, count);
        return ScanBackward(start, count, match);
    }
    bool TrueForAll(System::Predicate<T>* match)
    {
        CheckMatch(match);
        // An empty list has no item to fail the test, so the answer is true.
        int32_t n = CheckedCount();
        for (int32_t i = 0; i < n; ++i)
        {
            if (!match->Invoke(Items->Data()[i]))
                return false;
        }
        return true;
    }
    // Reads Count afresh each step: items the action appends are visited too.
    void ForEach(System::Action<T>* action)
    {
        if (action == nullptr)
            ro2ded::RaiseArgumentNullException("action");
        // An action that writes a bad count raises on the next step. The version is not compared,
        // so the action may change the list.
        for (int32_t i = 0; i < CheckedCount(); ++i)
            action->Invoke(Items->Data()[i]);
    }

    void Reverse() { Reverse(0, CheckedCount()); }
    void Reverse(int32_t index, int32_t count)
    {
        CheckRange(index, count);
        T* data = Items->Data();
        // The ends swap and move inward until they meet, so a middle item stays put. With count 0,
        // b starts below a and nothing moves, though the version still rises.
        for (int32_t a = index, b = index + count - 1; a < b; ++a, --b)
        {
            T swap = data[a];
            data[a] = data[b];
            data[b] = swap;
        }
        ++version;
    }
    void Sort()
    {
        // This is the order BinarySearch relies on, as both use DefaultCompare.
        ro2ded::SortElements(Items->Data(), CheckedCount(),
                             [](const T& a, const T& b) { return ro2ded::DefaultCompare(a, b); });
        ++version;
    }
    void Sort(System::Comparison<T>* comparison)
    {
        ro2ded::NullCheck(comparison);
        ro2ded::SortElements(Items->Data(), CheckedCount(),
                             [comparison](T a, T b) { return comparison->Invoke(a, b); });
        ++version;
    }
    void Sort(int32_t index, int32_t count, System::Comparison<T>* comparison)
    {
        CheckRange(index, count);
        ro2ded::NullCheck(comparison);
        ro2ded::SortElements(Items->Data() + index, count, [comparison](T a, T b) { return comparison->Invoke(a, b); });
        ++version;
    }
    // The index of item in the sorted items, or the complement of where it
    // would go.
    int32_t BinarySearch(T item) { return BinarySearch(0, CheckedCount(), item); }
    int32_t BinarySearch(int32_t index, int32_t count, T item)
    {
        CheckRange(index, count);
        // The range must already be in ascending default order; one sorted by a custom Comparison
        // may not be. Among equal items, the one found need not be the first.
        int32_t low = index, high = index + count - 1;
        while (low <= high)
        {
            // Halving the distance avoids the sum low + high, which can overflow in a very large
            // list.
            int32_t middle = low + (high - low) / 2;
            int32_t order = ro2ded::DefaultCompare(Items->Data()[middle], item);
            if (order == 0)
                return middle;
            if (order < 0)
                low = middle + 1;
            else
                high = middle - 1;
        }
        // low is never negative, so its complement always is. Looking for 4 in [1, 3, 5] ends with
        // low = 2 and returns -3; applying ~ again gives 2, the index to insert at. A result of -1
        // therefore means index 0.
        return ~low;
    }

    void CopyTo(Array* array) { CopyTo(0, array, 0, CheckedCount()); }
    void CopyTo(Array* array, int32_t arrayIndex) { CopyTo(0, array, arrayIndex, CheckedCount()); }
    void CopyTo(int32_t index, Array* array, int32_t arrayIndex, int32_t count)
    {
        CheckRange(index, count);
        ro2ded::NullCheck(array);
        if (arrayIndex < 0)
            ro2ded::RaiseArgumentOutOfRangeException("arrayIndex");
        if (static_cast<int64_t>(arrayIndex) + count > array->get_Length())
            ro2ded::RaiseArgumentException("Destination array was not long enough.");
        // The destination may be this list's own Items with overlapping ranges, which memmove
        // allows and memcpy does not.
        memmove(static_cast<void*>(array->Data() + arrayIndex), Items->Data() + index,
                static_cast<size_t>(count) * sizeof(T));
    }
    Array* ToArray()
    {
        int32_t n = CheckedCount();
        // As long as the count, not the capacity, so spare slots are left out.
        Array* copy = Array::New(n);
        Copy(Items->Data(), copy->Data(), n);
        return copy;
    }
    ItemArrayList* GetRange(int32_t index, int32_t count)
    {
        CheckRange(index, count);
        Array* items = Array::New(count);
        Copy(Items->Data() + index, items->Data(), count);
        // This constructor adopts the array as it is, so the range is copied once and the new list
        // has no spare slots.
        return ro2ded::New<ItemArrayList>(items, count);
    }
    template <typename TOutput> ItemArrayList<TOutput>* ConvertAll(System::Converter<T, TOutput>* converter)
    {
        if (converter == nullptr)
            ro2ded::RaiseArgumentNullException("converter");
        auto* converted = ro2ded::New<ItemArrayList<TOutput>>(CheckedCount());
        int32_t i = 0;
        // The converter may change this list while it runs, so both bounds are tested on each
        // step: a shrunken list ends the loop early, and items beyond the reserved slots are not
        // converted.
        for (; i < CheckedCount() && i < converted->get_Capacity(); ++i)
            converted->Items->Data()[i] = converter->Invoke(Items->Data()[i]);
        // The slots were written directly instead of through Add, so the count has to be set here.
        converted->Count = i;
        return converted;
    }

    // A value-type enumerator: no allocation; a version change of the list
    // makes the next step raise, a Resize or a written Count does not.
    struct Enumerator
    {
        ItemArrayList* list = nullptr;
        // Index the next step will read: 0 before the first step, -1 once the walk has ended.
        int32_t next = 0;
        int32_t ver = 0;
        T current{};

        explicit Enumerator(ItemArrayList* l) : list(ro2ded::NullCheck(l)), ver(l->version) {}

        bool MoveNext()
        {
            VerifyState();
            // The end is sticky: only Reset leaves it, even if Resize has made the list longer
            // since.
            if (next < 0)
                return false;
            // Count can be written without a new version, so the array's length is tested as well:
            // a count of 9 over 4 slots ends the walk after the fourth item.
            if (next >= list->Count || next >= list->get_Capacity())
            {
                next = -1;
                return false;
            }
            current = list->Items->Data()[next++];
            return true;
        }
        // Makes no checks: it gives T{} before the first step and still gives the last item read
        // after the end or Dispose.
        T get_Current() const { return current; }
        System::Object* get_CurrentObject()
        {
            VerifyState();
            // Stricter than get_Current: raises before the first step, after a Reset and past the
            // end.
            if (next <= 0)
                ro2ded::RaiseInvalidOperationException();
            if constexpr (ro2ded::IsManagedReference<T>)
                return static_cast<System::Object*>(static_cast<Ro2DedObject*>(current));
            else
                return ro2ded::Box(current);
        }
        void Reset()
        {
            // The version is checked but not taken anew, so an enumerator that predates a change
            // cannot be restarted.
            VerifyState();
            next = 0;
        }
        void Dispose() { list = nullptr; }

    private:
        void VerifyState()
        {
            if (list == nullptr)
                item_array_list_detail::RaiseDisposedEnumerator();
            if (ver != list->version)
                ro2ded::RaiseInvalidOperationException(ro2ded::kCollectionModifiedMessage);
        }
    };
    Enumerator GetEnumerator() { return Enumerator(this); }

    // The enumerator on the heap, for callers that walk the list through the
    // sequence interface; it steps, checks and disposes as the value one.
    struct BoxedEnumerator : System::Object
    {
        // A copy with its own position; stepping it does not move the enumerator it was made from.
        Enumerator walk;

        explicit BoxedEnumerator(const Enumerator& from) : walk(from) {}
        bool MoveNextImpl() { return walk.MoveNext(); }
        System::Object* get_CurrentImpl() { return walk.get_CurrentObject(); }
        void ResetImpl() { walk.Reset(); }
        void DisposeImpl() { walk.Dispose(); }

        static void DefineClass(ro2ded::ClassBuilder<BoxedEnumerator>& c)
        {
            typedef System::Collections::IEnumerator IEnumerator;
            c.template NestedIn<ItemArrayList>("Enumerator")
                .template Implements<IEnumerator>()
                .template Implements<System::IDisposable>()
                .Override(IEnumerator::MoveNextSlot, &BoxedEnumerator::MoveNextImpl)
                .Override(IEnumerator::get_CurrentSlot, &BoxedEnumerator::get_CurrentImpl)
                .Override(IEnumerator::ResetSlot, &BoxedEnumerator::ResetImpl)
                .Override(System::IDisposable::DisposeSlot, &BoxedEnumerator::DisposeImpl);
        }
    };
    System::Collections::IEnumerator* GetSequenceEnumerator()
    {
        return ro2ded::AsInterface<System::Collections::IEnumerator>(ro2ded::New<BoxedEnumerator>(GetEnumerator()));
    }

    // Only the members named here are registered; Insert and Sort, for example, are left out.
    // IndexOf is overloaded, so the cast picks the form that takes just an item.
    static void DefineClass(ro2ded::ClassBuilder<ItemArrayList>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "ItemArrayList`1")
            .template GenericArguments<T>()
            .template Implements<System::Collections::IEnumerable>()
            .Override(System::Collections::IEnumerable::GetEnumeratorSlot, &ItemArrayList::GetSequenceEnumerator)
            .NonPublic()
            .Field("Items", &ItemArrayList::Items)
            .Field("Count", &ItemArrayList::Count)
            .Field("version", &ItemArrayList::version, ro2ded::kFieldPrivate)
            .StaticField("EmptyArray", &EmptyArray, ro2ded::kFieldPrivate | ro2ded::kFieldInitOnly)
            .template Constructor<int32_t>()
            .Method("Add", &ItemArrayList::Add)
            .Method("GrowIfNeeded", &ItemArrayList::GrowIfNeeded)
            .Method("EnsureCapacity", &ItemArrayList::EnsureCapacity)
            .Method("Resize", &ItemArrayList::Resize)
            .Method("get_Capacity", &ItemArrayList::get_Capacity)
            .Method("set_Capacity", &ItemArrayList::set_Capacity)
            .Method("TrimExcess", &ItemArrayList::TrimExcess)
            .Method("Clear", &ItemArrayList::Clear)
            .Method("Contains", &ItemArrayList::Contains)
            .Method("IndexOf", static_cast<int32_t (ItemArrayList::*)(T)>(&ItemArrayList::IndexOf))
            .Method("RemoveAt", &ItemArrayList::RemoveAt)
            .Method("Remove", &ItemArrayList::Remove)
            .Method("ToArray", &ItemArrayList::ToArray);
    }

    // Count, after checking that it lies inside Items.
    int32_t CheckedCount() const
    {
        // The null test has to precede the length test. Callers rely on the result being at least
        // 0 and at most the array's length.
        if (Count < 0 || Items == nullptr || Count > Items->get_Length())
            item_array_list_detail::RaiseCountOutsideItems();
        return Count;
    }

private:
    // Add comes here for a full array, a bad count or a null Items. The last two raise in
    // CheckedCount, so only a full array grows.
    [[gnu::noinline]] void AddAfterGrowth(T item)
    {
        int32_t n = CheckedCount();
        if (n == get_Capacity())
            GrowIfNeeded(1);
        Items->Data()[Count++] = item;
        ++version;
    }
    static Array* Empty()
    {
        if (EmptyArray == nullptr)
            EmptyArray = Array::New(0);
        return EmptyArray;
    }
    static int64_t Limit(int64_t capacity) { return capacity > 0x7FFFFFC7 ? 0x7FFFFFC7 : capacity; }
    static void Copy(const T* from, T* to, int32_t count)
    {
        memmove(static_cast<void*>(to), from, static_cast<size_t>(count) * sizeof(T));
    }
    void Reallocate(int32_t capacity)
    {
        // Copies by capacity, not count, so growth keeps spare slots too. A smaller capacity must
        // not go below the count, which set_Capacity checks. The version can stay, as enumerators
        // read Items anew on each step.
        Array* items = Array::New(capacity);
        int32_t old = get_Capacity();
        Copy(Items->Data(), items->Data(), old < capacity ? old : capacity);
        Items = items;
    }
    // Opens (delta > 0) or closes (delta < 0) a gap at start; a closed gap's
    // freed slots are reset.
    void Shift(int32_t start, int32_t delta)
    {
        // When closing, start moves to the first item kept after the gap. Shift(1, -2) on [a, b,
        // c, d] copies d from slot 3 to slot 1, sets the count to 2 and resets slots 2 and 3.
        // Shift(1, 2) moves b, c, d to slot 3 and needs room for 6; slots 1 and 2 keep old values
        // until the caller fills them.
        if (delta < 0)
            start -= delta;
        if (start < Count)
            Copy(Items->Data() + start, Items->Data() + start + delta, Count - start);
        Count += delta;
        if (delta < 0)
            memset(static_cast<void*>(Items->Data() + Count), 0, static_cast<size_t>(-delta) * sizeof(T));
    }
    void CheckIndex(int32_t index)
    {
        // Accepts an index equal to the count, the place after the last item, which suits
        // insertion; code that reads the item at index needs a stricter test.
        if (index < 0 || index > CheckedCount())
            ro2ded::RaiseArgumentOutOfRangeException("index");
    }
    void CheckRange(int32_t index, int32_t count)
    {
        int32_t n = CheckedCount();
        if (index < 0)
            ro2ded::RaiseArgumentOutOfRangeException("index");
        if (count < 0)
            ro2ded::RaiseArgumentOutOfRangeException("count");
        // Both values are non-negative by now, so the unsigned sum cannot wrap: 2147483647 + 1
        // gives 2147483648, which exceeds n, where a signed sum would overflow.
        if (static_cast<uint32_t>(index) + static_cast<uint32_t>(count) > static_cast<uint32_t>(n))
            item_array_list_detail::RaiseRangeExceedsList();
    }
    static void CheckMatch(System::Predicate<T>* match)
    {
        if (match == nullptr)
            ro2ded::RaiseArgumentNullException("match");
    }
    template <typename C> static void CheckCollection(C* collection)
    {
        if (collection == nullptr)
            ro2ded::RaiseArgumentNullException("collection");
    }
    int32_t Search(const T& item, int32_t start, int32_t count)
    {
        // Has no bounds test of its own: the IndexOf overloads check the range first.
        for (int32_t i = start; i < start + count; ++i)
        {
            if (ro2ded::ValueEquals(Items->Data()[i], item))
                return i;
        }
        return -1;
    }
    // From index down over count items, staying inside Items.
    int32_t BackSearch(const T& item, int32_t index, int32_t count)
    {
        // The start can equal the array's length, since CheckIndex lets an index equal to the
        // count through; the test against length skips that step instead of reading past the end.
        int32_t length = get_Capacity();
        for (int32_t i = index; i > index - count && i >= 0; --i)
        {
            if (i < length && ro2ded::ValueEquals(Items->Data()[i], item))
                return i;
        }
        return -1;
    }
    int32_t ScanForward(int32_t start, int32_t count, System::Predicate<T>* match)
    {
        for (int32_t i = start; i < start + count; ++i)
        {
            if (match->Invoke(Items->Data()[i]))
                return i;
        }
        return -1;
    }
    int32_t ScanBackward(int32_t start, int32_t count, System::Predicate<T>* match)
    {
        // start is the lowest index although the walk begins at the top, so the first hit is the
        // last match in the window.
        for (int32_t i = start + count - 1; i >= start; --i)
        {
            if (match->Invoke(Items->Data()[i]))
                return i;
        }
        return -1;
    }
};
