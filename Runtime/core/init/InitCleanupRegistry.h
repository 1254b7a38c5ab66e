#pragma once

#include "Runtime/core/Types.h"

// Global set-up and tear-down of engine units. A unit records an init
// function, a cleanup function and an order value here (usually from a
// file-scope InitCleanupRegistration); start-up runs the init functions in
// ascending order, runtime shut-down runs the cleanups in reverse table order.
// The table is a fixed array that never allocates, so it works during static
// construction, before the memory system exists. Main thread only.
typedef void (*InitCleanupFunction)(void* userData);

class InitCleanupRegistry
{
public:
    enum
    {
        kMaxEntries = 400
    };

    struct Entry
    {
        SInt32 order;
        void* userData;
        InitCleanupFunction init;
        InitCleanupFunction cleanup;
        bool done;
    };

    constexpr InitCleanupRegistry() : m_Count(0), m_Entries{} {}
    InitCleanupRegistry(const InitCleanupRegistry&) = delete;
    InitCleanupRegistry& operator=(const InitCleanupRegistry&) = delete;

    // Appends an entry. A full table ends the process with exit status -1.
    void Register(InitCleanupFunction init, InitCleanupFunction cleanup, SInt32 order, void* userData);

    // Sorts the table by order and runs every init not run yet. Entries that an
    // init registers run in the same pass, after it, in registration order.
    void RunInitializers();

    // Runs every cleanup from the last entry to the first, whether or not its
    // init ran. Done flags stay set, so the inits never run again.
    void RunCleanups();

    int GetCount() const { return m_Count; }
    const Entry& GetEntry(int index) const { return m_Entries[index]; }

private:
    void SortByOrder();

    int m_Count;
    Entry m_Entries[kMaxEntries];
};

// The one registry of the process, constant-initialised so that static
// constructors of any unit may register into it.
InitCleanupRegistry& GetInitCleanupRegistry();

// Registers into the process registry.
void RegisterInitCleanup(InitCleanupFunction init, InitCleanupFunction cleanup, SInt32 order, void* userData = nullptr);

// Defined at file scope: its construction registers one entry in the process
// registry. It holds nothing and its destruction does nothing.
class InitCleanupRegistration
{
public:
    InitCleanupRegistration(InitCleanupFunction init, InitCleanupFunction cleanup, SInt32 order = 0,
                            void* userData = nullptr)
    {
        RegisterInitCleanup(init, cleanup, order, userData);
    }
};
