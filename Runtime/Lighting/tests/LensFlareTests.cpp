/*
 * Follows a lens flare from stored bytes through its component to its entry in the process-wide
 * flare manager, and on to the managed class that scripts use. A component has a handle only while
 * it is registered, and the tests read the entry back through that handle. A flare layer does the
 * matching work for its camera, whose flare intensities exist only while the layer is enabled.
 * Values that are not finite are covered on both ways in: copying replaces them with defaults,
 * script setters refuse them.
 */
#include <limits>
#include <vector>

#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Lighting/Flare.h"
#include "Runtime/Lighting/FlareLayer.h"
#include "Runtime/Lighting/LensFlare.h"
#include "Runtime/Lighting/tests/LightingTestSupport.h"
#include "Runtime/Misc/tests/SettingsTestSupport.h"
#include "Runtime/math/Quaternionf.h"
#include "Runtime/serialize/CopySerialized.h"
#include "managed/engine/Flare.h"
#include "managed/engine/LensFlare.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/ManagedException.h"
#include "tests/support/LogCapture.h"

using LensFlareTest = LightingTest;

TEST_F(LensFlareTest, ComponentsLoadFromStoredBytesInEitherByteOrder)
{
    // Both orders carry the same values, so one set of checks after the read serves both.
    for (bool big : {false, true})
    {
        SCOPED_TRACE(big);
        settings_test::ByteWriter w(big);
        w.Reference(0); // game object
        w.Bool(true);   // enabled
        // A bool takes less room than the next field's alignment, so padding follows it. Leaving
        // it out would shift every later field.
        w.Pad();
        w.Reference(0); // no flare asset
        // The stored values differ from those Reset gives (green 1, alpha 0, brightness 1, fade
        // speed 3, ignored layers 6), so a field that was not read shows up below.
        for (float c : {0.5f, 0.25f, 1.0f, 0.75f})
            w.Float(c);
        w.Float(2.5f); // brightness
        w.Float(6.0f); // fade speed
        // The two low bytes differ, so a missed swap is visible: 0x102 would come out as
        // 0x02010000.
        w.Int(0x102u); // ignore layers
        w.Bool(true);  // directional
        w.Pad();
        ScopedObject<LensFlare> flare;
        ScopedObject<FlareLayer> layer;
        settings_test::ByteWriter l(big);
        l.Reference(0);
        l.Bool(false);
        l.Pad();
        if (big)
        {
            ASSERT_TRUE(settings_test::ReadObject<SwappedBinaryReadTransfer>(*flare, w.out));
            ASSERT_TRUE(settings_test::ReadObject<SwappedBinaryReadTransfer>(*layer, l.out));
        }
        else
        {
            ASSERT_TRUE(settings_test::ReadObject<BinaryReadTransfer>(*flare, w.out));
            ASSERT_TRUE(settings_test::ReadObject<BinaryReadTransfer>(*layer, l.out));
            // Writing the object again must give the same bytes, padding included. This is
            // compared only for the order that is read without swapping.
            EXPECT_EQ(w.out, settings_test::WriteObject(*flare));
            EXPECT_EQ(l.out, settings_test::WriteObject(*layer));
        }
        EXPECT_EQ(0.25f, flare->GetColor().g);
        EXPECT_EQ(0.75f, flare->GetColor().a);
        EXPECT_EQ(2.5f, flare->GetBrightness());
        EXPECT_EQ(6.0f, flare->GetFadeSpeed());
        EXPECT_EQ(0x102u, flare->GetIgnoreLayers());
        EXPECT_TRUE(flare->GetDirectional());
        EXPECT_FALSE(layer->GetEnabled());
    }

    ScopedObject<LensFlare> reset;
    reset->Reset();
    // 6 is bits 1 and 2, the layers ignored by default.
    EXPECT_EQ(6u, reset->GetIgnoreLayers());
    EXPECT_EQ(3.0f, reset->GetFadeSpeed());
    EXPECT_EQ(0.0f, reset->GetColor().a);
    // A handle of -1 means the component has no entry in the manager.
    EXPECT_EQ(-1, reset->GetFlareHandle());
}

// A damaged stored value that is not a number would reach the faded
// intensity or the sprite vertices: copied into a flare or a flare asset
// (Object::CopySerialized, whose consistency check follows the copy), it
// takes Reset's with a line.
TEST_F(LensFlareTest, StoredValuesThatAreNotFiniteTakeResetsValues)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    settings_test::ByteWriter w(false);
    w.Reference(0);
    w.Bool(true);
    w.Pad();
    w.Reference(0);
    // Only green is damaged; the other three channels are valid, yet the whole colour is replaced
    // further down.
    for (float c : {0.5f, nan, 1.0f, 0.75f})
        w.Float(c);
    w.Float(inf); // brightness
    w.Float(nan); // fade speed
    w.Int(0u);
    w.Bool(false);
    w.Pad();
    // The damaged values are first put into source objects. The objects checked at the end are the
    // targets of the copy.
    ScopedObject<LensFlare> stored;
    ASSERT_TRUE(settings_test::ReadObject<BinaryReadTransfer>(*stored, w.out));
    ScopedObject<Flare> storedAsset;
    storedAsset->Reset();
    storedAsset->GetElements().resize(2);
    storedAsset->GetElements()[1].m_Size = nan;
    storedAsset->GetElements()[1].m_Position = -inf;
    storedAsset->GetElements()[1].m_Color.Set(1, 1, inf, 1);
    // A finite value beside the damaged element: it has to come through the copy unchanged.
    storedAsset->GetElements()[0].m_Size = 2.0f;
    ScopedObject<LensFlare> flare;
    ScopedObject<Flare> asset;

    // Capture starts after the sources are loaded, so only messages from the two copies are
    // counted.
    LogCapture log;
    Object::CopySerialized(*stored, *flare);
    Object::CopySerialized(*storedAsset, *asset);
    // A colour is judged and replaced as a unit: (0.5, nan, 1, 0.75) becomes (1, 1, 1, 0), not
    // just a new green. The element's index is part of the message, and each line must appear
    // exactly once.
    for (const char* line : {"m_Color (0.5, nan, 1, 0.75) is not finite; (1, 1, 1, 0) is used",
                             "m_Brightness inf is not finite; 1 is used", "m_FadeSpeed nan is not finite; 3 is used",
                             "m_Elements[1].m_Size nan is not finite; 0.5 is used",
                             "m_Elements[1].m_Position -inf is not finite; 0 is used",
                             "m_Elements[1].m_Color (1, 1, inf, 1) is not finite; (1, 1, 1, 0) is used"})
        EXPECT_EQ(1, log.CountMessages(line, kLogTypeError)) << line;
    EXPECT_EQ(1.0f, flare->GetColor().g);
    EXPECT_EQ(1.0f, flare->GetBrightness());
    EXPECT_EQ(3.0f, flare->GetFadeSpeed());
    EXPECT_EQ(0.5f, asset->GetElements()[1].m_Size);
    EXPECT_EQ(0.0f, asset->GetElements()[1].m_Position);
    EXPECT_EQ(2.0f, asset->GetElements()[0].m_Size);
}

// The manager's entry follows the component: registered while enabled and
// active, moved with its transform, its slot reused after removal.
TEST_F(LensFlareTest, EnabledLensFlaresKeepTheirManagerEntryCurrent)
{
    ScopedObject<Flare> asset;
    asset->Reset();
    GameObject* go = objects.Make("glare", false);
    go->GetTransform()->SetPosition(Vector3f(1, 2, 3));
    LensFlare* flare = CreateObject<LensFlare>();
    flare->Reset();
    go->AddComponentInternal(flare);
    flare->SetFlare(asset->GetInstanceID());
    // Adding the component and setting its asset register nothing while the object is inactive;
    // activation does.
    EXPECT_EQ(-1, flare->GetFlareHandle());
    go->Activate();
    const int handle = flare->GetFlareHandle();
    ASSERT_NE(-1, handle);
    const FlareManager::Flare* entry = GetFlareManager().Find(handle);
    ASSERT_NE(nullptr, entry);
    EXPECT_TRUE(entry->used);
    EXPECT_EQ(asset->GetInstanceID(), entry->flare);
    EXPECT_EQ(Vector3f(1, 2, 3), entry->position);
    // The component stores the layers to ignore, the entry the layers that can block the flare.
    // With the default of 6, bits 1 and 2 must therefore be clear in the entry's mask.
    EXPECT_EQ(0u, entry->raycastMask & 6u) << "ignored layers do not occlude";

    go->GetTransform()->SetPosition(Vector3f(4, 5, 6));
    // Nothing is called on the flare in between, so the move of the transform alone has to reach
    // the entry.
    EXPECT_EQ(Vector3f(4, 5, 6), GetFlareManager().Find(handle)->position);
    flare->SetBrightness(0.25f);
    EXPECT_EQ(0.25f, GetFlareManager().Find(handle)->brightness);

    // Directional: the direction the object faces.
    settings_test::ByteWriter w;
    // Same field order as in the loading test: object, enabled, asset, colour, brightness, fade
    // speed, ignored layers, directional.
    w.Reference(0);
    w.Bool(true);
    w.Pad();
    w.Reference(asset->GetInstanceID());
    for (float c : {1.0f, 1.0f, 1.0f, 1.0f})
        w.Float(c);
    w.Float(1.0f);
    w.Float(3.0f);
    w.Int(6u);
    w.Bool(true);
    w.Pad();
    GameObject* sun = objects.Make("sun", false);
    // The angle is a quarter turn in radians. Turning +z about y by it gives +x, so the entry's
    // position should be (1, 0, 0).
    sun->GetTransform()->SetRotation(EulerToQuaternion(Vector3f(0, 1.5707964f, 0)));
    LensFlare* directional = CreateObject<LensFlare>();
    // The stored object reference is null, so the component is loaded first and attached to its
    // object afterwards.
    ASSERT_TRUE(settings_test::ReadObject<BinaryReadTransfer>(*directional, w.out));
    sun->AddComponentInternal(directional);
    sun->Activate();
    const FlareManager::Flare* facing = GetFlareManager().Find(directional->GetFlareHandle());
    ASSERT_NE(nullptr, facing);
    EXPECT_TRUE(facing->directional);
    // For a directional flare the entry's position field holds a direction, not a place, hence the
    // tolerance for the rotation's rounding.
    EXPECT_NEAR(1.0f, facing->position.x, 1e-5f);
    EXPECT_NEAR(0.0f, facing->position.z, 1e-5f);

    flare->SetEnabled(false);
    EXPECT_EQ(-1, flare->GetFlareHandle());
    EXPECT_EQ(nullptr, GetFlareManager().Find(handle));
    // The directional flare keeps its entry meanwhile, so the slot just freed is the one handed
    // out again and the handle is the same as before.
    flare->SetEnabled(true);
    EXPECT_EQ(handle, flare->GetFlareHandle());
}

TEST_F(LensFlareTest, AFlareLayerGivesItsCameraFlareIntensities)
{
    GameObject* eye = objects.Make("eye", false);
    Camera* camera = CreateObject<Camera>();
    camera->Reset();
    eye->AddComponentInternal(camera);
    FlareLayer* layer = CreateObject<FlareLayer>();
    eye->AddComponentInternal(layer);
    // This entry is made directly in the manager, without a component, so the layer is the only
    // thing that changes the results below.
    const int handle = GetFlareManager().AddFlare();
    // -1 is the answer for a camera the manager does not hold. Once the camera is added, a flare
    // it has not yet shown starts at 0, so the two cases stay distinct.
    EXPECT_EQ(-1.0f, GetFlareManager().GetIntensity(camera, handle));
    eye->Activate();
    EXPECT_EQ(0.0f, GetFlareManager().GetIntensity(camera, handle));
    layer->SetEnabled(false);
    EXPECT_EQ(-1.0f, GetFlareManager().GetIntensity(camera, handle));
    // Destroyed while enabled: taken off its object (last component first)
    // before it is deleted, it still takes its camera out of the manager.
    layer->SetEnabled(true);
    EXPECT_EQ(0.0f, GetFlareManager().GetIntensity(camera, handle));
    // Removal goes by index, so this makes sure the last component really is the layer before it
    // is taken off and deleted.
    ASSERT_EQ(layer, eye->GetComponentPtrAtIndex(eye->GetComponentCount() - 1));
    eye->RemoveComponentAtIndex(eye->GetComponentCount() - 1);
    Object::Delete(layer);
    EXPECT_EQ(-1.0f, GetFlareManager().GetIntensity(camera, handle));
    // No component owns this entry, so the test has to remove it from the shared manager itself.
    GetFlareManager().DeleteFlare(handle);
}

// The managed class reaches the engine lens flare and its manager entry.
class LensFlareApiTest : public EngineWorldTest
{
};

TEST_F(LensFlareApiTest, ScriptsSetTheFlareBrightnessFadeSpeedAndColour)
{
    LensFlare* native = CreateObject<LensFlare>();
    native->Reset();
    Make("glare")->GetGameObject().AddComponentInternal(native);
    auto* flare = static_cast<DazazEngine::LensFlare*>(GetScriptingWrapper(native));
    ASSERT_NE(nullptr, flare);
    const DazazEngine::Color read = flare->get_color();
    EXPECT_EQ(1.0f, read.r);
    EXPECT_EQ(0.0f, read.a);
    flare->set_color(DazazEngine::Color{0.25f, 0.5f, 0.75f, 1.0f});
    // Set through the managed object and read from the native one, which shows that both work on
    // the same state.
    EXPECT_EQ(0.5f, native->GetColor().g);
    flare->set_brightness(2.0f);
    EXPECT_EQ(2.0f, flare->get_brightness());
    flare->set_fadeSpeed(7.0f);
    EXPECT_EQ(7.0f, native->GetFadeSpeed());
    EXPECT_EQ(7.0f, flare->get_fadeSpeed());

    EXPECT_EQ(nullptr, flare->get_flare());
    Flare* asset = CreateObject<Flare>();
    asset->Reset();
    auto* managedAsset = static_cast<DazazEngine::Flare*>(GetScriptingWrapper(asset));
    ASSERT_NE(nullptr, managedAsset);
    flare->set_flare(managedAsset);
    EXPECT_EQ(asset->GetInstanceID(), native->GetFlare());
    EXPECT_EQ(managedAsset, flare->get_flare());
    // An entry can be looked up only while the component is registered, so these checks depend on
    // the handle.
    if (native->GetFlareHandle() != -1)
    {
        EXPECT_EQ(asset->GetInstanceID(), GetFlareManager().Find(native->GetFlareHandle())->flare);
        EXPECT_EQ(2.0f, GetFlareManager().Find(native->GetFlareHandle())->brightness);
    }
    // The reference is cleared before the asset is deleted, so the component does not go on naming
    // a deleted object.
    flare->set_flare(nullptr);
    EXPECT_EQ(nullptr, flare->get_flare());
    Object::Delete(asset);

    {
        // Values that are not finite are refused and the old ones kept.
        LogCapture log;
        flare->set_brightness(std::numeric_limits<float>::quiet_NaN());
        flare->set_fadeSpeed(-std::numeric_limits<float>::infinity());
        // One bad channel refuses the whole colour: green stays at the 0.5 set earlier, and the
        // valid channels are not taken over either.
        flare->set_color(DazazEngine::Color{0, std::numeric_limits<float>::quiet_NaN(), 0, 1});
        EXPECT_EQ(1, log.CountMessages("LensFlare.brightness: nan is not finite", kLogTypeWarning));
        EXPECT_EQ(1, log.CountMessages("LensFlare.fadeSpeed: -inf is not finite", kLogTypeWarning));
        EXPECT_EQ(1, log.CountMessages("LensFlare.color: (0, nan, 0, 1) is not finite", kLogTypeWarning));
        EXPECT_EQ(2.0f, native->GetBrightness());
        EXPECT_EQ(7.0f, native->GetFadeSpeed());
        EXPECT_EQ(0.5f, native->GetColor().g);
    }

    // This managed object was created without a native flare behind it, so reading a property must
    // throw instead of returning a value.
    auto* detached = ro2ded::New<DazazEngine::LensFlare>();
    EXPECT_THROW(detached->get_brightness(), ro2ded::ManagedException);
}
