#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/InstanceID.h"
#include "Runtime/scripting/ScriptingTypes.h"

class IAnimationBinding;
class Object;
class Transform;
struct GenericBinding;
struct TypeRecord;
namespace Dazaz
{
class Component;
}

// Bind kinds of a bound curve besides the transform kinds 1-4 and the custom
// codes (below 31).
enum BoundCurveKind
{
    kBindNone = 0,
    kBindFloat = 5,
    kBindBool = 6,
    kBindGameObjectActive = 7,
    kBindMuscle = 8,
    kBindPPtr = 9,
};

constexpr int kCustomBindingSlotCount = 31;

// A curve bound to its value: the address inside the target (or null), the
// kind, the custom interface (custom kinds only) and the target object. A
// custom binding also keeps the index its interface resolved and the curve
// kind, which the interface reads back.
struct BoundCurve
{
    void* targetPtr = nullptr;
    SInt32 bindType = kBindNone;
    IAnimationBinding* customBinding = nullptr;
    Object* targetObject = nullptr;
    UInt32 customIndex = 0;
    bool isPPtrCurve = false;
};

// Turns the generic bindings of clips into bound curves: per engine class
// and per script class the animatable fields (float, bool and flagged UInt8
// values, script object references) are found once from the type tree and
// kept sorted by the CRC-32 of their dotted path. Also holds the custom
// binding interfaces that modules register. Main thread only.
class GenericBindingCache
{
public:
    GenericBindingCache();
    ~GenericBindingCache();

    void CreateGenericBinding(const char* path, const TypeRecord* type, InstanceID script, const char* attribute,
                              bool isPPtrCurve, GenericBinding& outBinding) const;
    static bool IsMuscleBinding(const GenericBinding& binding);
    // Codes from 31 on are refused: they name no slot.
    void RegisterCustomBinding(const TypeRecord* type, int customType, IAnimationBinding* binding);
    IAnimationBinding* GetCustomBinding(int customType) const;

    // The value-type marker (float or bool marker, the field's engine class
    // for references, the custom interface's answer), or null when nothing
    // was bound.
    const void* BindScript(const GenericBinding& binding, Transform& transform, BoundCurve& out);
    const void* BindNative(const GenericBinding& binding, Transform& transform, BoundCurve& out);
    const void* BindCustom(const GenericBinding& binding, Transform& transform, BoundCurve& out);

    static float GetFloatValue(const BoundCurve& bound);
    static void SetFloatValue(const BoundCurve& bound, float value);
    static InstanceID GetPPtrValue(const BoundCurve& bound);

    // Script classes are analysed again after scripts were reloaded.
    void ClearScriptClassEntries();
    UInt32 GetActiveStateID() const { return m_IsActiveID; }
    size_t GetScriptClassEntryCount() const { return m_ScriptEntries.size(); }

    static const void* FloatMarker();
    static const void* BoolMarker();

    struct Field
    {
        UInt32 id;
        UInt32 offset;
        SInt32 kind;
        const TypeRecord* referenceType;
    };
    struct ClassEntry
    {
        ScriptingClassPtr scriptClass;
        const TypeRecord* type;
        UInt64 fieldCount;
        Field* fields;
    };

private:
    struct CustomRegistration
    {
        const TypeRecord* type;
        SInt32 customType;
    };

    ClassEntry* BuildClassEntry(const TypeRecord* type, ScriptingObjectPtr instance, ScriptingClassPtr scriptClass,
                                Object& object);
    static const void* ResolveField(const ClassEntry& entry, const GenericBinding& binding, Object& target, char* base,
                                    BoundCurve& out);

    dynamic_array<CustomRegistration> m_CustomRegistrations{kMemDynamicArray};
    dynamic_array<IAnimationBinding*> m_CustomBindings{kMemDynamicArray};
    dynamic_array<ClassEntry*> m_NativeEntries{kMemDynamicArray};
    dynamic_array<ClassEntry*> m_ScriptEntries{kMemDynamicArray};
    UInt32 m_IsActiveID;
};

// The process's cache (null before the animation module starts).
GenericBindingCache* GetGenericBindingCachePtr();
void CreateGenericBindingCache();
void DestroyGenericBindingCache();
// The MonoBehaviour on the transform's game object whose script is the id.
Dazaz::Component* FindScriptComponent(Transform& transform, InstanceID script);
