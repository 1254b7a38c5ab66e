// The generic binding cache over components made by the test: native fields
// found from the type tree by the CRC-32 of their dotted path, custom
// interfaces by their code, and what is never bound.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorBindings.h"
#include "Runtime/Animation/GenericBindingCache.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/RectTransform.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/core/hash/CRC32.h"
#include "Runtime/core/modules/IAnimation.h"
#include "Runtime/core/modules/IAnimationBinding.h"
#include "Runtime/serialize/ObjectSerialize.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/SceneWorld.h"

namespace GenericBindingCacheTests
{
// The type string and the four named floats give the type tree a nested value, so the tests can
// reach "m_Color.r" and "m_Color.a" as separate floats while "m_Color" alone has no value to bind.
struct TestColor
{
    float r = 0.1f, g = 0.2f, b = 0.3f, a = 1.0f;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(r);
        TRANSFER(g);
        TRANSFER(b);
        TRANSFER(a);
    }
};

// Holds one field for each answer native binding can give: a float, a bool, two bytes that differ
// only in their transfer flag, a nested struct and an integer.
class BoundProps : public Dazaz::Component
{
    REGISTER_CLASS(BoundProps, Dazaz::Component);
    DECLARE_OBJECT_SERIALIZE()

public:
    BoundProps(MemoryLabel label, ObjectCreationMode mode) : Dazaz::Component(label, mode) {}
    float m_Speed = 2.5f;
    bool m_Flag = true;
    UInt8 m_Plain = 1;
    UInt8 m_Toggle = 0;
    TestColor m_Color;
    SInt32 m_Count = 3;
};

// The paths that get hashed come from the names transferred here, so renaming a member changes its
// CRC-32 and the attribute strings in the tests have to change with it.
template <class TransferFunction> void BoundProps::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Speed);
    TRANSFER(m_Flag);
    TRANSFER(m_Plain);
    // The flag is the only difference from m_Plain in how the two are transferred. With it the
    // byte binds as a bool; without it the same type is refused.
    TRANSFER_WITH_FLAGS(m_Toggle, 0x100);
    // Three one-byte fields come just before this, so padding is needed before the four-byte
    // values that follow.
    transfer.Align();
    TRANSFER(m_Color);
    TRANSFER(m_Count);
}
IMPLEMENT_OBJECT_SERIALIZE(BoundProps)

UInt32 Crc(const char* text)
{
    // Hashes the characters without the terminating zero. This is the same begin, update, end
    // sequence that the active state test spells out with an explicit length.
    return CRC32End(CRC32Update(CRC32Begin(), text, strlen(text)));
}

// A custom interface that answers for "material._Glow" only.
class GlowBinding : public IAnimationBinding
{
public:
    float GetFloatValue(const AnimationBoundCurve& bound) const override
    {
        // The -1 marks a wrong index or a missing target. It can't be mistaken for a real answer,
        // as the tests only ever store 0.75 and 0.5 in value.
        return bound.attribute == 7 && bound.targetObject != nullptr ? value : -1.0f;
    }
    void SetFloatValue(const AnimationBoundCurve& bound, float v) const override
    {
        // A write for another index is dropped without a report, so a wrongly resolved binding
        // would show up as an unchanged value.
        if (bound.attribute == 7)
            value = v;
    }
    // The attribute hash is written even when the answer is false, so the return value alone says
    // whether this interface claims the name. Object-reference curves are refused whatever their
    // name.
    bool GenerateBinding(const char* attribute, bool pptrCurve, AnimationGenericBinding& outBinding) const override
    {
        outBinding.attribute = Crc(attribute);
        return !pptrCurve && strcmp(attribute, "material._Glow") == 0;
    }
    const AnimationValueKind* ResolveBoundIndex(const AnimationGenericBinding& binding, UInt32& outIndex) const override
    {
        // A binding carries the hash and not the text, so the name has to be hashed again to
        // compare it.
        if (binding.attribute != Crc("material._Glow"))
            return nullptr;
        // This index comes back as bound.attribute in the get and set calls above. Because it
        // differs from the name's hash, a caller that passed the hash on instead would read -1.
        outIndex = 7;
        return &kAnimationFloatValue;
    }
    // SetFloatValue is const in the interface, so the stored value must be mutable for it to be
    // written.
    mutable float value = 0.75f;
};

// The animation module's registration call, forwarded to the cache (the
// module object itself is not published here).
class CacheModule : public IAnimation
{
public:
    using IAnimation::RegisterAnimationBinding;
    // The cache is looked up on each call and not stored, so a registration that arrives while no
    // cache exists is ignored.
    void RegisterAnimationBinding(const TypeRecord* type, int customType, IAnimationBinding* binding) override
    {
        if (GenericBindingCache* cache = GetGenericBindingCachePtr())
            cache->RegisterCustomBinding(type, customType, binding);
    }
};

// Gives each test a fresh cache and object world, with one game object named "Target" that carries
// a BoundProps component. The cache pointer is valid only between SetUp and TearDown.
class GenericBindingCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The cache and then the module go in before the world starts, so a registration made
        // during start-up is forwarded to a cache that already exists.
        CreateGenericBindingCache();
        SetAnimationModule(&module);
        // 9420 is the type id that a binding for BoundProps must later carry in its typeID.
        StartObjectWorld([](TypeRegistry& registry) { RegisterTestClass<BoundProps>(registry, 9420); });
        cache = GetGenericBindingCachePtr();
        GameObject* go = objects.Make("Target");
        props = CreateObject<BoundProps>();
        go->AddComponentInternal(props);
        transform = go->GetTransform();
    }
    void TearDown() override
    {
        // Runs SetUp backwards: the objects go while their types are still registered, and the
        // module pointer is cleared before the fixture member it points at is destroyed.
        objects.DeleteAll();
        StopObjectWorld();
        SetAnimationModule(nullptr);
        DestroyGenericBindingCache();
    }

    // Builds a binding on the animated object itself, with an empty path and no script, so the
    // result depends only on the attribute name and the curve kind.
    GenericBinding Native(const char* attribute, bool pptr = false)
    {
        GenericBinding binding;
        cache->CreateGenericBinding("", BoundProps::GetClassTypeRecord(), 0, attribute, pptr, binding);
        return binding;
    }

    CacheModule module;
    GenericBindingCache* cache = nullptr;
    GameObjectFactory objects;
    BoundProps* props = nullptr;
    Transform* transform = nullptr;
};

TEST_F(GenericBindingCacheTest, TheActiveStateIdIsTheCrcOfItsName)
{
    EXPECT_EQ(Crc("m_IsActive"), cache->GetActiveStateID());
    // The literal has ten characters, so the length 10 covers it without the terminator. This
    // checks the id without going through the helper.
    EXPECT_EQ(CRC32End(CRC32Update(CRC32Begin(), "m_IsActive", 10)), cache->GetActiveStateID());
}

TEST_F(GenericBindingCacheTest, CreatedBindingsHashPathAndAttribute)
{
    GenericBinding binding;
    // The test makes no object with id 42. The id is stored as a number and read back, so creating
    // a binding doesn't need the script to exist.
    cache->CreateGenericBinding("Arm/Hand", BoundProps::GetClassTypeRecord(), 42, "m_Speed", false, binding);
    EXPECT_EQ(Crc("Arm/Hand"), binding.path);
    EXPECT_EQ(Crc("m_Speed"), binding.attribute);
    EXPECT_EQ(42, binding.script.GetInstanceID());
    EXPECT_EQ(9420, binding.typeID);
    EXPECT_EQ(0, binding.customType);
    // The same binding is filled again, so every field checked must be overwritten: the path hash
    // becomes 0, the type id goes from 9420 to -1 and the reference flag becomes 1.
    cache->CreateGenericBinding(nullptr, nullptr, 0, "m_Speed", true, binding);
    EXPECT_EQ(0u, binding.path);
    EXPECT_EQ(-1, binding.typeID);
    EXPECT_EQ(1, binding.isPPtrCurve);
}

// The address is a function because the component is made anew for each test, so its field
// addresses aren't known when the table is written. It is null in rows that must not bind.
struct NativeCase
{
    const char* attribute;
    bool pptr;
    SInt32 kind;
    const void* (*marker)();
    void* (*address)(BoundProps*);
};

TEST_F(GenericBindingCacheTest, NativeFieldsBindByTheirDottedPath)
{
    const void* (*none)() = nullptr;
    const NativeCase cases[] = {
        {"m_Speed", false, kBindFloat, &GenericBindingCache::FloatMarker,
         [](BoundProps* p) -> void* { return &p->m_Speed; }},
        {"m_Flag", false, kBindBool, &GenericBindingCache::BoolMarker,
         [](BoundProps* p) -> void* { return &p->m_Flag; }},
        {"m_Toggle", false, kBindBool, &GenericBindingCache::BoolMarker,
         [](BoundProps* p) -> void* { return &p->m_Toggle; }},
        {"m_Color.r", false, kBindFloat, &GenericBindingCache::FloatMarker,
         [](BoundProps* p) -> void* { return &p->m_Color.r; }},
        {"m_Color.a", false, kBindFloat, &GenericBindingCache::FloatMarker,
         [](BoundProps* p) -> void* { return &p->m_Color.a; }},
        // Never bound: a plain UInt8, a non-value field, an object-reference
        // curve on a float, a missing name.
        {"m_Plain", false, kBindNone, none, nullptr},
        {"m_Count", false, kBindNone, none, nullptr},
        {"m_Speed", true, kBindNone, none, nullptr},
        {"m_Color", false, kBindNone, none, nullptr},
        {"m_Missing", false, kBindNone, none, nullptr},
    };
    for (const NativeCase& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        BoundCurve bound;
        // 99 is none of the expected kinds, so finding kBindNone afterwards proves that a failed
        // bind resets the curve and doesn't leave old contents in it.
        bound.bindType = 99;
        const void* marker = cache->BindNative(Native(c.attribute, c.pptr), *transform, bound);
        // The marker returned tells the caller which kind of value was bound. Rows without a
        // marker function expect null.
        EXPECT_EQ(c.marker != nullptr ? c.marker() : nullptr, marker);
        EXPECT_EQ(c.kind, bound.bindType);
        if (c.kind == kBindNone)
        {
            EXPECT_EQ(nullptr, bound.targetPtr);
            EXPECT_EQ(nullptr, bound.targetObject);
            // Rows that don't bind have a null address function, so the loop must move on before
            // it is called below.
            continue;
        }
        EXPECT_EQ(props, bound.targetObject);
        EXPECT_EQ(c.address(props), bound.targetPtr);
    }
}

// The fields are changed after binding, which shows that a bound curve points at the component's
// memory and holds no copy taken at bind time.
TEST_F(GenericBindingCacheTest, BoundValuesReadTheLiveFields)
{
    BoundCurve speed, flag, toggle;
    cache->BindNative(Native("m_Speed"), *transform, speed);
    cache->BindNative(Native("m_Flag"), *transform, flag);
    cache->BindNative(Native("m_Toggle"), *transform, toggle);
    props->m_Speed = 4.25f;
    // The byte is read as a bool, so 3 must come out as 1.0 and not as 3.0.
    props->m_Toggle = 3;
    EXPECT_EQ(4.25f, GenericBindingCache::GetFloatValue(speed));
    EXPECT_EQ(1.0f, GenericBindingCache::GetFloatValue(flag));
    EXPECT_EQ(1.0f, GenericBindingCache::GetFloatValue(toggle));
    props->m_Flag = false;
    EXPECT_EQ(0.0f, GenericBindingCache::GetFloatValue(flag));

    // This curve is filled by hand: the active state needs only the kind and the game object, with
    // no field address and no custom interface.
    BoundCurve active{nullptr, kBindGameObjectActive, nullptr, transform->GetGameObjectPtr()};
    EXPECT_EQ(1.0f, GenericBindingCache::GetFloatValue(active));
}

TEST_F(GenericBindingCacheTest, AClassMissingOnTheGameObjectIsNotBound)
{
    GameObject* bare = objects.Make("Bare");
    BoundCurve bound;
    // The type is looked up on the game object that owns the given transform, and "Bare" has no
    // BoundProps, so a valid attribute still gives no binding.
    EXPECT_EQ(nullptr, cache->BindNative(Native("m_Speed"), *bare->GetTransform(), bound));
    EXPECT_EQ(kBindNone, bound.bindType);
    GenericBinding script = Native("m_Speed");
    // The binding names no script (id 0), so the script route has nothing to look for and also
    // leaves the curve unbound.
    EXPECT_EQ(nullptr, cache->BindScript(script, *bare->GetTransform(), bound));
    EXPECT_EQ(kBindNone, bound.bindType);
}

TEST_F(GenericBindingCacheTest, CustomBindingsAnswerThroughTheirSlot)
{
    GlowBinding glow;
    // 20 is both the slot in the table and the code that bindings and bound curves carry from here
    // on.
    cache->RegisterCustomBinding(BoundProps::GetClassTypeRecord(), 20, &glow);
    EXPECT_EQ(&glow, cache->GetCustomBinding(20));
    GenericBinding binding = Native("material._Glow");
    EXPECT_EQ(20, binding.customType);
    // The interface is registered for the whole type but turns this name down, so the code stays 0
    // and the field remains open to native binding.
    EXPECT_EQ(0, Native("m_Speed").customType);

    BoundCurve bound;
    EXPECT_EQ(&kAnimationFloatValue, cache->BindCustom(binding, *transform, bound));
    // For a custom binding the bind type is the code itself, and the interface pointer is stored
    // beside it. The two value calls below reach GlowBinding that way.
    EXPECT_EQ(20, bound.bindType);
    EXPECT_EQ(&glow, bound.customBinding);
    EXPECT_EQ(props, bound.targetObject);
    EXPECT_EQ(0.75f, GenericBindingCache::GetFloatValue(bound));
    GenericBindingCache::SetFloatValue(bound, 0.5f);
    EXPECT_EQ(0.5f, glow.value);

    LogCapture log;
    // 31 is outside the codes the table accepts. The registration is refused with one error in the
    // log and no slot is filled.
    cache->RegisterCustomBinding(BoundProps::GetClassTypeRecord(), 31, &glow);
    EXPECT_EQ(1, log.CountMessages("Custom animation binding type 31", kLogTypeError));
}

TEST_F(GenericBindingCacheTest, StoredCustomCodesPastTheTableAreNotBound)
{
    GlowBinding glow;
    cache->RegisterCustomBinding(BoundProps::GetClassTypeRecord(), 20, &glow);
    // The code is a byte in the binding and may hold values up to 255, so it must be checked
    // before it indexes the table. 31 is the smallest code tested here that has to be turned away.
    for (UInt8 code : {UInt8(31), UInt8(64), UInt8(255)})
    {
        GenericBinding binding = Native("material._Glow");
        binding.customType = code;
        BoundCurve bound;
        EXPECT_EQ(nullptr, cache->BindCustom(binding, *transform, bound)) << int(code);
        EXPECT_EQ(kBindNone, bound.bindType);
        EXPECT_EQ(nullptr, bound.customBinding);
    }
    GenericBinding empty = Native("material._Glow");
    // 21 is a usable code with no interface registered, so the range check passes and the empty
    // slot itself has to be noticed.
    empty.customType = 21;
    BoundCurve bound;
    EXPECT_EQ(nullptr, cache->BindCustom(empty, *transform, bound));
}
TEST_F(GenericBindingCacheTest, TheDispatchBindsActiveStatesBelowTheRootAndNativeFields)
{
    GenericBinding active;
    // The path only has to be different from 0 here, since the dispatch is handed the transform
    // directly and doesn't search for "Target".
    cache->CreateGenericBinding("Target", GameObject::GetClassTypeRecord(), 0, "m_IsActive", false, active);
    EXPECT_EQ(cache->GetActiveStateID(), active.attribute);
    BoundCurve bound;
    EXPECT_EQ(GenericBindingCache::BoolMarker(),
              AnimatorBindings::BindGenericBinding(*cache, active, *transform, bound));
    EXPECT_EQ(kBindGameObjectActive, bound.bindType);
    EXPECT_EQ(transform->GetGameObjectPtr(), bound.targetObject);

    GenericBinding rootActive = active;
    // A path of 0 means the animated root. The binding is otherwise identical, so this alone makes
    // the dispatch refuse the active state.
    rootActive.path = 0;
    BoundCurve rootBound;
    EXPECT_EQ(nullptr, AnimatorBindings::BindGenericBinding(*cache, rootActive, *transform, rootBound));
    EXPECT_EQ(kBindNone, rootBound.bindType);

    GenericBinding position;
    cache->CreateGenericBinding("", Transform::GetClassTypeRecord(), 0, "m_LocalPosition.x", false, position);
    BoundCurve positionBound;
    // A plain Transform's position gets no binding from this dispatch, even though the name and
    // type are valid.
    EXPECT_EQ(nullptr, AnimatorBindings::BindGenericBinding(*cache, position, *transform, positionBound));

    BoundCurve speed;
    EXPECT_EQ(GenericBindingCache::FloatMarker(),
              AnimatorBindings::BindGenericBinding(*cache, Native("m_Speed"), *transform, speed));
    EXPECT_EQ(props, speed.targetObject);
    // The object-reference route is tried with a native float field, which must give null just as
    // BindNative does for this pair.
    BoundCurve reference;
    EXPECT_EQ(nullptr,
              AnimatorBindings::BindObjectReferenceBinding(*cache, Native("m_Speed", true), *transform, reference));
}

TEST_F(GenericBindingCacheTest, RectTransformsBindTheirLocalDepth)
{
    // The test registers nothing itself, so slot 28 must have been filled by the set-up. Without
    // it the later lines would have no interface to call.
    ASSERT_NE(nullptr, cache->GetCustomBinding(28));
    GameObject* go = objects.Make("Panel", true, false);
    UI::RectTransform* rect = CreateObject<UI::RectTransform>();
    go->AddComponentInternal(rect);

    GenericBinding binding;
    cache->CreateGenericBinding("", UI::RectTransform::GetClassTypeRecord(), 0, "m_LocalPosition.z", false, binding);
    EXPECT_EQ(28, binding.customType);
    EXPECT_EQ(Crc("m_LocalPosition.z"), binding.attribute);
    // The same name as an object-reference curve must not be claimed by the interface, so its
    // custom code stays 0.
    GenericBinding pptr;
    cache->CreateGenericBinding("", UI::RectTransform::GetClassTypeRecord(), 0, "m_LocalPosition.z", true, pptr);
    EXPECT_EQ(0, pptr.customType);

    BoundCurve bound;
    EXPECT_EQ(&kAnimationFloatValue, cache->BindCustom(binding, *rect, bound));
    EXPECT_EQ(rect, bound.targetObject);
    GenericBindingCache::SetFloatValue(bound, -4.5f);
    EXPECT_EQ(-4.5f, rect->GetLocalPosition().z);
    EXPECT_EQ(-4.5f, GenericBindingCache::GetFloatValue(bound));
    // Only the depth may be written. The x value staying at 0 shows that the rest of the position
    // is kept.
    EXPECT_EQ(0.0f, rect->GetLocalPosition().x);
}

TEST_F(GenericBindingCacheTest, ScriptComponentsBindTheirEnabledFlag)
{
    IAnimationBinding* enabled = cache->GetCustomBinding(24);
    ASSERT_NE(nullptr, enabled);
    GenericBinding binding;
    cache->CreateGenericBinding("", MonoBehaviour::GetClassTypeRecord(), 0, "m_Enabled", false, binding);
    EXPECT_EQ(24, binding.customType);
    UInt32 index = 0;
    // The second member says whether the curve holds object references. With false the flag
    // resolves as a bool; the next line shows that true gets no answer for the same hash.
    EXPECT_EQ(&kAnimationBoolValue, enabled->ResolveBoundIndex({binding.attribute, false}, index));
    EXPECT_EQ(nullptr, enabled->ResolveBoundIndex({binding.attribute, true}, index));

    MonoBehaviour* behaviour = CreateObject<MonoBehaviour>();
    transform->GetGameObjectPtr()->AddComponentInternal(behaviour);
    AnimationBoundCurve bound{0, behaviour, false};
    // The float becomes a bool by its size and not by a plain test against zero: 0.0005 is small
    // enough to count as off, while -0.002 further down counts as on despite its sign.
    enabled->SetFloatValue(bound, 0.0005f);
    EXPECT_FALSE(behaviour->GetEnabled());
    EXPECT_EQ(0.0f, enabled->GetFloatValue(bound));
    enabled->SetFloatValue(bound, -0.002f);
    EXPECT_TRUE(behaviour->GetEnabled());
    EXPECT_EQ(1.0f, enabled->GetFloatValue(bound));
}
} // namespace GenericBindingCacheTests
