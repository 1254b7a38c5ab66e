#include "managed/engine/Object.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"

namespace DazazEngine
{
void Object::ClassConstructor()
{
    OffsetOfInstanceIDInCPlusPlusObject = -1;
}

bool Object::ObjectCompare(Object* x, Object* y)
{
    const bool xNull = x == nullptr;
    const bool yNull = y == nullptr;
    if (xNull && yNull)
        return true;
    if (!xNull && !yNull)
        return x == y;
    // A destroyed or never created engine object equals null.
    return xNull ? y->GetCachedPtr() == nullptr : x->GetCachedPtr() == nullptr;
}

int32_t Object::ObjectGetInstanceID(Object* x)
{
    ro2ded::NullCheck(x);
    void* native = x->GetCachedPtr();
    if (native == nullptr)
        return 0;
    EnsureClassConstructed();
    if (OffsetOfInstanceIDInCPlusPlusObject == -1)
    {
        static ro2ded::InternalCall<int32_t()> s_GetOffset(
            "DazazEngine.Object::GetOffsetOfInstanceIDInCPlusPlusObject()");
        OffsetOfInstanceIDInCPlusPlusObject = s_GetOffset();
    }
    return *reinterpret_cast<const int32_t*>(static_cast<const char*>(native) + OffsetOfInstanceIDInCPlusPlusObject);
}

void Object::DefineClass(ro2ded::ClassBuilder<Object>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Object")
        .Field("m_CachedPtr", &Object::m_CachedPtr, ro2ded::kFieldPrivate)
        .StaticField("OffsetOfInstanceIDInCPlusPlusObject", &OffsetOfInstanceIDInCPlusPlusObject, ro2ded::kFieldPrivate)
        .Method("GetInstanceID", &Object::GetInstanceID)
        .Method("op_Equality", &Object::ObjectEqual)
        .Method("op_Inequality", &Object::ObjectNotEqual)
        .Method("op_Implicit", &Object::ObjectToBool);
}

void TrackedReference::DefineClass(ro2ded::ClassBuilder<TrackedReference>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "TrackedReference")
        .Field("m_Ptr", &TrackedReference::m_Ptr, ro2ded::kFieldPrivate);
}
} // namespace DazazEngine
