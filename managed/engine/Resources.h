#pragma once

#include "managed/engine/Object.h"
#include "platform/ro2ded/Objects.h"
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

    // Typed forms: the answer cast to T (null stays null; another class
    // raises InvalidCastException).
    template <typename T> static T* Load(System::String* path)
    {
        return ro2ded::Cast<T>(Load(path, System::Type::Of<T>()));
    }
    template <typename T> static T* GetBuiltinResource(System::String* path)
    {
        return ro2ded::Cast<T>(GetBuiltinResource(System::Type::Of<T>(), path));
    }
    // A new array of T of the same length: nulls stay null, the first
    // element of another class raises InvalidCastException.
    template <typename T> static System::ArrayOf<T*>* CastObjectArray(System::ArrayOf<DazazEngine::Object*>* objects)
    {
        return DazazEngine::Object::CastArray<T>(objects);
    }

    static void DefineClass(ro2ded::ClassBuilder<Resources>& c);
};
} // namespace DazazEngine
