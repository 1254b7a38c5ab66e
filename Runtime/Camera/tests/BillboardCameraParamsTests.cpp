/*
 * Feeds a view matrix and a camera position to the billboard parameter code, then reads the
 * resulting shader vectors back by name. One test covers the tangent, the normal, the camera
 * vector and the facing keyword, first for a sideways view and then for a view straight down set
 * through a scoped override. The order matters: the outer values are written first, shadowed
 * inside a block, and checked again once the block has ended.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Camera/BillboardCameraParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"

namespace billboard_camera_params_tests
{
Vector4f Builtin(const BuiltinShaderParamValues& values, const char* name)
{
    // The index starts at -1 because a failed expectation does not stop the function; an unknown
    // name then yields a zero vector instead of a bad array access.
    int index = -1;
    EXPECT_TRUE(FindBuiltinVector(name, index)) << name;
    return index >= 0 ? Vector4f(values.vectors[index]) : Vector4f(0, 0, 0, 0);
}

// A view matrix whose rows are the given camera axes (no translation).
Matrix4x4f ViewWithRows(const Vector3f& r0, const Vector3f& r1, const Vector3f& r2)
{
    Matrix4x4f m;
    m.SetIdentity();
    const Vector3f rows[3] = {r0, r1, r2};
    // Elements are stored column by column, so row r, column c sits at r + 4 * c: the x of the
    // third row goes to m_Data[2], its y to m_Data[6].
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m.m_Data[r + 4 * c] = rows[r][c];
    return m;
}

TEST(BillboardCameraParams, TangentNormalAndAngleFollowTheViewAndTheOverridePutsThemBack)
{
    BuiltinShaderParamValues values;
    ShaderKeywordSet keywords;
    const ShaderKeyword keyword = GetShaderKeywordIndex("BILLBOARD_FACE_CAMERA_POS");

    // Looking along +x: forward row (1, 0, 0); tangent = (1,0,0) x (0,1,0) = (0, 0, 1).
    SetBillboardCameraParams(keywords, values, true,
                             ViewWithRows(Vector3f(0, 0, 1), Vector3f(0, 1, 0), Vector3f(1, 0, 0)), Vector3f(1, 2, 3));
    EXPECT_TRUE(keywords.IsEnabled(keyword));
    const Vector4f tangent = Builtin(values, "dazaz_BillboardTangent");
    EXPECT_NEAR(1.0f, tangent.z, 1e-6f);
    EXPECT_EQ(0.0f, tangent.w);
    // normal = (0, 1, 0) x (0, 0, 1) = (1, 0, 0).
    EXPECT_NEAR(1.0f, Builtin(values, "dazaz_BillboardNormal").x, 1e-6f);
    // The first three components are the camera position, and w is the angle, atan2(-tangent.x,
    // tangent.z).
    const Vector4f camera = Builtin(values, "dazaz_BillboardCameraParams");
    EXPECT_EQ(Vector4f(1, 2, 3, 0), camera) << "atan2(-0, 1) = 0";

    {
        BillboardCameraParamsOverride shadow(keywords, values);
        // Looking straight down: the third row is (0, 1, 0), so the first
        // row stands in for the tangent, unnormalised.
        shadow.Set(false, ViewWithRows(Vector3f(-2, 0, 0), Vector3f(0, 0, 1), Vector3f(0, 1, 0)), Vector3f(0, 0, 0));
        EXPECT_FALSE(keywords.IsEnabled(keyword));
        EXPECT_EQ(-2.0f, Builtin(values, "dazaz_BillboardTangent").x);
        // angle = atan2(2, 0) = pi / 2.
        EXPECT_NEAR(1.5707964f, Builtin(values, "dazaz_BillboardCameraParams").w, 1e-6f);
    }
    // The override was destroyed at the closing brace above, so the keyword and the vectors must
    // again be those of the first call.
    EXPECT_TRUE(keywords.IsEnabled(keyword));
    EXPECT_NEAR(1.0f, Builtin(values, "dazaz_BillboardTangent").z, 1e-6f);
    EXPECT_EQ(Vector4f(1, 2, 3, 0), Builtin(values, "dazaz_BillboardCameraParams"));
}
} // namespace billboard_camera_params_tests
