// The animator's stored fields: defaults, Reset, the 40-byte stream after the
// behaviour part, and the upgrade of version 2 data that held
// "m_AnimatePhysics".
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Animation/Animator.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/serialize/MemoryCacheReader.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "Runtime/serialize/ObjectSerialize.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/SceneWorld.h"

namespace AnimatorTests
{
// The layout of version 2: the update mode field is followed by the flag
// that version 3 folded into it.
class OldAnimator : public Behaviour
{
    REGISTER_CLASS(OldAnimator, Behaviour);
    DECLARE_OBJECT_SERIALIZE()

public:
    OldAnimator(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    // When false, the flag is left out of the type tree as well as the bytes, because both come
    // from the same Transfer. It must therefore be set before either is produced.
    bool withAnimatePhysics = true;
    SInt32 updateMode = 0;
    bool animatePhysics = true;
};

// The field names have to equal the animator's, as the safe reader matches stored data to fields
// by name. The animator's four bool fields are not written.
template <class TransferFunction> void OldAnimator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Differs from the animator's default of 0, so a test can tell that this field was read and
    // not merely left alone.
    SInt32 culling = 2;
    PPtr<Object> none;
    transfer.Transfer(none, "m_Avatar");
    transfer.Transfer(none, "m_Controller");
    transfer.Transfer(culling, "m_CullingMode");
    transfer.Transfer(updateMode, "m_UpdateMode");
    if (withAnimatePhysics)
        transfer.Transfer(animatePhysics, "m_AnimatePhysics");
    // The flag takes a single byte, and the align pads the data after it.
    transfer.Align();
}
IMPLEMENT_OBJECT_SERIALIZE(OldAnimator)

class AnimatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The old layout must be registered before a test can create an OldAnimator.
        StartObjectWorld([](TypeRegistry& registry) { RegisterTestClass<OldAnimator>(registry, 9430); });
        animator = CreateObject<Animator>();
    }
    void TearDown() override
    {
        Object::Delete(animator);
        StopObjectWorld();
    }

    static dynamic_array<UInt8> Write(Object& object)
    {
        dynamic_array<UInt8> bytes(kMemTempAlloc);
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer writer;
        writer.GetWriter().Init(sink);
        object.TransferWrite(writer);
        // Has to run before the bytes are used: it finishes the writer's output and tells whether
        // writing succeeded.
        EXPECT_TRUE(writer.GetWriter().CompleteWriting());
        return bytes;
    }

    // Reads the old layout's data, stored as an "Animator" of the given version.
    void ReadOld(OldAnimator& old, int version)
    {
        TypeTree tree;
        GenerateTypeTree(static_cast<Object&>(old), tree, 0);
        // The generated root is typed "OldAnimator"; renaming it makes the tree describe stored
        // animator data.
        tree.SetTypeName(tree.Root(), "Animator");
        // Only the tree carries the version. The bytes are the same for each version, so differing
        // results come from the animator's upgrade step alone.
        tree.NodeAt(tree.Root()).m_Version = SInt16(version);
        dynamic_array<UInt8> bytes = Write(old);
        // The cache reads from the local bytes, so they must stay alive until the transfer below
        // is done.
        MemoryCacheReader cache(bytes);
        TypeTreeReadTransfer reader;
        reader.SetupReadTransfer(tree.Root(), 0, 0, kMemTempAlloc);
        reader.GetReader().Init(cache, 0, bytes.size());
        static_cast<Object*>(animator)->TransferSafeRead(reader);
    }

    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, ANewAnimatorRoundTripsItsDefaults)
{
    Animator* copy = CreateObject<Animator>();
    // These two fields are moved off their defaults, so the checks on them pass only if reading
    // overwrites them.
    copy->m_UpdateMode = 2;
    copy->m_HasTransformHierarchy = false;
    dynamic_array<UInt8> bytes = Write(*animator);
    MemoryCacheReader cache(bytes);
    BinaryReadTransfer reader;
    reader.GetReader().Init(cache, 0, bytes.size());
    static_cast<Object*>(copy)->TransferRead(reader);
    EXPECT_EQ(0, copy->m_CullingMode);
    EXPECT_EQ(0, copy->m_UpdateMode);
    EXPECT_FALSE(copy->m_ApplyRootMotion);
    EXPECT_FALSE(copy->m_LinearVelocityBlending);
    EXPECT_TRUE(copy->m_HasTransformHierarchy);
    EXPECT_TRUE(copy->m_AllowConstantClipSamplingOptimization);
    EXPECT_TRUE(copy->GetAvatarReference().IsNull());
    EXPECT_TRUE(copy->GetControllerReference().IsNull());
    Object::Delete(copy);
}

TEST_F(AnimatorTest, TheFieldsTakeFortyBytesAfterTheBehaviour)
{
    // Serves as a plain Behaviour whose base part can be written by itself; its own fields are not
    // used here.
    OldAnimator* behaviourOnly = CreateObject<OldAnimator>();
    TypeTree tree;
    GenerateTypeTree(*static_cast<Object*>(animator), tree, 0);
    EXPECT_STREQ("Animator", tree.Root().Type());
    EXPECT_EQ(3, tree.Root().Node().m_Version);
    // Names in stream order. The walk below compares them one by one and then expects no further
    // sibling, so a field that is added, removed or moved fails the test.
    const char* names[] = {"m_GameObject",
                           "m_Enabled",
                           "m_Avatar",
                           "m_Controller",
                           "m_CullingMode",
                           "m_UpdateMode",
                           "m_ApplyRootMotion",
                           "m_LinearVelocityBlending",
                           "m_HasTransformHierarchy",
                           "m_AllowConstantClipSamplingOptimization"};
    TypeTreeIterator node = tree.Root().FirstChild();
    for (const char* name : names)
    {
        ASSERT_FALSE(node.IsNull()) << name;
        EXPECT_STREQ(name, node.Name());
        node = node.NextSibling();
    }
    EXPECT_TRUE(node.IsNull());

    // One flag is turned on and another off, which together with the untouched two gives a byte
    // pattern that shows the position of each pair.
    animator->m_ApplyRootMotion = true;
    animator->m_AllowConstantClipSamplingOptimization = false;
    dynamic_array<UInt8> full = Write(*animator);
    // The behaviour part alone.
    size_t behaviourBytes = 0;
    {
        dynamic_array<UInt8> bytes(kMemTempAlloc);
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer writer;
        writer.GetWriter().Init(sink);
        // The qualified call bypasses virtual dispatch. A normal call would run OldAnimator's own
        // transfer and add its fields to the measured size.
        static_cast<Behaviour*>(behaviourOnly)->Behaviour::TransferWrite(writer);
        ASSERT_TRUE(writer.GetWriter().CompleteWriting());
        behaviourBytes = bytes.size();
    }
    // Must hold before the comparison below, which reads up to byte 40 of the fields.
    ASSERT_EQ(behaviourBytes + 40, full.size());
    const UInt8* fields = full.data() + behaviourBytes;
    const UInt8 flags[8] = {1, 0, 0, 0, 1, 0, 0, 0};
    // The first 32 bytes are two references of 12 bytes and two 4-byte modes. Then come the flags
    // in pairs, each pair padded to four bytes: root motion 1 and velocity blending 0, then
    // transform hierarchy 1 and clip sampling 0.
    EXPECT_EQ(0, std::memcmp(flags, fields + 32, 8));
    Object::Delete(behaviourOnly);
}

TEST_F(AnimatorTest, VersionTwoFoldsAnimatePhysicsIntoTheUpdateMode)
{
    struct Case
    {
        int version;
        bool withAnimatePhysics;
        bool animatePhysics;
        SInt32 storedUpdateMode;
        SInt32 expected;
    };
    // Below version 3 the flag alone decides and the stored mode is dropped: a stored 2 with the
    // flag off gives 0, and with the flag on gives 1. A missing flag counts as off. From version 3
    // the stored mode stands, so 2 stays 2 even though the data still holds a flag that is on.
    const Case cases[] = {
        {2, true, true, 0, 1}, {2, true, false, 2, 0}, {2, false, false, 2, 0},
        {1, true, true, 2, 1}, {3, true, true, 2, 2},  {3, false, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        OldAnimator* old = CreateObject<OldAnimator>();
        old->withAnimatePhysics = c.withAnimatePhysics;
        old->animatePhysics = c.animatePhysics;
        old->updateMode = c.storedUpdateMode;
        // No case expects 7, so a read that leaves the mode untouched fails.
        animator->m_UpdateMode = 7;
        ReadOld(*old, c.version);
        EXPECT_EQ(c.expected, animator->m_UpdateMode)
            << "version " << c.version << " animatePhysics " << c.withAnimatePhysics << "/" << c.animatePhysics;
        // The culling mode, written as 2 by the old layout, comes through unchanged whatever the
        // version.
        EXPECT_EQ(2, animator->m_CullingMode);
        Object::Delete(old);
    }
}

TEST_F(AnimatorTest, AStoredUpdateModeOutsideTheKnownModesIsReplacedByTheNormalMode)
{
    struct Case
    {
        SInt32 stored;
        SInt32 expected;
        const char* line;
    };
    // A null line means that the value is accepted without a message. The refused values lie just
    // above the range, just below it, and at the largest SInt32, which is 2147483647 in decimal.
    const Case cases[] = {
        {2, 2, nullptr},
        {0, 0, nullptr},
        {3, 0, "m_UpdateMode 3 is not in [0, 2]; 0 is used"},
        {-1, 0, "m_UpdateMode -1 is not in [0, 2]; 0 is used"},
        {0x7fffffff, 0, "m_UpdateMode 2147483647 is not in [0, 2]; 0 is used"},
    };
    for (const Case& c : cases)
    {
        // The stored form through both plain readers and the safe reader.
        OldAnimator* old = CreateObject<OldAnimator>();
        // Without the flag the data has just the stored mode, read as version 3 so that no folding
        // replaces it.
        old->withAnimatePhysics = false;
        old->updateMode = c.stored;
        {
            LogCapture log;
            // No case expects 1, so both the kept values and the fallback 0 must have been written
            // by the read.
            animator->m_UpdateMode = 1;
            ReadOld(*old, 3);
            EXPECT_EQ(c.expected, animator->m_UpdateMode) << "safe read of " << c.stored;
            // For a refused value the exact error must appear once; for an accepted value the log
            // must hold no message at all.
            EXPECT_EQ(c.line != nullptr ? 1 : 0, c.line != nullptr ? log.CountMessages(c.line, kLogTypeError)
                                                                   : static_cast<int>(log.messages.size()))
                << c.stored;
        }
        Object::Delete(old);

        Animator* source = CreateObject<Animator>();
        // The field is set directly and written as it is, so an invalid value reaches the stream
        // and the range check is exercised on reading.
        source->m_UpdateMode = c.stored;
        dynamic_array<UInt8> bytes = Write(*source);
        // Deleted before the capture starts, so the log covers the read and not the source's
        // lifetime.
        Object::Delete(source);
        LogCapture log;
        animator->m_UpdateMode = 1;
        MemoryCacheReader cache(bytes);
        BinaryReadTransfer reader;
        reader.GetReader().Init(cache, 0, bytes.size());
        static_cast<Object*>(animator)->TransferRead(reader);
        EXPECT_EQ(c.expected, animator->m_UpdateMode) << "binary read of " << c.stored;
        if (c.line != nullptr)
        {
            EXPECT_EQ(1, log.CountMessages(c.line, kLogTypeError)) << c.stored;
        }
    }
}

TEST_F(AnimatorTest, AStoredCullingModeOutsideTheKnownModesIsReplacedByAlwaysAnimate)
{
    struct Case
    {
        SInt32 stored;
        SInt32 expected;
        const char* line;
    };
    const Case cases[] = {
        {1, 1, nullptr},
        {2, 2, nullptr},
        {3, 0, "m_CullingMode 3 is not in [0, 2]; 0 is used"},
        {-5, 0, "m_CullingMode -5 is not in [0, 2]; 0 is used"},
    };
    for (const Case& c : cases)
    {
        Animator* source = CreateObject<Animator>();
        // Goes straight to the field and not through SetCullingMode, so the stream holds the raw
        // value, even 3 or -5.
        source->m_CullingMode = c.stored;
        dynamic_array<UInt8> bytes = Write(*source);
        Object::Delete(source);
        LogCapture log;
        // For the refused values, a result of 0 then proves that the fallback was written over
        // this 1.
        animator->m_CullingMode = 1;
        MemoryCacheReader cache(bytes);
        BinaryReadTransfer reader;
        reader.GetReader().Init(cache, 0, bytes.size());
        static_cast<Object*>(animator)->TransferRead(reader);
        EXPECT_EQ(c.expected, animator->m_CullingMode) << c.stored;
        EXPECT_EQ(c.line != nullptr ? 1 : 0,
                  c.line != nullptr ? log.CountMessages(c.line, kLogTypeError) : static_cast<int>(log.messages.size()))
            << c.stored;
    }
}

TEST_F(AnimatorTest, ResetKeepsTheReferencesAndTheEvaluationFlags)
{
    // The references are made from bare instance ids, and the checks compare those ids without
    // needing the objects.
    animator->SetAvatarReference(PPtr<Avatar>::FromInstanceID(12));
    animator->SetControllerReference(PPtr<RuntimeAnimatorController>::FromInstanceID(14));
    // These six fields are all set to the opposite of their defaults or to another mode, so a
    // default after Reset means the field was reset, and any other value means it was kept.
    animator->m_CullingMode = 2;
    animator->m_UpdateMode = 1;
    animator->m_ApplyRootMotion = true;
    animator->m_LinearVelocityBlending = true;
    animator->m_HasTransformHierarchy = false;
    animator->m_AllowConstantClipSamplingOptimization = false;
    animator->Reset();
    EXPECT_EQ(0, animator->m_CullingMode);
    EXPECT_EQ(0, animator->m_UpdateMode);
    EXPECT_FALSE(animator->m_ApplyRootMotion);
    // The transform hierarchy flag returns to true along with the modes and root motion. Velocity
    // blending and clip sampling keep what was set, so Reset is not a return to a newly created
    // animator.
    EXPECT_TRUE(animator->m_HasTransformHierarchy);
    EXPECT_TRUE(animator->m_LinearVelocityBlending);
    EXPECT_FALSE(animator->m_AllowConstantClipSamplingOptimization);
    EXPECT_EQ(12, animator->GetAvatarReference().GetInstanceID());
    EXPECT_EQ(14, animator->GetControllerReference().GetInstanceID());
}
} // namespace AnimatorTests

namespace AnimatorCullingTests
{
// An animator on a root with a child, renderers added as each case needs.
class AnimatorCullingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartObjectWorld([](TypeRegistry&) {});
        root = objects.Make("Root");
        child = objects.Make("Child");
        // The child has to hang below the root, because the animator gathers renderers from its
        // own object and from those beneath it.
        child->GetTransform()->SetParent(root->GetTransform(), false);
        animator = static_cast<Animator*>(AddComponentUnchecked(*root, TypeOf<Animator>()));
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use the animator without checking it.
        ASSERT_NE(nullptr, animator);
    }
    void TearDown() override
    {
        // The animator is a component of the root and goes with it, so it has no delete of its own
        // here.
        objects.DeleteAll();
        StopObjectWorld();
    }
    Renderer* AddRenderer(GameObject& go)
    {
        core::string error;
        Renderer* renderer = static_cast<Renderer*>(AddComponent(go, TypeOf<MeshRenderer>(), nullptr, &error));
        // A non-fatal check, because the ASSERT macros cannot be used in a function that returns a
        // value. The error text says why the component was refused.
        EXPECT_NE(nullptr, renderer) << error.c_str();
        return renderer;
    }

    GameObjectFactory objects;
    GameObject* root = nullptr;
    GameObject* child = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorCullingTest, WithoutRenderersOnlyModeZeroIsVisible)
{
    // Mode 0 comes last, so the animator must turn visible again after two modes that left it
    // invisible.
    for (SInt32 mode : {1, 2, 0})
    {
        animator->SetCullingMode(mode);
        EXPECT_EQ(mode == 0, animator->IsVisible()) << "mode " << mode;
        EXPECT_TRUE(animator->GetCullingRenderers().empty());
    }
}

TEST_F(AnimatorCullingTest, RenderersOfTheHierarchyAreWatchedAndTheirEventsSetVisibility)
{
    // Both renderers exist before the mode is set, so it is the mode change that has to collect
    // them.
    Renderer* own = AddRenderer(*root);
    Renderer* below = AddRenderer(*child);
    animator->SetCullingMode(1);
    ASSERT_EQ(2u, animator->GetCullingRenderers().size());
    EXPECT_EQ(own, animator->GetCullingRenderers()[0]);
    EXPECT_EQ(below, animator->GetCullingRenderers()[1]);
    // Being watched is not enough: no renderer has reported itself visible yet.
    EXPECT_FALSE(animator->IsVisible());

    below->RendererBecameVisible();
    // One visible renderer is enough, while the root's own has still sent no event.
    EXPECT_TRUE(animator->IsVisible());
    // Out of any scene, no watched renderer counts as visible.
    below->RendererBecameInvisible();
    EXPECT_FALSE(animator->IsVisible());

    // A destroyed renderer is dropped; the other one stays watched.
    Object::Delete(below);
    ASSERT_EQ(1u, animator->GetCullingRenderers().size());
    EXPECT_EQ(own, animator->GetCullingRenderers()[0]);

    // Mode 0 watches nothing.
    animator->SetCullingMode(0);
    EXPECT_TRUE(animator->GetCullingRenderers().empty());
    own->RendererBecameVisible();
    EXPECT_TRUE(animator->IsVisible());
}

TEST_F(AnimatorCullingTest, ARendererAddedToTheOwnObjectIsWatchedAtOnceOneOnAChildLater)
{
    animator->SetCullingMode(2);
    // A renderer added to a child does not make the animator search again, so the list stays empty
    // for now.
    AddRenderer(*child);
    EXPECT_TRUE(animator->GetCullingRenderers().empty());
    Renderer* own = AddRenderer(*root);
    // Adding to the animator's own object collects the whole hierarchy anew, which also brings in
    // the child's earlier renderer. The own one comes first although it was added second.
    ASSERT_EQ(2u, animator->GetCullingRenderers().size());
    EXPECT_EQ(own, animator->GetCullingRenderers()[0]);
}

TEST_F(AnimatorCullingTest, LoadedScriptsRebindEveryActiveAnimator)
{
    GameObject* other = objects.Make("Other");
    Animator* inactive = static_cast<Animator*>(AddComponentUnchecked(*other, TypeOf<Animator>()));
    ASSERT_NE(nullptr, inactive);
    inactive->SetCullingMode(1);
    // Deactivated after its mode was set, so it has a watching mode and, shortly, a renderer, and
    // being inactive is the one reason left for it to bind nothing.
    other->Deactivate(kNormalDeactivate);
    animator->SetCullingMode(1);
    // A renderer on a child is picked up only by the next rebind.
    Renderer* below = AddRenderer(*child);
    AddRenderer(*other);
    // Shows that the list is empty before the callback, so the entry found afterwards must come
    // from the rebind.
    ASSERT_TRUE(animator->GetCullingRenderers().empty());

    // Stands in for the end of script loading: the animators are reached through this global
    // callback and not by a direct call.
    GetGlobalCallbacks().scriptingManagerAwake.Invoke();
    ASSERT_EQ(1u, animator->GetCullingRenderers().size());
    EXPECT_EQ(below, animator->GetCullingRenderers()[0]);
    EXPECT_TRUE(inactive->GetCullingRenderers().empty()) << "an inactive animator binds nothing";
}

TEST_F(AnimatorCullingTest, DeactivationLetsGoOfTheWatchedRenderers)
{
    Renderer* own = AddRenderer(*root);
    animator->SetCullingMode(1);
    ASSERT_EQ(1u, animator->GetCullingRenderers().size());
    // Deactivating the object is enough; the culling mode stays 1 and the renderer itself still
    // exists.
    root->Deactivate(kNormalDeactivate);
    EXPECT_TRUE(animator->GetCullingRenderers().empty());
    // No longer subscribed: the event reaches nothing.
    own->RendererBecameVisible();
    // Had the animator still been subscribed, this event would have made it visible, as it does in
    // mode 1 for a watched renderer.
    EXPECT_FALSE(animator->IsVisible());
}
} // namespace AnimatorCullingTests
