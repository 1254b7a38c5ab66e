#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Delegate.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

// The toolkit's own array list. Callers read `buffer` and `size` directly;
// only the first `size` slots mean anything, Clear keeps the storage and its
// old values, and ToArray hands out the trimmed storage itself so per-frame
// geometry is rebuilt without garbage.
namespace growable_list_detail
{
inline bool FloatSame(float a, float b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// The element equality of Contains and IndexOf (and of Remove for value
// types): floats and the float records compare by component with NaN equal
// to NaN; references ask the element itself.
template <typename T> bool SearchEquals(const T& element, const T& item)
{
    if constexpr (std::is_same_v<T, float>)
        return FloatSame(element, item);
    else if constexpr (std::is_same_v<T, DazazEngine::Vector2>)
        return FloatSame(element.x, item.x) && FloatSame(element.y, item.y);
    else if constexpr (std::is_same_v<T, DazazEngine::Vector3>)
        return FloatSame(element.x, item.x) && FloatSame(element.y, item.y) && FloatSame(element.z, item.z);
    else if constexpr (std::is_same_v<T, DazazEngine::Vector4>)
        return FloatSame(element.x, item.x) && FloatSame(element.y, item.y) && FloatSame(element.z, item.z) &&
               FloatSame(element.w, item.w);
    else if constexpr (std::is_same_v<T, DazazEngine::Color>)
        return FloatSame(element.r, item.r) && FloatSame(element.g, item.g) && FloatSame(element.b, item.b) &&
               FloatSame(element.a, item.a);
    else if constexpr (ro2ded::IsManagedReference<T>)
        return ro2ded::NullCheck(element)->Equals(item);
    else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
        return element == item;
    else
        return ro2ded::ValueEquals(element, item);
}

// Remove's equality: null-safe for references.
template <typename T> bool DefaultEquals(const T& element, const T& item)
{
    if constexpr (ro2ded::IsManagedReference<T>)
    {
        if (element == nullptr || item == nullptr)
            return element == nullptr && item == nullptr;
        return element->Equals(item);
    }
    else
        return SearchEquals(element, item);
}
} // namespace growable_list_detail

template <typename T> struct GrowableList;

template <typename T>
struct GrowableListCompareCallback : ro2ded::DelegateType<GrowableListCompareCallback<T>, int32_t(T, T)>
{
    static void DefineClass(ro2ded::ClassBuilder<GrowableListCompareCallback>& c)
    {
        c.template NestedIn<GrowableList<T>>("CompareCallback").template Parent<System::MulticastDelegate>().Sealed();
        c.AddFlags(ro2ded::kClassDelegate);
        c.Method("Invoke", &GrowableListCompareCallback::Invoke);
    }
};

// Walks a list as it is at each step: appended elements are visited, a
// smaller size ends the walk.
template <typename T> struct GrowableListIterator : System::Object
{
    GrowableList<T>* list = nullptr;
    int32_t index = 0;
    T current{};
    int32_t state = 0;
    bool disposed = false;

    bool MoveNext()
    {
        if (state == -1)
            return false;
        if (state == 0)
        {
            if (list->buffer == nullptr)
            {
                state = -1;
                return false;
            }
            index = 0;
            state = 1;
        }
        else
            ++index;
        if (index < list->size)
        {
            current = ro2ded::NullCheck(list->buffer)->At(index);
            return true;
        }
        state = -1;
        return false;
    }
    T get_Current() { return current; }
    void Dispose()
    {
        disposed = true;
        state = -1;
    }
    void Reset() { ro2ded::RaiseNotSupportedException(); }

    static void DefineClass(ro2ded::ClassBuilder<GrowableListIterator>& c)
    {
        c.template NestedIn<GrowableList<T>>("Iterator")
            .Field("list", &GrowableListIterator::list, ro2ded::kFieldPrivate)
            .Field("index", &GrowableListIterator::index, ro2ded::kFieldPrivate)
            .Field("current", &GrowableListIterator::current, ro2ded::kFieldPrivate)
            .Field("state", &GrowableListIterator::state, ro2ded::kFieldPrivate)
            .Field("disposed", &GrowableListIterator::disposed, ro2ded::kFieldPrivate)
            .Method("MoveNext", &GrowableListIterator::MoveNext)
            .Method("get_Current", &GrowableListIterator::get_Current)
            .Method("Dispose", &GrowableListIterator::Dispose)
            .Method("Reset", &GrowableListIterator::Reset);
    }
};

template <typename T> struct GrowableList : System::Object
{
    typedef GrowableListCompareCallback<T> CompareCallback;
    typedef GrowableListIterator<T> Iterator;

    System::ArrayOf<T>* buffer = nullptr;
    int32_t size = 0;

    GrowableListIterator<T>* Iterate()
    {
        auto* it = ro2ded::New<GrowableListIterator<T>>();
        it->list = this;
        return it;
    }

    // Bounded by the capacity, not by size.
    T Get(int32_t index) { return ro2ded::NullCheck(buffer)->At(index); }
    void Set(int32_t index, T value) { ro2ded::NullCheck(buffer)->At(index) = value; }

    __attribute__((always_inline)) void Add(T item)
    {
        // One unsigned comparison rules out a negative size, a size past the
        // buffer and a full buffer together; those take the growing, checked
        // path, kept out of line so that this one is inlined into callers.
        System::ArrayOf<T>* storage = buffer;
        const int32_t count = size;
        if (storage == nullptr || static_cast<uint32_t>(count) >= static_cast<uint32_t>(storage->get_Length()))
            [[unlikely]]
            storage = StorageForAdd(count);
        storage->Data()[count] = item;
        size = count + 1;
    }

    // Several elements under one capacity check when they all fit; otherwise
    // one Add each, growing exactly as those would.
    __attribute__((always_inline)) void Add4(T a, T b, T c, T d)
    {
        System::ArrayOf<T>* storage = buffer;
        const int32_t count = size;
        if (storage != nullptr && count >= 0 && count <= storage->get_Length() - 4) [[likely]]
        {
            T* out = storage->Data() + count;
            out[0] = a;
            out[1] = b;
            out[2] = c;
            out[3] = d;
            size = count + 4;
            return;
        }
        Add(a);
        Add(b);
        Add(c);
        Add(d);
    }
    __attribute__((always_inline)) void AddRepeated(T item, int32_t copies)
    {
        System::ArrayOf<T>* storage = buffer;
        const int32_t count = size;
        if (storage != nullptr && copies >= 0 && count >= 0 && count <= storage->get_Length() - copies) [[likely]]
        {
            T* out = storage->Data() + count;
            for (int32_t k = 0; k < copies; ++k)
                out[k] = item;
            size = count + copies;
            return;
        }
        for (int32_t k = 0; k < copies; ++k)
            Add(item);
    }

    // An index outside [0, size) appends.
    void Insert(int32_t index, T item)
    {
        if (buffer == nullptr || size == buffer->get_Length())
            Grow();
        if (index < 0 || index >= size)
        {
            Add(item);
            return;
        }
        T* data = Elements(1);
        for (int32_t i = size; i > index; --i)
            data[i] = data[i - 1];
        data[index] = item;
        ++size;
    }

    bool Contains(T item) { return IndexOf(item) >= 0; }
    int32_t IndexOf(T item)
    {
        if (buffer == nullptr || size < 1)
            return -1;
        const T* data = buffer->Data();
        for (int32_t i = 0; i < size; ++i)
        {
            if (i >= buffer->get_Length()) [[unlikely]]
                ro2ded::RaiseIndexOutOfRangeException();
            if (growable_list_detail::SearchEquals(data[i], item))
                return i;
        }
        return -1;
    }

    bool Remove(T item)
    {
        if (buffer == nullptr)
            return false;
        T* data = buffer->Data();
        for (int32_t i = 0; i < size; ++i)
        {
            if (i >= buffer->get_Length()) [[unlikely]]
                ro2ded::RaiseIndexOutOfRangeException();
            if (growable_list_detail::DefaultEquals(data[i], item))
            {
                RemoveAt(i);
                return true;
            }
        }
        return false;
    }

    void RemoveAt(int32_t index)
    {
        if (index < 0 || buffer == nullptr || index >= size)
            return;
        T* data = Elements(0);
        --size;
        data[index] = T{};
        for (int32_t j = index; j < size; ++j)
            data[j] = data[j + 1];
        data[size] = T{};
    }

    T Pop()
    {
        if (buffer == nullptr || size == 0)
            return T{};
        T* data = Elements(0);
        --size;
        T taken = data[size];
        data[size] = T{};
        return taken;
    }

    void Clear() { size = 0; }
    void FreeBuffer()
    {
        size = 0;
        buffer = nullptr;
    }

    void TrimToSize()
    {
        if (size <= 0)
        {
            buffer = nullptr;
            return;
        }
        if (size < buffer->get_Length())
        {
            System::ArrayOf<T>* trimmed = System::ArrayOf<T>::New(size);
            memcpy(static_cast<void*>(trimmed->Data()), buffer->Data(), static_cast<size_t>(size) * sizeof(T));
            buffer = trimmed;
        }
    }

    // The list's own storage, trimmed: writes into it write into the list.
    System::ArrayOf<T>* ToArray()
    {
        TrimToSize();
        return buffer;
    }

    // Exchange sort restarting one step before the first swap of a pass;
    // equal elements are never swapped, so it is stable.
    void Sort(CompareCallback* compare)
    {
        const int32_t last = size - 1;
        int32_t start = 0;
        while (start < last)
        {
            ro2ded::NullCheck(compare);
            T* data = Elements(0);
            bool changed = false;
            int32_t nextStart = start;
            for (int32_t i = start; i < last; ++i)
            {
                if (compare->Invoke(data[i], data[i + 1]) > 0)
                {
                    T swapped = data[i];
                    data[i] = data[i + 1];
                    data[i + 1] = swapped;
                    changed = true;
                }
                else if (!changed)
                    nextStart = i == 0 ? 0 : i - 1;
            }
            start = nextStart;
            if (!changed)
                break;
        }
    }

    // The storage of the first size elements plus spare slots; the fields are
    // public, and a count the storage cannot hold (or a negative one) is the
    // index error that reaching past an array is, never a walk behind it.
    T* Elements(int32_t spare)
    {
        if (size < 0 || size > ro2ded::NullCheck(buffer)->get_Length() - spare) [[unlikely]]
            ro2ded::RaiseIndexOutOfRangeException();
        return buffer->Data();
    }

    // Add's slow step: the storage with room for the element at count, grown
    // when full; a count it cannot hold raises. The store stays with the
    // caller, so both roads of an inlined Add end in the same few lines.
    __attribute__((noinline)) System::ArrayOf<T>* StorageForAdd(int32_t count)
    {
        if (buffer == nullptr || count == buffer->get_Length())
            Grow();
        if (count < 0 || count >= buffer->get_Length())
            ro2ded::RaiseIndexOutOfRangeException();
        return buffer;
    }

    void Grow()
    {
        const int32_t capacity =
            buffer != nullptr ? std::max(buffer->get_Length() * 2, kFirstCapacity) : kFirstCapacity;
        System::ArrayOf<T>* grown = System::ArrayOf<T>::New(capacity);
        if (buffer != nullptr && size > 0)
            memcpy(static_cast<void*>(grown->Data()), buffer->Data(),
                   static_cast<size_t>(buffer->get_Length()) * sizeof(T));
        buffer = grown;
    }

    static constexpr int32_t kFirstCapacity = 32;

    static void DefineClass(ro2ded::ClassBuilder<GrowableList>& c)
    {
        c.Name(uitoolkit::kAssembly, "", "GrowableList`1")
            .template GenericArguments<T>()
            .Field("buffer", &GrowableList::buffer)
            .Field("size", &GrowableList::size)
            .template Constructor<>()
            .Method("Iterate", &GrowableList::Iterate)
            .Method("Get", &GrowableList::Get)
            .Method("Set", &GrowableList::Set)
            .Method("Add", &GrowableList::Add)
            .Method("Insert", &GrowableList::Insert)
            .Method("Contains", &GrowableList::Contains)
            .Method("IndexOf", &GrowableList::IndexOf)
            .Method("Remove", &GrowableList::Remove)
            .Method("RemoveAt", &GrowableList::RemoveAt)
            .Method("Pop", &GrowableList::Pop)
            .Method("Clear", &GrowableList::Clear)
            .Method("FreeBuffer", &GrowableList::FreeBuffer)
            .Method("TrimToSize", &GrowableList::TrimToSize)
            .Method("ToArray", &GrowableList::ToArray)
            .Method("Sort", &GrowableList::Sort);
    }
};
