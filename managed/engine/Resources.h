#pragma once

#include "managed/engine/Object.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Type.h"

// Objects stored under resource paths of the build, and the unloading of
// assets. The shorter forms ask for any engine object.
namespace DazazEngine
{

struct AsyncOperation;
struct ResourceRequest;

struct Resources : System::Object
{
    static System::ArrayOf<DazazEngine::Object*>* FindObjectsOfTypeAll(System::Type* type);
    static DazazEngine::Object* Load(System::String* path, System::Type* systemTypeInstance);
    static DazazEngine::Object* ResourcesLoadAny(System::String* path);
    static ResourceRequest* LoadAsync(System::String* path, System::Type* type);
    static ResourceRequest* ResourcesLoadAsyncAny(System::String* path);
    static System::ArrayOf<DazazEngine::Object*>* LoadAll(System::String* path, System::Type* systemTypeInstance);
    static System::ArrayOf<DazazEngine::Object*>* ResourcesLoadAllAny(System::String* path);
    static DazazEngine::Object* GetBuiltinResource(System::Type* type, System::String* path);
    static void UnloadAsset(DazazEngine::Object* assetToUnload);
    static AsyncOperation* UnloadUnusedAssets();

    static void DefineClass(ro2ded::ClassBuilder<Resources>& c);
};
} // namespace DazazEngine
