/*
 * Stores items in one array used as a circle, so adding at the end never moves the others. Slot
 * derives each position from head and count, so a method that changes one of them has to keep the
 * other in step. Insert and RemoveAt shift items one index at a time through that same mapping.
 * Adding, inserting, removing and clearing advance version, which an Enumerator compares as it
 * steps to notice a change made under it.
 */
#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"

namespace Pathfinding::Util
{
// A fixed-capacity list that keeps the last capacity items added; index 0
// is the oldest. Adding to a full buffer overwrites the oldest item,
// inserting into a full one drops the newest.
template <typename T> struct RingBuffer : System::Object
{
    System::ArrayOf<T>* items = nullptr;
    // One past the slot of the newest item. Kept below capacity, so the
    // buffer takes any number of writes between two clears.
    int32_t head = 0;
    int64_t version = 0;
    int32_t capacity = 0;
    int32_t count = 0;

    // Walks oldest first; a change to the buffer fails the next step that
    // would yield an item.
    struct Enumerator : System::Object
    {
        RingBuffer* buffer = nullptr;
        int32_t index = -1;
        // Taken on the first MoveNext and not at creation, so changes made between GetEnumerator
        // and the first step are accepted.
        int64_t expectedVersion = 0;
        T current{};
        bool ended = false;

        explicit Enumerator(RingBuffer* owner) : buffer(owner) {}

        bool MoveNext()
        {
            if (ended)
                return false;
            if (index < 0)
                expectedVersion = buffer->version;
            ++index;
            // The end is tested before the version. After the last of 3 items, a RemoveAt lets the
            // walk end normally, while an Add with room to spare raises, as index 3 then holds an
            // item.
            if (index >= buffer->count)
            {
                ended = true;
                // Keeps a finished enumerator from holding on to the last item.
                current = T{};
                return false;
            }
            if (buffer->version != expectedVersion)
                ro2ded::RaiseInvalidOperationException("The ring buffer changed during its enumeration.");
            current = buffer->At(index);
            return true;
        }
        T get_Current() { return current; }
        void Reset() { ro2ded::RaiseNotSupportedException("A ring buffer enumeration cannot restart."); }
        void Dispose() { ended = true; }

        static void DefineClass(ro2ded::ClassBuilder<Enumerator>& c)
        {
            c.Name("Pathfinding.dll", "Pathfinding.Util", "RingBufferEnumerator`1")
                .template GenericArguments<T>()
                .Method("MoveNext", &Enumerator::MoveNext)
                .Method("get_Current", &Enumerator::get_Current)
                .Method("Reset", &Enumerator::Reset)
                .Method("Dispose", &Enumerator::Dispose);
        }
    };

    // A capacity of 0 or less raises ArgumentException.
    explicit RingBuffer(int32_t size)
    {
        // Has to come first: Slot, Add and RemoveAt take remainders by capacity, which must not be
        // zero.
        if (size <= 0)
            ro2ded::RaiseArgumentException("A ring buffer needs a capacity of at least 1.", "capacity");
        capacity = size;
        items = System::ArrayOf<T>::New(size);
    }

    int32_t get_Count() const { return count; }
    int32_t get_Capacity() const { return capacity; }
    bool get_IsReadOnly() const { return false; }

    void Add(T item)
    {
        // In a full buffer head is the slot of the oldest item, so this write replaces it, and
        // moving head on makes the next oldest index 0.
        items->At(head) = item;
        head = (head + 1) % capacity;
        // While the buffer fills, head and count rise together, so the slot of index 0 stays where
        // it is.
        if (count < capacity)
            ++count;
        ++version;
    }

    // ArgumentOutOfRangeException outside 0 .. Count - 1.
    T& At(int32_t index)
    {
        if (index < 0 || index >= count) [[unlikely]]
            ro2ded::RaiseArgumentOutOfRangeException("index");
        // With capacity 4, five Adds leave head 1 and count 4: index 0 maps to (0 + 1 - 4 + 4) % 4
        // = slot 1, and index 3, the newest, to slot 0.
        return Slot(index);
    }
    T& operator[](int32_t index) { return At(index); }
    T get_Item(int32_t index) { return At(index); }
    // Replaces the item at index (0 .. Count - 1).
    void set_Item(int32_t index, T value) { At(index) = value; }
    // On an empty buffer this asks for index -1, which At refuses.
    T& Newest() { return At(count - 1); }

    // 0 .. Count; at Count the same as Add.
    void Insert(int32_t index, T item)
    {
        if (index < 0 || index > count)
            ro2ded::RaiseArgumentOutOfRangeException("index");
        if (index == count)
        {
            Add(item);
            return;
        }
        // The highest index that receives a shifted item: the free one at count while there is
        // room, else capacity - 1, whose item is lost. With capacity 4 holding a b c d, Insert(1,
        // x) leaves a x b c.
        const int32_t last = count < capacity - 1 ? count : capacity - 1;
        // Runs from the top down; going up would copy one item over all the later ones.
        for (int32_t k = last - 1; k >= index; --k)
            Slot(k + 1) = Slot(k);
        Slot(index) = item;
        if (count < capacity)
        {
            // Both change only after the shift, since Slot reads them, and both change together so
            // that existing indexes keep their slots.
            ++count;
            head = (head + 1) % capacity;
        }
        ++version;
    }

    void RemoveAt(int32_t index)
    {
        if (index < 0 || index >= count)
            ro2ded::RaiseArgumentOutOfRangeException("index");
        for (int32_t k = index; k < count - 1; ++k)
            Slot(k) = Slot(k + 1);
        // Reset while the old count still reaches this slot, so the array keeps no reference to an
        // item that has left.
        Slot(count - 1) = T{};
        // Adding capacity avoids a negative remainder when head is 0: with capacity 4, (0 - 1 + 4)
        // % 4 = 3.
        head = (head - 1 + capacity) % capacity;
        --count;
        ++version;
    }

    int32_t IndexOf(T item)
    {
        // Searches from the oldest, so of several equal items the lowest index is found, and
        // Remove takes out just that one.
        for (int32_t i = 0; i < count; ++i)
            if (ro2ded::ValueEquals(item, Slot(i)))
                return i;
        return -1;
    }
    bool Contains(T item) { return IndexOf(item) != -1; }
    bool Remove(T item)
    {
        const int32_t index = IndexOf(item);
        if (index == -1)
            return false;
        RemoveAt(index);
        return true;
    }

    // Oldest first from start; a short target fails at the first position
    // that does not fit, after writing those before it.
    void CopyTo(System::ArrayOf<T>* target, int32_t start)
    {
        ro2ded::NullCheck(target);
        for (int32_t i = 0; i < count; ++i)
        {
            // Computed in 64 bits so that a start near the int32_t limit cannot wrap around into a
            // valid position.
            const int64_t at = int64_t{start} + i;
            if (at < 0 || at >= target->get_Length())
                ro2ded::RaiseIndexOutOfRangeException();
            target->Data()[at] = Slot(i);
        }
    }

    void Clear()
    {
        // Slots are reset before head and count, which Slot needs to find them. The array itself
        // is kept for further use.
        for (int32_t i = 0; i < count; ++i)
            Slot(i) = T{};
        head = 0;
        count = 0;
        ++version;
    }

    Enumerator* GetEnumerator() { return ro2ded::New<Enumerator>(this); }

    static void DefineClass(ro2ded::ClassBuilder<RingBuffer>& c)
    {
        c.Name("Pathfinding.dll", "Pathfinding.Util", "RingBuffer`1")
            .template GenericArguments<T>()
            .template Constructor<int32_t>()
            .Field("items", &RingBuffer::items, ro2ded::kFieldPrivate)
            .Field("head", &RingBuffer::head, ro2ded::kFieldPrivate)
            .Field("version", &RingBuffer::version, ro2ded::kFieldPrivate)
            .Field("capacity", &RingBuffer::capacity, ro2ded::kFieldPrivate)
            .Field("count", &RingBuffer::count, ro2ded::kFieldPrivate)
            .Method("get_Count", &RingBuffer::get_Count)
            .Method("get_Capacity", &RingBuffer::get_Capacity)
            .Method("get_IsReadOnly", &RingBuffer::get_IsReadOnly)
            .Method("get_Item", &RingBuffer::get_Item)
            .Method("set_Item", &RingBuffer::set_Item)
            .Method("Add", &RingBuffer::Add)
            .Method("Insert", &RingBuffer::Insert)
            .Method("RemoveAt", &RingBuffer::RemoveAt)
            .Method("Remove", &RingBuffer::Remove)
            .Method("IndexOf", &RingBuffer::IndexOf)
            .Method("Contains", &RingBuffer::Contains)
            .Method("CopyTo", &RingBuffer::CopyTo)
            .Method("Clear", &RingBuffer::Clear)
            .Method("GetEnumerator", &RingBuffer::GetEnumerator);
    }

private:
    // Element i lives count - i slots behind head.
    T& Slot(int32_t index) { return items->Data()[(int64_t{index} + head - count + capacity) % capacity]; }
};
} // namespace Pathfinding::Util
