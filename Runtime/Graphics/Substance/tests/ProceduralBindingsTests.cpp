/*
 * Drives the script-facing classes of procedural materials and textures and checks both what a
 * script reads back and, in places, what lands in the native objects. The fixture builds a native
 * material with two inputs and hands out its managed wrapper; a test calls the wrapper and then
 * compares getters, log lines, raised exceptions or the native data. Tests that need more inputs,
 * slots or textures reach the native material through the cached pointer and append to its data
 * before making the calls. Processor usage is static, so it belongs to no single material, while
 * inputs, flags and textures live in the one made by the test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <string_view>

#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/core/threads/Thread.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/ProceduralMaterial.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/substance/SubstanceKit.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/NulStringTable.h"

namespace procedural_bindings_tests
{
// Fixture for the managed calls. It keeps a fake graphics device installed for the whole test and
// removes the objects of three native types afterwards, so that no test sees another's materials
// or textures.
class ProceduralBindings : public EngineWorldTest
{
protected:
    // The thread is marked as main and the device installed before the base class builds its
    // world, so anything created there already finds both.
    void SetUp() override
    {
        Thread::SetCurrentThreadAsMain();
        SetGfxDevice(&device);
        EngineWorldTest::SetUp();
    }
    void TearDown() override
    {
        // Every material and texture a test made goes with it: a texture left
        // alive would be reloaded by a later test's lost context.
        for (const TypeRecord* type : {ProceduralMaterial::GetClassTypeRecord(),
                                       ProceduralTexture::GetClassTypeRecord(), Texture2D::GetClassTypeRecord()})
        {
            // The list is collected afresh for each type, after the objects of the type before it
            // are gone, so it cannot hold something that was deleted in an earlier round. Deleting
            // from this separate list also leaves the search itself undisturbed.
            dynamic_array<Object*> objects(kMemTempAlloc);
            Object::FindAllDerivedObjects(type, objects, false);
            for (Object* object : objects)
                Object::Delete(object);
        }
        // The world goes down while the device is still installed; only then is the global device
        // pointer cleared. The device is a member of this fixture, so a pointer left set would
        // outlive it.
        EngineWorldTest::TearDown();
        SetGfxDevice(nullptr);
    }
    // Returns the managed wrapper of a new native material named Wall. Input 0 is the number
    // "roughness" at 0.25 and input 1 the enumeration "pattern" with the item values 1 and 2.
    // Tests rely on this order, on the 0.25 and on the name, which shows up in messages and in the
    // preset text.
    DazazEngine::ProceduralMaterial* MakeMaterial()
    {
        ProceduralMaterial* material = Create<ProceduralMaterial>();
        material->Reset();
        material->SetName("Wall");
        // Behaviour 0 leaves the inputs open to the setters and does not count as generated at
        // load time, which later checks start from.
        material->SetLoadingBehavior(0);
        SubstanceInput roughness;
        roughness.name = "roughness";
        roughness.internalType = 0;
        roughness.value.scalar[0] = 0.25f;
        // The list takes a copy, so an input has to be complete before it is pushed; later changes
        // to the local variable would not reach the material.
        material->GetData().inputs.push_back(roughness);
        SubstanceInput pattern;
        pattern.name = "pattern";
        pattern.type = kSubstanceEnum;
        pattern.internalType = 4;
        pattern.flags = kInputClamped;
        pattern.componentLabels = {"index"};
        // The value itself is left at its default of 0, which neither item has. Until a test sets
        // it, the selected index therefore reads as -1.
        pattern.enumValues = {{1, "bricks"}, {2, "tiles"}};
        material->GetData().inputs.push_back(pattern);
        return static_cast<DazazEngine::ProceduralMaterial*>(GetScriptingWrapper(material));
    }
    FakeGfxDevice device;
};

// Asks for a rectangle of one by one pixel and still expects all 64 * 32 = 2048 pixels back.
TEST_F(ProceduralBindings, GetPixels32ReturnsTheWholeTextureWhateverTheRectangle)
{
    ProceduralTexture* texture = Create<ProceduralTexture>();
    texture->Reset();
    texture->GetOutput().outputFormat = 1;
    texture->GetTextureParameters() = TextureParameters{64, 32, 1, 4};
    texture->GetBakedParameters() = TextureParameters{64, 32, 1, 4};
    // Four bytes for each of the 2048 pixels, 8192 in all, each 0x5A, so every channel of every
    // pixel should read 0x5A. Parameters and bytes are in place before the texture awakes.
    texture->GetBakedData().resize_initialized(64 * 32 * 4, UInt8(0x5A));
    texture->AwakeAfterLoadThreaded();
    auto* managed = static_cast<DazazEngine::ProceduralTexture*>(GetScriptingWrapper(texture));
    ASSERT_NE(nullptr, managed);
    System::ArrayOf<DazazEngine::Color32>* pixels = managed->GetPixels32(0, 0, 1, 1);
    // A failed length check ends the test here, which keeps the read of the last element, 2047,
    // inside the array.
    ASSERT_EQ(2048, pixels->get_Length());
    EXPECT_EQ(0x5A, pixels->Data()[2047].r);
    EXPECT_TRUE(managed->get_hasAlpha());
    EXPECT_EQ(4, managed->get_format());
}

// After the freeze, setters raise an exception that names the material and the refused call, while
// getters go on reading the stored values.
TEST_F(ProceduralBindings, AFrozenMaterialRefusesSettersAndStillAnswersGetters)
{
    DazazEngine::ProceduralMaterial* material = MakeMaterial();
    material->FreezeAndReleaseSourceData();
    EXPECT_TRUE(material->get_isFrozen());
    // The helper returns the text of the raised exception. The tests search it for a part instead
    // of comparing the whole, so other text around that part does no harm.
    const std::string message = ExpectManagedRaise<System::InvalidOperationException>(
        [&] { material->SetProceduralFloat(NewScriptingString("roughness"), 1.0f); });
    EXPECT_NE(std::string::npos,
              message.find("ProceduralMaterial Wall has been frozen with FreezeAndReleaseSourceData() "
                           "and SetProceduralFloat() cannot be used anymore."))
        << message;
    // The property setter reports itself as SetPreset(), so a script sees the method name and not
    // the property name.
    EXPECT_NE(std::string::npos, ExpectManagedRaise<System::InvalidOperationException>(
                                     [&] { material->set_preset(NewScriptingString("")); })
                                     .find("SetPreset()"));
    EXPECT_EQ(0.25f, material->GetProceduralFloat(NewScriptingString("roughness")));
    // Frozen first: a value that is no number still gets the exception, and
    // no warning about the value before it.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Capturing starts only here, so the count at the end covers just the two calls with a NaN.
    LogCapture log;
    EXPECT_NE(std::string::npos, ExpectManagedRaise<System::InvalidOperationException>(
                                     [&] { material->SetProceduralFloat(NewScriptingString("roughness"), nan); })
                                     .find("SetProceduralFloat()"));
    EXPECT_NE(std::string::npos,
              ExpectManagedRaise<System::InvalidOperationException>(
                  [&] {
                      // The material has no input named "tint". The frozen exception is expected
                      // all the same, so the missing name does not get in its way either.
                      material->SetProceduralVector(NewScriptingString("tint"), DazazEngine::Vector4{nan, 0, 0, 0});
                  })
                  .find("SetProceduralVector()"));
    EXPECT_EQ(0, log.CountMessages("is not finite", kLogTypeWarning));
}

// Input values reach the generator and the preset text as they are, and the
// cache size and processor usage are enumerations: values outside them are
// refused with a line and nothing changes.
TEST_F(ProceduralBindings, InputValuesThatAreNotFiniteAndUnknownModesAreRefused)
{
    DazazEngine::ProceduralMaterial* material = MakeMaterial();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    System::String* roughness = NewScriptingString("roughness");
    // Remembered instead of assuming a default: the setting is static and another test changes it,
    // so only a comparison with the value found here is independent of test order.
    const int32_t usage = DazazEngine::ProceduralMaterial::get_substanceProcessorUsage();
    // Each case pairs a call with the start of the warning it must log. The lambdas capture by
    // reference, so they are valid only while the locals above exist, which holds for the loop
    // below.
    const struct
    {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[&] { material->SetProceduralFloat(roughness, nan); },
         "ProceduralMaterial.SetProceduralFloat: nan is not finite"},
        {[&] {
             // One component that is not finite is enough to refuse the whole vector; the other
             // three are ordinary zeros.
             material->SetProceduralVector(roughness, DazazEngine::Vector4{0, inf, 0, 0});
         },
         "ProceduralMaterial.SetProceduralVector: "},
        {[&] {
             material->SetProceduralColor(roughness, DazazEngine::Color{nan, 0, 0, 1});
         },
         "ProceduralMaterial.SetProceduralColor: "},
        {[&] { material->set_cacheSize(9); }, "ProceduralMaterial.cacheSize: 9 is not in [0, 4]"},
        {[&] { DazazEngine::ProceduralMaterial::set_substanceProcessorUsage(-1); },
         "ProceduralMaterial.substanceProcessorUsage: -1 is not in [0, 3]"},
    };
    for (const auto& c : cases)
    {
        // A new capture for each case keeps the count at exactly one warning per call, with
        // nothing carried over from the case before.
        LogCapture log;
        c.call();
        EXPECT_EQ(1, log.CountMessages(c.message, kLogTypeWarning)) << c.message;
        // The vector and colour calls aim at "roughness" too, so its 0.25 would show a value that
        // was written before the check.
        EXPECT_EQ(0.25f, material->GetProceduralFloat(roughness)) << c.message;
    }
    EXPECT_EQ(usage, DazazEngine::ProceduralMaterial::get_substanceProcessorUsage());
    // The same input still takes a finite number, so the refusals above were about the values and
    // not about the input or the material.
    material->SetProceduralFloat(roughness, 0.5f);
    EXPECT_EQ(0.5f, material->GetProceduralFloat(roughness));
}

// Input names with a NUL are refused, never cut: "roughness\0X" is not the
// input "roughness", which keeps its value.
TEST_F(ProceduralBindings, InputNamesHoldingANulAreRefusedNotCut)
{
    using namespace std::string_view_literals;
    using nul_strings::WithNul;
    DazazEngine::ProceduralMaterial* material = MakeMaterial();
    System::String* roughness = NewScriptingString("roughness");
    // These start at values that differ from the expected answers false, 0 and -1, so a getter
    // that was never run, or whose result was not stored, cannot pass by accident.
    bool has = true;
    float value = 1.0f;
    int32_t index = 1;
    // Index 1 is selected first because the refused call below asks for index 0. If the name were
    // cut to "pattern", the index would change from 1 to 0 and the check would see it.
    material->SetProceduralEnum(NewScriptingString("pattern"), 1);
    ASSERT_EQ(1, material->GetProceduralEnum(NewScriptingString("pattern")));
    // Each entry gives the method and parameter to be named, the call, and a check of the state
    // afterwards. The sv suffix matters: "roughness\0X"sv keeps all 11 characters, while a plain C
    // string would end after the first 9 and hide the case under test.
    nul_strings::ExpectRefused({
        {"ProceduralMaterial.SetProceduralFloat", "name",
         [&] { material->SetProceduralFloat(WithNul("roughness\0X"sv), 0.5f); },
         [&] { EXPECT_EQ(0.25f, material->GetProceduralFloat(roughness)); }},
        {"ProceduralMaterial.GetProceduralFloat", "name",
         [&] { value = material->GetProceduralFloat(WithNul("roughness\0X"sv)); }, [&] { EXPECT_EQ(0.0f, value); }},
        {"ProceduralMaterial.HasProceduralProperty", "name",
         [&] { has = material->HasProceduralProperty(WithNul("roughness\0X"sv)); }, [&] { EXPECT_FALSE(has); }},
        {"ProceduralMaterial.SetProceduralEnum", "name",
         [&] { material->SetProceduralEnum(WithNul("pattern\0X"sv), 0); },
         [&] { EXPECT_EQ(1, material->GetProceduralEnum(NewScriptingString("pattern"))); }},
        {"ProceduralMaterial.GetProceduralEnum", "name",
         [&] { index = material->GetProceduralEnum(WithNul("pattern\0X"sv)); }, [&] { EXPECT_EQ(-1, index); }},
    });
}

// Checks the descriptions a script receives for the two inputs of the fixture, then a few
// properties of the same material.
TEST_F(ProceduralBindings, DescriptionsDescribeEveryInputInOrder)
{
    DazazEngine::ProceduralMaterial* material = MakeMaterial();
    auto* descriptions = material->GetProceduralPropertyDescriptions();
    ASSERT_EQ(2, descriptions->get_Length());
    DazazEngine::ProceduralPropertyDescription* pattern = descriptions->Data()[1];
    EXPECT_EQ("pattern", ScriptingStringToCoreString(pattern->name));
    EXPECT_EQ(7, pattern->type);
    EXPECT_TRUE(pattern->rangeClamped);
    ASSERT_EQ(2, pattern->enumOptions->get_Length());
    // The options carry the item texts and not their values: option 1 is "tiles", whose stored
    // value is 2.
    EXPECT_EQ("tiles", ScriptingStringToCoreString(pattern->enumOptions->Data()[1]));
    EXPECT_EQ(1, pattern->componentLabels->get_Length());
    // An input without items gets an empty array, not null, so a script can read its length
    // without a check.
    EXPECT_EQ(0, descriptions->Data()[0]->enumOptions->get_Length());
    // The target pointer is null, so the conversion has to raise before it writes anything through
    // it.
    EXPECT_THROW(DazazEngine::ProceduralPropertyDescription::ToNative(pattern, nullptr), ro2ded::ManagedException);

    EXPECT_TRUE(DazazEngine::ProceduralMaterial::get_isSupported());
    // The stored value is still 0 and the items are 1 and 2, so no index fits. Setting index 1
    // then stores the value 2, and the getter finds index 1 again.
    EXPECT_EQ(-1, material->GetProceduralEnum(NewScriptingString("pattern")));
    material->SetProceduralEnum(NewScriptingString("pattern"), 1);
    EXPECT_EQ(1, material->GetProceduralEnum(NewScriptingString("pattern")));
    // This flag has no separate storage to look at here: setting it moves the loading behaviour
    // from 0 to 1.
    material->set_isLoadTimeGenerated(true);
    EXPECT_EQ(1, material->get_loadingBehavior());
    EXPECT_EQ(4, material->get_cacheSize());
    DazazEngine::ProceduralMaterial::set_substanceProcessorUsage(2);
    EXPECT_EQ(2, DazazEngine::ProceduralMaterial::get_substanceProcessorUsage());
}

// A script's booleans, vectors and colours reach the material's inputs and
// read back; visibility follows an input's condition over the others; the
// readable and load-time flags, the cached-data answer and the preset text
// come from the material.
TEST_F(ProceduralBindings, ScriptInputValuesFlagsAndPresetReachTheMaterial)
{
    DazazEngine::ProceduralMaterial* material = MakeMaterial();
    // The managed calls offer no way used here to add an input, so the test appends to the native
    // data behind the wrapper.
    ProceduralMaterial& native = *static_cast<ProceduralMaterial*>(GetCachedNativePtr(material));
    SubstanceInput tiled;
    tiled.name = "tiled";
    tiled.type = kSubstanceBoolean;
    tiled.internalType = kKitInputInteger1;
    native.GetData().inputs.push_back(tiled);
    SubstanceInput tint;
    tint.name = "tint";
    tint.internalType = kKitInputFloat4;
    // The condition is evaluated on each query, so "tint" is hidden while "tiled" is 0 and shown
    // once it is 1, without being touched itself.
    tint.visibleIf = "input.tiled";
    native.GetData().inputs.push_back(tint);
    System::String* tiledName = NewScriptingString("tiled");
    System::String* tintName = NewScriptingString("tint");

    EXPECT_FALSE(material->GetProceduralBoolean(tiledName));
    EXPECT_FALSE(material->IsProceduralPropertyVisible(tintName));
    material->SetProceduralBoolean(tiledName, true);
    EXPECT_TRUE(material->GetProceduralBoolean(tiledName));
    EXPECT_TRUE(material->IsProceduralPropertyVisible(tintName));
    EXPECT_TRUE(material->IsProceduralPropertyVisible(NewScriptingString("roughness"))); // no condition

    material->SetProceduralVector(tintName, DazazEngine::Vector4{0.1f, 0.2f, 0.3f, 0.4f});
    const DazazEngine::Vector4 vector = material->GetProceduralVector(tintName);
    EXPECT_EQ(0.3f, vector.z);
    // Colour and vector calls share the same four numbers. Green 0.6 therefore reads back as y of
    // the vector, and the earlier 0.2 is gone.
    material->SetProceduralColor(tintName, DazazEngine::Color{0.5f, 0.6f, 0.7f, 0.8f});
    EXPECT_EQ(0.8f, material->GetProceduralColor(tintName).a);
    EXPECT_EQ(0.6f, material->GetProceduralVector(tintName).y);
    // Unknown names read as nothing.
    EXPECT_EQ(0.0f, material->GetProceduralVector(NewScriptingString("none")).x);
    EXPECT_FALSE(material->GetProceduralBoolean(NewScriptingString("none")));

    EXPECT_FALSE(material->get_isReadable());
    material->set_isReadable(true);
    EXPECT_TRUE(material->get_isReadable());
    material->set_isReadable(false);
    EXPECT_FALSE(material->get_isReadable());
    EXPECT_FALSE(material->get_isLoadTimeGenerated());
    material->set_isLoadTimeGenerated(true);
    EXPECT_TRUE(material->get_isLoadTimeGenerated());
    EXPECT_FALSE(material->get_isCachedDataAvailable());
    // Without a running generator there is nothing to stop.
    DazazEngine::ProceduralMaterial::StopRebuilds();

    // Going through c_str() turns the engine's string into a std::string, which the searches below
    // use.
    const std::string preset = ScriptingStringToCoreString(material->get_preset()).c_str();
    EXPECT_NE(std::string::npos, preset.find("<sbspreset pkgurl=\"pkg://Wall/Wall\"")) << preset;
    // A boolean is written as the number 1, and the type attribute is the input's internal type.
    // The uid is 0 because the test gave the input no identifier.
    EXPECT_NE(std::string::npos, preset.find("identifier=\"tiled\" uid=\"0\" type=\"4\" value=\"1\"")) << preset;
    // The preset holds the colour, which was set last, with six decimals for each component.
    EXPECT_NE(std::string::npos, preset.find("identifier=\"tint\" uid=\"0\" type=\"3\" "
                                             "value=\"0.500000,0.600000,0.700000,0.800000\""))
        << preset;
}

// A script's texture input, cached flags, update rate and the generated
// textures reach the material through the managed calls.
TEST_F(ProceduralBindings, TextureInputsCachedFlagsRatesAndGeneratedTexturesThroughTheScriptCalls)
{
    DazazEngine::ProceduralMaterial* material = MakeMaterial();
    ProceduralMaterial& native = *static_cast<ProceduralMaterial*>(GetCachedNativePtr(material));
    SubstanceInput image;
    image.name = "mask";
    image.type = kSubstanceTexture;
    image.internalType = kKitInputImage;
    native.GetData().inputs.push_back(image);
    // One slot for the one texture input. The texture is kept in the slot and not in the input's
    // number values, as the check of slots[0] shows.
    native.GetData().slots.resize(1);
    Texture2D* texture = Create<Texture2D>();
    texture->Reset();
    auto* managedTexture = static_cast<DazazEngine::Texture2D*>(GetScriptingWrapper(texture));
    System::String* mask = NewScriptingString("mask");
    System::String* roughness = NewScriptingString("roughness");

    EXPECT_TRUE(material->HasProceduralProperty(mask));
    EXPECT_FALSE(material->HasProceduralProperty(NewScriptingString("none")));
    EXPECT_EQ(nullptr, material->GetProceduralTexture(mask));
    material->SetProceduralTexture(mask, managedTexture);
    EXPECT_EQ(managedTexture, material->GetProceduralTexture(mask));
    // The slot stores the instance ID, not a pointer, so the getter has to find its way back from
    // the ID to the same wrapper.
    EXPECT_EQ(texture->GetInstanceID(), native.GetData().slots[0].texture);
    // A number input is no texture input.
    material->SetProceduralTexture(roughness, managedTexture);
    EXPECT_EQ(nullptr, material->GetProceduralTexture(roughness));
    // Null is a valid argument and empties the slot again.
    material->SetProceduralTexture(mask, nullptr);
    EXPECT_EQ(nullptr, material->GetProceduralTexture(mask));

    EXPECT_FALSE(material->IsProceduralPropertyCached(roughness));
    material->CacheProceduralProperty(roughness, true);
    material->CacheProceduralProperty(mask, true);
    EXPECT_TRUE(material->IsProceduralPropertyCached(roughness));
    // Taking the flag off one input is separate from ClearCache, which removes the flag that
    // "roughness" still had.
    material->CacheProceduralProperty(mask, false);
    EXPECT_FALSE(material->IsProceduralPropertyCached(mask));
    material->ClearCache();
    EXPECT_FALSE(material->IsProceduralPropertyCached(roughness));

    material->set_animationUpdateRate(12);
    EXPECT_EQ(12, material->get_animationUpdateRate());
    // Without a linked package the budget keeps its default.
    const int32_t cacheSize = material->get_cacheSize();
    material->set_cacheSize(1);
    EXPECT_EQ(cacheSize, material->get_cacheSize());
    // Nothing generates here: the immediate rebuild does not wait.
    material->RebuildTexturesImmediately();

    ProceduralTexture* generated = Create<ProceduralTexture>();
    generated->Reset();
    generated->SetName("Wall_Diffuse");
    generated->GetOutput().outputType = 3;
    // A generated texture belongs to the material only through this list. Both lookups below work
    // from it and return the existing wrapper, not a new one.
    native.GetTextures().push_back(PPtr<ProceduralTexture>(generated));
    System::ArrayOf<DazazEngine::Texture*>* all = material->GetGeneratedTextures();
    ASSERT_EQ(1, all->get_Length());
    EXPECT_EQ(GetScriptingWrapper(generated), all->Data()[0]);
    DazazEngine::ProceduralTexture* named = material->GetGeneratedTexture(NewScriptingString("Wall_Diffuse"));
    ASSERT_EQ(GetScriptingWrapper(generated), named);
    EXPECT_EQ(3, named->GetProceduralOutputType());
    // A name that no texture in the list has gives null and not the first texture.
    EXPECT_EQ(nullptr, material->GetGeneratedTexture(NewScriptingString("Wall_Normal")));
}
} // namespace procedural_bindings_tests
