/*
 * Draws the sky behind a camera's scene from a material, either as six textured cube faces or as a
 * sphere. Both public render functions lead to one routine that sets the matrices, then the
 * lighting values, and then picks the shape: six passes with none lit give the faces, anything
 * else the sphere. The probe variant replaces the light and can limit a six-pass sky to one face.
 * The sphere's vertices are built on first use and shared by later draws. The component itself
 * only stores a material, which the render functions take as an argument.
 */
#include "Runtime/Camera/Skybox.h"

#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStackState.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/RuntimeShader.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/math/ColorRGBA.h"

IMPLEMENT_REGISTER_CLASS(Skybox, 45, kClassFlagNone);

Skybox::Skybox(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

Skybox::~Skybox() = default;

template <class TransferFunction> void Skybox::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_CustomSkybox, "m_CustomSkybox");
}

IMPLEMENT_OBJECT_SERIALIZE(Skybox)

Material* Skybox::GetMaterial() const
{
    return m_CustomSkybox;
}

void Skybox::SetMaterial(Material* material)
{
    m_CustomSkybox = PPtr<Material>(material);
}

namespace Skybox_cpp
{
// Corners per face: top-left, top-right, bottom-right, bottom-left.
const float kFaceCorners[6][4][3] = {
    {{-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}}, {{1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}},
    {{1, 1, 1}, {1, 1, -1}, {1, -1, -1}, {1, -1, 1}}, {{-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}},
    {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}}, {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}}};
// Uses the same corner numbers as kFaceCorners, with v at 1 along the top edge.
const float kCornerUV[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
// Two triangles per face: corners 0 1 2 and 0 2 3.
const int kFaceTriangles[6] = {0, 1, 2, 0, 2, 3};

// The order of v carries the winding, which the splitting functions below preserve.
struct Triangle
{
    Vector3f v[3];
};

Vector3f Midpoint(const Vector3f& a, const Vector3f& b)
{
    // Normalizing pushes the halfway point back onto the unit sphere: (1, 0, 0) and (0, 1, 0) give
    // (0.5, 0.5, 0), then about (0.71, 0.71, 0).
    return NormalizeSafe((a + b) * 0.5f);
}

void Subdivide(dynamic_array<Triangle>& triangles)
{
    // The result is built in a second array, since appending to the one being iterated could move
    // its storage.
    dynamic_array<Triangle> out(kMemRenderer);
    out.reserve(triangles.size() * 4);
    for (const Triangle& t : triangles)
    {
        const Vector3f ab = Midpoint(t.v[0], t.v[1]);
        const Vector3f bc = Midpoint(t.v[1], t.v[2]);
        const Vector3f ca = Midpoint(t.v[2], t.v[0]);
        // Three corner triangles and the middle one replace the original, each wound the same way.
        out.push_back(Triangle{{t.v[0], ab, ca}});
        out.push_back(Triangle{{ab, t.v[1], bc}});
        out.push_back(Triangle{{ca, bc, t.v[2]}});
        out.push_back(Triangle{{ab, bc, ca}});
    }
    triangles.swap(out);
}

// Triangles near the horizon get their odd vertex's edges split, so the
// band where skies change fastest has more vertices.
void RefineHorizon(dynamic_array<Triangle>& triangles, float h)
{
    dynamic_array<Triangle> out(kMemRenderer);
    for (const Triangle& t : triangles)
    {
        // One vertex outside the band is enough to leave the whole triangle unsplit.
        if (std::fabs(t.v[0].y) > h || std::fabs(t.v[1].y) > h || std::fabs(t.v[2].y) > h)
        {
            out.push_back(t);
            continue;
        }
        // The two vertices of closest height pair up; the third is odd.
        int odd = 0;
        // Heights on the unit sphere differ by at most 2, so the first pair always replaces this
        // start value.
        float best = 1e30f;
        for (int i = 0; i < 3; ++i)
        {
            // Compares the two vertices other than i. Heights 0, 0.1 and 0.4 give 0.3, 0.4 and
            // 0.1, so vertex 2 is the odd one.
            const float d = std::fabs(t.v[(i + 1) % 3].y - t.v[(i + 2) % 3].y);
            if (d < best)
            {
                best = d;
                odd = i;
            }
        }
        // Reading on cyclically from the odd vertex keeps the triangle's winding.
        const Vector3f& o = t.v[odd];
        const Vector3f& a = t.v[(odd + 1) % 3];
        const Vector3f& b = t.v[(odd + 2) % 3];
        const Vector3f m1 = Midpoint(o, a);
        const Vector3f m2 = Midpoint(o, b);
        out.push_back(Triangle{{o, m1, m2}});
        // Cutting off the tip leaves the quad m1, a, b, m2, which is split along its shorter
        // diagonal to avoid thin triangles.
        if (SqrMagnitude(m1 - b) <= SqrMagnitude(m2 - a))
        {
            out.push_back(Triangle{{m1, a, b}});
            out.push_back(Triangle{{m1, b, m2}});
        }
        else
        {
            out.push_back(Triangle{{m2, m1, a}});
            out.push_back(Triangle{{m2, a, b}});
        }
    }
    triangles.swap(out);
}

bool HasLitPasses(const Shader& shader)
{
    const ShaderForm::RuntimeShader* runtime = shader.GetRuntimeShader();
    // A shader with no runtime form counts as unlit.
    if (runtime == nullptr)
        return false;
    // Searches every subshader, not just the active one that DrawSphere uses.
    for (int s = 0; s < runtime->GetSubShaderCount(); ++s)
        for (const ShaderForm::Pass* pass : runtime->GetSubShader(s).m_Passes)
        {
            const int lightMode = pass->m_State.m_LightModeIndex;
            // A single pass with a mode outside this set makes the shader count as lit, which
            // sends the sky to the sphere path.
            if (lightMode != 0 && lightMode != 8 && lightMode != 9 && lightMode != 11 && lightMode != 12)
                return true;
        }
    return false;
}

void SetLightingParameters()
{
    const CameraRenderSettingsQuery& settings = GetCameraRenderSettingsQuery();
    Vector3f towards(0.0f, 0.0f, -1.0f);
    ColorRGBA color(0.0f, 0.0f, 0.0f, 0.0f);
    if (settings.sunLight == nullptr || !settings.sunLight(towards, color))
    {
        // The query takes both values by reference, so they are reset in case a failed call
        // changed them.
        towards = Vector3f(0.0f, 0.0f, -1.0f);
        color = ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
    }
    // Reflection probe renders lose the sun's colour but keep its direction.
    if (settings.isRenderingReflectionProbe != nullptr && settings.isRenderingReflectionProbe())
        color = ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
    // A w of 0 marks a direction rather than a position.
    SetDeviceBuiltinVector("_WorldSpaceLightPos0", Vector4f(towards.x, towards.y, towards.z, 0.0f));
    SetDeviceBuiltinVector("_LightColor0", Vector4f(color.r, color.g, color.b, color.a));
    // No vertex lights and an all-zero ambient probe.
    static const char* const kZeroed[] = {"dazaz_SHAr", "dazaz_SHAg", "dazaz_SHAb", "dazaz_SHBr",
                                          "dazaz_SHBg", "dazaz_SHBb", "dazaz_SHC"};
    for (const char* name : kZeroed)
        SetDeviceBuiltinVector(name, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    // Points into the device's own values, so the loop clears the first eight vectors in place.
    float(*vectors)[4] = GetGfxDevice().GetBuiltinParamValues().vectors;
    for (int light = 0; light < 8; ++light)
        vectors[light][0] = vectors[light][1] = vectors[light][2] = vectors[light][3] = 0.0f;
}

void DrawFace(GfxDevice& device, Material& material, ShaderPassContext& context, int face)
{
    // The face number selects both the material pass and the row of kFaceCorners, so the two
    // orders must agree.
    const int channels = material.SetPass(face, context);
    if (channels < 0)
        return;
    device.ImmediateBegin(kPrimitiveTriangles, channels);
    for (int k = 0; k < 6; ++k)
    {
        const int corner = kFaceTriangles[k];
        const float* p = kFaceCorners[face][corner];
        // Colour and texture coordinates precede the position, which completes the vertex in
        // immediate mode.
        device.ImmediateColor(1, 1, 1, 1);
        device.ImmediateTexCoordAll(kCornerUV[corner][0], kCornerUV[corner][1], 0.0f);
        device.ImmediateVertex(p[0], p[1], p[2]);
    }
    device.ImmediateEnd();
}

void DrawSphere(GfxDevice& device, Material& material, ShaderPassContext& context)
{
    Shader* shader = material.GetShader();
    const ShaderForm::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return;
    const ShaderForm::SubShader& sub = runtime->GetActiveSubShader();
    const dynamic_array<Vector3f>& vertices = GetSkyboxSphereVertices();
    // The loop index is also the pass number given to SetPass, so skipped passes must still be
    // counted.
    for (int i = 0; i < int(sub.m_Passes.size()); ++i)
    {
        // Only the unlit and base passes: "ALWAYS", "VERTEX", "FORWARDBASE".
        const int lightMode = sub.m_Passes[size_t(i)]->m_State.m_LightModeIndex;
        if (lightMode != 0 && lightMode != 1 && lightMode != 4)
            continue;
        const int channels = material.SetPass(i, context);
        // A pass that can't be set is skipped without giving up the later ones.
        if (channels < 0)
            continue;
        device.ImmediateBegin(kPrimitiveTriangles, channels);
        for (const Vector3f& v : vertices)
        {
            device.ImmediateColor(1, 1, 1, 1);
            // On a unit sphere around the camera the position is also the view direction, so it
            // serves as the texture coordinate.
            device.ImmediateTexCoordAll(v.x, v.y, v.z);
            device.ImmediateVertex(v.x, v.y, v.z);
        }
        device.ImmediateEnd();
    }
}
} // namespace Skybox_cpp

const dynamic_array<Vector3f>& GetSkyboxSphereVertices()
{
    using namespace Skybox_cpp;
    static dynamic_array<Vector3f> vertices(kMemRenderer);
    // A filled array means an earlier call did the work; the returned reference is to this shared
    // array.
    if (!vertices.empty())
        return vertices;
    // The start shape is an octahedron, one triangle for each combination of axis signs.
    const Vector3f x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    dynamic_array<Triangle> triangles(kMemRenderer);
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sy = -1; sy <= 1; sy += 2)
            for (int sz = -1; sz <= 1; sz += 2)
            {
                // Counter-clockwise seen from outside.
                const Vector3f a = x * float(sx), b = y * float(sy), c = z * float(sz);
                // Each mirrored axis reverses the winding, so an odd number of negative signs
                // needs two corners swapped: (1, 1, 1) keeps a, b, c, while (-1, 1, 1) takes a, c,
                // b.
                if (sx * sy * sz > 0)
                    triangles.push_back(Triangle{{a, b, c}});
                else
                    triangles.push_back(Triangle{{a, c, b}});
            }
    // Three rounds turn 8 triangles into 8 * 64 = 512.
    for (int i = 0; i < 3; ++i)
        Subdivide(triangles);
    // The wide band goes first, so the narrow one splits its results again and the density rises
    // toward the horizon.
    RefineHorizon(triangles, 0.5f);
    RefineHorizon(triangles, 0.25f);
    vertices.reserve(triangles.size() * 3);
    // Flattened without indices: each run of three vertices is one triangle, as DrawSphere submits
    // them.
    for (const Triangle& t : triangles)
        for (const Vector3f& v : t.v)
            vertices.push_back(v);
    return vertices;
}

namespace Skybox_cpp
{
// probeLight: the main light an ambient probe's render sees (that direction,
// no colour) in place of the scene's; probeFace: the cube face (cube-face
// table order) a six-pass sky draws alone, -1 for all of them.
void RenderSkyboxWith(Material* material, Camera& camera, ShaderPassContext& context, const Vector3f* probeLight,
                      int probeFace)
{
    if (material == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    // Taken before the changes below, so it sees the caller's matrices.
    SavedDeviceMatrices saved(device);

    const float farClip = camera.GetFar();
    const float nearClip = camera.GetNear();
    Matrix4x4f world;
    // Centred on the camera, so moving the camera doesn't shift the sky.
    world.SetTranslate(camera.GetPosition());
    // No stereo camera exists in this build: always the far-plane-free form.
    world.Scale(Vector3f(farClip * 10.0f, farClip * 10.0f, farClip * 10.0f));
    Matrix4x4f projection;
    // The sky's near plane is a hundredth of the camera's: 0.3 becomes 0.003.
    const float skyNear = nearClip * 0.01f;
    if (camera.GetOrthographic())
        projection.SetIdentity();
    else
        projection = camera.GetSkyboxProjectionMatrix(skyNear);
    // For a perspective camera, depth at distance d becomes 1 - epsilon - skyNear * (2 - epsilon)
    // / d. That is -1 at skyNear and approaches 1 - epsilon far away, so the sphere isn't clipped
    // although it lies well past the far clip distance.
    const float epsilon = 1e-6f * GetGraphicsCaps().skyboxDepthFactor;
    projection.Get(2, 2) = epsilon - 1.0f;
    projection.Get(2, 3) = skyNear * (epsilon - 2.0f);
    projection.Get(3, 2) = -1.0f;
    device.SetProjectionMatrix(projection);
    device.UpdateViewProjectionMatrix();
    device.SetWorldMatrix(world);

    SetLightingParameters();
    // Must follow SetLightingParameters, which writes the same two vectors and would undo the
    // override.
    if (probeLight != nullptr)
    {
        SetDeviceBuiltinVector("_WorldSpaceLightPos0", Vector4f(probeLight->x, probeLight->y, probeLight->z, 0.0f));
        SetDeviceBuiltinVector("_LightColor0", Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    }

    Shader* shader = material->GetShader();
    // A material without a shader also takes the sphere path, where DrawSphere returns without
    // drawing.
    if (material->GetPassCount() == 6 && shader != nullptr && !HasLitPasses(*shader))
    {
        // The six passes are front, back, left, right, up and down.
        static const int kPassOfCubeFace[6] = {2, 3, 4, 5, 0, 1};
        // Cube face 0 draws pass 2 and face 4 draws pass 0; a value outside 0 to 5, such as -1,
        // draws all six.
        if (probeFace >= 0 && probeFace < 6)
            DrawFace(device, *material, context, kPassOfCubeFace[probeFace]);
        else
            for (int face = 0; face < 6; ++face)
                DrawFace(device, *material, context, face);
    }
    else
        DrawSphere(device, *material, context);
}
} // namespace Skybox_cpp

void RenderSkybox(Material* material, Camera& camera, ShaderPassContext& context)
{
    // The null light keeps the scene's own sun.
    Skybox_cpp::RenderSkyboxWith(material, camera, context, nullptr, -1);
}

void RenderSkyboxForProbe(Material* material, Camera& camera, ShaderPassContext& context,
                          const Vector3f& lightDirection, int cubeFace)
{
    // cubeFace matters only to a six-pass sky; a sphere sky is drawn whole for any face.
    Skybox_cpp::RenderSkyboxWith(material, camera, context, &lightDirection, cubeFace);
}
