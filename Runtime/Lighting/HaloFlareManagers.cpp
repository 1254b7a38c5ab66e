/*
 * Keeps halos and lens flares under integer handles and draws both for the current camera. A
 * halo's handle is looked up in a list, while a flare's handle is its slot index, which also
 * indexes one array of fade intensities per camera. Drawing takes the same path for both: pick
 * what the camera sees, lay out job ranges and records in one temporary block, hand that block to
 * the device, whose jobs write the vertices into a dynamic chunk, then finish the writes and draw
 * the chunk. A flare shows only for a camera registered through AddCamera, since its visibility is
 * faded per camera.
 */
#include "Runtime/Lighting/HaloFlareManagers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Geometry/RaycastHit.h"
#include "Runtime/GfxDevice/GfxAsyncWrites.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Texture/TextureSheetBinding.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Lighting/Flare.h"
#include "Runtime/Lighting/FlareGeometry.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/modules/IRaycast.h"

// New halos go at the end with the last handle plus one, so the list stays sorted by handle and no
// two entries share one. With handles 1, 2 and 3, deleting 2 makes the next handle 4, while
// deleting 3 makes it 3 again.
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

// Overwrites the values of one halo; a handle that is not in the list is ignored.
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
            // Erasing keeps the order of the rest, which AddHalo relies on when it takes the last
            // entry's handle as the highest.
            m_Halos.erase(m_Halos.begin() + i);
            return;
        }
    }
}

// The result points into the list itself, so it must not be kept across AddHalo or DeleteHalo.
const HaloManager::Halo* HaloManager::Find(int handle) const
{
    for (const Halo& halo : m_Halos)
        if (halo.handle == handle)
            return &halo;
    return nullptr;
}

// Takes the first free slot before growing the list. Slots are never moved or removed, so a handle
// stays a valid index for the manager's lifetime.
int FlareManager::AddFlare()
{
    for (size_t i = 0; i < m_Flares.size(); ++i)
    {
        if (!m_Flares[i].used)
        {
            m_Flares[i].used = true;
            // The slot's last user may have left a fade value behind; zeroing it for each camera
            // makes the new flare fade in from nothing.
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
    // Each camera's array grows along with the flare list, so that one index serves both.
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
    // The caller names the layers to ignore and the ray wants those to test, hence the complement:
    // ignoring only bit 2 (0x4) gives 0xFFFFFFFB.
    flare.raycastMask = ~ignoreLayers;
    flare.brightness = brightness;
    flare.fadeSpeed = fadeSpeed;
}

// Only marks the slot as free. Erasing it would shift the later flares and break their handles as
// well as the cameras' intensity arrays.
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

// Freed slots stay in the list, so its size can't serve as the count.
int FlareManager::GetUsedCount() const
{
    int count = 0;
    for (const Flare& flare : m_Flares)
        count += flare.used ? 1 : 0;
    return count;
}

// Gives the camera one zero intensity per flare slot. Adding a camera again restarts its fades
// from zero.
void FlareManager::AddCamera(const Camera* camera)
{
    m_Intensities[camera].assign(m_Flares.size(), 0.0f);
}

void FlareManager::RemoveCamera(const Camera* camera)
{
    m_Intensities.erase(camera);
}

// Returns -1 for an unregistered camera or a handle out of range, which differs from the 0 of a
// flare that is fully faded out.
float FlareManager::GetIntensity(const Camera* camera, int handle) const
{
    const auto found = m_Intensities.find(camera);
    if (found == m_Intensities.end() || handle < 0 || size_t(handle) >= found->second.size())
        return -1.0f;
    return found->second[handle];
}

// Fades in by the full step and out by half of it, clamped to 0 and 1. With a step of 0.3, a
// rising value goes 0, 0.3, 0.6, 0.9, 1, while a falling one goes 1, 0.85, 0.7.
float FlareManager::StepIntensity(float current, float target, float step)
{
    if (target > current)
        return std::min(current + step, 1.0f);
    if (target < current)
        return std::max(current - step * 0.5f, 0.0f);
    return current;
}

// Moves each used flare's intensity one step towards 1 or 0 for this camera. A flare counts as
// visible when its source projects inside the viewport, in front of the camera, and no ray hit
// blocks it. Directional flares are exempt from the far distance test. Does nothing for a camera
// that was not added.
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
        // A source behind the camera projects into the viewport mirrored:
        // only what lies in front counts.
        bool visible = viewport.z > 0.0f && (flare.directional || viewport.z < in.farDistance) && viewport.x > 0.0f &&
                       viewport.x < 1.0f && viewport.y > 0.0f && viewport.y < 1.0f;
        // The ray is cast only for flares that passed the viewport test; without a raycast
        // interface that test alone decides.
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
                // The ray's length ends at the source, so that objects behind it don't count as
                // blocking.
                distance = Magnitude(direction);
            }
            const float length = Magnitude(direction);
            // Guards the division below: a zero vector has no direction to cast along.
            if (length > 0.0f)
            {
                RaycastHit hit;
                const Ray ray(in.cameraPosition, direction / length);
                if (in.raycast->Raycast(ray, int(flare.raycastMask), 0, hit, distance))
                    visible = false;
            }
        }
        // The test result is only the target. A flare that becomes hidden keeps a positive
        // intensity for a while and is still drawn as it fades.
        intensities[i] = StepIntensity(intensities[i], visible ? 1.0f : 0.0f, flare.fadeSpeed * in.timeStep);
    }
}

namespace HaloFlareManagers_cpp
{
// Plain function form of the camera's projection; user must be the Camera that the inputs carry.
Vector3f CameraViewport(void* user, const Vector3f& world)
{
    return static_cast<Camera*>(user)->WorldToViewportPoint(world);
}
} // namespace HaloFlareManagers_cpp

void FlareManager::UpdateVisibility(Camera& camera, float timeStep)
{
    // The initialisers are matched by position, so their order must follow the fields of
    // VisibilityInputs. The camera goes in as the user pointer that CameraViewport casts back.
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

// Collects the halos that the culling mask and the depth test let through, in list order, and
// starts a new batch whenever the last is full. Returns the vertex count of all batches together,
// which RenderHalos uses as the size of its single draw.
int BuildHaloBatches(const HaloManager& manager, const Matrix4x4f& worldToCamera, const Vector3f& cameraPosition,
                     UInt32 cullingMask, bool stereo, std::vector<HaloBatch>& batches)
{
    batches.clear();
    int vertices = 0;
    for (const HaloManager::Halo& halo : manager.GetHalos())
    {
        if ((halo.layerMask & cullingMask) == 0)
            continue;
        const Vector3f viewPosition = worldToCamera.MultiplyPoint3(halo.position);
        // View space looks down negative z, so this drops halos behind the camera or nearer than
        // their own size. With size 2, a depth of -1.5 is skipped and -2 is kept. FadeHaloColor
        // has reached zero at that same limit, so halos don't pop out of view.
        if (viewPosition.z > -halo.size)
            continue;
        if (batches.empty() || batches.back().count == HaloBatch::kMaxHalos)
        {
            batches.emplace_back();
            batches.back().count = 0;
            batches.back().cameraPosition = cameraPosition;
            batches.back().stereo = stereo;
        }
        // Taken only after a batch may have been added, since growing the vector can move its
        // elements.
        HaloBatch& batch = batches.back();
        HaloBatchEntry& entry = batch.halos[batch.count++];
        entry.position = halo.position;
        entry.viewPosition = viewPosition;
        std::memcpy(entry.color, halo.color, 4);
        entry.size = halo.size;
        vertices += HaloBatch::kVerticesPerHalo;
    }
    return vertices;
}

// Fades a halo to nothing between two sizes and one size in front of the camera; farther ones keep
// their colour. All four channels are scaled, alpha included.
ColorRGBA32 FadeHaloColor(const UInt8 color[4], float viewDepth, float size)
{
    ColorRGBA32 out(color[0], color[1], color[2], color[3]);
    if (viewDepth <= -2.0f * size)
        return out;
    // Turns the depth into a factor from 0 to 256, for which the shift by 8 stands in for a
    // division. At 1.5 sizes it is 129, so 255 becomes 128; at one size it is 1, so 255 becomes 0.
    // Nearer depths would go negative and are clamped to 0.
    const int e = int(std::floor(-255.0f * viewDepth / size - 255.0f + 0.5f)) + 1;
    auto scale = [e](UInt8 v) { return UInt8((UInt32(v) * UInt32(e < 0 ? 0 : e)) >> 8); };
    return ColorRGBA32(scale(out.r), scale(out.g), scale(out.b), scale(out.a));
}

namespace HaloFlareManagers_cpp
{
// The sRGB curve: a linear part near black, then a power curve, so 0.5 becomes about 0.214.
// Exactly 1 is returned unchanged, and values above 1 use a plain power of 2.2.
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
    // When up is parallel to d there is no sideways axis, which is why the caller tries a second
    // up axis before it gives up.
    const Vector3f side = Cross(up, z);
    const float sideLength = Magnitude(side);
    if (sideLength < 1e-5f)
        return false;
    x = side / sideLength;
    y = Cross(z, x);
    return std::fabs(SqrMagnitude(y) - 1.0f) <= 1e-6f;
}
} // namespace HaloFlareManagers_cpp

// Converts the three colour channels; alpha is coverage rather than colour and keeps its value.
ColorRGBA32 HaloColorToLinear(const ColorRGBA32& color)
{
    using HaloFlareManagers_cpp::GammaToLinear;
    const ColorRGBA c = color.ToColorRGBA();
    return ColorRGBA32(ColorRGBA(GammaToLinear(c.r), GammaToLinear(c.g), GammaToLinear(c.b), c.a));
}

// Writes every halo as a fan around its centre, laid out as a triangle strip: one centre, nine
// pairs of centre and outer point, two more centres. That makes 21 vertices per halo, which must
// equal HaloBatch::kVerticesPerHalo, since the vertex range is sized from it. A null target writes
// nothing.
void WriteHaloVertices(const HaloBatch& batch, bool linearColorSpace, HaloVertex* out)
{
    if (out == nullptr)
        return;
    for (int i = 0; i < batch.count; ++i)
    {
        const HaloBatchEntry& halo = batch.halos[i];
        const float s = halo.size;
        // The fade works on the stored colour, before the conversion; swapping the two steps would
        // change how the halo falls off.
        ColorRGBA32 color = FadeHaloColor(halo.color, halo.viewPosition.z, s);
        if (linearColorSpace)
            color = HaloColorToLinear(color);
        Vector3f c, outer[8]; // L, BL, B, BR, R, TR, T, TL
        if (!batch.stereo)
        {
            // These positions are in view space and rely on the view matrix being identity while
            // drawing. The centre is raised by a third of the size towards the camera: at size 1
            // and depth -10 it lies at -9.667.
            const Vector3f& v = halo.viewPosition;
            c = Vector3f(v.x, v.y, v.z + 0.333f * s);
            const float offsets[8][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}};
            for (int k = 0; k < 8; ++k)
                outer[k] = Vector3f(v.x + offsets[k][0] * s, v.y + offsets[k][1] * s, v.z);
        }
        else
        {
            // With stereo the device keeps its view matrix, so the square is built in world space
            // and turned towards the one camera position of the batch.
            Vector3f x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
            const Vector3f d = batch.cameraPosition - halo.position;
            if (!HaloFlareManagers_cpp::FacingBasis(d, Vector3f(0, 1, 0), x, y, z) &&
                !HaloFlareManagers_cpp::FacingBasis(d, Vector3f(1, 0, 0), x, y, z))
            {
                // A failed attempt may already have overwritten some of the axes, so all three are
                // set again.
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
        // Same walk around the square as the offsets above, each coordinate being (offset + 1) /
        // 2. The two tables must keep the same order.
        const float uvs[8][2] = {{0, 0.5f}, {0, 0}, {0.5f, 0}, {1, 0}, {1, 0.5f}, {1, 1}, {0.5f, 1}, {0, 1}};
        // Captures the write pointer by reference, so each call moves it on to the next vertex,
        // across halos too.
        auto put = [&out, color](const Vector3f& position, float u, float v)
        {
            out->position = position;
            out->color = color;
            out->uv[0] = u;
            out->uv[1] = v;
            ++out;
        };
        put(c, 0.5f, 0.5f);
        // Nine steps for eight points: the last wraps round to the first and closes the fan. The
        // repeated centre between outer points makes every second triangle empty.
        for (int k = 0; k < 9; ++k)
        {
            put(c, 0.5f, 0.5f);
            put(outer[k % 8], uvs[k % 8][0], uvs[k % 8][1]);
        }
        // The repeated centres yield only zero-area triangles between this halo and the next, so
        // one strip can carry all halos without visible links.
        put(c, 0.5f, 0.5f);
        put(c, 0.5f, 0.5f);
    }
}

namespace HaloFlareManagers_cpp
{
// Halo and flare vertices: position, colour, texture coordinate 0.
const UInt32 kHaloFlareChannels =
    (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
// Three floats of position (12 bytes), four colour bytes and two floats of texture coordinate (8
// bytes). The offsets 0, 12 and 16 in the layout below depend on this.
static_assert(sizeof(HaloVertex) == 24, "the halo and flare vertex stride");

VertexChannelsLayout HaloFlareVertexLayout()
{
    VertexChannelsLayout layout = {};
    layout.channels[kShaderChannelVertex] = {0, 0, UInt8(kVertexFormatFloat), 3};
    layout.channels[kShaderChannelColor] = {0, 12, UInt8(kVertexFormatColor), 4};
    layout.channels[kShaderChannelTexCoord0] = {0, 16, UInt8(kVertexFormatFloat), 2};
    return layout;
}

// The built-in material of a graphics setting, kept by id so that it goes
// with the object world.
Material* EnsureMaterial(int type, InstanceID& kept)
{
    GraphicsSettings* settings = GetGraphicsSettings();
    if (settings == nullptr)
        return nullptr;
    return GraphicsSettings::EnsureBuiltinMaterial(settings->GetBuiltinShaderSetting(type), kept, 1);
}
InstanceID gHaloMaterial = kInstanceIDNone;
InstanceID gFlareMaterial = kInstanceIDNone;

// The device's view and world matrices, set to identity for geometry built
// in camera space (a stereo camera keeps its view: its geometry is in world
// space) and restored when done.
class CameraSpaceMatrices
{
public:
    // Both matrices are read in the initialiser list, before the body overwrites them. The world
    // matrix is reset in stereo as well, because the vertices already hold their final positions.
    CameraSpaceMatrices(GfxDevice& device, bool stereo)
        : m_Device(device), m_View(device.GetViewMatrix()), m_World(device.GetWorldMatrix()), m_ViewChanged(!stereo)
    {
        Matrix4x4f identity;
        identity.SetIdentity();
        if (m_ViewChanged)
            device.SetViewMatrix(identity);
        device.SetWorldMatrix(identity);
    }
    ~CameraSpaceMatrices()
    {
        if (m_ViewChanged)
            m_Device.SetViewMatrix(m_View);
        m_Device.SetWorldMatrix(m_World);
    }

private:
    GfxDevice& m_Device;
    Matrix4x4f m_View;
    Matrix4x4f m_World;
    bool m_ViewChanged;
};

// One halo job: its batch and the colour space the vertices are written in.
struct HaloJob
{
    HaloBatch batch;
    bool linear;
};

// Job data of the geometry jobs: the job ranges first, each finding its own
// record at its reserved byte offset.
template <class Record> Record& RecordOf(GfxDynamicGeometryItem& item)
{
    // The offset counts from the item itself, not from the start of the block, so a job needs
    // nothing but the item array and its index.
    return *reinterpret_cast<Record*>(reinterpret_cast<UInt8*>(&item) + item.reserved);
}

// Handed to the device as an untyped pointer, so the compiler can't check this signature; keep it
// in step with FlareGeometryJob.
void HaloGeometryJob(void* data, unsigned index)
{
    GfxDynamicGeometryItem& item = static_cast<GfxDynamicGeometryItem*>(data)[index];
    const HaloJob& job = RecordOf<HaloJob>(item);
    WriteHaloVertices(job.batch, job.linear, static_cast<HaloVertex*>(item.vertexData));
}

struct FlareJob
{
    FlareGeometryRecord record;
    bool linear;
};

void FlareGeometryJob(void* data, unsigned index)
{
    GfxDynamicGeometryItem& item = static_cast<GfxDynamicGeometryItem*>(data)[index];
    const FlareJob& job = RecordOf<FlareJob>(item);
    // The null test stands here for flares, whereas WriteHaloVertices does its own.
    if (item.vertexData != nullptr)
        WriteFlareGeometry(job.record, job.linear, static_cast<HaloVertex*>(item.vertexData));
}

// Receives the item array, which is also the start of the whole block, so one call frees the
// records and elements too. No destructors run, so nothing stored in the block may own memory.
void FreeGeometryJobData(void* data)
{
    FreeWithLabel(data, kMemTempJobAlloc);
}

// Rounds up to a multiple of 16 (1 gives 16, 16 stays, 17 gives 32), so that the part that follows
// starts as well aligned as the block.
size_t Aligned(size_t bytes)
{
    return (bytes + 15) & ~size_t(15);
}

Camera* CurrentCamera()
{
    CameraManager* manager = GetCameraManager();
    return manager != nullptr ? manager->GetCurrentCamera() : nullptr;
}

// A flare the camera sees this frame, with its asset and texture.
struct VisibleFlare
{
    // Points into the manager's flare list, so no flare may be added while these records are in
    // use.
    const FlareManager::Flare* entry;
    const ::Flare* asset;
    Texture* texture;
    float intensity;
};

// The used flares with a positive intensity for the camera and an asset with
// a texture; elementCount gets the sum of their assets' elements.
std::vector<VisibleFlare> CollectVisibleFlares(const FlareManager& manager,
                                               const std::vector<FlareManager::Flare>& flares, const Camera* camera,
                                               size_t& elementCount)
{
    std::vector<VisibleFlare> visible;
    visible.reserve(flares.size());
    elementCount = 0;
    for (size_t i = 0; i < flares.size(); ++i)
    {
        const FlareManager::Flare& entry = flares[i];
        // The slot index doubles as the flare's handle. The -1 of an unregistered camera is
        // dropped below together with faded-out flares.
        const float intensity = entry.used ? manager.GetIntensity(camera, int(i)) : 0.0f;
        if (intensity <= 0.0f)
            continue;
        // The id may no longer lead to an object, or lead to one of another type; the cast gives
        // null in both cases and the flare is skipped.
        const ::Flare* asset = dynamic_cast<const ::Flare*>(PPtr<Object>::Dereference(entry.flare));
        Texture* texture = asset != nullptr ? static_cast<Texture*>(asset->GetTexture()) : nullptr;
        if (texture == nullptr)
            continue;
        visible.push_back({&entry, asset, texture, intensity});
        // BuildFlareJobs sizes its block from this sum, so it must cover exactly the flares that
        // were pushed.
        elementCount += asset->GetElements().size();
    }
    return visible;
}

// What every flare's geometry record shares this frame.
struct FlareFrame
{
    Matrix4x4f worldToCamera;
    Matrix4x4f cameraToWorld;
    float fogDensity;
    float nearOffset;
    bool stereo;
    bool linear;
};

// One block for the geometry jobs: job ranges, then one record per flare,
// then every flare's elements. Null when the allocator has no memory for it.
GfxDynamicGeometryItem* BuildFlareJobs(const std::vector<VisibleFlare>& visible, size_t elementCount,
                                       const FlareFrame& frame)
{
    const int count = int(visible.size());
    const size_t itemsBytes = Aligned(sizeof(GfxDynamicGeometryItem) * size_t(count));
    const size_t recordsBytes = Aligned(sizeof(FlareJob) * size_t(count));
    UInt8* block = static_cast<UInt8*>(
        AllocateWithLabel(itemsBytes + recordsBytes + sizeof(FlareElement) * elementCount, 16, kMemTempJobAlloc));
    if (block == nullptr)
        return nullptr;
    GfxDynamicGeometryItem* items = reinterpret_cast<GfxDynamicGeometryItem*>(block);
    FlareJob* jobs = reinterpret_cast<FlareJob*>(block + itemsBytes);
    FlareElement* elements = reinterpret_cast<FlareElement*>(block + itemsBytes + recordsBytes);
    for (int j = 0; j < count; ++j)
    {
        const VisibleFlare& v = visible[size_t(j)];
        const std::vector<FlareElement>& source = v.asset->GetElements();
        // Remembers where this flare's elements begin before the loop moves the shared pointer on.
        // The record then points to these copies and not into the asset's own vector.
        FlareElement* copied = elements;
        for (const FlareElement& element : source)
            new (elements++) FlareElement(element);
        FlareJob* job = new (&jobs[j]) FlareJob();
        FlareGeometryRecord& record = job->record;
        record.worldToCamera = frame.worldToCamera;
        record.cameraToWorld = frame.cameraToWorld;
        // The flare's own brightness times its current fade: 2 at a fade of 0.3 gives 0.6.
        record.intensity = v.entry->brightness * v.intensity;
        record.lightColor = v.entry->color;
        record.textureLayout = v.asset->GetTextureLayout();
        record.fogDensity = frame.fogDensity;
        record.nearOffset = frame.nearOffset;
        record.directional = v.entry->directional;
        record.useFog = v.asset->GetUseFog();
        record.position = v.entry->position;
        const Vector2f texel = v.texture->GetTexelSize();
        record.halfTexel[0] = texel.x * 0.5f;
        record.halfTexel[1] = texel.y * 0.5f;
        record.elements = copied;
        record.elementCount = int(source.size());
        record.stereo = frame.stereo;
        job->linear = frame.linear;
        GfxDynamicGeometryItem& item = items[j];
        item.vertexData = item.indexData = nullptr;
        // One quad per element. DrawFlareRuns counts vertices by the same rule to find each run's
        // place in the chunk.
        item.vertexCount = SInt32(4 * source.size());
        item.indexCount = 0;
        item.vertexStride = SInt32(sizeof(HaloVertex));
        item.reserved = SInt32(reinterpret_cast<UInt8*>(job) - reinterpret_cast<UInt8*>(&item));
    }
    return items;
}

// Runs of flares sharing a texture: one pass and one draw each; quads become
// two triangles, their indices counted from the run's first vertex.
void DrawFlareRuns(GfxDevice& device, DynamicVBO& vbo, const DynamicVBOHandle& chunk,
                   const std::vector<VisibleFlare>& visible, ShaderPassContext& context, Material& material,
                   const Shader& shader)
{
    static const FastPropertyName flareTexture("_FlareTexture");
    VertexDeclaration* declaration = device.GetVertexDeclaration(HaloFlareVertexLayout());
    const int count = int(visible.size());
    // Running start of the next run. It relies on the chunk holding the flares in the order of the
    // visible list.
    UInt32 drawnVertices = 0;
    for (int start = 0; start < count;)
    {
        // Only neighbours are joined: textures A, A, B make two runs, while A, B, A make three.
        int end = start + 1;
        while (end < count && visible[size_t(end)].texture == visible[size_t(start)].texture)
            ++end;
        UInt32 runVertices = 0;
        for (int j = start; j < end; ++j)
            runVertices += UInt32(4 * visible[size_t(j)].asset->GetElements().size());
        const TextureSheetBinding binding(*visible[size_t(start)].texture);
        // Must come before SetPass, so that the pass picks up this run's texture.
        if (context.properties != nullptr)
            context.properties->SetTexture(flareTexture, &binding);
        const int channels = material.SetPass(0, context, shader.GetActiveSubShaderIndex());
        // Assets without elements add no vertices, and a run made only of them issues no draw.
        if (runVertices > 0)
        {
            // Four vertices become six indices. If the first run has 3 elements, it draws 12
            // vertices with 18 indices, and the next run starts at byte 24 * 12 = 288.
            const DynamicDrawRange range = {UInt32(sizeof(HaloVertex)), UInt32(sizeof(HaloVertex)) * drawnVertices,
                                            runVertices, 0, runVertices / 4 * 6};
            vbo.DrawChunk(chunk, channels < 0 ? kHaloFlareChannels : UInt32(channels), kHaloFlareChannels, declaration,
                          &range, 1);
        }
        drawnVertices += runVertices;
        start = end;
    }
}
} // namespace HaloFlareManagers_cpp

void HaloManager::RenderHalos(const CullResults* results, ShaderPassContext& context, const Matrix4x4f& view)
{
    using namespace HaloFlareManagers_cpp;
    // Nothing is drawn when the cull used a replacement shader, or without an active device.
    if (m_Halos.empty() || (results != nullptr && results->replacementShader != nullptr) || !IsGfxDeviceActive())
        return;
    Material* material = EnsureMaterial(GraphicsSettings::kLightHalo, gHaloMaterial);
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    Camera* camera = CurrentCamera();
    if (shader == nullptr || camera == nullptr)
        return;
    const bool stereo = camera->GetStereoEnabled();
    std::vector<HaloBatch> batches;
    const int vertexCount =
        BuildHaloBatches(*this, view, camera->GetPosition(), camera->GetCullingMask(), stereo, batches);
    if (batches.empty())
        return;
    const int count = int(batches.size());
    const size_t itemsBytes = Aligned(sizeof(GfxDynamicGeometryItem) * size_t(count));
    UInt8* block =
        static_cast<UInt8*>(AllocateWithLabel(itemsBytes + sizeof(HaloJob) * size_t(count), 16, kMemTempJobAlloc));
    // Out of memory (reported by the allocator): no halos this frame.
    if (block == nullptr)
        return;
    GfxDynamicGeometryItem* items = reinterpret_cast<GfxDynamicGeometryItem*>(block);
    HaloJob* jobs = reinterpret_cast<HaloJob*>(block + itemsBytes);
    const bool linear = GetActiveColorSpace() == 1;
    for (int b = 0; b < count; ++b)
    {
        // The batch is copied whole into the job block, so the job does not depend on the local
        // vector.
        jobs[b].batch = batches[size_t(b)];
        jobs[b].linear = linear;
        GfxDynamicGeometryItem& item = items[b];
        item.vertexData = item.indexData = nullptr;
        item.vertexCount = SInt32(HaloBatch::kVerticesPerHalo * batches[size_t(b)].count);
        item.indexCount = 0;
        item.vertexStride = SInt32(sizeof(HaloVertex));
        item.reserved = SInt32(reinterpret_cast<UInt8*>(&jobs[b]) - reinterpret_cast<UInt8*>(&item));
    }
    GfxDevice& device = GetGfxDevice();
    DynamicVBOHandle chunk;
    // The device owns the job data from here; the clean-up frees it.
    device.WriteDynamicGeometryAsync(reinterpret_cast<void*>(&HaloGeometryJob),
                                     reinterpret_cast<void*>(&FreeGeometryJobData), nullptr, items, count,
                                     kPrimitiveTriangleStrip, &chunk);
    // The chunk is drawn right below, so its vertices must be written by then.
    device.FinishPendingDynamicGeometry();
    DynamicVBO* vbo = device.TryGetDynamicVBO();
    // Leaving here needs no clean-up, because the device already owns the block.
    if (vbo == nullptr || !chunk.HasChunk() || !vbo->IsHandleValid(chunk))
        return;
    // Must be set up before the pass and stay in scope until the draw is issued; the old matrices
    // come back when the function returns.
    CameraSpaceMatrices matrices(device, stereo);
    const int channels = material->SetPass(0, context, shader->GetActiveSubShaderIndex());
    // A single strip covers all batches, as their vertices follow one another and the repeated
    // centres hide the joins. A negative result of SetPass is no channel mask, so the vertex's own
    // channels are used instead.
    const DynamicDrawRange range = {UInt32(sizeof(HaloVertex)), 0, UInt32(vertexCount), 0, 0};
    vbo->DrawChunk(chunk, channels < 0 ? kHaloFlareChannels : UInt32(channels), kHaloFlareChannels,
                   device.GetVertexDeclaration(HaloFlareVertexLayout()), &range, 1);
}

void RenderCameraHalos(const CullResults& results, ShaderPassContext& context, const Matrix4x4f& view)
{
    GetHaloManager().RenderHalos(&results, context, view);
}

// Steps the camera's fades, then draws every flare whose intensity is still above zero. The order
// matters: the collection reads the intensities that UpdateVisibility has just written.
void FlareManager::RenderFlares(ShaderPassContext& context, const Matrix4x4f& view)
{
    using namespace HaloFlareManagers_cpp;
    if (!IsGfxDeviceActive())
        return;
    Material* material = EnsureMaterial(GraphicsSettings::kLensFlare, gFlareMaterial);
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    Camera* camera = CurrentCamera();
    if (shader == nullptr || camera == nullptr)
        return;
    FlareFrame frame;
    frame.worldToCamera = view;
    Matrix4x4f::Invert(view, frame.cameraToWorld);
    const RenderSettings* settings = GetRenderSettings();
    // A density of zero stands for fog being off or for missing render settings.
    frame.fogDensity = settings != nullptr && settings->GetUseFog() ? settings->m_FogDensity : 0.0f;
    const TimeManager* time = GetTimeManager();
    // When the world is not playing, the step is a full second: at a fade speed of 3 a flare jumps
    // straight to 1, or from 1 to 0, instead of fading.
    UpdateVisibility(*camera, IsWorldPlaying() && time != nullptr ? time->GetDeltaTime() : 1.0f);
    if (m_Flares.empty())
        return;

    size_t elementCount = 0;
    const std::vector<VisibleFlare> visible = CollectVisibleFlares(*this, m_Flares, camera, elementCount);
    if (visible.empty())
        return;
    frame.linear = GetActiveColorSpace() == 1;
    frame.stereo = camera->GetStereoEnabled();
    frame.nearOffset = 2.0f * camera->GetNear();
    GfxDynamicGeometryItem* items = BuildFlareJobs(visible, elementCount, frame);
    // A failed allocation skips the flares for this call; nothing has been handed to the device
    // yet.
    if (items == nullptr)
        return;

    GfxDevice& device = GetGfxDevice();
    DynamicVBOHandle chunk;
    device.WriteDynamicGeometryAsync(reinterpret_cast<void*>(&FlareGeometryJob),
                                     reinterpret_cast<void*>(&FreeGeometryJobData), nullptr, items, int(visible.size()),
                                     kPrimitiveQuads, &chunk);
    device.FinishPendingDynamicGeometry();
    DynamicVBO* vbo = device.TryGetDynamicVBO();
    if (vbo == nullptr || !chunk.HasChunk() || !vbo->IsHandleValid(chunk))
        return;
    // Mono flares are drawn with an identity view and stereo ones with the device's own, so this
    // must use the same stereo flag as the records.
    CameraSpaceMatrices matrices(device, frame.stereo);
    DrawFlareRuns(device, *vbo, chunk, visible, context, *material, *shader);
}
