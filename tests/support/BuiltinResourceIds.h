#pragma once

#include <cstring>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Misc/BuiltinResourceManager.h"

// The built-in resources table over a file layer that gives the built-in
// file's objects the id kBase + local id, so that a test can make the object
// a built-in name stands for at IdOf(its local id). The table and the
// previous file layer are put back with the scope.
class BuiltinResourceIds : public ManagerFileLoader
{
public:
    static constexpr SInt64 kBase = 900000;

    BuiltinResourceIds() : m_Previous(GetManagerFileLoader())
    {
        SetManagerFileLoader(this);
        InitializeBuiltinResources();
    }
    ~BuiltinResourceIds() override
    {
        DestroyBuiltinResources();
        SetManagerFileLoader(m_Previous);
    }
    BuiltinResourceIds(const BuiltinResourceIds&) = delete;
    BuiltinResourceIds& operator=(const BuiltinResourceIds&) = delete;

    static InstanceID IdOf(SInt64 localID) { return static_cast<InstanceID>(kBase + localID); }

    InstanceID GetInstanceIDFromPathAndLocalID(const char* path, SInt64 localID) override
    {
        return std::strcmp(path, "Library/dazaz default resources") == 0 ? IdOf(localID) : kInstanceIDNone;
    }
    void GetPreloadAssets(Object&, dynamic_array<InstanceID>&) override {}
    void LoadObjects(const InstanceID*, size_t) override {}
    int LoadFileCompletely(const char*) override { return 1; }

private:
    ManagerFileLoader* m_Previous;
};
