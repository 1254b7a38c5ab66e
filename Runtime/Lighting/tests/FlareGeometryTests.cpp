/*
 * Checks the geometry written for lens flares: texture rectangles, the intensity curve, and the
 * position, size and colour of each element's quad. Two helpers build the elements and a record
 * with an identity camera, so camera space and world space coincide unless a test moves the
 * camera. WriteFlareGeometry then fills a vertex buffer with four vertices per element, in element
 * order, which is why the tests look at vertices 0, 4 and 8.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Lighting/FlareGeometry.h"

namespace
{
FlareElement Element(float position, float size, bool rotate, bool zoom, bool fade, bool useLightColor)
{
    FlareElement e;
    e.m_Position = position;
    e.m_Size = size;
    // The three colour channels differ, so a swapped channel shows up in the results.
    e.m_Color.Set(1.0f, 0.5f, 0.25f, 1.0f);
    e.m_Rotate = rotate;
    e.m_Zoom = zoom;
    e.m_Fade = fade;
    e.m_UseLightColor = useLightColor;
    return e;
}

// The record points into the caller's element array.
FlareGeometryRecord Record(const Vector3f& position, const std::vector<FlareElement>& elements, float intensity = 1)
{
    FlareGeometryRecord r;
    r.worldToCamera.SetIdentity();
    r.cameraToWorld.SetIdentity();
    r.intensity = intensity;
    r.lightColor = ColorRGBA(1, 1, 1, 1);
    r.position = position;
    // Only the pointer is kept, so the vector must outlive the record and must not be resized
    // while the record is in use.
    r.elements = elements.data();
    r.elementCount = int(elements.size());
    return r;
}
} // namespace

TEST(FlareGeometry, TextureLayoutsGiveTheirImageRectangles)
{
    struct Case
    {
        // Rectangles are left, top, right, bottom, with v falling from 1 at the top. Image 5 of
        // the 4 x 4 grid spans 0.25 to 0.5 across and 0.75 to 0.5 down; insets of 0.01 and 0.02
        // make it 0.26, 0.73, 0.49, 0.52.
        int layout;
        UInt32 image;
        float rect[4];
    } cases[] = {
        {0, 0, {0.01f, 0.98f, 0.99f, 0.52f}},  {0, 4, {0.51f, 0.23f, 0.99f, 0.02f}},
        {1, 0, {0.0f, 1.0f, 0.99f, 0.52f}},    {1, 2, {0.0f, 0.25f, 0.49f, 0.02f}},
        {1, 6, {0.76f, 0.355f, 0.99f, 0.27f}}, {2, 0, {0.01f, 0.98f, 0.99f, 0.02f}}, // one image
        {5, 5, {0.26f, 0.73f, 0.49f, 0.52f}},                                        // 4 x 4 grid, row 1, column 1
    };
    for (const Case& c : cases)
    {
        float rect[4];
        GetFlareTextureRect(c.layout, c.image, 0.01f, 0.02f, rect);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(c.rect[k], rect[k], 1e-6f) << c.layout << " " << c.image << " " << k;
    }
}

TEST(FlareGeometry, IntensityFollowsTheGammaCurve)
{
    // Negative input gives 0. The value 0.002 lies on the linear part of the sRGB curve, 0.002 *
    // 12.92 = 0.02584, while 4 follows a plain power of 1/2.2, so intensities above 1 are not cut
    // off.
    const float cases[][2] = {{-1.0f, 0.0f},     {0.0f, 0.0f}, {0.002f, 0.02584f},
                              {0.5f, 0.735357f}, {1.0f, 1.0f}, {4.0f, 1.877862f}};
    for (const auto& c : cases)
        EXPECT_NEAR(c[1], FlareIntensityToGamma(c[0]), 1e-5f) << c[0];
}

// Elements sit on the line from the flare through the view axis and rotate
// to face along it.
TEST(FlareGeometry, ElementsLieOnTheLineThroughTheScreenCentre)
{
    // An element's centre is the flare position times (1 - position): 0 stays at the flare, 1
    // falls on the view axis and 2 lands on the opposite side.
    const std::vector<FlareElement> elements = {Element(0, 1, true, false, false, false),
                                                Element(1, 1, false, false, false, false),
                                                Element(2, 1, true, false, false, false)};
    const FlareGeometryRecord record = Record(Vector3f(3, 4, 10), elements);
    std::vector<HaloVertex> v(12);
    ASSERT_EQ(12, WriteFlareGeometry(record, false, v.data()));
    // Rotated, size 10 x 1 x 0.01 along the direction (0.6, 0.8).
    EXPECT_NEAR(3.0f - 0.14f * 0.6f, v[0].position.x, 1e-5f);
    // The corner lies 0.14 back along the direction (0.6, 0.8), at about (2.916, 3.888).
    EXPECT_NEAR(4.0f - 0.14f * 0.8f, v[0].position.y, 1e-5f);
    EXPECT_EQ(10.0f, v[0].position.z);
    // On the view axis, an upright square of half size 0.1.
    EXPECT_NEAR(-0.1f, v[4].position.x, 1e-6f);
    // Vertices 4 and 6 are opposite corners, so one gives the left edge and the other the top.
    EXPECT_NEAR(0.1f, v[6].position.y, 1e-6f);
    // Mirrored beyond the centre.
    const Vector3f mirrored = (v[8].position + v[10].position) * 0.5f;
    EXPECT_NEAR(-3.0f, mirrored.x, 1e-5f);
    EXPECT_NEAR(-4.0f, mirrored.y, 1e-5f);

    // Straight ahead: the screen direction is (1, 0).
    const std::vector<FlareElement> one = {elements[0]};
    // A flare on the axis has no direction of its own to normalise, so a fixed one is needed for
    // the rotated quad.
    const FlareGeometryRecord ahead = Record(Vector3f(0, 0, 10), one);
    ASSERT_EQ(4, WriteFlareGeometry(ahead, false, v.data()));
    EXPECT_NEAR(-0.14f, v[0].position.x, 1e-6f);
    EXPECT_NEAR(0.0f, v[0].position.y, 1e-6f);

    const std::vector<FlareElement> none;
    EXPECT_EQ(0, WriteFlareGeometry(Record(Vector3f(0, 0, 10), none), false, v.data()));
    // With no elements, or no buffer to write to, the count returned is 0.
    EXPECT_EQ(0, WriteFlareGeometry(record, false, nullptr));
}

TEST(FlareGeometry, ColourAndSizeFollowIntensityFogAndTheElementSwitches)
{
    // The first element zooms, fades and uses the light colour, the second only uses the light
    // colour, and the third does none of these.
    const std::vector<FlareElement> elements = {Element(0, 1, false, true, true, true),
                                                Element(0, 1, false, false, false, true),
                                                Element(0, 1, false, false, false, false)};
    std::vector<HaloVertex> v(12);
    FlareGeometryRecord dark = Record(Vector3f(0, 0, 10), elements, 0.0f);
    WriteFlareGeometry(dark, false, v.data());
    EXPECT_EQ(0u, v[0].color.AsUInt32()) << "faded by a zero intensity";
    EXPECT_EQ(0.0f, v[0].position.x) << "zoomed to nothing";
    EXPECT_EQ(255, v[4].color.r) << "unfaded light colour";
    EXPECT_EQ(0u, v[8].color.AsUInt32()) << "without the light colour the intensity applies";

    FlareGeometryRecord lit = Record(Vector3f(0, 0, 10), elements, 1.0f);
    lit.lightColor = ColorRGBA(0.5f, 1, 1, 1);
    lit.useFog = true;
    lit.fogDensity = 0.0f;
    WriteFlareGeometry(lit, false, v.data());
    // 0.5 * 255 + 0.5 rounds to 128.
    EXPECT_EQ(128, v[0].color.r) << "fog density 0 leaves the intensity";
    EXPECT_NEAR(-0.1f, v[0].position.x, 1e-6f);
    lit.fogDensity = 0.1f; // z = 10: exp(-1)
    WriteFlareGeometry(lit, false, v.data());
    // The fog factor is taken through the gamma curve before it scales the faded colour.
    const float g = FlareIntensityToGamma(std::exp(-1.0f));
    EXPECT_EQ(int(0.5f * g * 255.0f + 0.5f), v[0].color.r);
    EXPECT_EQ(128, v[4].color.r) << "not faded";

    WriteFlareGeometry(Record(Vector3f(0, 0, 10), elements, 1.0f), true, v.data());
    EXPECT_EQ(255, v[4].color.r);
    // Only the colour is converted: 0.5 becomes about 0.214, or 55 of 255, while alpha stays at
    // 255.
    EXPECT_EQ(55, v[4].color.g) << "0.5 taken to linear";
    EXPECT_EQ(255, v[4].color.a);
}

TEST(FlareGeometry, StereoQuadsFaceTheCameraInWorldSpace)
{
    const std::vector<FlareElement> elements = {Element(0, 1, false, false, false, false),
                                                Element(0, 1, true, false, false, false)};
    FlareGeometryRecord record = Record(Vector3f(3, 4, 10), elements);
    record.stereo = true;
    // The two matrices must be inverses of each other; they place the camera at z = -5.
    record.cameraToWorld.SetTranslate(Vector3f(0, 0, -5));
    record.worldToCamera.SetTranslate(Vector3f(0, 0, 5));
    std::vector<HaloVertex> v(8);
    ASSERT_EQ(8, WriteFlareGeometry(record, false, v.data()));
    const Vector3f centre(3, 4, 10);
    const Vector3f toCamera = Normalize(Vector3f(0, 0, -5) - centre);
    for (int i = 0; i < 8; ++i)
    {
        const Vector3f offset = v[i].position - centre;
        // Each corner's offset is perpendicular to the line towards the camera, for the rotated
        // quad as well as the upright one.
        EXPECT_NEAR(0.0f, Dot(offset, toCamera), 1e-5f) << i;
        // A quad collapsed to its centre would pass the perpendicular check, so the size is tested
        // too.
        EXPECT_GT(Magnitude(offset), 0.0f) << i;
    }
    EXPECT_LT(v[0].uv[0], v[1].uv[0]);
}
