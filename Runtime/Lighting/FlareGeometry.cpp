/*
 * Turns a flare record into quads, four vertices per element, strung along the line from the light
 * through the view axis. The light position is first brought into camera space, then intensity and
 * fog give one brightness that drives both sprite size and colour. Each element looks up its atlas
 * rectangle and is written in camera space, or in world space facing the camera when the record is
 * stereo, so the caller has to draw with the matching transform.
 */
#include "Runtime/Lighting/FlareGeometry.h"
#include "Runtime/Lighting/RenderSettings.h"

#include <cmath>

#include "Runtime/Graphics/Image/ColorRGBA32.h"

namespace FlareGeometry_cpp
{
// Builds unit axes perpendicular to forward. Fails when forward is almost zero or parallel to up,
// since the cross product then has no usable direction. The last test can fail after both outputs
// were written, so callers must not use them on false.
bool LookAxes(const Vector3f& forward, const Vector3f& up, Vector3f& right, Vector3f& trueUp)
{
    if (Magnitude(forward) < 1e-5f)
        return false;
    const Vector3f side = Cross(up, forward);
    if (Magnitude(side) < 1e-5f)
        return false;
    right = Normalize(side);
    trueUp = Cross(Normalize(forward), right);
    return std::fabs(SqrMagnitude(trueUp) - 1.0f) <= 1e-6f;
}
} // namespace FlareGeometry_cpp

// Fills rect with left u, top v, right u and bottom v, where v = 1 is the top of the texture. The
// hx and hy insets keep sampling off the neighbouring image.
void GetFlareTextureRect(int layout, UInt32 imageIndex, float hx, float hy, float rect[4])
{
    const float m = float(imageIndex);
    if (layout == 0)
    {
        if (imageIndex == 0)
        {
            rect[0] = hx, rect[1] = 1.0f - hy, rect[2] = 1.0f - hx, rect[3] = 0.5f + hy;
            return;
        }
        // Small images fill the lower half in two columns, row by row. Image 3 gives k = 2, column
        // 0, row 1: u from 0 to 0.5 and v from 0.25 down to 0, before insets.
        const UInt32 k = imageIndex - 1;
        const float c = float(k & 1), r = float(k >> 1);
        rect[0] = 0.5f * c + hx, rect[1] = 0.5f - 0.25f * r - hy;
        rect[2] = 0.5f * (c + 1.0f) - hx, rect[3] = 0.25f - 0.25f * r + hy;
        return;
    }
    if (layout == 1)
    {
        switch (imageIndex)
        {
        case 0:
            rect[0] = 0.0f, rect[1] = 1.0f, rect[2] = 1.0f - hx, rect[3] = 0.5f + hy;
            return;
        case 1:
            rect[0] = 0.0f, rect[1] = 0.5f, rect[2] = 0.5f - hx, rect[3] = 0.25f + hy;
            return;
        case 2:
            rect[0] = 0.0f, rect[1] = 0.25f, rect[2] = 0.5f - hx, rect[3] = hy;
            return;
        default:
            break;
        }
        // Images 0 to 2 have returned above, so this cannot wrap. Image 6 gives k = 3, column 1,
        // row 1: u 0.75 to 1, v 0.375 to 0.25, before insets.
        const UInt32 k = imageIndex - 3;
        const float c = float(k & 1), r = float(k >> 1);
        rect[0] = 0.5f + 0.25f * c + hx, rect[1] = 0.5f - 0.125f * r - hy;
        rect[2] = 0.75f + 0.25f * c - hx, rect[3] = 0.375f - 0.125f * r + hy;
        return;
    }
    // A grid of N x N cells; layouts below 0 count as the first grid.
    const UInt32 n = layout >= 2 ? UInt32(layout - 1) : 1u;
    const float N = float(n);
    // Row counted from the top. Layout 4 has N = 3, so image 5 lies in row 1, column 2: u 2/3 to
    // 1, v 2/3 to 1/3, before insets.
    const float q = float(imageIndex / n);
    const float c = m - q * N;
    rect[0] = c / N + hx, rect[1] = 1.0f - q / N - hy;
    rect[2] = (c + 1.0f) / N - hx, rect[3] = 1.0f - (q + 1.0f) / N + hy;
}

// Follows the sRGB encoding curve up to 1 and a plain 1/2.2 power above it, so intensities over 1
// keep growing instead of being clamped: 2 gives about 1.37.
float FlareIntensityToGamma(float b)
{
    if (b <= 0.0f)
        return 0.0f;
    if (b <= 0.0031308f)
        return 12.92f * b;
    if (b < 1.0f)
        return 1.055f * std::pow(b, 0.4166667f) - 0.055f;
    if (b == 1.0f)
        return 1.0f;
    return std::pow(b, 0.45454547f);
}

// Returns the number of vertices written, or 0 with out untouched when there is nothing to do. The
// buffer must hold four vertices per element.
int WriteFlareGeometry(const FlareGeometryRecord& record, bool linearColorSpace, HaloVertex* out)
{
    if (out == nullptr || record.elements == nullptr || record.elementCount <= 0)
        return 0;
    Vector3f p;
    if (record.directional)
        p = record.worldToCamera.MultiplyVector3(record.position * -record.nearOffset);
    else
        p = record.worldToCamera.MultiplyPoint3(record.position);
    const float length = std::sqrt(p.x * p.x + p.y * p.y);
    // A light on the view axis has no screen direction; falling back to (1, 0) avoids dividing by
    // zero and keeps rotated sprites defined.
    const float dx = length > 1e-5f ? p.x / length : 1.0f;
    const float dy = length > 1e-5f ? p.y / length : 0.0f;
    float b = record.intensity;
    if (record.useFog)
        b *= 1.0f - ComputeExpSquaredFogFactor(record.fogDensity, p.z);
    const float g = FlareIntensityToGamma(b);
    const Vector3f cameraPosition = record.cameraToWorld.MultiplyPoint3(Vector3f(0, 0, 0));
    const Vector3f cameraUp = record.cameraToWorld.GetAxisY();

    HaloVertex* v = out;
    for (int i = 0; i < record.elementCount; ++i, v += 4)
    {
        const FlareElement& e = record.elements[i];
        float rect[4];
        GetFlareTextureRect(record.textureLayout, e.m_ImageIndex, record.halfTexel[0], record.halfTexel[1], rect);
        const float uL = rect[0], vT = rect[1], uR = rect[2], vB = rect[3];
        // Size counts in hundredths of the depth, which keeps the apparent size constant with
        // distance. With depth 10, size 50 and b = 2, s is 10 with zoom and 5 without. It takes
        // the sign of p.z.
        const float s = p.z * e.m_Size * (e.m_Zoom ? b * 0.01f : 0.01f);
        // A rotated quad points a corner along the light's direction; 1.4, close to the square
        // root of 2, matches the centre-to-corner distance of the unrotated square.
        const float e0 = e.m_Rotate ? 1.4f * s * dx : s;
        const float e1 = e.m_Rotate ? 1.4f * s * dy : s;

        ColorRGBA c = e.m_Color;
        if (e.m_UseLightColor)
        {
            c = ColorRGBA(c.r * record.lightColor.r, c.g * record.lightColor.g, c.b * record.lightColor.b,
                          c.a * record.lightColor.a);
            if (e.m_Fade)
                c = ColorRGBA(c.r * g, c.g * g, c.b * g, c.a * g);
        }
        else
            c = ColorRGBA(c.r * g, c.g * g, c.b * g, c.a * g);
        ColorRGBA32 color(c);
        if (linearColorSpace)
            color = HaloColorToLinear(color);

        // Position 0 stays on the light, 1 lands on the view axis and larger values cross over:
        // p.x = 4 with position 1.5 gives -2. Depth is unchanged.
        const Vector3f centre(p.x * (1.0f - e.m_Position), p.y * (1.0f - e.m_Position), p.z);
        if (!record.stereo)
        {
            v[0] = {Vector3f(centre.x - e0, centre.y - e1, centre.z), color, {uR, vT}};
            v[1] = {Vector3f(centre.x + e1, centre.y - e0, centre.z), color, {uL, vT}};
            v[2] = {Vector3f(centre.x + e0, centre.y + e1, centre.z), color, {uL, vB}};
            v[3] = {Vector3f(centre.x - e1, centre.y + e0, centre.z), color, {uR, vB}};
            continue;
        }
        const Vector3f world = record.cameraToWorld.MultiplyPoint3(centre);
        const Vector3f forward = cameraPosition - world;
        Vector3f right(1, 0, 0), up(0, 1, 0);
        // Rotated elements try world Y as up, then world X for when the line to the camera runs
        // along Y. If no try succeeds, fixed axes replace whatever was left in right and up.
        if (!FlareGeometry_cpp::LookAxes(forward, e.m_Rotate ? Vector3f(0, 1, 0) : cameraUp, right, up) &&
            !FlareGeometry_cpp::LookAxes(forward, e.m_Rotate ? Vector3f(1, 0, 0) : cameraUp, right, up))
        {
            right = Vector3f(1, 0, 0);
            up = Vector3f(0, 1, 0);
        }
        v[0] = {world - right * e0 - up * e1, color, {uL, vT}};
        v[1] = {world + right * e1 - up * e0, color, {uR, vT}};
        v[2] = {world + right * e0 + up * e1, color, {uR, vB}};
        v[3] = {world - right * e1 + up * e0, color, {uL, vB}};
    }
    return record.elementCount * 4;
}
