/*
 * Turns lights into the built-in vectors, matrices, keywords and texture binding of a forward
 * pass. FillShadingData has to run on a light first, since the later steps read the values it
 * prepares. An object's block then goes one of two ways: SetupForwardBaseLights writes up to four
 * vertex lights in world space plus the main light, while SetupVertexLitLights scales up to eight
 * lights and has SetupVertexLights write them in view space. SetupForwardAddLight sets up a single
 * light. Results go into the caller's LightPassState and stay there until a later call overwrites
 * them.
 */
#include "Runtime/Lighting/ForwardLightShaderValues.h"

#include <cmath>
#include <cstring>

#include "Runtime/Lighting/LightingStartupValues.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/core/log/LogMessage.h"

namespace ForwardLightShaderValuesDetail
{
// ClearLightTypeKeywords runs from kKeywordSpot to kKeywordPointCookie, so the light-type values
// must stay adjacent. The vertex-light keyword lies outside that run and is switched separately.
enum BuiltinKeyword
{
    kKeywordSpot = 0,
    kKeywordDirectional = 1,
    kKeywordDirectionalCookie = 2,
    kKeywordPoint = 3,
    kKeywordPointCookie = 4,
    kKeywordVertexLight = 20
};

// Built-in indices, looked up once.
struct Indices
{
    int lightColor[8], lightPosition[8], spotDirection[8], lightAtten[8];
    int vertexLightParams, worldSpaceLightPos, lightColor0, posX, posY, posZ, atten4;
    int matrixV, worldToLight;

    Indices()
    {
        char name[64];
        for (int i = 0; i < 8; ++i)
        {
            snprintf(name, sizeof(name), "dazaz_LightColor%d", i);
            FindBuiltinVector(name, lightColor[i]);
            snprintf(name, sizeof(name), "dazaz_LightPosition%d", i);
            FindBuiltinVector(name, lightPosition[i]);
            snprintf(name, sizeof(name), "dazaz_SpotDirection%d", i);
            FindBuiltinVector(name, spotDirection[i]);
            snprintf(name, sizeof(name), "dazaz_LightAtten%d", i);
            FindBuiltinVector(name, lightAtten[i]);
        }
        FindBuiltinVector("dazaz_VertexLightParams", vertexLightParams);
        FindBuiltinVector("_WorldSpaceLightPos0", worldSpaceLightPos);
        FindBuiltinVector("_LightColor0", lightColor0);
        FindBuiltinVector("dazaz_4LightPosX0", posX);
        FindBuiltinVector("dazaz_4LightPosY0", posY);
        FindBuiltinVector("dazaz_4LightPosZ0", posZ);
        FindBuiltinVector("dazaz_4LightAtten0", atten4);
        FindBuiltinMatrix("dazaz_MatrixV", matrixV);
        FindBuiltinMatrix("dazaz_WorldToLight", worldToLight);
    }
};

const Indices& GetIndices()
{
    static const Indices indices;
    return indices;
}

void SetVector(LightPassState& state, int index, float x, float y, float z, float w)
{
    float* v = state.builtins->vectors[index];
    v[0] = x, v[1] = y, v[2] = z, v[3] = w;
}

float ToGamma(float x)
{
    if (x <= 0.0f)
        return 0.0f;
    if (x <= 0.0031308f)
        return 12.92f * x;
    if (x < 1.0f)
        return 1.055f * std::pow(x, 0.41666667f) - 0.055f;
    if (x == 1.0f)
        return 1.0f;
    return std::pow(x, 0.45454547f);
}

void ClearLightTypeKeywords(ShaderKeywordSet& keywords)
{
    for (int k = kKeywordSpot; k <= kKeywordPointCookie; ++k)
        keywords.Disable(k);
}

ShaderTextureInfo CookieInfo(const LightCookieBinding& cookie)
{
    ShaderTextureInfo info;
    info.textureID = cookie.textureID;
    info.dimension = cookie.dimension;
    info.renderTargetValue = cookie.renderTargetValue;
    info.texelSize = Vector4f(cookie.texelSize[0], cookie.texelSize[1], cookie.size[0], cookie.size[1]);
    info.hdrDecode = Vector4f(cookie.decode[0], cookie.decode[1], cookie.decode[2], cookie.decode[3]);
    return info;
}
} // namespace ForwardLightShaderValuesDetail

void SharedLightData::FillShadingData()
{
    using namespace ForwardLightShaderValuesDetail;
    LightShadingData& d = m_ShadingData;
    const Vector3f position = m_LocalToWorld.GetPosition();
    const Vector3f direction = m_LocalToWorld.GetAxisZ();
    d.color = m_FinalColor;
    if (GetActiveColorSpace() == 0)
        d.color = ColorRGBA(ToGamma(d.color.r), ToGamma(d.color.g), ToGamma(d.color.b), d.color.a);
    d.type = m_Type;
    switch (m_Type)
    {
    case kLightSpot:
        d.position = Vector4f(position.x, position.y, position.z, 1.0f);
        d.spotDirection = Vector4f(direction.x, direction.y, direction.z, 0.0f);
        d.range = m_Range;
        // The same 25 over squared range as in the light importance curve, 0.25 for a range of 10;
        // the range must not be zero.
        d.quadraticAttenuation = 25.0f / (m_Range * m_Range);
        d.spotAngle = m_SpotAngle;
        break;
    case kLightDirectional:
        // Holds the forward axis, not a place, which the zero w marks. The sign is kept here and
        // turned round by SetupVertexLights once the vector is in view space.
        d.position = Vector4f(direction.x, direction.y, direction.z, 0.0f);
        d.spotDirection = Vector4f(1, 0, 0, 0);
        d.range = m_Range;
        d.quadraticAttenuation = 0.0f;
        // A value not above zero is how SetupVertexLights tells a light without a cone from a
        // spot.
        d.spotAngle = -1.0f;
        break;
    case kLightPoint:
        d.position = Vector4f(position.x, position.y, position.z, 1.0f);
        d.spotDirection = Vector4f(1, 0, 0, 0);
        d.range = m_Range;
        d.quadraticAttenuation = 25.0f / (m_Range * m_Range);
        d.spotAngle = -1.0f;
        break;
    case kLightArea:
        d.range = m_AreaRange;
        break;
    default:
        ErrorString("Unsupported light type", m_OwnerID);
        break;
    }
}

void SetLightTypeKeywords(const SharedLightData& light, LightPassState& state)
{
    using namespace ForwardLightShaderValuesDetail;
    ShaderKeywordSet& keywords = *state.keywords;
    // Cleared first so that at most one light type is on afterwards. A spot has the same keyword
    // with or without a cookie, and an area light leaves them all off.
    ClearLightTypeKeywords(keywords);
    if (light.m_Type == kLightSpot)
        keywords.Enable(kKeywordSpot);
    else if (light.m_Type == kLightDirectional)
        keywords.Enable(light.m_HasCookie ? kKeywordDirectionalCookie : kKeywordDirectional);
    else if (light.m_Type == kLightPoint)
        keywords.Enable(light.m_HasCookie ? kKeywordPointCookie : kKeywordPoint);
}

void CalculateWorldToLightMatrix(const SharedLightData& light, Matrix4x4f& out)
{
    const Matrix4x4f& w = light.m_WorldToLocal;
    Matrix4x4f scale;
    if (light.m_Type == kLightPoint)
    {
        // Distances come out as fractions of the range: with a range of 10, a point 5 away lands
        // at length 0.5.
        const float s = 1.0f / light.m_Range;
        scale.SetScale(Vector3f(s, s, s));
        out = scale * w;
    }
    else if (light.m_Type == kLightDirectional)
    {
        // Without a cookie, out is left as the caller passed it.
        if (!light.m_HasCookie)
            return;
        // Light-space x and y become cookie coordinates with the light's axis at (0.5, 0.5), and
        // depth is flattened to 0. For a cookie size of 4, x = 1 becomes 0.25 + 0.5 = 0.75.
        const float s = 1.0f / light.m_CookieSize;
        scale.SetScale(Vector3f(s, s, 0.0f));
        Matrix4x4f translate;
        translate.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        out = translate * scale * w;
    }
    else if (light.m_Type == kLightSpot)
    {
        const float s = 1.0f / light.m_Range;
        scale.SetScale(Vector3f(s, s, s));
        Matrix4x4f project = Matrix4x4f::identity;
        // Makes w grow with depth so that x / w reaches 0.5 at the edge of the cone. At a spot
        // angle of 90 degrees the cotangent is 1, w is 2z and the edge lies at x = z.
        project.Get(3, 2) = 2.0f / light.m_CotanHalfSpotAngle;
        project.Get(3, 3) = 0.0f;
        out = project * scale * w;
    }
}

void SetLightColorAndTexture(const SharedLightData& light, LightPassState& state, const LightCookieBinding& cookie,
                             const LightTextureFallbacks& fallbacks, float factor)
{
    using namespace ForwardLightShaderValuesDetail;
    const ColorRGBA& c = light.m_ShadingData.color;
    SetVector(state, GetIndices().lightColor0, c.r * factor, c.g * factor, c.b * factor, c.a * factor);
    if (state.properties == nullptr)
        return;
    FastPropertyName lightTexture;
    lightTexture.index = GetLightTexturePropertyID();
    const ShaderTextureInfo cookieInfo = CookieInfo(cookie);
    const ShaderTextureInfo* texture = nullptr;
    if (light.m_Type == kLightSpot)
        texture = light.m_HasCookie ? &cookieInfo : fallbacks.spot;
    else if (light.m_Type == kLightDirectional)
        texture = light.m_HasCookie ? &cookieInfo : nullptr;
    else if (light.m_Type == kLightPoint)
        texture = light.m_HasCookie ? &cookieInfo : fallbacks.point;
    // texture stays null for a directional light without a cookie and for an area light, and then
    // nothing is bound here.
    if (texture != nullptr)
        state.properties->SetTextureBinding(lightTexture, texture);
}

namespace ForwardLightShaderValuesDetail
{
void SetLightPositionAndMatrix(const SharedLightData& light, LightPassState& state)
{
    const Indices& ix = GetIndices();
    if (light.m_Type == kLightDirectional)
    {
        // The vector points towards the light, hence the minus signs, and has w = 0; a position
        // has w = 1. The w value is what tells the two uses of this vector apart.
        const Vector3f d = light.m_LocalToWorld.GetAxisZ();
        SetVector(state, ix.worldSpaceLightPos, -d.x, -d.y, -d.z, 0.0f);
    }
    else
    {
        const Vector3f p = light.m_LocalToWorld.GetPosition();
        SetVector(state, ix.worldSpaceLightPos, p.x, p.y, p.z, 1.0f);
    }
    CalculateWorldToLightMatrix(light, state.builtins->matrices[ix.worldToLight]);
    SetLightTypeKeywords(light, state);
}
} // namespace ForwardLightShaderValuesDetail

void SetupForwardAddLight(const SharedLightData& light, LightPassState& state, const LightCookieBinding& cookie,
                          const LightTextureFallbacks& fallbacks, float factor)
{
    ForwardLightShaderValuesDetail::SetLightPositionAndMatrix(light, state);
    SetLightColorAndTexture(light, state, cookie, fallbacks, factor);
}

void SetupForwardBaseLights(const ObjectLightAssignment& assignment, LightPassState& state,
                            const LightTextureFallbacks& fallbacks)
{
    using namespace ForwardLightShaderValuesDetail;
    const Indices& ix = GetIndices();
    const int v = assignment.vertexLightCount < 4 ? assignment.vertexLightCount : 4;
    const CameraLightRecord* const* lights = assignment.GetVertexLights();
    // Occlusion values follow the order of the pointers, pixel lights first, so both arrays are
    // entered past the pixel lights.
    const float* occlusion = assignment.GetLightOcclusion() + assignment.pixelLightCount;
    float px[4] = {0, 0, 0, 0}, py[4] = {0, 0, 0, 0}, pz[4] = {0, 0, 0, 0}, atten[4] = {1, 1, 1, 1};
    // Slots that stay unused keep a black colour, so their zero position and attenuation of 1 add
    // no light.
    ColorRGBA colors[4] = {ColorRGBA(0, 0, 0, 0), ColorRGBA(0, 0, 0, 0), ColorRGBA(0, 0, 0, 0), ColorRGBA(0, 0, 0, 0)};
    for (int i = 0; i < v; ++i)
    {
        const SharedLightData& light = *lights[i]->lightData;
        float factor = 1.0f;
        // A light copied here from the pixel limit gets the share its pixel fade left, 0.75 for a
        // fade of 0.25. This test comes first, so a lone vertex light in that state takes no
        // vertexFade.
        if (i == 0 && assignment.pixelFade != 1.0f)
            factor = 1.0f - assignment.pixelFade;
        else if (i == v - 1)
            factor = assignment.vertexFade;
        colors[i] = light.m_ShadingData.color * (factor * occlusion[i]);
        const Vector3f p = light.m_LocalToWorld.GetPosition();
        px[i] = p.x, py[i] = p.y, pz[i] = p.z;
        const float range = GetLightRange(light);
        atten[i] = 25.0f / (range * range);
    }
    // With no vertex lights the position and colour vectors keep their old values, and only the
    // keyword is turned off.
    if (v >= 1)
    {
        SetVector(state, ix.posX, px[0], px[1], px[2], px[3]);
        SetVector(state, ix.posY, py[0], py[1], py[2], py[3]);
        SetVector(state, ix.posZ, pz[0], pz[1], pz[2], pz[3]);
        SetVector(state, ix.atten4, atten[0], atten[1], atten[2], atten[3]);
        for (int i = 0; i < 4; ++i)
            SetVector(state, ix.lightColor[i], colors[i].r, colors[i].g, colors[i].b, colors[i].a);
        state.keywords->Enable(kKeywordVertexLight);
    }
    else
        state.keywords->Disable(kKeywordVertexLight);

    if (assignment.mainLight != nullptr)
    {
        const CameraLightRecord& main = *assignment.mainLight;
        SetLightPositionAndMatrix(*main.lightData, state);
        SetLightColorAndTexture(*main.lightData, state, main.cookieBinding, fallbacks, assignment.mainLightOcclusion);
    }
    else
    {
        // Zeroed so that the main light of an object set up earlier does not carry over.
        SetVector(state, ix.worldSpaceLightPos, 0, 0, 0, 0);
        SetVector(state, ix.lightColor0, 0, 0, 0, 0);
    }
}

void SetupVertexLitLights(const ObjectLightAssignment& assignment, LightPassState& state)
{
    // Copies, since the scale below is this object's own and must not reach the light's stored
    // shading data.
    LightShadingData records[8];
    const int count = assignment.vertexLightCount < 8 ? assignment.vertexLightCount : 8;
    const CameraLightRecord* const* lights = assignment.GetVertexLights();
    const float* occlusion = assignment.GetLightOcclusion() + assignment.pixelLightCount;
    for (int i = 0; i < count; ++i)
    {
        records[i] = lights[i]->lightData->m_ShadingData;
        const float scale = lights[i]->fade * occlusion[i];
        records[i].color =
            ColorRGBA(records[i].color.r * scale, records[i].color.g * scale, records[i].color.b * scale, 1.0f);
    }
    SetupVertexLights(count, records, state);
}

void SetupVertexLights(int count, const LightShadingData* lights, LightPassState& state)
{
    using namespace ForwardLightShaderValuesDetail;
    const Indices& ix = GetIndices();
    // The view matrix must already be in the built-ins, and count must not exceed the eight slots
    // that Indices holds.
    const Matrix4x4f& view = state.builtins->matrices[ix.matrixV];
    bool anySpot = false, anyLocal = false;
    for (int i = 0; i < count; ++i)
    {
        const LightShadingData& light = lights[i];
        SetVector(state, ix.lightColor[i], light.color.r, light.color.g, light.color.b, light.color.a);
        const Vector3f p(light.position.x, light.position.y, light.position.z);
        if (light.type == kLightDirectional)
        {
            // Transformed without translation, then reversed to point towards the light, as
            // FillShadingData stored the forward axis.
            const Vector3f d = view.MultiplyVector3(p);
            SetVector(state, ix.lightPosition[i], -d.x, -d.y, -d.z, 0.0f);
        }
        else
        {
            const Vector3f q = view.MultiplyPoint3(p);
            SetVector(state, ix.lightPosition[i], q.x, q.y, q.z, 1.0f);
            anyLocal = true;
        }
        const float range2 = light.range * light.range;
        if (light.spotAngle > 0.0f)
        {
            anySpot = true;
            const Vector3f s =
                view.MultiplyVector3(Vector3f(light.spotDirection.x, light.spotDirection.y, light.spotDirection.z));
            SetVector(state, ix.spotDirection[i], -s.x, -s.y, -s.z, 0.0f);
            // The angle becomes radians; the first attenuation value is the cosine of half of it,
            // the second is one over the gap to the cosine of a quarter. For 60 degrees these are
            // 0.866 and 1 / (0.966 - 0.866), about 10. A gap of zero gives 1 and avoids the
            // division.
            const float a = light.spotAngle / 360.0f * 2.0f * 3.1415927f;
            const float outer = std::cos(a / 2.0f);
            const float difference = std::cos(a / 4.0f) - outer;
            SetVector(state, ix.lightAtten[i], outer, difference != 0.0f ? 1.0f / difference : 1.0f,
                      light.quadraticAttenuation, range2);
        }
        else
        {
            SetVector(state, ix.spotDirection[i], 0, 0, 1, 0);
            SetVector(state, ix.lightAtten[i], -1, 1, light.quadraticAttenuation, range2);
        }
    }
    // Slots past count are blacked out, so lights from an earlier call do not remain in them.
    for (int i = count; i < 8; ++i)
    {
        SetVector(state, ix.lightPosition[i], 0, 0, 1, 0);
        SetVector(state, ix.lightColor[i], 0, 0, 0, 0);
    }
    SetVector(state, ix.vertexLightParams, float(count), 0, 1, 0);
    ClearLightTypeKeywords(*state.keywords);
    // One spot among the lights decides the keyword, ahead of other lights with a position; with
    // only directional lights none stays on.
    if (anySpot)
        state.keywords->Enable(kKeywordSpot);
    else if (anyLocal)
        state.keywords->Enable(kKeywordPoint);
}

void SetLightScissorRect(const Rectf rects[2], bool stereo, const Rectf& cameraRect, bool addCameraOffset,
                         GfxDevice& device)
{
    // The rectangles are fractions of the camera rectangle, one per eye; without stereo the first
    // is used.
    const Rectf& r = rects[stereo ? (device.GetActiveStereoEye() & 1) : 0];
    float x = r.x * cameraRect.width, w = r.width * cameraRect.width;
    float y = r.y * cameraRect.height, h = r.height * cameraRect.height;
    if (addCameraOffset)
    {
        x += cameraRect.x;
        y += cameraRect.y;
    }
    GfxRect rect;
    rect.x = int(std::floor(x + 0.5f));
    rect.y = int(std::floor(y + 0.5f));
    // The far edge is rounded and the start subtracted, so the rectangle ends where its true edge
    // rounds to. x = 10.4 and w = 5.3 give edges 10 and 16, a width of 6, where rounding w alone
    // would give 5.
    rect.width = int(std::trunc(x + w + 0.5f)) - rect.x;
    rect.height = int(std::trunc(y + h + 0.5f)) - rect.y;
    device.SetScissorRect(rect);
}

void SetScissorEnabled(bool enable, const GfxRect& rect, GfxDevice& device)
{
    if (enable)
        device.SetScissorRect(rect);
    else
        device.DisableScissor();
}
