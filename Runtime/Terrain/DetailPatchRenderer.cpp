/*
 * Draws a terrain's detail layers around a camera, patch by patch. Render works out the window of
 * patches near the camera, has GetPatch build the meshes that do not exist yet, marks them visible
 * or not, then creates one intermediate renderer per visible mesh. The meshes stay in one map per
 * render mode between frames, and a frame counter stamped on each entry decides which ones may be
 * freed. GetPatch builds an entry once, so changed detail data shows only after RemoveDirtyDetails
 * or ReloadAllDetails has dropped the old entry.
 */
#include "Runtime/Terrain/DetailPatchRenderer.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderLookup.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainModule.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/LogMessageOnce.h"

namespace DetailPatchRenderer_cpp
{
constexpr int kHideFlags = 61;
// Indexed by RenderMode, so the order must follow the enum: billboard, vertex lit, grass.
const char* const kShaderNames[DetailPatchRenderer::kModeCount] = {
    "Hidden/TerrainEngine/Details/BillboardWavingDoublePass", "Hidden/TerrainEngine/Details/Vertexlit",
    "Hidden/TerrainEngine/Details/WavingDoublePass"};

// Gives null both when there is no script mapper and when the mapper does not find the name; the
// constructor treats the two alike.
Shader* FindShaderByName(const char* name)
{
    ScriptMapper* mapper = GetScriptMapper();
    return mapper != nullptr ? mapper->FindShader(name) : nullptr;
}

// The plane normals point into the frustum: a box is outside once it lies wholly behind one plane.
// The test is conservative, as a box near a frustum corner can pass without being in view.
bool InsideFrustum(const Plane* planes, const AABB& box)
{
    for (int i = 0; i < 6; ++i)
    {
        const Plane& plane = planes[i];
        // The reach is how far the box extends along the plane normal. With normal (1, 0, 0), a
        // centre 3 behind the plane and an x extent of 2, -3 + 2 is negative and the box is out;
        // an extent of 4 keeps it.
        const float reach = std::fabs(plane.normal.x) * box.m_Extent.x + std::fabs(plane.normal.y) * box.m_Extent.y +
                            std::fabs(plane.normal.z) * box.m_Extent.z;
        if (plane.GetDistanceToPoint(box.m_Center) + reach < 0.0f)
            return false;
    }
    return true;
}

// The sRGB to linear curve: a straight line up to 0.04045, a power curve above it, and 1 for
// inputs of 1 or more. For example 0.5 becomes about 0.214.
float ToLinear(float x)
{
    if (x <= 0.04045f)
        return x / 12.92f;
    if (x < 1.0f)
        return std::pow((x + 0.055f) / 1.055f, 2.4f);
    return 1.0f;
}
} // namespace DetailPatchRenderer_cpp

DetailPatchRenderer::DetailPatchRenderer(PPtr<TerrainData> terrainData, const Vector3f& terrainPosition)
    : m_TerrainData(terrainData), m_TerrainPosition(terrainPosition)
{
    using namespace DetailPatchRenderer_cpp;
    // Collected over the loop so that several missing shaders give one error message, not one
    // each.
    bool fallback = false;
    for (int mode = 0; mode < kModeCount; ++mode)
    {
        Shader* shader = FindShaderByName(kShaderNames[mode]);
        if (shader == nullptr)
        {
            fallback = true;
            shader = FindShaderByName("Diffuse");
        }
        // The shader can still be null here when the fallback is missing too, and the material
        // itself may come back null; the other methods test each material before they use it.
        m_Materials[mode] = Material::CreateMaterial(shader, kHideFlags);
        if (m_Materials[mode] != nullptr)
            m_Materials[mode]->SetFloat(TerrainProperties::kCutoff, 0.375f);
    }
    if (fallback)
        ErrorString("Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse "
                    "shader in Graphics settings.");
}

// The materials and the patch meshes belong to this object, so both are deleted here, the meshes
// through ReloadAllDetails.
DetailPatchRenderer::~DetailPatchRenderer()
{
    for (Material*& material : m_Materials)
    {
        if (material != nullptr)
            Object::Delete(material);
        material = nullptr;
    }
    ReloadAllDetails();
}

// Deletes the patch's mesh and its entry. The iterator comes in by value and the following one
// goes out by reference, so a loop can pass the same variable for both and carry on from there.
void DetailPatchRenderer::Erase(PatchMap& map, PatchMap::iterator it, PatchMap::iterator& next)
{
    if (it->second.mesh != nullptr)
        Object::Delete(it->second.mesh);
    next = map.erase(it);
}

// Drops every cached mesh of every mode. The entries are made again by the next Render that
// reaches them.
void DetailPatchRenderer::ReloadAllDetails()
{
    for (PatchMap& map : m_Patches)
    {
        for (auto& entry : map)
            if (entry.second.mesh != nullptr)
                Object::Delete(entry.second.mesh);
        map.clear();
    }
}

// Drops the meshes of edited patches. The dirty flags are only read here, not cleared, so a flag
// left set drops the patch again on the next call.
void DetailPatchRenderer::RemoveDirtyDetails()
{
    TerrainData* data = m_TerrainData.Get();
    if (data == nullptr)
        return;
    DetailDatabase& details = data->GetDetailDatabase();
    const dynamic_array<DetailPatch>& patches = details.GetPatches();
    const bool consistent = details.HasConsistentPatches();
    for (PatchMap& map : m_Patches)
        for (auto it = map.begin(); it != map.end();)
        {
            // A key outside the patch list (the list changed under us) is
            // dropped like a dirty patch.
            const size_t key = size_t(it->first);
            // The order of the tests matters: the patch is read only once the list is known to be
            // consistent and the key in range. A negative key turns into a huge size_t and fails
            // the range test.
            if (!consistent || key >= patches.size() || patches[key].dirty)
                Erase(map, it, it);
            else
                ++it;
        }
}

// The value 0xFFFF means no lightmap; Render passes it on to the renderers as -1.
void DetailPatchRenderer::SetLightmapIndices(UInt16 index, UInt16 realtimeIndex)
{
    m_LightmapIndices[0] = index;
    m_LightmapIndices[1] = realtimeIndex;
}

// A slot other than 0 or 1 is ignored.
void DetailPatchRenderer::SetLightmapScaleOffset(const Vector4f& scaleOffset, int which)
{
    if (which == 0 || which == 1)
        m_LightmapScaleOffsets[which] = scaleOffset;
}

// Finds or builds one patch mesh. Density and terrain size count only at the first build, so a new
// density has no effect on an entry until it is dropped. Render sets m_TerrainSize before it calls
// this.
DetailPatchRenderer::Patch& DetailPatchRenderer::GetPatch(int x, int y, int mode, float density)
{
    TerrainData* data = m_TerrainData.Get();
    const int count = data != nullptr ? data->GetDetailDatabase().GetPatchCount() : 0;
    // The key equals the patch's index in the database list, which RemoveDirtyDetails relies on:
    // with 10 patches a side, x 3 and y 2 give 23.
    Patch& patch = m_Patches[mode][x + y * count];
    if (!patch.built && data != nullptr)
    {
        patch.mesh = data->GetDetailDatabase().BuildPatchMesh(x, y, m_TerrainSize, mode, density);
        patch.empty = patch.mesh == nullptr;
        patch.x = x;
        patch.y = y;
        // Set even when no mesh came back, so that a patch with nothing to draw in this mode is
        // not tried again every frame.
        patch.built = true;
    }
    // Stamped for empty and hidden patches too; otherwise Render would free them and build them
    // again.
    patch.lastUsed = m_FrameCounter;
    return patch;
}

// With freeUnused only the window around the camera is visited and entries not touched this frame
// are freed at the end. Without it the whole C x C grid is visited and built, and patches outside
// the window are merely hidden.
void DetailPatchRenderer::Render(Camera& camera, int layer, bool freeUnused, float distance, float density)
{
    using namespace DetailPatchRenderer_cpp;
    TerrainData* data = m_TerrainData.Get();
    if (data == nullptr)
        return;
    DetailDatabase& details = data->GetDetailDatabase();
    density = density < 0.0f ? 0.0f : (density > 1.0f ? 1.0f : density);
    // The waves advance only while the world is playing, and the grass strength scales how fast
    // their time runs.
    if (IsWorldPlaying())
        if (TimeManager* time = GetTimeManager())
            m_WaveTime += time->GetDeltaTime() * details.GetWavingGrassStrength() * 0.05f;
    // Raised before the GetPatch calls below, so an entry still holding a smaller number at the
    // end was not used this frame.
    ++m_FrameCounter;
    const Heightmap& heightmap = data->GetHeightmap();
    const Vector3f& scale = heightmap.GetScale();
    // A row of n samples spans n - 1 cells, hence the - 1.
    m_TerrainSize = Vector3f((heightmap.GetWidth() - 1) * scale.x, scale.y, (heightmap.GetHeight() - 1) * scale.z);
    const int C = details.GetPatchCount();
    if (C == 0)
        return;
    // The patch keys and every patch read below index the stored list: a
    // list that does not hold C x C patches is not drawn.
    if (!details.HasConsistentPatches())
    {
        LogMessageOnce("The terrain's detail patches do not match their patch count; details are not drawn.",
                       kLogModeError, data->GetInstanceID());
        ReloadAllDetails();
        return;
    }
    // Has to come before the atlas is bound and before meshes are built, since it renews both the
    // atlas and the layer geometry.
    if (details.IsPrototypesDirty())
        details.RefreshPrototypes();
    for (Material* material : m_Materials)
        if (material != nullptr && material->HasProperty(TerrainProperties::kDetailAtlasMainTex))
            material->SetTexture(TerrainProperties::kDetailAtlasMainTex, details.GetAtlasTexture());

    GameObject* cameraObject = camera.GetGameObjectPtr();
    Transform* cameraTransform = cameraObject != nullptr ? cameraObject->QueryComponent<Transform>() : nullptr;
    const Vector3f cameraPosition = cameraTransform != nullptr ? cameraTransform->GetPosition() : Vector3f(0, 0, 0);
    const Vector3f rel = cameraPosition - m_TerrainPosition;
    // The window ends are clamped before they become patch numbers: a camera
    // far away would overflow them and turn the window inside out.
    const auto ends = [C](float centre, float reach, int& low, int& high)
    {
        // One patch is added to the reach because the centre was rounded down. A NaN, such as 0 /
        // 0 on a terrain of zero width, gives the empty window 0 to -1, as converting it to int
        // would be undefined.
        const double c = std::floor(centre), r = std::ceil(reach) + 1.0;
        if (std::isnan(c) || std::isnan(r))
        {
            low = 0;
            high = -1;
            return;
        }
        low = int(std::clamp(c - r, 0.0, double(C - 1)));
        high = int(std::clamp(c + r, 0.0, double(C - 1)));
    };
    // With 16 patches over 160 units, the camera at 50 and a distance of 20, the centre is 5.5,
    // floored to 5, and the reach 2 + 1, so the window runs from 2 to 8.
    ends(C * rel.x / m_TerrainSize.x + 0.5f, C * distance / m_TerrainSize.x, m_Window[0], m_Window[1]);
    ends(C * rel.z / m_TerrainSize.z + 0.5f, C * distance / m_TerrainSize.z, m_Window[2], m_Window[3]);
    Plane planes[6];
    ExtractProjectionPlanes(camera.GetWorldToClipMatrix(), planes);

    bool modeUsed[kModeCount] = {true, true, true};
    Shader* billboardShader = m_Materials[kBillboard] != nullptr ? m_Materials[kBillboard]->GetShader() : nullptr;
    // Only the billboard mode is left out when its shader is not supported; the other two are
    // always tried.
    modeUsed[kBillboard] = billboardShader != nullptr && billboardShader->IsSupported();
    const float d2 = distance * distance;
    const dynamic_array<DetailPatch>& patches = details.GetPatches();
    for (int z = freeUnused ? m_Window[2] : 0; z <= (freeUnused ? m_Window[3] : C - 1); ++z)
        for (int x = freeUnused ? m_Window[0] : 0; x <= (freeUnused ? m_Window[1] : C - 1); ++x)
        {
            const size_t index = size_t(x) + size_t(z) * size_t(C);
            // Patches without layers are skipped before GetPatch, so they get no map entry.
            if (patches[index].layerIndices.empty() || !details.IsPatchConsistent(index))
                continue;
            const bool inWindow = x >= m_Window[0] && x <= m_Window[1] && z >= m_Window[2] && z <= m_Window[3];
            for (int mode = 0; mode < kModeCount; ++mode)
            {
                if (!modeUsed[mode])
                    continue;
                Patch& patch = GetPatch(x, z, mode, density);
                // The flag outlives the frame, so it has to be cleared for a patch that is not to
                // be drawn.
                if (patch.mesh == nullptr || !inWindow)
                {
                    patch.visible = false;
                    continue;
                }
                AABB bounds = patch.mesh->GetBounds();
                // The mesh bounds are relative to the terrain, as rel is. They are moved to world
                // space only afterwards, for the frustum test.
                const bool near = SqrDistancePointAABB(rel, bounds) <= d2;
                bounds.m_Center += m_TerrainPosition;
                patch.visible = near && InsideFrustum(planes, bounds);
            }
        }

    // World up is taken into camera space, its depth removed, and brought back, which leaves the
    // up direction as seen on screen. Looking straight down nothing remains, and up and right both
    // become zero vectors instead of being normalized from noise.
    const Matrix4x4f worldToCamera = camera.GetWorldToCameraMatrix();
    Vector3f up = worldToCamera.MultiplyVector3(Vector3f(0, 1, 0));
    up.z = 0.0f;
    const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
    up = cameraToWorld.MultiplyVector3(up);
    up = Magnitude(up) > 0.00001f ? Normalize(up) : Vector3f(0, 0, 0);
    const Vector3f back = cameraToWorld.MultiplyVector3(Vector3f(0, 0, -1));
    // For an unrotated camera this is (0, 0, -1) x (0, 1, 0) = (1, 0, 0).
    Vector3f right = Cross(back, up);
    right = Magnitude(right) > 0.00001f ? Normalize(right) : Vector3f(0, 0, 0);

    ColorRGBA tint = details.GetWavingGrassTint();
    if (GetActiveColorSpace() == 1)
        tint = ColorRGBA(ToLinear(tint.r), ToLinear(tint.g), ToLinear(tint.b), tint.a);
    // Patch meshes are built in terrain space, so a translation is all they need.
    Matrix4x4f matrix;
    matrix.SetTranslate(m_TerrainPosition);
    for (int mode = 0; mode < kModeCount; ++mode)
    {
        // Plain new: the renderers that hold it release it with delete.
        ShaderPropertySheet* block = new ShaderPropertySheet(kMemTerrain);
        block->SetFloat(TerrainProperties::kMaxDistanceSqr, d2);
        // The w component holds the reciprocal of the squared distance, infinity when the distance
        // is 0.
        block->SetVector(TerrainProperties::kCameraPosition,
                         Vector4f(rel.x, rel.y, rel.z, d2 > 0.0f ? 1.0f / d2 : INFINITY));
        // A wave amount of 0 keeps vertex lit details still.
        block->SetVector(TerrainProperties::kWaveAndDistance,
                         Vector4f(m_WaveTime, details.GetWavingGrassSpeed() * 0.4f,
                                  mode == kVertexLit ? 0.0f : details.GetWavingGrassAmount() * 6.0f, d2));
        block->SetVector(TerrainProperties::kWavingTint, Vector4f(tint.r, tint.g, tint.b, tint.a));
        block->SetVector(TerrainProperties::kCameraRight, Vector4f(right.x, right.y, right.z, 0));
        block->SetVector(TerrainProperties::kCameraUp, Vector4f(up.x, up.y, up.z, 0));
        const InstanceID material = m_Materials[mode] != nullptr ? m_Materials[mode]->GetInstanceID() : 0;
        for (auto& entry : m_Patches[mode])
        {
            Patch& patch = entry.second;
            if (!patch.visible || patch.mesh == nullptr)
                continue;
            MeshIntermediateRenderer* renderer =
                MeshIntermediateRenderer::Create(matrix, patch.mesh, material, layer, 0, true, 0, &camera);
            if (renderer == nullptr)
                continue;
            renderer->SetCustomProperties(block);
            for (int which = 0; which < 2; ++which)
            {
                renderer->SetLightmapIndex(m_LightmapIndices[which] == 0xFFFF ? -1 : m_LightmapIndices[which], which);
                renderer->SetLightmapST(which, m_LightmapScaleOffsets[which]);
            }
        }
        // Gives up the reference held since creation. One sheet serves all patches of the mode, so
        // it may be released only after the loop.
        ThreadSharedObject::Release(block);
    }

    // Entries that GetPatch did not stamp this frame go, along with their meshes.
    if (freeUnused)
        for (PatchMap& map : m_Patches)
            for (auto it = map.begin(); it != map.end();)
            {
                if (it->second.lastUsed < m_FrameCounter)
                    Erase(map, it, it);
                else
                    ++it;
            }
}
