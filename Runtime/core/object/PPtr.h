#pragma once

#include "Runtime/core/object/Object.h"

// A reference to an engine object by its instance id; it holds nothing else.
// Dereferencing looks the id up in the InstanceIDMap and, for an id that is
// not in memory, asks the PersistentManager to load it. It takes no lock:
// the main thread reads the map freely, other threads hold the object lock.
template <typename T> class PPtr
{
public:
    PPtr() : m_InstanceID(kInstanceIDNone) {}
    PPtr(const T* object) : m_InstanceID(object != nullptr ? object->GetInstanceID() : kInstanceIDNone) {}

    static PPtr FromInstanceID(InstanceID id)
    {
        PPtr pptr;
        pptr.m_InstanceID = id;
        return pptr;
    }

    InstanceID GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(InstanceID id) { m_InstanceID = id; }
    bool IsNull() const { return m_InstanceID == kInstanceIDNone; }

    // Every backend stores the id as the pair "m_FileID"/"m_PathID"; the
    // backend's TransferPPtr does the conversion.
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { transfer.TransferPPtr(m_InstanceID); }

    // Null for 0; the object in the map; else whatever the loader produces
    // (null when the map does not exist yet and nothing can be loaded).
    static Object* Dereference(InstanceID id)
    {
        if (id == kInstanceIDNone)
            return nullptr;
        if (InstanceIDMap* map = GetInstanceIDMap())
        {
            if (Object* object = map->FindObject(id))
                return object;
        }
        return LoadObjectByInstanceID(id);
    }

    // The object as a T; null when it is missing or of another class (an
    // object from a file whose class is not T is named with its file, as a
    // file swapped for another holds other classes at the same identifiers).
    T* Get() const
    {
        Object* object = Dereference(m_InstanceID);
        if constexpr (!std::is_same_v<T, Object>)
        {
            if (object != nullptr && !object->IsDerivedFrom(T::GetClassTypeRecord()))
            {
                ReportReferenceOfAnotherClass(object, T::GetClassTypeRecord());
                return nullptr;
            }
        }
        return static_cast<T*>(object);
    }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

    friend bool operator==(const PPtr& a, const PPtr& b) { return a.m_InstanceID == b.m_InstanceID; }
    friend bool operator!=(const PPtr& a, const PPtr& b) { return a.m_InstanceID != b.m_InstanceID; }
    friend bool operator<(const PPtr& a, const PPtr& b) { return a.m_InstanceID < b.m_InstanceID; }

private:
    InstanceID m_InstanceID;
};
