#pragma once

#include "Runtime/core/Types.h"

// Reports a registration into a full callback array (out of line to keep the
// template light).
void ReportCallbackArrayFull();

// A fixed-capacity list of callbacks that the owner of an event runs in
// registration order. A callback is either a plain function taking the event
// arguments, or a function taking a user-data pointer before them. Arrays
// live as long as the process; they are used without locks.
template <typename... Args> class CallbackArrayBase
{
public:
    typedef void (*FunctionType)(Args...);
    typedef void (*FunctionTypeWithUserData)(void* userData, Args...);

    enum
    {
        kMaxCallback = 64
    };

    struct Entry
    {
        // One of the two function types above, as takesUserData says.
        void (*function)();
        void* userData;
        bool takesUserData;
    };

    constexpr CallbackArrayBase() : m_Entries{}, m_Count(0) {}

    // Stores plainFunction when it is given, else userDataFunction; userData is
    // stored either way. A full array refuses the callback with an error.
    void Register(FunctionType plainFunction, FunctionTypeWithUserData userDataFunction = nullptr,
                  void* userData = nullptr)
    {
        if (m_Count >= kMaxCallback)
        {
            ReportCallbackArrayFull();
            return;
        }
        Entry& entry = m_Entries[m_Count];
        if (plainFunction != nullptr)
        {
            entry.function = reinterpret_cast<void (*)()>(plainFunction);
            entry.takesUserData = false;
        }
        else
        {
            entry.function = reinterpret_cast<void (*)()>(userDataFunction);
            entry.takesUserData = true;
        }
        entry.userData = userData;
        ++m_Count;
    }

    // Removes the first entry with this function and user data; later entries
    // move down one place. No match does nothing.
    void Unregister(FunctionType function, void* userData = nullptr)
    {
        UnregisterFunction(reinterpret_cast<void (*)()>(function), userData);
    }
    void Unregister(FunctionTypeWithUserData function, void* userData)
    {
        UnregisterFunction(reinterpret_cast<void (*)()>(function), userData);
    }

    // Calls every entry in order. The count is read again after every call, so
    // a callback registered during the pass runs in it too.
    void Invoke(Args... args)
    {
        for (UInt32 i = 0; i < m_Count; ++i)
        {
            const Entry& entry = m_Entries[i];
            if (entry.takesUserData)
                reinterpret_cast<FunctionTypeWithUserData>(entry.function)(entry.userData, args...);
            else
                reinterpret_cast<FunctionType>(entry.function)(args...);
        }
    }

    UInt32 GetCount() const { return m_Count; }
    const Entry& GetEntry(UInt32 index) const { return m_Entries[index]; }

private:
    void UnregisterFunction(void (*function)(), void* userData)
    {
        for (UInt32 i = 0; i < m_Count; ++i)
        {
            if (m_Entries[i].function != function || m_Entries[i].userData != userData)
                continue;
            for (UInt32 j = i + 1; j < m_Count; ++j)
                m_Entries[j - 1] = m_Entries[j];
            --m_Count;
            m_Entries[m_Count] = Entry{};
            return;
        }
    }

    Entry m_Entries[kMaxCallback];
    UInt32 m_Count;
};

// The variants by the arguments their callbacks take; all share one layout.
typedef CallbackArrayBase<> CallbackArray;
template <typename A1> using CallbackArray1 = CallbackArrayBase<A1>;
template <typename A1, typename A2> using CallbackArray2 = CallbackArrayBase<A1, A2>;
template <typename A1, typename A2, typename A3> using CallbackArray3 = CallbackArrayBase<A1, A2, A3>;
template <typename A1, typename A2, typename A3, typename A4> using CallbackArray4 = CallbackArrayBase<A1, A2, A3, A4>;
