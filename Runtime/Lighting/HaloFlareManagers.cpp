#include "Runtime/Lighting/HaloFlareManagers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Geometry/RaycastHit.h"
#include "Runtime/core/modules/IRaycast.h"

int HaloManager::AddHalo()
{
    Halo halo{};
    halo.color[3] = 255;
    halo.size = 1.0f;
    halo.layerMask = 1;
    halo.handle = m_Halos.empty() ? 1 : m_Halos.back().handle + 1;
    m_Halos.push_back(halo);
    return halo.handle;
}

void HaloManager::UpdateHalo(int handle, const Vector3f& position, const UInt8 color[4], UInt32 layerMask, Light* light,
                             float size)
{
    for (Halo& halo : m_Halos)
    {
        if (halo.handle != handle)
            continue;
        halo.position = position;
        std::memcpy(halo.color, color, 4);
        halo.layerMask = layerMask;
        halo.light = light;
        halo.size = size;
        return;
    }
}

void HaloManager::DeleteHalo(int handle)
{
    for (size_t i = 0; i < m_Halos.size(); ++i)
    {
        if (m_Halos[i].handle == handle)
        {
            m_Halos.erase(m_Halos.begin() + i);
            return;
        }
    }
}

const HaloManager::Halo* HaloManager::Find(int handle) const
{
    for (const Halo& halo : m_Halos)
        if (halo.handle == handle)
            return &halo;
    return nullptr;
}

int FlareManager::AddFlare()
{
    for (size_t i = 0; i < m_Flares.size(); ++i)
    {
        if (!m_Flares[i].used)
        {
            m_Flares[i].used = true;
            for (auto& camera : m_Intensities)
                camera.second[i] = 0.0f;
            return static_cast<int>(i);
        }
    }
    Flare flare{};
    flare.used = true;
    flare.fadeSpeed = 3.0f;
    flare.raycastMask = 0; // ignores every layer until updated
    m_Flares.push_back(flare);
    for (auto& camera : m_Intensities)
        camera.second.push_back(0.0f);
    return static_cast<int>(m_Flares.size() - 1);
}

void FlareManager::UpdateFlare(int handle, InstanceID flareAsset, const Vector3f& position, bool directional,
                               const ColorRGBA& color, UInt32 layerMask, UInt32 ignoreLayers, float brightness,
                               float fadeSpeed)
{
    if (handle < 0 || handle >= static_cast<int>(m_Flares.size()))
        return;
    Flare& flare = m_Flares[handle];
    flare.used = true;
    flare.flare = flareAsset;
    flare.position = position;
    flare.directional = directional;
    flare.color = color;
    flare.layerMask = layerMask;
    flare.raycastMask = ~ignoreLayers;
    flare.brightness = brightness;
    flare.fadeSpeed = fadeSpeed;
}

void FlareManager::DeleteFlare(int handle)
{
    if (handle >= 0 && handle < static_cast<int>(m_Flares.size()))
        m_Flares[handle].used = false;
}

const FlareManager::Flare* FlareManager::Find(int handle) const
{
    return handle >= 0 && handle < static_cast<int>(m_Flares.size()) && m_Flares[handle].used ? &m_Flares[handle]
                                                                                              : nullptr;
}

int FlareManager::GetUsedCount() const
{
    int count = 0;
    for (const Flare& flare : m_Flares)
        count += flare.used ? 1 : 0;
    return count;
}

void FlareManager::AddCamera(const Camera* camera)
{
    m_Intensities[camera].assign(m_Flares.size(), 0.0f);
}

void FlareManager::RemoveCamera(const Camera* camera)
{
    m_Intensities.erase(camera);
}

float FlareManager::GetIntensity(const Camera* camera, int handle) const
{
    const auto found = m_Intensities.find(camera);
    if (found == m_Intensities.end() || handle < 0 || size_t(handle) >= found->second.size())
        return -1.0f;
    return found->second[handle];
}

float FlareManager::StepIntensity(float current, float target, float step)
{
    if (target > current)
        return std::min(current + step, 1.0f);
    if (target < current)
        return std::max(current - step * 0.5f, 0.0f);
    return current;
}

void FlareManager::UpdateVisibility(const Camera* camera, const VisibilityInputs& in)
{
    const auto found = m_Intensities.find(camera);
    if (found == m_Intensities.end())
        return;
    std::vector<float>& intensities = found->second;
    for (size_t i = 0; i < m_Flares.size() && i < intensities.size(); ++i)
    {
        const Flare& flare = m_Flares[i];
        if (!flare.used)
            continue;
        const Vector3f source = flare.directional ? in.cameraPosition + flare.position : flare.position;
        const Vector3f viewport = in.toViewport(in.user, source);
        bool visible = (flare.directional || viewport.z < in.farDistance) && viewport.x > 0.0f && viewport.x < 1.0f &&
                       viewport.y > 0.0f && viewport.y < 1.0f;
        if (visible && in.raycast != nullptr)
        {
            Vector3f direction;
            float distance;
            if (flare.directional)
            {
                direction = -flare.position;
                distance = 10000.0f;
            }
            else
            {
                direction = flare.position - in.cameraPosition;
                distance = Magnitude(direction);
            }
            const float length = Magnitude(direction);
            if (length > 0.0f)
            {
                RaycastHit hit;
                const Ray ray(in.cameraPosition, direction / length);
                if (in.raycast->Raycast(ray, int(flare.raycastMask), 0, hit, distance))
                    visible = false;
            }
        }
        intensities[i] = StepIntensity(intensities[i], visible ? 1.0f : 0.0f, flare.fadeSpeed * in.timeStep);
    }
}

namespace HaloFlareManagers_cpp
{
Vector3f CameraViewport(void* user, const Vector3f& world)
{
    return static_cast<Camera*>(user)->WorldToViewportPoint(world);
}
} // namespace HaloFlareManagers_cpp

void FlareManager::UpdateVisibility(Camera& camera, float timeStep)
{
    const VisibilityInputs inputs{&HaloFlareManagers_cpp::CameraViewport,
                                  &camera,
                                  camera.GetPosition(),
                                  camera.GetFar(),
                                  timeStep,
                                  GetPhysicsRaycast()};
    UpdateVisibility(&camera, inputs);
}

HaloManager& GetHaloManager()
{
    static HaloManager manager;
    return manager;
}

FlareManager& GetFlareManager()
{
    static FlareManager manager;
    return manager;
}

int BuildHaloBatches(const HaloManager& manager, const Matrix4x4f& worldToCamera, const Vector3f& cameraPosition,
                     UInt32 cullingMask, bool stereo, std::vector<HaloBatch>& batches)
{
    batches.clear();
    int vertices = 0;
    for (const HaloManager::Halo& halo : manager.GetHalos())
    {
        if ((halo.layerMask & cullingMask) == 0)
            continue;
        if (batches.empty() || batches.back().count == HaloBatch::kMaxHalos)
        {
            batches.emplace_back();
            batches.back().count = 0;
            batches.back().cameraPosition = cameraPosition;
            batches.back().stereo = stereo;
        }
        HaloBatch& batch = batches.back();
        HaloBatchEntry& entry = batch.halos[batch.count++];
        entry.position = halo.position;
        entry.viewPosition = worldToCamera.MultiplyPoint3(halo.position);
        std::memcpy(entry.color, halo.color, 4);
        entry.size = halo.size;
        vertices += HaloBatch::kVerticesPerHalo;
    }
    return vertices;
}

ColorRGBA32 FadeHaloColor(const UInt8 color[4], float viewDepth, float size)
{
    ColorRGBA32 out(color[0], color[1], color[2], color[3]);
    if (viewDepth <= -2.0f * size)
        return out;
    const int e = int(std::floor(-255.0f * viewDepth / size - 255.0f + 0.5f)) + 1;
    auto scale = [e](UInt8 v) { return UInt8((UInt32(v) * UInt32(e < 0 ? 0 : e)) >> 8); };
    return ColorRGBA32(scale(out.r), scale(out.g), scale(out.b), scale(out.a));
}

namespace HaloFlareManagers_cpp
{
float GammaToLinear(float v)
{
    if (v <= 0.04045f)
        return v / 12.92f;
    if (v < 1.0f)
        return std::pow((v + 0.055f) / 1.055f, 2.4f);
    if (v == 1.0f)
        return 1.0f;
    return std::pow(v, 2.2f);
}

// An orthonormal basis facing d; false when d or the cross product is too
// short or the up axis comes out of unit length.
bool FacingBasis(const Vector3f& d, const Vector3f& up, Vector3f& x, Vector3f& y, Vector3f& z)
{
    const float length = Magnitude(d);
    if (length < 1e-5f)
        return false;
    z = d / length;
    const Vector3f side = Cross(up, z);
    const float sideLength = Magnitude(side);
    if (sideLength < 1e-5f)
        return false;
    x = side / sideLength;
    y = Cross(z, x);
    return std::fabs(SqrMagnitude(y) - 1.0f) <= 1e-6f;
}
} // namespace HaloFlareManagers_cpp

ColorRGBA32 HaloColorToLinear(const ColorRGBA32& color)
{
    using HaloFlareManagers_cpp::GammaToLinear;
    const ColorRGBA c = color.ToColorRGBA();
    return ColorRGBA32(ColorRGBA(GammaToLinear(c.r), GammaToLinear(c.g), GammaToLinear(c.b), c.a));
}

void WriteHaloVertices(const HaloBatch& batch, bool linearColorSpace, HaloVertex* out)
{
    if (out == nullptr)
        return;
    for (int i = 0; i < batch.count; ++i)
    {
        const HaloBatchEntry& halo = batch.halos[i];
        const float s = halo.size;
        ColorRGBA32 color = FadeHaloColor(halo.color, halo.viewPosition.z, s);
        if (linearColorSpace)
            color = HaloColorToLinear(color);
        Vector3f c, outer[8]; // L, BL, B, BR, R, TR, T, TL
        if (!batch.stereo)
        {
            const Vector3f& v = halo.viewPosition;
            c = Vector3f(v.x, v.y, v.z + 0.333f * s);
            const float offsets[8][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}};
            for (int k = 0; k < 8; ++k)
                outer[k] = Vector3f(v.x + offsets[k][0] * s, v.y + offsets[k][1] * s, v.z);
        }
        else
        {
            Vector3f x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
            const Vector3f d = batch.cameraPosition - halo.position;
            if (!HaloFlareManagers_cpp::FacingBasis(d, Vector3f(0, 1, 0), x, y, z) &&
                !HaloFlareManagers_cpp::FacingBasis(d, Vector3f(1, 0, 0), x, y, z))
            {
                x = Vector3f(1, 0, 0);
                y = Vector3f(0, 1, 0);
                z = Vector3f(0, 0, 1);
            }
            const Vector3f& p = halo.position;
            c = p - z * (0.333f * s);
            const float offsets[8][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}};
            for (int k = 0; k < 8; ++k)
                outer[k] = p + x * (offsets[k][0] * s) + y * (offsets[k][1] * s);
        }
        const float uvs[8][2] = {{0, 0.5f}, {0, 0}, {0.5f, 0}, {1, 0}, {1, 0.5f}, {1, 1}, {0.5f, 1}, {0, 1}};
        auto put = [&out, color](const Vector3f& position, float u, float v)
        {
            out->position = position;
            out->color = color;
            out->uv[0] = u;
            out->uv[1] = v;
            ++out;
        };
        put(c, 0.5f, 0.5f);
        for (int k = 0; k < 9; ++k)
        {
            put(c, 0.5f, 0.5f);
            put(outer[k % 8], uvs[k % 8][0], uvs[k % 8][1]);
        }
        put(c, 0.5f, 0.5f);
        put(c, 0.5f, 0.5f);
    }
}
