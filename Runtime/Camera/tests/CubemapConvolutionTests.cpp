/*
 * Checks cube map blending and mip chain convolution by the draws they issue, without looking at
 * pixels. A test registers shaders by name, makes cube render textures, calls the engine and
 * compares what the recorder kept for each draw: target, mip, face, source texture, sample level
 * and quad. The fixture also finds the materials the engine creates for itself, which the calls do
 * not hand back. Records add up during a test, so separate counts need a clear in between.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Runtime/Camera/CubemapConvolution.h"
#include "Runtime/Camera/tests/BlitTestSupport.h"

namespace cubemap_convolution_tests
{
// (mip, face) of a face draw's target.
typedef std::pair<int, int> Draw;

class CubemapTest : public blit_test::BlitTest
{
protected:
    void TearDown() override
    {
        // The materials the engine made for the shaders go with the fixture.
        dynamic_array<Object*> all(kMemTempAlloc);
        Object::FindAllDerivedObjects(TypeOf<Material>(), all, false);
        for (Object* object : all)
            if (object->GetHideFlags() == 61)
                materials.push_back(static_cast<Material*>(object));
        // The base class runs last, so that the engine's materials are already in the list it
        // works from.
        BlitTest::TearDown();
    }
    // Makes a cube (dimension 4) and keeps it in the fixture's list. Reset comes before the
    // setters so that it cannot undo them, and the setters come before AwakeAfterLoad so that the
    // texture wakes with its final size and mip settings.
    RenderTexture* MakeCube(int size, bool mipmaps, bool autoMips = false)
    {
        RenderTexture* rt = CreateObject<RenderTexture>();
        rt->Reset();
        rt->SetWidth(size);
        rt->SetHeight(size);
        rt->SetDimension(4);
        rt->SetMipMap(mipmaps);
        rt->SetAutoGenerateMips(autoMips);
        rt->AwakeAfterLoad(kInstantiateAwakeFromLoad);
        textures.push_back(rt);
        return rt;
    }
    // Needs both the shader and the flag value 61 to match and returns the first hit, or null when
    // the engine has made no material for that shader.
    Material* BuiltinMaterialOf(Shader* shader)
    {
        dynamic_array<Object*> all(kMemTempAlloc);
        Object::FindAllDerivedObjects(TypeOf<Material>(), all, false);
        for (Object* object : all)
            if (static_cast<Material*>(object)->GetShader() == shader && object->GetHideFlags() == 61)
                return static_cast<Material*>(object);
        return nullptr;
    }
    void ClearRecords()
    {
        blit->quads.clear();
        blit->levels.clear();
        blit->targets.clear();
        blit->targetMips.clear();
        blit->targetFaces.clear();
        blit->mainTextures.clear();
    }
    // The target records run in parallel, one entry per target set. Entries with a negative face,
    // such as the return to the back buffer, are no face draws and are left out.
    std::vector<Draw> Draws() const
    {
        std::vector<Draw> draws;
        for (size_t i = 0; i < blit->targets.size(); ++i)
            if (blit->targetFaces[i] >= 0)
                draws.push_back({blit->targetMips[i], blit->targetFaces[i]});
        return draws;
    }
    // The recorder keeps source textures as signed ids, so a render texture is compared through
    // its id.
    SInt32 Id(const RenderTexture* rt) const { return SInt32(rt->GetTextureID().m_ID); }
};

TEST_F(CubemapTest, BlendClampsTheFactorAndDrawsEveryLevelUnlessMipsAreAutomatic)
{
    Shader* shader = MakeNamedShader("Hidden/CubeBlend", 1, {"_TexA", "_TexB"});
    RenderTexture* a = MakeCube(8, false);
    RenderTexture* b = MakeCube(8, false);
    struct Case
    {
        float blend;
        float expected;
        bool mipmaps;
        bool autoMips;
        // Six faces per level drawn: 4 levels give 24, and a cube without mips gives 6. With
        // automatic mips only level 0 is drawn, so that is 6 as well.
        size_t draws;
    };
    // 8 x 8 with mips has levels 8, 4, 2, 1.
    const Case cases[] = {{-0.5f, 0.0f, true, false, 24}, {1.7f, 1.0f, false, false, 6}, {0.25f, 0.25f, true, true, 6}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.blend);
        RenderTexture* destination = MakeCube(8, c.mipmaps, c.autoMips);
        // The recorder lives as long as the test; without this the second case would count 24 + 6
        // quads.
        ClearRecords();
        ASSERT_TRUE(BlendCubemap(a, b, destination, c.blend));
        Material* material = BuiltinMaterialOf(shader);
        ASSERT_NE(nullptr, material);
        EXPECT_EQ(c.expected, material->GetFloat(FastPropertyName("_value")));
        EXPECT_EQ(a, material->GetTexture(FastPropertyName("_TexA")));
        EXPECT_EQ(b, material->GetTexture(FastPropertyName("_TexB")));
        ASSERT_EQ(c.draws, blit->quads.size());
        std::vector<Draw> expected;
        // All six faces of a level come before the next level: draw 13 is level 2, face 1.
        for (size_t i = 0; i < c.draws; ++i)
            expected.push_back({int(i / 6), int(i % 6)});
        EXPECT_EQ(expected, Draws());
        for (size_t i = 0; i < blit->levels.size(); ++i)
            EXPECT_EQ(float(i / 6), blit->levels[i]);
        EXPECT_FLOAT_EQ(1.0f - 1.0f / 65536.0f, blit->quads[0].vertices[0].position.z);
        // The back buffer is active again.
        EXPECT_EQ(nullptr, blit->targets.back());
    }
}

TEST_F(CubemapTest, FaceQuadsCarryTheCornerDirections)
{
    MakeNamedShader("Hidden/CubeBlend", 1, {"_TexA", "_TexB"});
    RenderTexture* destination = MakeCube(4, false);
    ASSERT_TRUE(BlendCubemap(MakeCube(4, false), MakeCube(4, false), destination, 0.5f));
    ASSERT_EQ(6u, blit->quads.size());
    // Face 1 (-X): (0,0) c0, (0,1) c3, (1,1) c2, (1,0) c1; the recorder keeps
    // x and y of the direction.
    const std::vector<blit_test::RecordedVertex>& v = blit->quads[1].vertices;
    EXPECT_EQ(Vector2f(-1, 1), v[0].texCoordAll);  // (-1, 1, -1)
    EXPECT_EQ(Vector2f(-1, -1), v[1].texCoordAll); // (-1, -1, -1)
    EXPECT_EQ(Vector2f(-1, -1), v[2].texCoordAll); // (-1, -1, 1)
    EXPECT_EQ(Vector2f(-1, 1), v[3].texCoordAll);  // (-1, 1, 1)
    // Corners 0 and 3 differ only in z, which is not recorded, so the position is what shows that
    // this one is the (1,0) corner.
    EXPECT_EQ(Vector3f(1, 0, 1.0f - 1.0f / 65536.0f), v[3].position);
}

TEST_F(CubemapTest, MissingTexturesOrShadersRefuse)
{
    RenderTexture* cube = MakeCube(8, true);
    // This call has valid textures and fails only for want of the shader, so it has to come before
    // the shader is registered.
    EXPECT_FALSE(BlendCubemap(cube, cube, cube, 0.5f));
    MakeNamedShader("Hidden/CubeBlend", 1, {"_TexA", "_TexB"});
    EXPECT_FALSE(BlendCubemap(nullptr, cube, cube, 0.5f));
    EXPECT_FALSE(BlendCubemap(cube, nullptr, cube, 0.5f));
    EXPECT_FALSE(BlendCubemap(cube, cube, nullptr, 0.5f));
    // The result is -1 for a refusal, 0 for a run that did not complete the chain and 1 for a
    // completed one.
    EXPECT_EQ(-1, ConvolveCubemapMips(nullptr, cube, 0, 63, 1, -1, true));
    EXPECT_EQ(-1, ConvolveCubemapMips(cube, nullptr, 0, 63, 1, -1, true));
    // Both convolution shaders are needed.
    MakeNamedShader("Hidden/CubeBlur", 1, {"_MainTex"});
    EXPECT_EQ(-1, ConvolveCubemapMips(cube, MakeCube(8, true), 0, 63, 1, -1, true));
    EXPECT_TRUE(blit->quads.empty());
}

TEST_F(CubemapTest, ConvolutionOfAOneTexelCubeDrawsNothing)
{
    MakeNamedShader("Hidden/CubeBlur", 1, {"_MainTex"});
    MakeNamedShader("Hidden/CubeCopy", 1, {"_MainTex"});
    for (bool finish : {false, true})
    {
        // A one-texel cube has level 0 alone, and the convolution starts at level 1, so even a
        // finishing call has nothing to complete.
        EXPECT_EQ(0, ConvolveCubemapMips(MakeCube(1, false), MakeCube(1, false), 0, 63, 1, -1, finish));
        EXPECT_TRUE(blit->quads.empty());
    }
}

TEST_F(CubemapTest, OneLevelOfOneFaceIsBlurredIntoBAndCopiedBack)
{
    Shader* blurShader = MakeNamedShader("Hidden/CubeBlur", 1, {"_MainTex"});
    Shader* copyShader = MakeNamedShader("Hidden/CubeCopy", 1, {"_MainTex"});
    RenderTexture* a = MakeCube(8, true);
    RenderTexture* b = MakeCube(8, true);
    // The fourth argument is a face mask, here face 3 alone, and the next two are the first and
    // last level.
    EXPECT_EQ(0, ConvolveCubemapMips(a, b, 0, 1 << 3, 1, 1, false));
    // Both draws hit the same mip and face but of different cubes, so only the targets checked
    // below tell the blur from the copy.
    EXPECT_EQ((std::vector<Draw>{{1, 3}, {1, 3}}), Draws());
    ASSERT_EQ(2u, blit->mainTextures.size());
    // Blurred from A's level 0 into B, then B copied back into A.
    EXPECT_EQ(Id(a), blit->mainTextures[0]);
    EXPECT_EQ(0.0f, blit->levels[0]);
    EXPECT_EQ(Id(b), blit->mainTextures[1]);
    EXPECT_EQ(1.0f, blit->levels[1]);
    EXPECT_EQ(b->GetColorSurfaceHandle().object, blit->targets[0]);
    EXPECT_EQ(a->GetColorSurfaceHandle().object, blit->targets[1]);
    EXPECT_NE(nullptr, BuiltinMaterialOf(blurShader));
    EXPECT_NE(nullptr, BuiltinMaterialOf(copyShader));
    EXPECT_EQ(0, a->GetSettings().filterMode);
}

TEST_F(CubemapTest, FinishingTheWholeChainLeavesBothTrilinear)
{
    MakeNamedShader("Hidden/CubeBlur", 1, {"_MainTex"});
    MakeNamedShader("Hidden/CubeCopy", 1, {"_MainTex"});
    RenderTexture* a = MakeCube(8, true);
    RenderTexture* b = MakeCube(8, true);
    // Mask 63 has the bits of all six faces set, and a last level of -1 runs to the end of the
    // chain, level 3 for size 8.
    EXPECT_EQ(1, ConvolveCubemapMips(a, b, 0, 63, 1, -1, true));
    // Blur levels 1 to 3 (18), copy levels 0 and 2 into B (12), then the
    // roughness chain into A's levels 1 to 3 (18).
    const std::vector<Draw> draws = Draws();
    ASSERT_EQ(48u, draws.size());
    EXPECT_EQ(Draw(1, 0), draws[0]);
    // The 18 blur draws take indices 0 to 17, the 12 copies 18 to 29 and the roughness chain 30 to
    // 47, with six draws per level in each group.
    EXPECT_EQ(Draw(3, 5), draws[17]);
    EXPECT_EQ(Draw(0, 0), draws[18]);
    EXPECT_EQ(Draw(2, 0), draws[24]);
    EXPECT_EQ(Draw(1, 0), draws[30]);
    EXPECT_EQ(b->GetColorSurfaceHandle().object, blit->targets[18]);
    EXPECT_EQ(a->GetColorSurfaceHandle().object, blit->targets[30]);
    // Roughness sample levels: r = L / 6, d = r^1.9 x 16, e the largest with
    // 2^e <= d, level (e - 1) + (d - 2^e) / 2^e; level 3 has size 1.
    const float d1 = std::pow(1.0f / 6.0f, 1.9f) * 16.0f;
    const float d2 = std::pow(2.0f / 6.0f, 1.9f) * 16.0f;
    // d1 is about 0.53. Below 1 the formula is not used and the level is -1.
    EXPECT_FLOAT_EQ(d1 < 1.0f ? -1.0f : 0.0f, blit->levels[30]);
    // d2 is about 1.98, so e is 0 and the level is about -0.02.
    EXPECT_FLOAT_EQ(-1.0f + (d2 - 1.0f), blit->levels[36]);
    // The formula would give about 1.07 for level 3 (d about 4.29, e = 2), but the one-texel level
    // is sampled at 7 instead.
    EXPECT_FLOAT_EQ(7.0f, blit->levels[42]);
    EXPECT_EQ(2, a->GetSettings().filterMode);
    EXPECT_EQ(2, b->GetSettings().filterMode);
    // Without face 5 the chain is not reported complete.
    EXPECT_EQ(0, ConvolveCubemapMips(a, b, 0, 31, 1, -1, true));
}
} // namespace cubemap_convolution_tests
