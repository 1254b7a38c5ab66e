#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
struct Type;
} // namespace System

// One end of a member link: a component and the name of one of its public
// fields or properties, found through the class records on first use.
struct MemberAccessor : System::Object
{
    DazazEngine::Component* TargetComponent = nullptr;
    System::String* MemberName = nullptr;
    // Not serialized: records of the class registry, which live as long as
    // the process.
    ro2ded::FieldInfo* cachedField = nullptr;
    const ro2ded::MethodInfo* cachedGetter = nullptr;
    const ro2ded::MethodInfo* cachedSetter = nullptr;

    static constexpr const char* kHashText = "MemberAccessor";
    static constexpr const char* kMissingValueText = "null";
    static constexpr const char* kNoMemberSuffix = " (no member)";
    static constexpr const char* kSeparator = ".";
    static constexpr const char* kConvertErrorStart = "MemberAccessor cannot convert ";
    static constexpr const char* kConvertErrorMiddle = " to ";
    static inline int32_t sharedHash = 0;
    static void InitShared();

    MemberAccessor() = default;
    MemberAccessor(DazazEngine::Component* component, System::String* name)
        : TargetComponent(component), MemberName(name)
    {
    }

    DazazEngine::Component* GetTarget() { return TargetComponent; }
    System::String* GetName() { return MemberName; }
    void SetTarget(DazazEngine::Component* component);
    void SetName(System::String* name);
    void Assign(DazazEngine::Component* component, System::String* name);
    void Clear() { Assign(nullptr, nullptr); }
    void DropCache();

    bool IsValid();
    bool IsEnabled();
    bool Resolve();
    System::Type* GetMemberType();
    System::Object* Get();
    bool Set(System::Object* value);
    bool ConvertForMember(System::Object*& value);

    bool EqualsImpl(System::Object* other);
    int32_t GetHashCodeImpl() { return sharedHash; }
    System::String* ToStringImpl() { return Describe(TargetComponent, MemberName); }

    static System::String* Describe(DazazEngine::Component* component, System::String* name);
    static bool Convert(System::Object*& value, System::Type* from, System::Type* to);
    static bool ConvertTo(System::Object*& value, System::Type* to);
    static bool CanConvert(System::Type* from, System::Type* to);

    static void DefineClass(ro2ded::ClassBuilder<MemberAccessor>& c);

private:
    bool HasCache() const { return cachedField != nullptr || cachedGetter != nullptr || cachedSetter != nullptr; }
    RuntimeClass* MemberClass();
    void WriteField(System::Object* value);
};

// Keeps two members in step: copies source to target, target to source, or
// both ways, once at start or every update, late update or fixed update.
struct MemberLink : DazazEngine::MonoBehaviour
{
    MemberAccessor* Source = nullptr;
    MemberAccessor* Target = nullptr;
    int32_t Direction = 0;
    int32_t UpdateMode = 1;
    bool RunInEditor = true;
    System::Object* lastValue = nullptr;

    void Start();
    void OnUpdate();
    void OnLateUpdate();
    void OnFixedUpdate();
    void Copy();
    void ClearCaches();

    static void DefineClass(ro2ded::ClassBuilder<MemberLink>& c);
};
