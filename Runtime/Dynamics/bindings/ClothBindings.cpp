// The internal calls of the managed Cloth: its settings, the particle
// buffers as new arrays, and the coefficient and collider lists, whose
// arrays are checked before anything changes.

#include <cstring>

#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/ValueContract.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ScriptingClassCache.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace ClothBindings
{
using Dazaz::Cloth;

// The element classes of the coefficient and sphere-pair arrays.
struct ClothScriptingClasses
{
    // A null in either field is tolerated while the record is filled; it matters only when an
    // array getter needs the class and passes it to RequireClass.
    ScriptingClassPtr clothSkinningCoefficient = nullptr;
    ScriptingClassPtr clothSphereColliderPair = nullptr;
};

// Given to the class cache as a template argument. It stores both lookup results unchecked, so a
// class that is not found does not stop the other from being used.
void FillClasses(ClothScriptingClasses& classes)
{
    classes.clothSkinningCoefficient = FindScriptingClass("DazazEngine.dll", "DazazEngine", "ClothSkinningCoefficient");
    classes.clothSphereColliderPair = FindScriptingClass("DazazEngine.dll", "DazazEngine", "ClothSphereColliderPair");
}

// The array getters ask for the record on each call and keep no copy, which leaves it to the cache
// to decide when FillClasses runs.
const ClothScriptingClasses& GetClothScriptingClasses()
{
    return ScriptingClassCache<ClothScriptingClasses, &FillClasses>::Get();
}

// Turns a missing class into a managed exception that names it, and hands the pointer back so that
// a lookup can be wrapped in place. The getters call it before they allocate, and the code after
// it takes the class as non-null.
ScriptingClassPtr RequireClass(ScriptingClassPtr klass, const char* name)
{
    if (klass == nullptr)
        RaiseNullException("no managed class for %s", name);
    return klass;
}

// The managed ClothSphereColliderPair: two collider references.
struct ScriptingSpherePair
{
    // Two 8-byte references, at offsets 0 and 8. The order has to follow the managed struct, since
    // array elements are read and written through this type.
    ScriptingObjectPtr first;
    ScriptingObjectPtr second;
};
// Managed arrays are indexed with this struct, so element 3 has to begin at byte 48. The assert
// holds only with 8-byte references, and it checks the size, not the order of the two fields.
static_assert(sizeof(ScriptingSpherePair) == 16, "the managed ClothSphereColliderPair layout");

// Getter is a template argument, so each table entry gets a plain function of its own whose
// address can be registered. The getter's result converts to T, the type the managed declaration
// expects.
template <typename T, auto Getter> T GetValue(ScriptingObjectPtr self)
{
    return (GetNativeOrRaise<Cloth>(self).*Getter)();
}
// The value goes to the Cloth setter as the script gave it, NaN included; limits on it are the
// setter's business.
template <typename T, auto Setter> void SetValue(ScriptingObjectPtr self, T value)
{
    (GetNativeOrRaise<Cloth>(self).*Setter)(value);
}
// The receiver is resolved before the destination is written, so an exception leaves the caller's
// vector as it was.
template <auto Getter> void GetVector(ScriptingObjectPtr self, Vector3f* out)
{
    *out = (GetNativeOrRaise<Cloth>(self).*Getter)();
}
template <auto Setter> void SetVector(ScriptingObjectPtr self, const Vector3f* value)
{
    (GetNativeOrRaise<Cloth>(self).*Setter)(*value);
}

bool GetEnabled(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Cloth>(self).GetEnabled();
}
void SetEnabled(ScriptingObjectPtr self, bool value)
{
    GetNativeOrRaise<Cloth>(self).SetEnabled(value);
}

// Flags that scripts see as floats: 1 or 0 out, anything but 0 (NaN too) in.
template <auto Getter> float GetFlag(ScriptingObjectPtr self)
{
    return (GetNativeOrRaise<Cloth>(self).*Getter)() ? 1.0f : 0.0f;
}
// The script's number itself is not kept: 0.25 and -3 both hand the setter true, while 0 and -0
// hand it false. GetFlag then answers with exactly 1 or 0.
template <auto Setter> void SetFlag(ScriptingObjectPtr self, float value)
{
    (GetNativeOrRaise<Cloth>(self).*Setter)(value != 0.0f);
}

// The cloth holds the rate as a float while scripts see an int. A plain cast of a value such as
// 3e9 would be undefined behaviour in C++, so the conversion goes through the saturating helper.
int32_t GetSolverFrequency(ScriptingObjectPtr self)
{
    // A stored rate may lie past the int range.
    return SaturateToInt32(GetNativeOrRaise<Cloth>(self).GetSolverFrequency());
}
// A whole frequency; the managed declaration refuses negative ones.
void SetSolverFrequency(ScriptingObjectPtr self, int32_t value)
{
    // A float holds whole numbers exactly up to 16777216; above that neighbouring values merge, so
    // 16777217 is stored as 16777216. The sign is not looked at here.
    GetNativeOrRaise<Cloth>(self).SetSolverFrequency(static_cast<float>(value));
}

// Builds a fresh managed array and fills it with one block copy, so scripts get a snapshot and
// editing it does not move the cloth. The copy needs the managed Vector3 to match Vector3f byte
// for byte: 100 particles take 1200 bytes.
ScriptingArrayPtr VectorsToArray(const dynamic_array<Vector3f>& values)
{
    ScriptingClassPtr klass = RequireClass(GetCoreScriptingClasses().vector3, "Vector3");
    const int32_t count = static_cast<int32_t>(values.size());
    ScriptingArrayPtr array = NewScriptingArray(klass, sizeof(Vector3f), count);
    // No particles gives an array of length 0, not null. The guard keeps memcpy away from the data
    // pointer of an empty container, which may be null.
    if (count > 0)
        std::memcpy(ScriptingArrayElements<Vector3f>(array), values.data(), sizeof(Vector3f) * values.size());
    return array;
}
ScriptingArrayPtr GetVertices(ScriptingObjectPtr self)
{
    return VectorsToArray(GetNativeOrRaise<Cloth>(self).GetParticlePositions());
}
ScriptingArrayPtr GetNormals(ScriptingObjectPtr self)
{
    return VectorsToArray(GetNativeOrRaise<Cloth>(self).GetParticleNormals());
}

void ClearTransformMotion(ScriptingObjectPtr self)
{
    GetNativeOrRaise<Cloth>(self).ClearTransformMotion();
}
// The duration is handed on as given; how zero, negative or NaN seconds are treated is up to
// Cloth.
void SetEnabledFading(ScriptingObjectPtr self, bool enabled, float seconds)
{
    GetNativeOrRaise<Cloth>(self).SetEnabledFading(enabled, seconds);
}

// Returns a copy in the cloth's own order. Both the element size and the block copy use the native
// struct, so ClothConstrainCoefficients and the managed ClothSkinningCoefficient must keep the
// same layout; a field added to one has to be added to the other.
ScriptingArrayPtr GetCoefficients(ScriptingObjectPtr self)
{
    const dynamic_array<ClothConstrainCoefficients>& coefficients = GetNativeOrRaise<Cloth>(self).GetCoefficients();
    ScriptingClassPtr klass =
        RequireClass(GetClothScriptingClasses().clothSkinningCoefficient, "ClothSkinningCoefficient");
    const int32_t count = static_cast<int32_t>(coefficients.size());
    ScriptingArrayPtr array = NewScriptingArray(klass, sizeof(ClothConstrainCoefficients), count);
    if (count > 0)
        std::memcpy(ScriptingArrayElements<ClothConstrainCoefficients>(array), coefficients.data(),
                    sizeof(ClothConstrainCoefficients) * coefficients.size());
    return array;
}
// Replaces the values but never the number of coefficients. A null array counts as length 0 here
// and does not raise, unlike in the two collider setters: it is refused with the logged error
// unless the cloth has no coefficients either.
void SetCoefficients(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    Cloth& cloth = GetNativeOrRaise<Cloth>(self);
    const int32_t count = values != nullptr ? GetScriptingArrayLength(values) : 0;
    // The sign is tested before the cast, because a negative int turned into size_t becomes a huge
    // number. With 100 coefficients, an array of 99 or 101 is refused and the cloth keeps what it
    // had.
    if (count < 0 || size_t(count) != cloth.GetCoefficients().size())
    {
        ErrorString("Number of coefficients must match number of vertices!", cloth.GetInstanceID());
        return;
    }
    // The setter receives a bare pointer without a length, so the comparison above is what ties
    // the array to the cloth's own count. At a count of 0 the array may be null and must not be
    // opened.
    if (count > 0)
        cloth.SetCoefficients(ScriptingArrayElements<ClothConstrainCoefficients>(values));
}

ScriptingArrayPtr GetCapsuleColliders(ScriptingObjectPtr self)
{
    dynamic_array<PPtr<CapsuleCollider>>& list = GetNativeOrRaise<Cloth>(self).GetCapsuleColliders();
    ScriptingClassPtr klass =
        RequireClass(GetScriptingClassForNativeType(CapsuleCollider::GetClassTypeRecord()), "CapsuleCollider");
    const int32_t count = static_cast<int32_t>(list.size());
    ScriptingArrayPtr array = NewScriptingArray(klass, sizeof(ScriptingObjectPtr), count);
    // Each reference is resolved now and stored through the runtime's element setter, not by a
    // block copy. No entry is skipped, so index i in the array is index i in the cloth's list.
    for (int32_t i = 0; i < count; ++i)
        SetScriptingArrayElement(array, i, GetScriptingWrapper(list[size_t(i)].Get()));
    return array;
}
// A null array raises before the list is touched; an empty array is the way to clear the list.
void SetCapsuleColliders(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    if (values == nullptr)
        RaiseNullException("capsuleColliders array is null");
    Cloth& cloth = GetNativeOrRaise<Cloth>(self);
    const int32_t count = GetScriptingArrayLength(values);
    // This is the cloth's own list, not a copy, so the edits below take effect in place.
    dynamic_array<PPtr<CapsuleCollider>>& list = cloth.GetCapsuleColliders();
    list.resize_initialized(size_t(count));
    // An element without a native collider still takes its slot, as an empty reference. The list
    // has already been resized, so raising here would leave it half written and UpdateColliders
    // uncalled.
    for (int32_t i = 0; i < count; ++i)
        list[size_t(i)] =
            PPtr<CapsuleCollider>(GetNativeOrNull<CapsuleCollider>(GetScriptingArrayObjectElement(values, i)));
    // The list was changed through a reference, which the cloth cannot notice by itself. This call
    // has to follow the last write.
    cloth.UpdateColliders();
}

ScriptingArrayPtr GetSphereColliders(ScriptingObjectPtr self)
{
    dynamic_array<ClothSphereColliderPair>& list = GetNativeOrRaise<Cloth>(self).GetSphereColliders();
    ScriptingClassPtr klass =
        RequireClass(GetClothScriptingClasses().clothSphereColliderPair, "ClothSphereColliderPair");
    const int32_t count = static_cast<int32_t>(list.size());
    ScriptingArrayPtr array = NewScriptingArray(klass, sizeof(ScriptingSpherePair), count);
    for (int32_t i = 0; i < count; ++i)
    {
        // The elements are structs stored inside the array, so both references are written in
        // place; three pairs fill 48 bytes.
        ScriptingSpherePair& pair = ScriptingArrayElements<ScriptingSpherePair>(array)[i];
        pair.first = GetScriptingWrapper(list[size_t(i)].first.Get());
        pair.second = GetScriptingWrapper(list[size_t(i)].second.Get());
    }
    return array;
}
// Follows the same order as SetCapsuleColliders: null raises first, then the list is resized,
// filled and announced to the cloth. An empty array clears the pairs.
void SetSphereColliders(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    if (values == nullptr)
        RaiseNullException("sphereColliders array is null");
    Cloth& cloth = GetNativeOrRaise<Cloth>(self);
    const int32_t count = GetScriptingArrayLength(values);
    dynamic_array<ClothSphereColliderPair>& list = cloth.GetSphereColliders();
    list.resize_initialized(size_t(count));
    for (int32_t i = 0; i < count; ++i)
    {
        const ScriptingSpherePair& pair = ScriptingArrayElements<ScriptingSpherePair>(values)[i];
        // The two halves are resolved independently, so a pair with only one sphere keeps its slot
        // and its one reference.
        list[size_t(i)].first = PPtr<SphereCollider>(GetNativeOrNull<SphereCollider>(pair.first));
        list[size_t(i)].second = PPtr<SphereCollider>(GetNativeOrNull<SphereCollider>(pair.second));
    }
    cloth.UpdateColliders();
}
} // namespace ClothBindings

// One row per float property: managed name, getter, setter. A new float property needs only a row
// here; other types do not fit, because the expansion below fixes float as the value type.
#define CLOTH_FLOAT_MEMBERS(X)                                                                                         \
    X(sleepThreshold, GetSleepThreshold, SetSleepThreshold)                                                            \
    X(bendingStiffness, GetBendingStiffness, SetBendingStiffness)                                                      \
    X(stretchingStiffness, GetStretchingStiffness, SetStretchingStiffness)                                             \
    X(damping, GetDamping, SetDamping)                                                                                 \
    X(friction, GetFriction, SetFriction)                                                                              \
    X(collisionMassScale, GetCollisionMassScale, SetCollisionMassScale)                                                \
    X(worldVelocityScale, GetWorldVelocityScale, SetWorldVelocityScale)                                                \
    X(worldAccelerationScale, GetWorldAccelerationScale, SetWorldAccelerationScale)
// The damping row becomes "DazazEngine.Cloth::get_damping" with GetDamping and
// "DazazEngine.Cloth::set_damping" with SetDamping. Each expansion ends in a comma, so rows can
// stand side by side and an ordinary entry can follow directly.
#define CLOTH_FLOAT_CALLS(member, Getter, Setter)                                                                      \
    {"DazazEngine.Cloth::get_" #member, &ClothBindings::GetValue<float, &Dazaz::Cloth::Getter>},                       \
        {"DazazEngine.Cloth::set_" #member, &ClothBindings::SetValue<float, &Dazaz::Cloth::Setter>},

// Ties each managed method name to its function. The compiler cannot compare a function's
// signature with the managed declaration, so a changed parameter has to be changed on both sides
// by hand. The vector properties use the INTERNAL_ names and pass pointers.
const ScriptingInternalCall kClothCalls[] = {
    CLOTH_FLOAT_MEMBERS(CLOTH_FLOAT_CALLS){"DazazEngine.Cloth::INTERNAL_get_externalAcceleration",
                                           &ClothBindings::GetVector<&Dazaz::Cloth::GetExternalAcceleration>},
    {"DazazEngine.Cloth::INTERNAL_set_externalAcceleration",
     &ClothBindings::SetVector<&Dazaz::Cloth::SetExternalAcceleration>},
    {"DazazEngine.Cloth::INTERNAL_get_randomAcceleration",
     &ClothBindings::GetVector<&Dazaz::Cloth::GetRandomAcceleration>},
    {"DazazEngine.Cloth::INTERNAL_set_randomAcceleration",
     &ClothBindings::SetVector<&Dazaz::Cloth::SetRandomAcceleration>},
    {"DazazEngine.Cloth::get_useGravity", &ClothBindings::GetValue<bool, &Dazaz::Cloth::GetUseGravity>},
    {"DazazEngine.Cloth::set_useGravity", &ClothBindings::SetValue<bool, &Dazaz::Cloth::SetUseGravity>},
    {"DazazEngine.Cloth::get_enabled", &ClothBindings::GetEnabled},
    {"DazazEngine.Cloth::set_enabled", &ClothBindings::SetEnabled},
    {"DazazEngine.Cloth::get_vertices", &ClothBindings::GetVertices},
    {"DazazEngine.Cloth::get_normals", &ClothBindings::GetNormals},
    {"DazazEngine.Cloth::get_useContinuousCollision",
     &ClothBindings::GetFlag<&Dazaz::Cloth::GetUseContinuousCollision>},
    {"DazazEngine.Cloth::set_useContinuousCollision",
     &ClothBindings::SetFlag<&Dazaz::Cloth::SetUseContinuousCollision>},
    {"DazazEngine.Cloth::get_useVirtualParticles", &ClothBindings::GetFlag<&Dazaz::Cloth::GetUseVirtualParticles>},
    {"DazazEngine.Cloth::set_useVirtualParticles", &ClothBindings::SetFlag<&Dazaz::Cloth::SetUseVirtualParticles>},
    {"DazazEngine.Cloth::INTERNAL_CALL_ClearTransformMotion", &ClothBindings::ClearTransformMotion},
    {"DazazEngine.Cloth::get_coefficients", &ClothBindings::GetCoefficients},
    {"DazazEngine.Cloth::set_coefficients", &ClothBindings::SetCoefficients},
    {"DazazEngine.Cloth::SetEnabledFading", &ClothBindings::SetEnabledFading},
    {"DazazEngine.Cloth::get_solverFrequency", &ClothBindings::GetSolverFrequency},
    {"DazazEngine.Cloth::set_solverFrequency", &ClothBindings::SetSolverFrequency},
    {"DazazEngine.Cloth::get_capsuleColliders", &ClothBindings::GetCapsuleColliders},
    {"DazazEngine.Cloth::set_capsuleColliders", &ClothBindings::SetCapsuleColliders},
    {"DazazEngine.Cloth::get_sphereColliders", &ClothBindings::GetSphereColliders},
    {"DazazEngine.Cloth::set_sphereColliders", &ClothBindings::SetSphereColliders},
};
// A global object, so it is constructed during static initialisation without any call from this
// code. It receives the whole table, so an added entry needs no change here.
const InternalCallGroup kClothGroup("DazazEngine.Cloth", kClothCalls);

#undef CLOTH_FLOAT_CALLS
#undef CLOTH_FLOAT_MEMBERS
