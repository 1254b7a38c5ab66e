/*
 * Checks managed cubemap, array, volume and sparse textures against the native engine objects
 * behind them. A test creates a managed texture with ro2ded::New, writes and reads pixels through
 * the managed methods, and uses Native() for values it takes from the engine object. Failures
 * surface in two ways: as log messages, which need a LogCapture alive before the call, or as
 * managed exceptions, whose text ExpectManagedRaise returns. Graphics caps and the current device
 * are shared global state: the fixture sets and resets the caps, while a test that installs a
 * FakeGfxDevice has to uninstall it itself.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Runtime/CoreBindings/tests/TextureTestCaps.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/CubemapArray.h"
#include "Runtime/Graphics/Texture/SparseTexture.h"
#include "Runtime/Graphics/Texture/Texture2DArray.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Cubemap.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/SparseTexture.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"

namespace cubemap_volume_array_bindings_tests
{
using DazazEngine::Color;
using DazazEngine::Color32;
using DazazEngine::CubemapFace;
// Kept as a plain int32_t so that one constant can be passed to the managed constructors, compared
// with get_format() and used as an index into supportsTextureFormat.
constexpr int32_t kRGBA32 = 4;

// Fixture that nests the caps set-up inside the base world's lifetime. Tests that switch a single
// cap do not restore it themselves; they leave that to the reset in TearDown().
class CubemapVolumeArrayBindings : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        SetCapsForEveryTextureShape();
    }
    // Undoes SetUp() in reverse order, so the caps are reset while the base world still exists.
    void TearDown() override
    {
        ResetGraphicsCaps();
        EngineWorldTest::TearDown();
    }
    // The cast is unchecked, so T has to match the real native type. Where a test cannot be sure
    // of the type, as with an instantiated copy, it fetches the pointer as Object* and asks
    // Is<T>() first.
    template <typename T> static T* Native(DazazEngine::Object* managed)
    {
        return static_cast<T*>(GetCachedNativePtr(managed));
    }
    // Counts live native objects of T including derived types, so Count<::Texture>() covers the
    // cubemap, array, volume and sparse kinds together. Callers compare two counts taken around an
    // action, because other textures may be alive already.
    template <typename T> static size_t Count()
    {
        dynamic_array<Object*> found;
        Object::FindAllDerivedObjects(::TypeOf<T>(), found, false);
        return found.size();
    }
};

// Whole faces come back with the mip level's edge, never below one pixel;
// each face keeps its own pixels.
TEST_F(CubemapVolumeArrayBindings, CubemapFacesAndMipEdges)
{
    // An edge of 16 with mips gives levels of 16, 8, 4, 2 and 1 pixels, hence the mipmapCount of 5
    // and the 16 * 16 = 256 pixels of a full face.
    auto* cube = ro2ded::New<DazazEngine::Cubemap>(16, kRGBA32, true);
    ASSERT_NE(nullptr, Native<::Cubemap>(cube));
    EXPECT_EQ(kRGBA32, cube->get_format());
    EXPECT_EQ(5, cube->get_mipmapCount());
    EXPECT_EQ(16, cube->get_width());
    EXPECT_EQ(256, cube->GetPixels(CubemapFace::PositiveX)->get_Length());
    // Level 3 has an edge of 16 >> 3 = 2, so a face holds 4 pixels; level 4 is the last one, with
    // a single pixel.
    EXPECT_EQ(4, cube->GetPixelsLevel(CubemapFace::NegativeZ, 3)->get_Length());
    EXPECT_EQ(1, cube->GetPixelsLevel(CubemapFace::NegativeZ, 4)->get_Length());
    {
        LogCapture log; // the engine reports the level the cube does not have
        // Shifting 16 by 5 gives 0, but the edge is clamped to 1, so the caller still gets an
        // array of one pixel rather than null or an empty array.
        EXPECT_EQ(1, cube->GetPixelsLevel(CubemapFace::NegativeZ, 5)->get_Length());
    }

    cube->SetPixel(CubemapFace::PositiveY, 3, 4, Color{1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(1.0f, cube->GetPixel(CubemapFace::PositiveY, 3, 4).r);
    // This needs the untouched face to read something other than full red. A new CubemapArray face
    // reads red 1, so this check cannot be carried over to arrays unchanged.
    EXPECT_NE(1.0f, cube->GetPixel(CubemapFace::NegativeY, 3, 4).r);

    // Four pixels are exactly one 2x2 face at level 3. Index 3, read back below, is the last of
    // them, so a write that stopped early would show.
    auto* green = System::ArrayOf<Color>::New(4);
    for (int i = 0; i < 4; ++i)
        green->Data()[i] = Color{0.0f, 1.0f, 0.0f, 1.0f};
    cube->SetPixelsLevel(green, CubemapFace::PositiveZ, 3);
    EXPECT_EQ(1.0f, cube->GetPixelsLevel(CubemapFace::PositiveZ, 3)->Data()[3].g);
    // Uploading must not disturb what was written on the CPU side: the level 0 pixel set earlier
    // has to read the same afterwards.
    cube->Apply();
    EXPECT_EQ(1.0f, cube->GetPixel(CubemapFace::PositiveY, 3, 4).r);
}

// A script's copy of a cubemap is a cubemap of its own with the source's
// size, format and pixels; writing to the copy leaves the source alone.
TEST_F(CubemapVolumeArrayBindings, AnInstantiatedCubemapIsAnIndependentCopy)
{
    auto* cube = ro2ded::New<DazazEngine::Cubemap>(4, kRGBA32, false);
    cube->SetPixel(CubemapFace::NegativeZ, 1, 2, Color{1.0f, 0.0f, 0.0f, 1.0f});
    // ObjectInstantiate returns the managed base type, so the native type is confirmed below
    // before the result is cast to a managed Cubemap.
    DazazEngine::Object* made = DazazEngine::Object::ObjectInstantiate(cube);
    ASSERT_NE(nullptr, made);
    Object* native = static_cast<Object*>(GetCachedNativePtr(made));
    ASSERT_NE(nullptr, native);
    ASSERT_TRUE(native->Is<::Cubemap>());
    // Two managed wrappers around one native cubemap would pass the size, format and first pixel
    // checks, so the native pointers are compared as well.
    ASSERT_NE(static_cast<Object*>(Native<::Cubemap>(cube)), native);
    auto* copy = static_cast<DazazEngine::Cubemap*>(made);
    EXPECT_EQ(4, copy->get_width());
    EXPECT_EQ(kRGBA32, copy->get_format());
    EXPECT_EQ(1.0f, copy->GetPixel(CubemapFace::NegativeZ, 1, 2).r);
    // Blue has no red in it, so the red channel alone tells the two apart: 0 in the copy after
    // this write, still 1 in the source.
    copy->SetPixel(CubemapFace::NegativeZ, 1, 2, Color{0.0f, 0.0f, 1.0f, 1.0f});
    EXPECT_EQ(0.0f, copy->GetPixel(CubemapFace::NegativeZ, 1, 2).r);
    EXPECT_EQ(1.0f, cube->GetPixel(CubemapFace::NegativeZ, 1, 2).r);
}

// SmoothEdges() blends the borders of neighbouring faces and leaves the
// middle of each face alone.
TEST_F(CubemapVolumeArrayBindings, CubemapSmoothEdgesBlendsOnlyTheBorder)
{
    auto* cube = ro2ded::New<DazazEngine::Cubemap>(8, kRGBA32, true);
    // Every colour except the first has some green or blue in it. The first face is pure red, so
    // any green or blue found there must have come from another face.
    const Color colours[6] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}};
    for (int f = 0; f < 6; ++f)
    {
        auto* face = System::ArrayOf<Color>::New(64);
        for (int i = 0; i < 64; ++i)
            face->Data()[i] = colours[f];
        cube->SetPixels(face, CubemapFace(f));
    }
    cube->SmoothEdges();
    // On an 8x8 face, pixel (4, 4) lies well inside the border, so it must still be exactly the
    // red it was filled with.
    const Color middle = cube->GetPixel(CubemapFace::PositiveX, 4, 4);
    EXPECT_EQ(1.0f, middle.r);
    EXPECT_EQ(0.0f, middle.g);
    // A corner pixel borders two other faces. Only the presence of green or blue is checked, not
    // an amount, so the test does not depend on the blend weights.
    const Color corner = cube->GetPixel(CubemapFace::PositiveX, 0, 0);
    EXPECT_TRUE(corner.g > 0.0f || corner.b > 0.0f) << corner.r << " " << corner.g << " " << corner.b;
}

// A negative band width is refused with a line and leaves the faces as they
// were (it would still average every seam).
TEST_F(CubemapVolumeArrayBindings, CubemapSmoothEdgesRefusesANegativeWidth)
{
    auto* cube = ro2ded::New<DazazEngine::Cubemap>(8, kRGBA32, true);
    for (int f = 0; f < 6; ++f)
    {
        auto* face = System::ArrayOf<Color>::New(64);
        // Red rises with the face index: 0, 0.2, 0.4, 0.6, 0.8 and 1. No two faces match, so
        // averaging across any seam would change the pixels beside it.
        for (int i = 0; i < 64; ++i)
            face->Data()[i] = Color{float(f) / 5.0f, 0, 0, 1};
        cube->SetPixels(face, CubemapFace(f));
    }
    LogCapture log;
    cube->SmoothEdgesWidth(-4);
    EXPECT_EQ(1, log.CountMessages("Cubemap.SmoothEdges(smoothRegionWidth): -4 is not", kLogTypeWarning));
    // The first and last faces hold the extremes 0 and 1, and x = 0 and x = 7 are edge columns.
    // Averaging with any other face would pull the first above 0 and the second below 1.
    EXPECT_EQ(0.0f, cube->GetPixel(CubemapFace::PositiveX, 0, 3).r);
    EXPECT_EQ(1.0f, cube->GetPixel(CubemapFace::NegativeZ, 7, 3).r);
}

// Arrays made without the linear argument sample as sRGB; Texture3D has no
// linear option and keeps the default colour space.
TEST_F(CubemapVolumeArrayBindings, ArraysAreSRGBUnlessLinear)
{
    auto* slices = ro2ded::New<DazazEngine::Texture2DArray>(4, 4, 3, kRGBA32, false);
    // The fifth argument switches mips and the optional sixth asks for linear. Leaving the sixth
    // out, as for slices and cubes, selects sRGB.
    auto* linearSlices = ro2ded::New<DazazEngine::Texture2DArray>(4, 4, 3, kRGBA32, false, true);
    auto* cubes = ro2ded::New<DazazEngine::CubemapArray>(4, 2, kRGBA32, false);
    auto* linearCubes = ro2ded::New<DazazEngine::CubemapArray>(4, 2, kRGBA32, false, true);
    auto* volume = ro2ded::New<DazazEngine::Texture3D>(4, 4, 4, kRGBA32, false);
    // The stored value is 1 for sRGB and 0 for linear. The volume below also stores 0, although
    // nothing asked for linear.
    EXPECT_EQ(1, Native<::Texture2DArray>(slices)->GetStoredColorSpace());
    EXPECT_EQ(0, Native<::Texture2DArray>(linearSlices)->GetStoredColorSpace());
    EXPECT_EQ(1, Native<::CubemapArray>(cubes)->GetStoredColorSpace());
    EXPECT_EQ(0, Native<::CubemapArray>(linearCubes)->GetStoredColorSpace());
    EXPECT_EQ(0, Native<::Texture3D>(volume)->GetStoredColorSpace());
    EXPECT_EQ(3, slices->get_depth());
    // The count is in whole cubes, not faces: 2 here, although the array holds 12 faces.
    EXPECT_EQ(2, cubes->get_cubemapCount());
    EXPECT_EQ(kRGBA32, cubes->get_format());
    EXPECT_EQ(kRGBA32, slices->get_format());
}

// Pixel arrays have exactly the product of the level's edges; 32-bit pixels
// written to one slice, face or level come back from it alone.
TEST_F(CubemapVolumeArrayBindings, PixelArraysFollowTheLevelEdges)
{
    // A volume halves in all three directions: level 0 is 8 * 4 * 2 = 64 pixels and level 1 is 4 *
    // 2 * 1 = 8.
    auto* volume = ro2ded::New<DazazEngine::Texture3D>(8, 4, 2, kRGBA32, true);
    EXPECT_EQ(2, volume->get_depth());
    EXPECT_EQ(kRGBA32, volume->get_format());
    EXPECT_EQ(64, volume->GetPixels()->get_Length());
    EXPECT_EQ(8, volume->GetPixelsLevel(1)->get_Length());
    auto* level1 = System::ArrayOf<Color32>::New(8);
    for (int i = 0; i < 8; ++i)
        level1->Data()[i] = Color32{10, 20, 30, 40};
    volume->SetPixels32Level(level1, 1);
    auto* volumeBack = volume->GetPixels32Level(1);
    ASSERT_EQ(8, volumeBack->get_Length());
    EXPECT_EQ(30, volumeBack->Data()[7].b);

    // Unlike a volume's depth, the slice count plays no part in the size of a pixel array: one 4x2
    // slice is 8 pixels at level 0 and 2x1 = 2 at level 1.
    auto* slices = ro2ded::New<DazazEngine::Texture2DArray>(4, 2, 3, kRGBA32, true);
    auto* slice = System::ArrayOf<Color32>::New(8);
    for (int i = 0; i < 8; ++i)
        slice->Data()[i] = Color32{200, 0, 0, 255};
    slices->SetPixels32(slice, 2);
    EXPECT_EQ(200, slices->GetPixels32(2)->Data()[5].r);
    EXPECT_NE(200, slices->GetPixels32(1)->Data()[5].r);
    EXPECT_EQ(2, slices->GetPixelsLevel(0, 1)->get_Length());

    auto* cubes = ro2ded::New<DazazEngine::CubemapArray>(4, 2, kRGBA32, true);
    auto* face = System::ArrayOf<Color>::New(16);
    for (int i = 0; i < 16; ++i)
        face->Data()[i] = Color{0.0f, 0.0f, 1.0f, 1.0f};
    // The written blue has red 0 while an untouched face has red 1, so reading the red channel of
    // both elements shows where the write landed.
    cubes->SetPixels(face, CubemapFace::NegativeX, 1);
    // New faces are white: the write shows in element 1 only.
    EXPECT_EQ(0.0f, cubes->GetPixels(CubemapFace::NegativeX, 1)->Data()[15].r);
    EXPECT_EQ(1.0f, cubes->GetPixels(CubemapFace::NegativeX, 0)->Data()[15].r);
    // The arguments are face, element, then mip level: element 0 at level 1 has an edge of 2,
    // hence 4 pixels.
    EXPECT_EQ(4, cubes->GetPixels32Level(CubemapFace::PositiveX, 0, 1)->get_Length());

    // A null pixel array is refused before the engine is reached.
    ExpectManagedRaise<System::ArgumentNullException>([&] { volume->SetPixels(nullptr); });
}

// Colour writes to a volume's level or an array's element come back from
// that level or element alone; the others keep their pixels.
TEST_F(CubemapVolumeArrayBindings, ColourWritesToVolumesAndArraysReachOnlyTheirTarget)
{
    auto* volume = ro2ded::New<DazazEngine::Texture3D>(8, 4, 2, kRGBA32, true);
    auto* slices = ro2ded::New<DazazEngine::Texture2DArray>(4, 2, 3, kRGBA32, true);
    const Color green{0.0f, 1.0f, 0.0f, 1.0f};
    // One row per kind of write. The write and the two reads are closures, so the loop below can
    // treat a volume level and an array slice alike; other reads a neighbour that the write must
    // not touch.
    struct Case
    {
        const char* name;
        int count;
        std::function<void(System::ArrayOf<Color>*)> write;
        std::function<System::ArrayOf<Color>*()> written, other;
    } cases[] = {
        {"volume level 1", 8, [&](System::ArrayOf<Color>* c) { volume->SetPixelsLevel(c, 1); },
         [&] { return volume->GetPixelsLevel(1); }, [&] { return volume->GetPixelsLevel(0); }},
        {"array element 1", 8, [&](System::ArrayOf<Color>* c) { slices->SetPixels(c, 1); },
         [&] { return slices->GetPixels(1); }, [&] { return slices->GetPixels(2); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* colors = System::ArrayOf<Color>::New(c.count);
        for (int i = 0; i < c.count; ++i)
            colors->Data()[i] = green;
        c.write(colors);
        auto* back = c.written();
        // A fatal check, because the loop below indexes up to c.count and would run past a shorter
        // array.
        ASSERT_EQ(c.count, back->get_Length());
        for (int i = 0; i < c.count; ++i)
        {
            EXPECT_EQ(0.0f, back->Data()[i].r) << i;
            EXPECT_EQ(1.0f, back->Data()[i].g) << i;
        }
        // One pixel is enough here, since the write fills its whole target with green; the
        // neighbour's first pixel must not be that green.
        const Color kept = c.other()->Data()[0];
        EXPECT_FALSE(kept.r == 0.0f && kept.g == 1.0f && kept.b == 0.0f);
    }
}

// A cubemap array's writes report a wrong count with its own messages, after
// the face, element and mip checks, and write nothing.
TEST_F(CubemapVolumeArrayBindings, CubemapArrayWritesCheckTheLevelThenTheCount)
{
    auto* cubes = ro2ded::New<DazazEngine::CubemapArray>(4, 2, kRGBA32, false);
    // A 4x4 face needs 16 pixels, so 15 and 17 miss by one on either side. The contents of the
    // long array are left unset, as only its length matters.
    auto* short32 = System::ArrayOf<Color32>::New(15);
    auto* long32 = System::ArrayOf<Color32>::New(17);
    auto* shortColors = System::ArrayOf<Color>::New(15);
    for (int i = 0; i < 15; ++i)
    {
        short32->Data()[i] = Color32{10, 20, 30, 40};
        shortColors->Data()[i] = Color{1, 0, 0, 1};
    }
    struct Case
    {
        std::function<void()> call;
        const char* message;
    };
    // SetPixels32 refuses both a short and a long array, while SetPixels words its message as a
    // minimum. The last row is wrong twice, with 15 pixels and element 2 of 2; it expects only the
    // element message, which shows that this check comes before the count.
    const Case cases[] = {
        {[&] { cubes->SetPixels32(short32, CubemapFace::PositiveX, 0); },
         "SetPixels32 called with invalid number of pixels in the array"},
        {[&] { cubes->SetPixels32(long32, CubemapFace::PositiveX, 1); },
         "SetPixels32 called with invalid number of pixels in the array"},
        {[&] { cubes->SetPixels(shortColors, CubemapFace::PositiveX, 0); }, "Array size must be at least width*height"},
        {[&] { cubes->SetPixels32(short32, CubemapFace::PositiveX, 2); },
         "Invalid CubemapArray array element (has 2 elements, got index 2)"},
    };
    for (const Case& c : cases)
    {
        // A fresh capture for each row keeps the counts from adding up. The total of one message
        // then proves that a refused call stops at its first error.
        LogCapture log;
        c.call();
        EXPECT_EQ(1, log.CountMessages(c.message, kLogTypeError)) << c.message;
        EXPECT_EQ(1u, log.messages.size()) << c.message;
    }
    // The first row aimed at this face with red 10. Still reading 255, the value of a new face,
    // shows that nothing was written.
    auto* read = cubes->GetPixels32(CubemapFace::PositiveX, 0);
    EXPECT_EQ(255, read->Data()[0].r);
}

// Apply() keeps every kind readable; Apply(false, true) makes the next pixel
// call raise the readable message.
TEST_F(CubemapVolumeArrayBindings, ApplyNoLongerReadableRefusesPixelAccess)
{
    auto* cube = ro2ded::New<DazazEngine::Cubemap>(4, kRGBA32, false);
    auto* cubes = ro2ded::New<DazazEngine::CubemapArray>(4, 1, kRGBA32, false);
    auto* slices = ro2ded::New<DazazEngine::Texture2DArray>(4, 4, 2, kRGBA32, false);
    auto* volume = ro2ded::New<DazazEngine::Texture3D>(4, 4, 2, kRGBA32, false);
    cube->Apply();
    cubes->Apply();
    slices->Apply();
    volume->Apply();
    // These reads are the baseline for the refusals further down: without them, a texture that was
    // never readable would pass as well. The volume returns both of its layers, 4 * 4 * 2 = 32
    // pixels.
    EXPECT_EQ(16, cube->GetPixels(CubemapFace::PositiveX)->get_Length());
    EXPECT_EQ(16, cubes->GetPixels(CubemapFace::PositiveX, 0)->get_Length());
    EXPECT_EQ(16, slices->GetPixels(1)->get_Length());
    EXPECT_EQ(32, volume->GetPixels()->get_Length());

    // The name is set on the native object because the exception text quotes it; it has to match
    // the name in the first row below.
    Native<::Cubemap>(cube)->SetName("sky");
    struct Case
    {
        const char* name;
        std::function<void()> apply, read;
    };
    // The rows go through different getters, GetPixel, GetPixels and GetPixels32, so the readable
    // check is exercised on single pixels as well as on whole arrays.
    const Case cases[] = {
        {"sky", [&] { cube->ApplyWith(false, true); }, [&] { cube->GetPixel(CubemapFace::PositiveX, 0, 0); }},
        {"", [&] { cubes->ApplyWith(false, true); }, [&] { cubes->GetPixels(CubemapFace::PositiveX, 0); }},
        {"", [&] { slices->ApplyWith(false, true); }, [&] { slices->GetPixels32(0); }},
        {"", [&] { volume->ApplyWith(false, true); }, [&] { volume->GetPixels(); }},
    };
    for (const Case& c : cases)
    {
        c.apply();
        const std::string message = ExpectManagedRaise<DazazEngine::DazazException>(c.read);
        EXPECT_NE(std::string::npos,
                  message.find(std::string("Texture '") + c.name +
                               "' is not readable, the texture memory can not be accessed from scripts. You can make "
                               "the texture readable in the Texture Import Settings."))
            << message;
    }
}

// A refused description raises the kind's message and leaves no engine
// texture behind.
TEST_F(CubemapVolumeArrayBindings, RefusedCreationsRaiseTheirMessages)
{
    LogCapture log;
    // Taken before the first attempt, so that the comparison at the end covers all the refused
    // creations together.
    const size_t before = Count<::Texture>();
    struct Case
    {
        const char* message;
        std::function<void()> make;
    };
    // Covers a negative size, a zero size and an unsupported format number. Cubemap and Texture3D
    // share the general message, while each array kind has its own.
    const Case cases[] = {
        {"Failed to create texture because of invalid parameters.",
         [] { ro2ded::New<DazazEngine::Cubemap>(-4, kRGBA32, false); }},
        {"Failed to create texture because of invalid parameters.",
         [] { ro2ded::New<DazazEngine::Texture3D>(4, 4, 4, 9999, false); }},
        {"Failed to create 2D array texture because of invalid parameters.",
         [] { ro2ded::New<DazazEngine::Texture2DArray>(0, 4, 2, kRGBA32, false); }},
        {"Failed to create cubemap array texture because of invalid parameters.",
         [] { ro2ded::New<DazazEngine::CubemapArray>(4, 2, 9999, false); }},
    };
    for (const Case& c : cases)
    {
        const std::string message = ExpectManagedRaise<DazazEngine::DazazException>(c.make);
        EXPECT_NE(std::string::npos, message.find(c.message)) << message;
    }
    // The arguments below are valid elsewhere in these tests, so the missing cap alone causes the
    // refusal. This step comes last because the CubemapArray row above needs to be refused for its
    // format and not for the cap.
    GetGraphicsCaps().supportsCubemapArrayTextures = false;
    const std::string unsupported = ExpectManagedRaise<DazazEngine::DazazException>(
        [] { ro2ded::New<DazazEngine::CubemapArray>(4, 2, kRGBA32, false); });
    EXPECT_NE(std::string::npos, unsupported.find("Failed to create cubemap array texture")) << unsupported;
    EXPECT_EQ(before, Count<::Texture>());
}
// A script's copy of a sparse texture is a sparse texture of its own with the
// source's size, levels and format.
TEST_F(CubemapVolumeArrayBindings, AnInstantiatedSparseTextureKeepsItsDescription)
{
    // The device lives on this test's stack, so it has to be uninstalled before the function
    // returns; otherwise the global device pointer would dangle.
    FakeGfxDevice device;
    SetGfxDevice(&device);
    GetGraphicsCaps().supportsSparseTextures = 1;
    GetGraphicsCaps().supportsTextureFormat[kRGBA32] = 1;
    // Three levels is fewer than the full chain of seven for an edge of 64, so the copy can only
    // match by taking over the source's count, not by working it out from the size.
    auto* sparse = ro2ded::New<DazazEngine::SparseTexture>(64, 32, kRGBA32, 3);
    DazazEngine::Object* made = DazazEngine::Object::ObjectInstantiate(sparse);
    ASSERT_NE(nullptr, made);
    Object* native = static_cast<Object*>(GetCachedNativePtr(made));
    ASSERT_NE(nullptr, native);
    ASSERT_TRUE(native->Is<::SparseTexture>());
    ASSERT_NE(static_cast<Object*>(Native<::SparseTexture>(sparse)), native);
    const ::SparseTexture& copy = *static_cast<::SparseTexture*>(native);
    EXPECT_EQ(64, copy.GetDataWidth());
    EXPECT_EQ(32, copy.GetDataHeight());
    EXPECT_EQ(3, copy.GetMipCount());
    EXPECT_EQ(kRGBA32, int(copy.GetFormat()));
    // Both native textures are deleted while the fake device is still installed, and only then is
    // the device removed.
    Object::Delete(native);
    Object::Delete(Native<::SparseTexture>(sparse));
    SetGfxDevice(nullptr);
}

// Sparse textures: created with the device's support, tiles checked by the
// engine; a refused description raises and leaves no texture behind.
TEST_F(CubemapVolumeArrayBindings, SparseTextureCreationAndTiles)
{
    FakeGfxDevice device;
    SetGfxDevice(&device);
    GetGraphicsCaps().supportsSparseTextures = 1;
    GetGraphicsCaps().supportsTextureFormat[kRGBA32] = 1;
    // A mip count of -1 asks for the full chain: 64, 32, 16, 8, 4, 2 and 1 make the 7 levels
    // checked below.
    auto* sparse = ro2ded::New<DazazEngine::SparseTexture>(64, 64, kRGBA32, -1);
    ASSERT_NE(nullptr, Native<::SparseTexture>(sparse));
    EXPECT_TRUE(sparse->get_isCreated());
    EXPECT_EQ(1, sparse->get_tileWidth()); // the base device's tile size
    EXPECT_EQ(7, Native<::SparseTexture>(sparse)->GetMipCount());
    {
        LogCapture log;
        // With tiles of one pixel there are 64 per axis, numbered 0 to 63, and the levels run from
        // 0 to 6. Each call goes one past a single limit, so each gives its own message; unloading
        // shares the wording used for uploads.
        sparse->UnloadTile(64, 0, 0);
        sparse->UpdateTile(0, 64, 0, nullptr);
        sparse->UpdateTileRaw(0, 0, 7, nullptr);
        EXPECT_EQ(1, log.CountMessages("Invalid tile X index for sparse texture tile upload", kLogTypeError));
        EXPECT_EQ(1, log.CountMessages("Invalid tile Y index for sparse texture tile upload", kLogTypeError));
        EXPECT_EQ(1, log.CountMessages("Invalid mip level for sparse texture tile upload", kLogTypeError));
        // The tile position is valid this time, so the call gets past the index checks and is
        // refused for its empty array.
        sparse->UpdateTile(0, 0, 0, System::ArrayOf<Color32>::New(0));
        EXPECT_EQ(1, log.CountMessages("Not enough data passed for sparse texture tile upload", kLogTypeError));
    }

    // The sparse texture above is still alive and is part of both counts, so it must not be
    // deleted until after the comparison.
    const size_t before = Count<::Texture>();
    LogCapture log;
    // The refusal shows twice: the engine logs which value is out of range, and the constructor
    // raises the general message for sparse textures.
    const std::string message = ExpectManagedRaise<DazazEngine::DazazException>(
        [] { ro2ded::New<DazazEngine::SparseTexture>(16385, 16, kRGBA32, 1); });
    EXPECT_NE(std::string::npos, message.find("Failed to create sparse texture because of invalid parameters."))
        << message;
    EXPECT_EQ(1, log.CountMessages("SparseTexture has out of range width / height", kLogTypeError));
    EXPECT_EQ(before, Count<::Texture>());
    Object::Delete(Native<::SparseTexture>(sparse));
    SetGfxDevice(nullptr);
}
// A script's copy of one array slice into another also copies the readable
// pixels of every mip of that slice, and of that slice only.
TEST_F(CubemapVolumeArrayBindings, ArraySliceCopiesMirrorTheReadablePixels)
{
    FakeGfxDevice device;
    SetGfxDevice(&device);
    GetGraphicsCaps().supportsTextureFormat[kRGBA32] = 1;
    auto* from = ro2ded::New<DazazEngine::Texture2DArray>(4, 2, 3, kRGBA32, true);
    auto* to = ro2ded::New<DazazEngine::Texture2DArray>(4, 2, 3, kRGBA32, true);
    // Builds a uniform array whose red value serves as a tag, so a later read tells which texture,
    // slice and level a pixel came from.
    auto fill = [](int count, uint8_t red)
    {
        auto* pixels = System::ArrayOf<Color32>::New(count);
        for (int i = 0; i < count; ++i)
            pixels->Data()[i] = Color32{red, 0, 0, 255};
        return pixels;
    };
    for (int32_t slice = 0; slice < 3; ++slice)
    {
        // Source tags are 10 + slice at level 0 and 20 + slice at level 1, while the whole
        // destination holds 99. A slice has 4 * 2 = 8 pixels, then 2 * 1 = 2.
        from->SetPixels32Level(fill(8, uint8_t(10 + slice)), slice, 0);
        from->SetPixels32Level(fill(2, uint8_t(20 + slice)), slice, 1);
        to->SetPixels32Level(fill(8, 99), slice, 0);
        to->SetPixels32Level(fill(2, 99), slice, 1);
    }
    // Source and destination slices differ on purpose. Slice 2 carries tags 12 and 22, so these
    // must appear in slice 1 at levels 0 and 1; a copy that mixed up the indices would bring other
    // values.
    DazazEngine::Graphics::CopyTexture(from, 2, to, 1);
    EXPECT_EQ(12, to->GetPixels32Level(1, 0)->Data()[7].r);
    EXPECT_EQ(22, to->GetPixels32Level(1, 1)->Data()[1].r);
    // The slices on either side of the target must still hold 99, which rules out a copy that
    // spills over or takes the whole array.
    EXPECT_EQ(99, to->GetPixels32Level(0, 0)->Data()[7].r);
    EXPECT_EQ(99, to->GetPixels32Level(2, 0)->Data()[0].r);
    EXPECT_EQ(99, to->GetPixels32Level(2, 1)->Data()[0].r);
    // The same order as in the sparse tests: textures first, then the device they were used with.
    Object::Delete(Native<::Texture2DArray>(from));
    Object::Delete(Native<::Texture2DArray>(to));
    SetGfxDevice(nullptr);
}
} // namespace cubemap_volume_array_bindings_tests
