/*
 * Turns the scene's ambient settings (skybox, three-colour gradient or flat colour) into a linear
 * cube map for the realtime GI and into spherical-harmonics ambient probes. UpdateEnvironment
 * hashes the settings, and only when the hash differs from the last one renders the texels and
 * queues them on the update manager. Hashing and rendering pick their branch by the same tests, so
 * an input added to one has to be added to the other. Skybox faces are drawn one by one and handed
 * to a callback, which writes texels or adds to a probe.
 */
#include "Runtime/GI/GIEnvironment.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/GI/EnlightenRuntimeManager.h"
#include "Runtime/GI/GIColorSpace.h"
#include "Runtime/GI/HLRTManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/core/hash/SpookyHash.h"
#include "Runtime/math/SphericalHarmonicsL2.h"

namespace
{
// Hashed in last on every path, so changing it changes every environment hash and makes the
// environment render again.
constexpr UInt32 kEnvironmentTag = 0x0C02D526u;

// Each face's u axis, v axis and the axis opposite to where it looks (+x,
// -x, +y, -y, +z, -z), as the camera's cube-face table.
const float kFaceAxes[6][3][3] = {{{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},
                                  {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},   {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                                  {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}},  {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};

// Alpha is copied as it is; only the three colour channels go through the gamma curve.
void LinearColor(const ColorRGBA& c, float out[4])
{
    out[0] = GIGammaToLinear(c.r);
    out[1] = GIGammaToLinear(c.g);
    out[2] = GIGammaToLinear(c.b);
    out[3] = c.a;
}

// The seed is the hash so far, which lets calls be chained. The order of the colours then counts:
// swapping sky and ground gives another hash.
Hash128 HashOfLinear(const ColorRGBA& c, const Hash128& seed)
{
    float linear[4];
    LinearColor(c, linear);
    Hash128 hash = seed;
    SpookyHash::Hash128(linear, sizeof(linear), hash);
    return hash;
}

// Clamps to 0..1 and rounds to the nearest byte: 0.5 gives 0.5 * 255 + 0.5 = 128, and 1.7 gives
// 255.
UInt8 Quantise(float c)
{
    const float clamped = c < 0.0f ? 0.0f : (c > 1.0f ? 1.0f : c);
    return UInt8(clamped * 255.0f + 0.5f);
}

// Null covers three cases alike: no settings, no skybox assigned, or an id that does not lead to a
// Material. Callers then fall through to the flat sky colour.
Material* SkyboxOf(const RenderSettings* settings)
{
    if (settings == nullptr || settings->m_SkyboxMaterial.instanceID == kInstanceIDNone)
        return nullptr;
    return dynamic_cast<Material*>(PPtr<Object>::Dereference(settings->m_SkyboxMaterial.instanceID));
}

// The sun's local -z axis in world space. Without a sun or a transform it is plain (0, 0, -1), so
// the hash and the sky shader get a defined direction.
Vector3f SunDirection(const RenderSettings& settings)
{
    const Light* sun = settings.GetSun();
    const Transform* transform = sun != nullptr ? sun->GetGameObject().QueryComponent<Transform>() : nullptr;
    return transform != nullptr ? transform->TransformDirection(Vector3f(0, 0, -1)) : Vector3f(0, 0, -1);
}

// One 16-byte entry per saved property, sorted, then the material's GI
// flags, keywords, the colour space and the albedo boost.
Hash128 ComputeMaterialHash(const Material* material)
{
    // A null material gives the zero hash; otherwise at least flags, keywords, colour space and
    // boost are mixed in.
    if (material == nullptr)
        return Hash128(0, 0);
    std::vector<Hash128> entries;
    const DazazPropertySheet& saved = material->m_SavedProperties;
    for (const auto& [name, env] : saved.m_TexEnvs)
    {
        // Each property starts from a zero seed and gets its own entry, so an entry depends on
        // that property alone and not on its place in the container.
        Hash128 entry(0, 0);
        const char* text = name.GetName();
        SpookyHash::Hash128(text, strlen(text), entry);
        SpookyHash::Hash128(env.m_Scale, sizeof(env.m_Scale), entry);
        SpookyHash::Hash128(env.m_Offset, sizeof(env.m_Offset), entry);
        // A slot without a loaded texture still counts through its name, scale and offset; only
        // the sampler modes are left out.
        if (const Texture* texture = dynamic_cast<Texture*>(PPtr<Object>::Dereference(env.m_Texture.GetInstanceID())))
        {
            const SInt32 modes[4] = {texture->GetSettings().wrapMode, texture->GetSettings().wrapMode,
                                     texture->GetSettings().wrapMode, texture->GetSettings().filterMode};
            SpookyHash::Hash128(modes, sizeof(modes), entry);
        }
        entries.push_back(entry);
    }
    for (const auto& [name, value] : saved.m_Floats)
    {
        Hash128 entry(0, 0);
        const char* text = name.GetName();
        SpookyHash::Hash128(text, strlen(text), entry);
        SpookyHash::Hash128(&value, sizeof(value), entry);
        entries.push_back(entry);
    }
    for (const auto& [name, value] : saved.m_Colors)
    {
        Hash128 entry(0, 0);
        const char* text = name.GetName();
        SpookyHash::Hash128(text, strlen(text), entry);
        const float rgba[4] = {value.r, value.g, value.b, value.a};
        SpookyHash::Hash128(rgba, sizeof(rgba), entry);
        entries.push_back(entry);
    }
    // Sorting by value makes the hash independent of the order in which the properties are stored.
    // Without it, two equal materials filled in a different order could hash differently.
    std::sort(entries.begin(), entries.end(),
              [](const Hash128& a, const Hash128& b)
              { return a.u64[0] != b.u64[0] ? a.u64[0] < b.u64[0] : a.u64[1] < b.u64[1]; });
    Hash128 hash(0, 0);
    if (!entries.empty())
        SpookyHash::Hash128(entries.data(), entries.size() * sizeof(Hash128), hash);
    const SInt32 flags = SInt32(material->GetLightmapFlags());
    SpookyHash::Hash128(&flags, sizeof(flags), hash);
    const core::string& keywords = material->GetShaderKeywordsText();
    SpookyHash::Hash128(keywords.c_str(), keywords.size(), hash);
    const SInt32 colorSpace = GetActiveColorSpace();
    SpookyHash::Hash128(&colorSpace, sizeof(colorSpace), hash);
    // The boost is a global setting and not part of the material, but a change of it has to change
    // this hash as well.
    const float boost = GetGISettings().m_AlbedoBoost;
    SpookyHash::Hash128(&boost, sizeof(boost), hash);
    return hash;
}

Hash128 ComputeSkyboxHash(const RenderSettings& settings, const Material* material)
{
    const Vector3f sun = SunDirection(settings);
    // The direction is hashed in steps of a thousandth, so tiny sun movements do not cause a new
    // render. A component of 0.7071 becomes int(707.6) = 707 and 0.7074 becomes int(707.9) = 707,
    // which hash the same.
    const SInt32 quantised[3] = {SInt32(sun.x * 1000.0f + 0.5f), SInt32(sun.y * 1000.0f + 0.5f),
                                 SInt32(sun.z * 1000.0f + 0.5f)};
    Hash128 direction(0, 0);
    SpookyHash::Hash128(quantised, sizeof(quantised), direction);
    UInt8 bytes[32] = {};
    memcpy(bytes + 16, &direction, 16);
    Hash128 hash = ComputeMaterialHash(material);
    SpookyHash::Hash128(bytes, sizeof(bytes), hash);
    return hash;
}
} // namespace

// Mirrors the choice made in RenderEnvironmentTexels. The intensity is hashed only with a skybox,
// because the gradient and the flat colour are not scaled by it. A skybox mode without a usable
// material hashes the flat sky colour, which is also what gets rendered then. A black sky colour
// adds nothing, leaving just the mode and the tag.
Hash128 ComputeEnvironmentHash()
{
    const RenderSettings* settings = GetRenderSettings();
    const SInt32 mode = settings != nullptr ? settings->m_AmbientMode : RenderSettings::kAmbientSkybox;
    const ColorRGBA black(0, 0, 0, 0);
    const ColorRGBA& sky = settings != nullptr ? settings->m_AmbientSkyColor : black;
    Hash128 hash(0, 0);
    const Material* skybox = mode == RenderSettings::kAmbientSkybox ? SkyboxOf(settings) : nullptr;
    if (skybox != nullptr)
    {
        hash = ComputeSkyboxHash(*settings, skybox);
        SpookyHash::Hash128(&settings->m_AmbientIntensity, sizeof(float), hash);
    }
    else if (mode == RenderSettings::kAmbientTrilight && settings != nullptr)
    {
        hash = HashOfLinear(sky, Hash128(0, 0));
        hash = HashOfLinear(settings->m_AmbientEquatorColor, hash);
        hash = HashOfLinear(settings->m_AmbientGroundColor, hash);
    }
    else if (sky.r != 0.0f || sky.g != 0.0f || sky.b != 0.0f)
        hash = HashOfLinear(sky, Hash128(0, 0));
    SpookyHash::Hash128(&mode, sizeof(mode), hash);
    SpookyHash::Hash128(&kEnvironmentTag, sizeof(kEnvironmentTag), hash);
    return hash;
}

// The intensity is applied to gamma values in both cases. With linearise the channel is already
// gamma and is scaled directly; without it the channel is linear, so it goes to gamma, is scaled
// and comes back. Scaling the linear value instead would make the same intensity look different
// depending on the render target.
void ConvertFaceToTexels(float* out, float intensity, const float* argb, int n, int face, bool linearise)
{
    // Faces lie one after another, four floats per texel: with n = 16, face 2 starts at float 2 *
    // 16 * 16 * 4 = 2048.
    float* texel = out + size_t(face) * size_t(n) * size_t(n) * 4;
    for (int i = 0; i < n * n; ++i, texel += 4)
    {
        for (int c = 0; c < 3; ++c)
        {
            // Index 0 of a pixel is alpha, so the colour starts at 1.
            const float channel = argb[i * 4 + 1 + c];
            texel[c] = linearise ? GIGammaToLinear(intensity * channel)
                                 : GIGammaToLinear(intensity * GILinearToGamma(channel));
        }
        texel[3] = 1.0f;
    }
}

namespace
{
// Keeps the ARGB order and only maps 0..255 to 0..1, so the byte overloads can share the float
// code.
std::vector<float> FloatsOfBytes(const unsigned char* argb, int n)
{
    std::vector<float> floats(size_t(n) * size_t(n) * 4);
    for (size_t i = 0; i < floats.size(); ++i)
        floats[i] = argb[i] / 255.0f;
    return floats;
}
} // namespace

void ConvertFaceToTexels(float* out, float intensity, const unsigned char* argb, int n, int face, bool linearise)
{
    ConvertFaceToTexels(out, intensity, FloatsOfBytes(argb, n).data(), n, face, linearise);
}

void ProjectFaceToSH(SphericalHarmonicsL2& probe, const unsigned char* argb, int n, int face, bool linearise)
{
    ProjectFaceToSH(probe, FloatsOfBytes(argb, n).data(), n, face, linearise);
}

// Adds one face's share of the ambient probe, so the caller zeroes the probe and then calls this
// once for each of the six faces. n must be at least 1, because the result is divided by the
// summed weights. Row 0 is the bottom row of the face, matching the order in which
// RenderSkyboxFaces delivers its pixels.
void ProjectFaceToSH(SphericalHarmonicsL2& probe, const float* argb, int n, int face, bool linearise)
{
    static const float kNormalise[9] = {0.28209478f, -0.32573497f, 0.32573497f, -0.32573497f, 0.2731371f,
                                        -0.2731371f, 0.07884789f,  -0.2731371f, 0.13656855f};
    const float(*axes)[3] = kFaceAxes[face];
    SphericalHarmonicsL2 sum;
    sum.SetZero();
    float totalWeight = 0.0f;
    for (int a = 0; a < n; ++a)
    {
        // Samples sit at pixel centres and never on the face's border: n = 2 gives -0.5 and 0.5, n
        // = 64 starts at -0.984375.
        const float v = -1.0f + (2.0f * float(a) + 1.0f) / float(n);
        for (int b = 0; b < n; ++b)
        {
            const float u = -1.0f + (2.0f * float(b) + 1.0f) / float(n);
            float d[3];
            // The third axis points away from the view, hence the minus. This has to stay the same
            // direction that the view matrix in RenderSkyboxFaces gives the pixel, or the probe
            // would be turned against the sky.
            for (int k = 0; k < 3; ++k)
                d[k] = axes[0][k] * u + axes[1][k] * v - axes[2][k];
            const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            const float x = d[0] / length, y = d[1] / length, z = d[2] / length;
            const float r2 = 1.0f + u * u + v * v;
            // Pixels near a face's corner cover less of the sphere than those in the middle. The
            // weight is 4 at the centre (r2 = 1) and about 0.77 towards a corner (r2 = 3).
            const float w = 4.0f / (r2 * std::sqrt(r2));
            const float basis[9] = {0.2820948f,
                                    -0.48860252f * y,
                                    0.48860252f * z,
                                    -0.48860252f * x,
                                    1.0925485f * x * y,
                                    -1.0925485f * y * z,
                                    0.9461747f * (z * z - 1.0f / 3.0f),
                                    -1.0925485f * x * z,
                                    0.54627424f * (x * x - y * y)};
            const float* pixel = argb + (size_t(a) * size_t(n) + size_t(b)) * 4;
            for (int c = 0; c < 3; ++c)
            {
                float channel = pixel[1 + c];
                if (linearise)
                    channel = GIGammaToLinear(channel);
                for (int k = 0; k < 9; ++k)
                    sum.GetCoefficient(c, k) += basis[k] * w * channel;
            }
            totalWeight += w;
        }
    }
    // The signs in kNormalise match those in the basis, so they cancel and each stored coefficient
    // has a positive factor. The factors also shrink the higher bands, to 2/3 and 1/4 of the basis
    // constant, which smooths the sky into ambient light.
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 9; ++k)
            sum.GetCoefficient(c, k) *= kNormalise[k];
    // Dividing by the total weight gives the face's average, and the rest is its sixth of the full
    // sphere. For a white sky each face adds 0.2820948 * 0.28209478 * 12.566371 / 6 = 1/6 to the
    // first coefficient, so six faces make 1.
    probe.AddWeighted(sum, 12.566371f / totalWeight / 6.0f);
}

namespace
{
// Declared ahead for RenderEnvironmentTexels. The pixels handed to onFace lie in one buffer that
// the next face overwrites, so the callback has to use them before it returns.
bool RenderSkyboxFaces(Material& material, int size,
                       const std::function<void(int face, const float* argb, bool linearise)>& onFace);
}

// Needs room for resolution * resolution * 24 floats. Apart from bad arguments, only the skybox
// branch can fail, as the other two fill the texels without the device.
bool RenderEnvironmentTexels(int resolution, float* texels)
{
    if (texels == nullptr || resolution < 1)
        return false;
    const RenderSettings* settings = GetRenderSettings();
    const SInt32 mode = settings != nullptr ? settings->m_AmbientMode : RenderSettings::kAmbientSkybox;
    const size_t faceTexels = size_t(resolution) * size_t(resolution);
    if (Material* skybox = mode == RenderSettings::kAmbientSkybox ? SkyboxOf(settings) : nullptr)
    {
        const float intensity = settings->m_AmbientIntensity;
        return RenderSkyboxFaces(*skybox, resolution,
                                 [&](int face, const float* argb, bool linearise)
                                 { ConvertFaceToTexels(texels, intensity, argb, resolution, face, linearise); });
    }
    if (mode == RenderSettings::kAmbientTrilight && settings != nullptr)
    {
        // In face order +x, -x, +y, -y, +z, -z: the sky colour looks up, the ground colour down,
        // and the equator colour fills the four sides.
        const ColorRGBA* faces[6] = {&settings->m_AmbientEquatorColor, &settings->m_AmbientEquatorColor,
                                     &settings->m_AmbientSkyColor,     &settings->m_AmbientGroundColor,
                                     &settings->m_AmbientEquatorColor, &settings->m_AmbientEquatorColor};
        std::vector<unsigned char> image(faceTexels * 4);
        for (int face = 0; face < 6; ++face)
        {
            // The gradient goes through bytes, so its colours are limited to 1 and rounded to
            // steps of 1/255. The flat colour below is stored as floats without that limit.
            const UInt8 argb[4] = {Quantise(faces[face]->a), Quantise(faces[face]->r), Quantise(faces[face]->g),
                                   Quantise(faces[face]->b)};
            for (size_t i = 0; i < faceTexels; ++i)
                memcpy(&image[i * 4], argb, 4);
            ConvertFaceToTexels(texels, 1.0f, image.data(), resolution, face, true);
        }
        return true;
    }
    // Reached for a flat colour and for a skybox mode without a material. Without settings the
    // environment stays all zero.
    float linear[4] = {0, 0, 0, 0};
    if (settings != nullptr)
        LinearColor(settings->m_AmbientSkyColor, linear);
    for (size_t i = 0; i < faceTexels * 6; ++i)
        memcpy(texels + i * 4, linear, sizeof(linear));
    return true;
}

void EnlightenRuntimeManager::UpdateEnvironment()
{
    // The zero hash stands for no realtime environment. As ComputeEnvironmentHash does not return
    // it, switching the lighting on or off always shows up as a change.
    const Hash128 hash = IsRealtimeEnvironmentLighting(GetGISettings()) ? ComputeEnvironmentHash() : Hash128(0, 0);
    // Without an update manager the stored hash stays as it was, so the environment is still sent
    // once a manager exists.
    if (hash == m_LastEnvironmentHash || m_UpdateManager == nullptr)
        return;
    Geo::GeoGuid guid;
    guid.A = m_EnvironmentGuid.u64[0];
    guid.B = m_EnvironmentGuid.u64[1];
    if (hash != Hash128(0, 0))
    {
        // Six faces of four floats: a resolution of 16 needs 16 * 16 * 6 * 4 = 6144. The buffer is
        // a member and is resized only when the resolution changes, so the pointer given to the
        // update outlives this call.
        const size_t floats = size_t(m_EnvironmentResolution) * size_t(m_EnvironmentResolution) * 6 * 4;
        if (m_EnvironmentTexels.size() != floats)
            m_EnvironmentTexels.resize_initialized(floats, 0.0f);
        if (RenderEnvironmentTexels(m_EnvironmentResolution, m_EnvironmentTexels.data()))
        {
            Enlighten::EnvironmentUpdate update;
            update.m_Guid = guid;
            update.m_Resolution = m_EnvironmentResolution;
            update.m_Texels = m_EnvironmentTexels.data();
            m_UpdateManager->EnqueueEnvironmentUpdate(update);
        }
        else
            m_UpdateManager->EnqueueEnvironmentReset(guid);
    }
    else
        m_UpdateManager->EnqueueEnvironmentReset(guid);
    m_UpdateManager->EnqueueFollowUp([] {});
    m_LastEnvironmentHash = hash;
}

namespace
{
// Draws the sky into six size x size faces (the cube-face table's order,
// seen from the origin) and hands each face, as ARGB floats with rows from
// the bottom, to the callback with whether its colours are to be
// linearised. False when the device cannot render.
bool RenderSkyboxFaces(Material& material, int size,
                       const std::function<void(int face, const float* argb, bool linearise)>& onFace)
{
    if (!IsGfxDeviceActive())
        return false;
    GfxDevice& device = GetGfxDevice();
    // A frame is begun only when the caller is not inside one, and only then ended here. Each
    // later return has to keep that pair balanced.
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.BeginFrame();
    if (!device.IsValidFrameState())
    {
        if (beganFrame)
            device.EndFrame();
        return false;
    }
    // Half floats keep a sky brighter than 1 where the device renders them.
    constexpr int kHalfFloatTarget = 2;
    const bool floats = GetGraphicsCaps().supportsRenderTextureFormat[kHalfFloatTarget] != 0;
    RenderTexture* target =
        GetRenderBufferManager().GetTempBufferForSize(size, size, 2, floats ? kHalfFloatTarget : 0, 0, 0, 1, 0);
    // The camera is made only once the target exists, so the failure path below has at most a
    // target to give back.
    Camera* camera = target != nullptr
                         ? static_cast<Camera*>(Object::CreateByType(TypeOf<Camera>(), kInstanceIDNone, kMemBaseObject))
                         : nullptr;
    if (target == nullptr || camera == nullptr)
    {
        if (target != nullptr)
            GetRenderBufferManager().ReleaseTempBuffer(target);
        if (beganFrame)
            device.EndFrame();
        return false;
    }
    camera->Reset();
    // A square 90 degree view covers one cube face exactly, so six of them close the cube without
    // gaps or overlap.
    camera->SetFieldOfView(90.0f);
    camera->SetAspect(1.0f);
    camera->SetNear(0.1f);
    camera->SetFar(10.0f);
    // An sRGB target gives back linear colours of gamma values; otherwise
    // the sky shader's gamma values come back in gamma colour space only.
    const bool linearise = target->GetSRGB() || GetActiveColorSpace() != 1;
    const RenderSettings* settings = GetRenderSettings();
    const Vector3f sun = settings != nullptr ? SunDirection(*settings) : Vector3f(0, 0, -1);

    RenderTexture::SetActive(target, 0, -1, 0, 0);
    device.SetViewport(GfxRect{0, 0, size, size});
    // Backface mode and view matrix are device state shared with other rendering; both are saved
    // here and put back after the last face.
    const bool savedBackface = device.GetUserBackfaceMode();
    device.SetUserBackfaceMode(true);
    const Matrix4x4f savedView = device.GetViewMatrix();
    const size_t count = size_t(size) * size_t(size) * 4;
    // Only the read buffer that fits the target's format gets memory; argb is filled in either
    // case and reused for each face.
    std::vector<unsigned char> bytes(floats ? 0 : count);
    std::vector<float> read(floats ? count : 0), argb(count);
    for (int face = 0; face < 6; ++face)
    {
        const float(*axes)[3] = kFaceAxes[face];
        Matrix4x4f view;
        // The face's axes become the camera's right, up and backward directions, so a pixel at (u,
        // v) sees axes[0] * u + axes[1] * v - axes[2].
        view.SetBasisTransposed(Vector3f(axes[0][0], axes[0][1], axes[0][2]),
                                Vector3f(axes[1][0], axes[1][1], axes[1][2]),
                                Vector3f(axes[2][0], axes[2][1], axes[2][2]));
        device.SetViewMatrix(view);
        const float clear[4] = {0, 0, 0, 0};
        device.Clear(7, clear, 1.0f, 0);
        RenderSkyboxForProbe(&material, *camera, ShaderPassContext::GetGlobal(), sun, face);
        // Rows come bottom-up, as the face basis counts v (this device's
        // texture coordinates start at the bottom: no flip). This device
        // reads back RGBA: alpha moves to the front.
        if (floats)
        {
            // A row is four floats of 4 bytes per pixel, 1024 bytes at size 64.
            ImageReference image(kTexFormatRGBAFloat, size, size, size * 16, reinterpret_cast<UInt8*>(read.data()));
            if (!device.ReadbackImage(image, 0, 0, size, size, 0, 0))
                continue;
            for (size_t i = 0; i < count; i += 4)
            {
                // A read pixel (0.2, 0.4, 0.6, 1) becomes (1, 0.2, 0.4, 0.6). Float targets keep
                // values above 1 here, while the byte path ends at 1.
                argb[i + 0] = read[i + 3];
                argb[i + 1] = read[i + 0];
                argb[i + 2] = read[i + 1];
                argb[i + 3] = read[i + 2];
            }
        }
        else
        {
            ImageReference image(kTexFormatRGBA32, size, size, size * 4, bytes.data());
            if (!device.ReadbackImage(image, 0, 0, size, size, 0, 0))
                continue;
            for (size_t i = 0; i < count; i += 4)
            {
                argb[i + 0] = bytes[i + 3] / 255.0f;
                argb[i + 1] = bytes[i + 0] / 255.0f;
                argb[i + 2] = bytes[i + 1] / 255.0f;
                argb[i + 3] = bytes[i + 2] / 255.0f;
            }
        }
        onFace(face, argb.data(), linearise);
    }
    device.SetViewMatrix(savedView);
    device.SetUserBackfaceMode(savedBackface);
    // The target is unbound before it goes back to the pool, where another user may pick it up.
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    Object::Delete(camera);
    GetRenderBufferManager().ReleaseTempBuffer(target);
    if (beganFrame)
        device.EndFrame();
    return true;
}
} // namespace

// The probe is zeroed before anything can fail, since the faces are added to it and callers get a
// defined result in each case. No ambient intensity is applied here.
bool RenderSkyboxAmbientProbe(InstanceID skyboxMaterial, SphericalHarmonicsL2& probe)
{
    constexpr int kFaceSize = 64;
    probe.SetZero();
    Material* material = skyboxMaterial != kInstanceIDNone
                             ? dynamic_cast<Material*>(PPtr<Object>::Dereference(skyboxMaterial))
                             : nullptr;
    if (material == nullptr)
        return false;
    return RenderSkyboxFaces(*material, kFaceSize,
                             [&](int face, const float* argb, bool linearise)
                             { ProjectFaceToSH(probe, argb, kFaceSize, face, linearise); });
}
