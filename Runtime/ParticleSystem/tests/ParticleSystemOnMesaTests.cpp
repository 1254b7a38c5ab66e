// Particles drawn on the real OpenGL ES device by the camera manager: the
// cull hands the visible particle renderer to its preparation, the geometry
// job writes the billboards into the frame's dynamic buffer and the render
// loop draws them with a vertex-colour material. The same from a level file
// written by the serialized-file writer, stepped by the player loop into an
// offscreen target.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/tests/ParticleSystemTestSupport.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/Renderers/tests/MesaFrameTestSupport.h"
#include "Runtime/Renderers/tests/RendererTestSupport.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/ShaderForm/tests/StoredShaderTestSupport.h"
#include "tests/support/LoadedScene.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MesaRendering.h"
#include "tests/support/TempFolder.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace particle_system_on_mesa_tests
{
// Side of the square frame in pixels, shared by the device, the offscreen target and the
// read-back. The pixel counts the tests ask for rest on it: 96 x 96 is 9216 pixels, of which the
// cube and ribbon test wants more than 5000 to be background. A smaller size would need new
// limits.
const int kSize = 96;

using mesa_frame_test::kVertexColourProgram;

class ParticleSystemOnMesa : public renderer_test::RendererWorldTest
{
protected:
    // The device comes first, then the shader from its stored file, then the material made from
    // that shader. Each assertion ends this method at once, so a failed step leaves the later
    // pointers null, and TearDown counts on that.
    void SetUp() override
    {
        RendererWorldTest::SetUp();
        InitialModuleGravityWarningLogged() = true;
        ASSERT_NO_FATAL_FAILURE(mesa_frame_test::StartFrameDevice<kSize>(&gles));
        stored_shader_test::StoredShader stored =
            stored_shader_test::GlslShader("Test/ParticleVertexColour", kVertexColourProgram, {});
        shader = mesa_rendering::LoadStoredShader(stored, file.path());
        ASSERT_NE(nullptr, shader);
        material = Material::CreateMaterial(shader, 0);
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp stopped halfway, so both pointers may still be null. The
        // material goes before the shader it was made from, and both go while the device that drew
        // them is still up.
        if (material != nullptr)
            Object::Delete(material);
        if (shader != nullptr)
            Object::Delete(shader);
        scene_test::DeleteAllObjects();
        mesa_frame_test::StopFrameDevice(true);
        // The base fixture's own device is put back before the base TearDown runs, so the base
        // ends with the device it knows and not with the stopped one.
        SetGfxDevice(&device);
        RendererWorldTest::TearDown();
    }

    SynchronousJobs jobs;
    GfxDeviceGLES* gles = nullptr;
    Shader* shader = nullptr;
    Material* material = nullptr;
    mesa_rendering::TempFilePath file{"dazaz-particles-on-mesa"};
};

// Writes three particles straight into the store, renders one frame and compares pixels at the
// projected centres. A second frame then draws the same renderer once more through a command
// buffer in another material, so the two read-backs can be told apart by colour.
TEST_F(ParticleSystemOnMesa, EachParticleShowsItsColourAtItsProjectedCentreOverTheClearBackground)
{
    GameObject* eye = scene_test::MakeGameObject("Camera");
    Camera* camera = CreateObject<Camera>();
    camera->Reset();
    eye->AddComponentInternal(camera);
    // No background colour is set in this test, so the clear uses the one that Reset leaves. Its
    // red channel is what the background check below expects to read as 49.
    camera->SetClearFlags(Camera::kSolidColor);

    // Three particles 5 in front of the camera, red, green and blue.
    GameObject* go = scene_test::MakeGameObject("Sparks");
    ParticleSystem* system = CreateObject<ParticleSystem>();
    go->AddComponentInternal(system);
    system->ResetFromContext();
    // In world simulation the positions in the store are world positions, so the same centres can
    // be written to the store and later given to WorldToScreenPoint with no transform between.
    system->GetSettings().moveWithTransform = ParticleSystemSettings::kSimulationWorld;
    // The renderer is not created here: it is found on the object once the particle system has
    // been added, so the query has to follow AddComponentInternal.
    ParticleSystemRenderer* renderer = go->QueryComponent<ParticleSystemRenderer>();
    ASSERT_NE(nullptr, renderer);
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(material->GetInstanceID(), 0);
    const Vector3f centres[3] = {Vector3f(-1.2f, 0.3f, 5), Vector3f(0, -0.4f, 5), Vector3f(1.2f, 0.5f, 5)};
    // Packed with red in the lowest byte and alpha in the highest: 0xFF0000FF is red 255, green 0,
    // blue 0, alpha 255, and 0xFFFF0000 is blue. The order of the three matches the rows of the
    // expected table below.
    const UInt32 colours[3] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u};
    ParticleBuffer& p = system->GetParticles();
    p.Reserve(32);
    // The count is set by hand because no emission runs in this test. The loop then fills the
    // streams of each of the three particles itself, with zero velocity so that they stay at their
    // centres.
    p.Resize(3);
    for (size_t i = 0; i < 3; ++i)
    {
        for (int a = 0; a < 3; ++a)
            p.velocity[a][i] = p.animatedVelocity[a][i] = 0.0f;
        p.position[0][i] = centres[i].x;
        p.position[1][i] = centres[i].y;
        p.position[2][i] = centres[i].z;
        p.size[0][i] = 0.5f;
        p.color[i] = colours[i];
        p.agePercent[i] = 10.0f;
        p.invStartLifetime[i] = 1.0f;
        p.randomSeed[i] = UInt32(i + 1);
    }
    // Nothing has worked out bounds for hand-written particles, so the cull needs them given.
    // Around (0, 0, 5) a reach of 2 in x holds the outer centres at 1.2 with half their size,
    // 0.25, to spare.
    renderer->SetParticleBounds(AABB(Vector3f(0, 0, 5), Vector3f(2, 1, 1)));

    // The capture starts after the scene is built and stays open for both frames, so the second
    // error check also covers all that was logged during the first.
    LogCapture log;
    const std::vector<UInt8> read = mesa_frame_test::RenderManagerFrame(*gles, kSize);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
    const UInt8 expected[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    for (int i = 0; i < 3; ++i)
    {
        const Vector3f screen = camera->WorldToScreenPoint(centres[i]);
        const UInt8* pixel = mesa_rendering::PixelAt(read, kSize, int(screen.x), int(screen.y));
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(expected[i][c], pixel[c], 2) << "particle " << i << " channel " << c;
    }
    // Between and around the particles the clear colour stays.
    for (const Vector3f& world : {Vector3f(-0.6f, 0.9f, 5), Vector3f(0.6f, -0.9f, 5), Vector3f(0, 0.5f, 5)})
    {
        // These points lie in the particles' plane but clear of their squares. The closest is
        // (0.6, -0.9), which is 0.6 across and 0.5 down from the green centre, while a square
        // reaches only 0.25 from its centre.
        const Vector3f screen = camera->WorldToScreenPoint(world);
        const UInt8* pixel = mesa_rendering::PixelAt(read, kSize, int(screen.x), int(screen.y));
        EXPECT_NEAR(49, pixel[0], 2) << world.x << ", " << world.y;
    }
    // The store is reference counted and shared with the geometry job while a frame is built. A
    // count of one after the frame means only the system still holds it.
    EXPECT_EQ(1, p.refCount.load()) << "the geometry job let go of the store";

    // A camera's event buffer draws the renderer alone again through its
    // DrawRenderer command, in the command's flat blue material.
    Shader* flatShader = nullptr;
    Material* blue = nullptr;
    mesa_rendering::TempFilePath flatFile{"dazaz-particles-on-mesa-flat"};
    // The helper hands back the shader and the material through the two pointers, and the test
    // owns both from here: they are deleted at its end, the material first.
    ASSERT_NO_FATAL_FAILURE(
        mesa_frame_test::LoadFlatColourMaterial(flatFile.path(), ColorRGBA(0, 0, 1, 1), &flatShader, &blue));
    mesa_frame_test::AddDrawRendererBuffer(*camera, {renderer->GetInstanceID()}, *blue);
    const std::vector<UInt8> again = mesa_frame_test::RenderManagerFrame(*gles, kSize);
    // The event buffer refers to the blue material, so it is taken off the camera before that
    // material is deleted below.
    camera->GetRenderEventCommandBuffers().RemoveAll();
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
    for (int i = 0; i < 3; ++i)
    {
        const Vector3f screen = camera->WorldToScreenPoint(centres[i]);
        const UInt8* pixel = mesa_rendering::PixelAt(again, kSize, int(screen.x), int(screen.y));
        // Each particle must now read (0, 0, 255) whatever its own colour. The red and green
        // particles are the ones that prove the second draw, since the third was blue in the first
        // frame already.
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(c == 2 ? 255 : 0, pixel[c], 2) << "particle " << i << " channel " << c << " drawn again";
    }
    Object::Delete(blue);
    Object::Delete(flatShader);
}

// A unit cube of 24 vertices (four per face) around the origin.
Mesh* MakeCubeMesh()
{
    // Three axes with two sides of four corners give 24 vertices, and two triangles per side give
    // 36 indices. Faces share no vertices, so each one's indices start at its own base, for
    // example 20 for the sixth.
    Mesh* mesh = CreateObject<Mesh>();
    std::vector<Vector3f> positions;
    std::vector<UInt16> indices;
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-0.5f, 0.5f})
        {
            const UInt16 base = UInt16(positions.size());
            for (int corner = 0; corner < 4; ++corner)
            {
                Vector3f p;
                p[axis] = side;
                // Corners run around the face: 0 is (-, -), 1 is (+, -), 2 is (+, +) and 3 is (-,
                // +) in the two axes after the fixed one. The triangles 0 1 2 and 0 2 3 therefore
                // split it along one diagonal without overlap.
                p[(axis + 1) % 3] = (corner == 1 || corner == 2) ? 0.5f : -0.5f;
                p[(axis + 2) % 3] = corner >= 2 ? 0.5f : -0.5f;
                positions.push_back(p);
            }
            for (UInt16 k : {0, 1, 2, 0, 2, 3})
                indices.push_back(UInt16(base + k));
        }
    mesh->SetVertices(positions.data(), UInt32(positions.size()));
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and this function
    // has to return the mesh.
    EXPECT_TRUE(mesh->SetIndices16(indices.data(), UInt32(indices.size()), 0, kPrimitiveTriangles));
    return mesh;
}

// The convex hull of screen points (x, y), counter-clockwise.
std::vector<Vector3f> ScreenHull(std::vector<Vector3f> points)
{
    // Builds the hull as two chains over points sorted by x, then y: the first pass walks left to
    // right along the bottom, the second right to left along the top. The list is taken by value
    // because it is sorted in place, and it must hold at least one point.
    std::sort(points.begin(), points.end(),
              [](const Vector3f& a, const Vector3f& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    const auto cross = [](const Vector3f& o, const Vector3f& a, const Vector3f& b)
    { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    std::vector<Vector3f> hull;
    for (int pass = 0; pass < 2; ++pass)
    {
        // Marks where the second chain begins, so that its pops cannot remove points of the first.
        const size_t start = hull.size();
        for (size_t k = 0; k < points.size(); ++k)
        {
            const Vector3f& p = pass == 0 ? points[k] : points[points.size() - 1 - k];
            // A cross product of zero or less is a right turn or a straight line, so the middle
            // point is no corner and goes. With (0, 0), (0, 1) and then (1, 0) it is -1, and (0,
            // 1) is dropped from the bottom chain. Repeated points give zero and go the same way.
            while (hull.size() >= start + 2 && cross(hull[hull.size() - 2], hull.back(), p) <= 0.0f)
                hull.pop_back();
            hull.push_back(p);
        }
        // The last point of each chain is the first of the other, so it is removed here to appear
        // only once. The corners of a unit square come out as (0, 0), (1, 0), (1, 1), (0, 1).
        hull.pop_back();
    }
    return hull;
}

// How far (x, y) lies inside the counter-clockwise hull, in pixels: the
// least distance to its edges, negative outside.
float HullDistance(const std::vector<Vector3f>& hull, float x, float y)
{
    // A start larger than any distance on screen, so the first edge replaces it. A hull without
    // points would return it unchanged and count everything as inside.
    float inside = 1e30f;
    for (size_t k = 0; k < hull.size(); ++k)
    {
        const Vector3f& a = hull[k];
        const Vector3f& b = hull[(k + 1) % hull.size()];
        const float ex = b.x - a.x, ey = b.y - a.y;
        const float length = std::sqrt(ex * ex + ey * ey);
        // The cross product over the edge length is the signed distance to the edge's line,
        // positive on the left. For the edge (0, 0) to (2, 0) the point (1, 0.5) gives (2 * 0.5 -
        // 0) / 2 = 0.5. Beyond a corner the result is nearer to zero than the true distance, so a
        // point below -1.5 really is at least 1.5 pixels away.
        inside = std::min(inside, (ex * (y - a.y) - ey * (x - a.x)) / length);
    }
    return inside;
}

// Mesh particles and a trail ribbon through the camera manager: a red cube
// particle on the left and, on the right, a green ribbon from a particle up
// to its one recorded position; each covers what it projects to.
TEST_F(ParticleSystemOnMesa, ACubeParticleAndATrailRibbonCoverWhatTheirGeometryProjectsTo)
{
    GameObject* eye = scene_test::MakeGameObject("Camera");
    Camera* camera = CreateObject<Camera>();
    camera->Reset();
    eye->AddComponentInternal(camera);
    camera->SetClearFlags(Camera::kSolidColor);
    camera->SetBackgroundColor(ColorRGBA(0, 0, 0, 1));

    // Builds one system with a single particle at rest, written by hand. Both material slots get
    // the vertex-colour material, so the mesh and the ribbon show the particle's colour whichever
    // slot they draw with.
    const auto makeSystem = [&](const char* name, int renderMode, const Vector3f& position, UInt32 colour, float size)
    {
        GameObject* go = scene_test::MakeGameObject(name);
        ParticleSystem* system = CreateObject<ParticleSystem>();
        go->AddComponentInternal(system);
        system->ResetFromContext();
        system->GetSettings().moveWithTransform = ParticleSystemSettings::kSimulationWorld;
        ParticleSystemRenderer* renderer = go->QueryComponent<ParticleSystemRenderer>();
        renderer->SetMaterialCount(2);
        renderer->SetMaterial(material->GetInstanceID(), 0);
        renderer->SetMaterial(material->GetInstanceID(), 1);
        renderer->SetRenderMode(renderMode);
        ParticleBuffer& p = system->GetParticles();
        p.Reserve(32);
        p.Resize(1);
        for (int a = 0; a < 3; ++a)
        {
            p.velocity[a][0] = p.animatedVelocity[a][0] = 0.0f;
            p.position[a][0] = position[a];
        }
        p.rotation[2][0] = 0.0f;
        p.size[0][0] = size;
        p.color[0] = colour;
        p.agePercent[0] = 10.0f;
        p.invStartLifetime[0] = 1.0f;
        p.randomSeed[0] = 1;
        renderer->SetParticleBounds(AABB(position, Vector3f(1, 1.5f, 1)));
        return system;
    };
    // With size 1 the unit cube spans -1.5 to -0.5 in x, -0.5 to 0.5 in y and 5.5 to 6.5 in z. The
    // sample points at z 5.5 and the projected corners below are taken from these numbers.
    ParticleSystem* cubes = makeSystem("Cubes", kParticleRenderMesh, Vector3f(-1, 0, 6), 0xFF0000FFu, 1.0f);
    ParticleSystemRenderer* cubeRenderer = cubes->GetGameObject().QueryComponent<ParticleSystemRenderer>();
    cubeRenderer->SetMeshReference(0, PPtr<Mesh>(MakeCubeMesh()));
    cubeRenderer->RefreshMeshes();

    // The ribbon: the particle at y -1 and its history point at y 1, 0.4 wide.
    ParticleSystem* ribbon = makeSystem("Ribbon", kParticleRenderNone, Vector3f(1, -1, 6), 0xFF00FF00u, 0.4f);
    TrailModule& trail = ribbon->GetModules().trail;
    trail.SetEnabled(true);
    ParticleBuffer& rp = ribbon->GetParticles();
    // Trails are enabled before their arrays are written. The estimate is then updated by hand,
    // after the position count is set, because no simulation step does it here; one recorded
    // position gives the 6 vertices asserted below.
    rp.EnableTrails();
    rp.trails.positions[0] = ParticleTrails::Entry{1, 1, 6, 0};
    rp.trails.headIndex[0] = 0;
    rp.trails.startIndex[0] = 0;
    rp.trails.positionCount[0] = 1;
    trail.UpdateVertexEstimate(rp);
    ASSERT_EQ(6u, trail.estimatedVertexCount);

    LogCapture log;
    const std::vector<UInt8> read = mesa_frame_test::RenderManagerFrame(*gles, kSize);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
    const auto pixelAt = [&](const Vector3f& world)
    {
        const Vector3f screen = camera->WorldToScreenPoint(world);
        return mesa_rendering::PixelAt(read, kSize, int(screen.x), int(screen.y));
    };
    // Inside the cube's front face and along the ribbon.
    for (const Vector3f& inside :
         {Vector3f(-1, 0, 5.5f), Vector3f(-1.35f, 0.35f, 5.5f), Vector3f(-0.65f, -0.35f, 5.5f)})
    {
        const UInt8* pixel = pixelAt(inside);
        EXPECT_NEAR(255, pixel[0], 2) << inside.x << ", " << inside.y;
        EXPECT_NEAR(0, pixel[1], 2) << inside.x << ", " << inside.y;
    }
    for (const Vector3f& along : {Vector3f(1, 0, 6), Vector3f(1, 0.8f, 6), Vector3f(1.1f, -0.8f, 6)})
    {
        const UInt8* pixel = pixelAt(along);
        EXPECT_NEAR(0, pixel[0], 2) << along.x << ", " << along.y;
        EXPECT_NEAR(255, pixel[1], 2) << along.x << ", " << along.y;
    }
    // Nothing else: every pixel well inside the cube's silhouette (the hull
    // of its eight projected corners) is red, well inside the ribbon's
    // projected rectangle green, and well outside both the clear colour.
    std::vector<Vector3f> cubeCorners, ribbonCorners;
    // The three bits of k choose the side in x, y and z. For example k = 5 sets the first and
    // third and gives (-0.5, -0.5, 6.5).
    for (int k = 0; k < 8; ++k)
        cubeCorners.push_back(camera->WorldToScreenPoint(
            Vector3f(-1 + ((k & 1) ? 0.5f : -0.5f), (k & 2) ? 0.5f : -0.5f, 6 + ((k & 4) ? 0.5f : -0.5f))));
    // The ribbon is 0.4 wide around x = 1, so its edges lie at 0.8 and 1.2, and it runs from the
    // particle at y -1 to the recorded point at y 1.
    for (const Vector3f& corner :
         {Vector3f(0.8f, -1, 6), Vector3f(1.2f, -1, 6), Vector3f(0.8f, 1, 6), Vector3f(1.2f, 1, 6)})
        ribbonCorners.push_back(camera->WorldToScreenPoint(corner));
    const std::vector<Vector3f> cubeHull = ScreenHull(cubeCorners), ribbonHull = ScreenHull(ribbonCorners);
    int inCube = 0, inRibbon = 0, outside = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            // Measured from the pixel's centre, so pixel (0, 0) is tested at (0.5, 0.5).
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            const float cube = HullDistance(cubeHull, px, py), band = HullDistance(ribbonHull, px, py);
            const UInt8* pixel = mesa_rendering::PixelAt(read, kSize, x, y);
            // Pixels within 1.5 of either outline fall through all three branches unchecked,
            // because rounding may put an edge pixel on either side.
            if (cube > 1.5f)
            {
                EXPECT_EQ(255, pixel[0]) << x << ", " << y;
                ++inCube;
            }
            else if (band > 1.5f)
            {
                EXPECT_EQ(255, pixel[1]) << x << ", " << y;
                ++inRibbon;
            }
            else if (cube < -1.5f && band < -1.5f)
            {
                EXPECT_EQ(0, pixel[0] + pixel[1] + pixel[2]) << x << ", " << y;
                ++outside;
            }
        }
    // Without these counts the loop would also pass if a hull were tiny or off the screen and its
    // branch were never taken.
    EXPECT_GT(inCube, 50);
    EXPECT_GT(inRibbon, 20);
    EXPECT_GT(outside, 5000);
    EXPECT_EQ(1, cubes->GetParticles().refCount.load());
    EXPECT_EQ(1, rp.refCount.load());
}

// The player's own slots in its frame, filled as the player fills them: the
// time update (0), the cameras' per-frame preparation (81) and the render
// (90), here into the offscreen target of the one camera, read back after.
struct PlayerFrameWorld
{
    // The loop hooks are plain functions without arguments, so they reach the running test's state
    // through this pointer. It must be set before the first frame and cleared before the state it
    // points to goes away.
    static PlayerFrameWorld* current;
    SettableTimeManager* time = nullptr;
    GfxDeviceGLES* gles = nullptr;
    RenderTexture* target = nullptr;
    Camera* camera = nullptr;
    std::vector<UInt8> read;
    int renders = 0;

    // Every frame moves the time on by a tenth of a second, so the scene test's two frames make
    // 0.2 s.
    static void UpdateTime() { current->time->Frame(0.1); }
    static void PrepareCameras() { PrepareCamerasForRendering(); }
    static void Render()
    {
        GfxDeviceGLES& gles = *current->gles;
        gles.BeginFrame();
        RenderOffscreenCamerasOfManager();
        RenderTexture::SetActive(current->target, 0, -1, 0, 0);
        // The pixels are read while the target is still active and the frame still open. Each
        // frame overwrites the last read-back, so a test sees the final frame, and the counter
        // tells it how many were drawn.
        current->read = mesa_rendering::ReadBackActiveTarget(gles, kSize, kSize);
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        gles.EndFrame();
        ++current->renders;
    }
};
PlayerFrameWorld* PlayerFrameWorld::current = nullptr;

class ParticleSceneOnMesa : public ParticleSystemOnMesa
{
protected:
    void SetUp() override
    {
        ParticleSystemOnMesa::SetUp();
        // A fatal failure in the base SetUp returns only from that method, so it has to be asked
        // for here before its device is used.
        if (HasFatalFailure())
            return;
        CreatePathNamePersistentManager();
        time = std::make_unique<SettableTimeManager>();
        frame.time = time.get();
        frame.gles = gles;
        PlayerFrameWorld::current = &frame;
        ASSERT_TRUE(SetPlayerLoopHook(0, &PlayerFrameWorld::UpdateTime, kOwner));
        ASSERT_TRUE(SetPlayerLoopHook(81, &PlayerFrameWorld::PrepareCameras, kOwner));
        ASSERT_TRUE(SetPlayerLoopHook(90, &PlayerFrameWorld::Render, kOwner));
    }
    void TearDown() override
    {
        // Only slots held under this fixture's name are emptied, so a slot that SetUp never got is
        // left as it is. The hooks go first, before the pointer and the time manager they use.
        for (int slot : {0, 81, 90})
            if (GetPlayerLoopHookOwner(slot) == kOwner)
                SetPlayerLoopHook(slot, nullptr, kOwner);
        PlayerFrameWorld::current = nullptr;
        time.reset();
        // The loaded objects go before the persistent manager that knows them.
        if (frame.camera != nullptr)
            frame.camera->SetTargetTexture(nullptr);
        if (frame.target != nullptr)
            Object::Delete(frame.target);
        frame.target = nullptr;
        if (material != nullptr)
            Object::Delete(material);
        // The null pointers make the base TearDown skip its own deletes, which would otherwise
        // free the material and the shader a second time.
        material = nullptr;
        if (shader != nullptr)
            Object::Delete(shader);
        shader = nullptr;
        scene_test::DeleteAllObjects();
        CleanupPersistentManager();
        ParticleSystemOnMesa::TearDown();
    }

    static constexpr const char* kOwner = "particle scene test";
    std::unique_ptr<SettableTimeManager> time;
    PlayerFrameWorld frame;
    TempFolder folder;
};

TEST_F(ParticleSceneOnMesa, ALoadedPrewarmedSystemShowsEachParticlesStartColourThroughThePlayerLoop)
{
    const std::string path = folder.path() + "/level0";
    {
        // A camera at the origin looking down +z, and 10 in front of it a
        // sphere emitter of particles at rest, each picked at random between
        // red and blue from a fixed seed; prewarmed, so the loaded system
        // starts full.
        GameObject* eye = scene_test::MakeGameObject("Camera");
        Camera* camera = CreateObject<Camera>();
        camera->Reset();
        eye->AddComponentInternal(camera);
        camera->SetClearFlags(Camera::kSolidColor);
        camera->SetBackgroundColor(ColorRGBA(0, 0, 0, 1));

        GameObject* go = scene_test::MakeGameObject("Sparks");
        go->GetTransform()->SetPosition(Vector3f(0, 0, 10));
        ParticleSystem* system = CreateObject<ParticleSystem>();
        go->AddComponentInternal(system);
        system->ResetFromContext();
        ParticleSystemSettings& settings = system->GetSettings();
        settings.looping = true;
        settings.prewarm = true;
        settings.playOnAwake = true;
        // The fixed seed makes each run place and colour the particles alike. The demand below for
        // at least three particles standing alone rests on that layout, so a new seed, size or
        // radius may break it.
        settings.autoRandomSeed = false;
        settings.randomSeed = 1234;
        settings.moveWithTransform = ParticleSystemSettings::kSimulationWorld;
        ParticleSystemModules& modules = system->GetModules();
        modules.initial.startLifetime.Reset(kMinMaxCurveConstant, 4.0f);
        modules.initial.startSpeed.Reset(kMinMaxCurveConstant, 0.0f);
        modules.initial.startSize.Reset(kMinMaxCurveConstant, 0.6f);
        modules.initial.startColor.SetMode(kMinMaxGradientTwoColors);
        modules.initial.startColor.minColor = ColorRGBA(1, 0, 0, 1);
        modules.initial.startColor.maxColor = ColorRGBA(0, 0, 1, 1);
        modules.emission.rateOverTime.Reset(kMinMaxCurveConstant, 2.0f);
        modules.shape.type = ShapeModule::kSphere;
        modules.shape.radius.value = 3.0f;
        ParticleSystemRenderer* renderer = go->QueryComponent<ParticleSystemRenderer>();
        ASSERT_NE(nullptr, renderer);
        // The numbers are the objects' ids in the file, and the same ids in the same order are
        // asked for when loading. Index 2 of the result is thus the camera, 5 the system and 6 the
        // renderer. The transforms are objects of their own and need their own entries.
        const std::vector<std::pair<SInt64, Object*>> stored = {{1, eye},     {2, eye->GetTransform()}, {3, camera},
                                                                {4, go},      {5, go->GetTransform()},  {6, system},
                                                                {7, renderer}};
        ASSERT_TRUE(WriteObjectsToFile(core::string(path.c_str()), stored));
        // The originals are destroyed once written, so whatever is drawn later comes from the
        // file.
        DestroyGameObjectHierarchy(*go);
        DestroyGameObjectHierarchy(*eye);
    }

    const SInt64 locals[7] = {1, 2, 3, 4, 5, 6, 7};
    const std::vector<Object*> loaded = LoadAndWakeSceneObjects(path.c_str(), locals, 7);
    ASSERT_EQ(7u, loaded.size());
    ASSERT_TRUE(loaded[2] != nullptr && loaded[2]->Is<Camera>());
    ASSERT_TRUE(loaded[5] != nullptr && loaded[5]->Is<ParticleSystem>());
    ASSERT_TRUE(loaded[6] != nullptr && loaded[6]->Is<ParticleSystemRenderer>());
    Camera* camera = static_cast<Camera*>(loaded[2]);
    ParticleSystem* system = static_cast<ParticleSystem*>(loaded[5]);
    ParticleSystemRenderer* renderer = static_cast<ParticleSystemRenderer*>(loaded[6]);
    EXPECT_EQ(1234, system->GetSettings().randomSeed);
    EXPECT_TRUE(system->GetSettings().prewarm);
    // The material is made here from the stored shader, as the loaded
    // project's would be.
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(material->GetInstanceID(), 0);
    // Play prewarms: a full lifetime simulated from its seed, then it plays
    // on.
    system->Play();
    // The render hook draws offscreen cameras and reads this texture, so it must exist and be set
    // on the camera before the first frame. Both are kept in the frame state for TearDown to
    // release.
    frame.target = mesa_rendering::MakeRenderTexture(kSize, kSize);
    camera->SetTargetTexture(frame.target);
    frame.camera = camera;

    LogCapture log;
    for (int i = 0; i < 2; ++i)
        PlayerLoop();
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
    ASSERT_EQ(2, frame.renders);
    ASSERT_EQ(size_t(kSize) * kSize * 4, frame.read.size());

    // Prewarmed: two per second living four seconds, full from the first
    // frame on (without prewarm 0.2 s would have made none or one).
    const ParticleBuffer& p = system->GetParticles();
    // Two a second for four seconds makes 8 alive; one either way allows for a birth or a death
    // falling at the edge of a step.
    ASSERT_GE(p.GetCount(), 7u);
    ASSERT_LE(p.GetCount(), 9u);

    // The projected centres; a particle within a few pixels of another may be
    // covered by it, so only the ones standing alone are checked.
    std::vector<Vector3f> screens;
    for (size_t i = 0; i < p.GetCount(); ++i)
        screens.push_back(camera->WorldToScreenPoint(Vector3f(p.position[0][i], p.position[1][i], p.position[2][i])));
    const float kCovered = 6.0f;
    int checked = 0;
    for (size_t i = 0; i < p.GetCount(); ++i)
    {
        // A particle off the screen has no pixel to read, so it is passed over. When two are
        // closer than the limit both are skipped, since either may be the one on top.
        bool alone = screens[i].x >= 0 && screens[i].x < kSize && screens[i].y >= 0 && screens[i].y < kSize;
        for (size_t j = 0; j < p.GetCount() && alone; ++j)
            if (j != i && std::hypot(screens[i].x - screens[j].x, screens[i].y - screens[j].y) < kCovered)
                alone = false;
        if (!alone)
            continue;
        UInt8 start[4];
        // The packed colour is copied out as bytes, in the same red, green, blue order as the
        // pixel it is compared with.
        std::memcpy(start, &p.color[i], 4);
        const UInt8* pixel = mesa_rendering::PixelAt(frame.read, kSize, int(screens[i].x), int(screens[i].y));
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(start[c], pixel[c], 2) << "particle " << i << " channel " << c;
        EXPECT_EQ(0, start[1]) << "particle " << i << ": a colour between red and blue";
        ++checked;
    }
    EXPECT_GE(checked, 3) << "too few particles stand alone to be checked";

    // Away from every particle the clear colour stays.
    int background = 0;
    // The grid takes every sixth pixel from 2 to 92, which is 16 x 16 = 256 samples. A circle of 8
    // pixels covers about 201 pixels, or five to six samples, so nine particles rule out about 50
    // and the limit of 100 leaves ample room.
    for (int y = 2; y < kSize; y += 6)
        for (int x = 2; x < kSize; x += 6)
        {
            bool away = true;
            for (const Vector3f& s : screens)
                if (std::hypot(float(x) - s.x, float(y) - s.y) < 8.0f)
                    away = false;
            if (!away)
                continue;
            const UInt8* pixel = mesa_rendering::PixelAt(frame.read, kSize, x, y);
            EXPECT_EQ(0, pixel[0] + pixel[1] + pixel[2]) << x << ", " << y;
            ++background;
        }
    EXPECT_GT(background, 100);
    EXPECT_EQ(1, p.refCount.load()) << "the geometry job let go of the store";
}
} // namespace particle_system_on_mesa_tests
