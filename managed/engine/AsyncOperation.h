#pragma once

#include <cstdint>

#include "managed/engine/Object.h"
#include "managed/engine/YieldInstructions.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/Type.h"

// The managed faces of the engine's asynchronous operations. The engine makes
// them around an operation it started (without running a constructor); the
// object holds one reference on the operation in m_Ptr and gives it back when
// it is collected.
namespace DazazEngine
{

struct AssetBundle;

struct AsyncOperation : YieldInstruction
{
    System::IntPtr m_Ptr;

    void InternalDestroy();
    void FinalizeImpl() { InternalDestroy(); }
    bool get_isDone();
    float get_progress();
    int32_t get_priority();
    void set_priority(int32_t value);
    bool get_allowSceneActivation();
    void set_allowSceneActivation(bool value);

    static void DefineClass(ro2ded::ClassBuilder<AsyncOperation>& c);
};

// A resource load started by Resources.LoadAsync: the path and type travel
// with it, and the asset is looked up again once the load is done.
struct ResourceRequest : AsyncOperation
{
    System::String* m_LoadPath = nullptr;
    System::Type* m_Type = nullptr;

    DazazEngine::Object* get_asset();
    // The request holds references, so it never crosses to native code as a
    // record: both directions raise MarshalDirectiveException.
    static void ResourceRequestToNative(const ResourceRequest* managed, void* native);
    static void ResourceRequestFromNative(const void* native, ResourceRequest* managed);
    static void ResourceRequestCleanUp(void*) {}

    static void DefineClass(ro2ded::ClassBuilder<ResourceRequest>& c);
};
} // namespace DazazEngine
