/*
 * Compares the vertices that WriteBillboardGeometry writes, and the packed records that
 * WriteParticleStreams writes, with values worked out by hand. The usual path is to build a
 * OneParticle, set a few fields of a ParticleRenderJob, call Run and check the corners it returns.
 * The writer works on groups of four particles with four vertices each, so a buffer holds sixteen
 * vertices even for one particle, and short inputs are padded to four entries. No test asks which
 * kernel ran; the choice shows only through positions. Where no geometry can be written, the tests
 * look at the false return value instead.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/ParticleSystem/ParticleBillboardKernels.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/ParticleVertexStreams.h"
#include "Runtime/ParticleSystem/tests/ParticleModuleTestSupport.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "tests/support/FailingLabel.h"
#include "tests/support/LogCapture.h"

namespace particle_billboard_kernel_tests
{
using particle_module_test::MakeParticles;

// One particle of size 1 at W = (1, 2, 3), white, with its frame values.
struct OneParticle
{
    // The context keeps pointers into this object's own arrays, so a copy would still point at the
    // arrays of the object it was copied from. Build it in place, as the tests do. The arrays
    // already hold their default values when this body runs, although they are declared further
    // down.
    OneParticle()
    {
        MakeParticles(particles, 1);
        // 3D sizes would select the pivot variant whatever the pivot.
        particles.uses3DSize = 0;
        // Positions are stored by axis first and particle second, so these three lines set x, y
        // and z of particle 0.
        particles.position[0][0] = 1.0f;
        particles.position[1][0] = 2.0f;
        particles.position[2][0] = 3.0f;
        context.colors = colors;
        context.sizes[0] = sizeX;
        context.sizes[1] = sizeY;
        context.sheetFrames = frames;
    }
    std::vector<ParticleVertex> Run(const ParticleRenderJob& job)
    {
        // One group is four particles of four vertices, 16 in all. A smaller buffer would be
        // overrun even though there is a single particle, because the unused lanes are written
        // too.
        std::vector<ParticleVertex> out(16);
        WriteBillboardGeometry(out.data(), job, particles, context);
        return out;
    }
    ParticleBuffer particles;
    ParticleKernelContext context;
    // Four entries each, one per lane of a group. Only entry 0 belongs to the particle; tests
    // change that entry before calling Run.
    UInt32 colors[4] = {0xFF00FF00u, 0, 0, 0};
    float sizeX[4] = {1, 1, 1, 1}, sizeY[4] = {1, 1, 1, 1}, frames[4] = {0, 0, 0, 0};
};

// The checks do not stop at the first mismatch, so one failing corner reports all its wrong
// components, each tagged with the case name.
void ExpectCorner(const ParticleVertex& v, const Vector3f& position, float u, float uvV, const char* what)
{
    EXPECT_NEAR(position.x, v.position[0], 1e-5f) << what;
    EXPECT_NEAR(position.y, v.position[1], 1e-5f) << what;
    EXPECT_NEAR(position.z, v.position[2], 1e-5f) << what;
    EXPECT_NEAR(u, v.uv[0], 1e-6f) << what;
    EXPECT_NEAR(uvV, v.uv[1], 1e-6f) << what;
}

TEST(BillboardKernel, CornersFollowAlignmentScaleAndPivot)
{
    // A camera turned 90 degrees about y: right = (0, 0, -1), up = (0, 1, 0).
    Matrix4x4f camera = Matrix4x4f::identity;
    // Get takes row, then column. Column 0 becomes the right axis (0, 0, -1) and column 2 becomes
    // (1, 0, 0), while column 1 keeps the identity's up axis.
    camera.Get(0, 0) = 0;
    camera.Get(2, 0) = -1;
    camera.Get(0, 2) = 1;
    camera.Get(2, 2) = 0;
    const Vector3f W(1, 2, 3);
    const struct
    {
        const char* name;
        int alignment;
        Vector3f scale;
        Vector3f pivot;
        // Half axes, because a corner lies half a size from the centre along each of them: size 1
        // gives a length of 0.5, and a scale of 3 gives 1.5.
        Vector3f right, up; // the quad's half axes in world space
        Vector3f offset;    // the pivot's world offset
    } cases[] = {
        {"view", kParticleAlignView, Vector3f(1, 1, 1), Vector3f(0, 0, 0), Vector3f(0, 0, -0.5f), Vector3f(0, 0.5f, 0),
         Vector3f(0, 0, 0)},
        {"world", kParticleAlignWorld, Vector3f(1, 1, 1), Vector3f(0, 0, 0), Vector3f(0.5f, 0, 0), Vector3f(0, 0.5f, 0),
         Vector3f(0, 0, 0)},
        // World y scales by the scale's z, world z by its y.
        {"scaled", kParticleAlignWorld, Vector3f(1, 2, 3), Vector3f(0, 0, 0), Vector3f(0.5f, 0, 0),
         Vector3f(0, 1.5f, 0), Vector3f(0, 0, 0)},
        // A pivot of half a size along x and up.
        {"pivot", kParticleAlignWorld, Vector3f(1, 1, 1), Vector3f(0.5f, 1, 0), Vector3f(0.5f, 0, 0),
         Vector3f(0, 0.5f, 0), Vector3f(0.5f, 1, 0)},
        // A pivot this short takes the variant without pivot.
        {"tiny pivot", kParticleAlignWorld, Vector3f(1, 1, 1), Vector3f(0.001f, 0, 0), Vector3f(0.5f, 0, 0),
         Vector3f(0, 0.5f, 0), Vector3f(0, 0, 0)},
    };
    for (const auto& c : cases)
    {
        OneParticle one;
        ParticleRenderJob job;
        // The turned camera is set for the world-aligned cases as well. Their expected right axis
        // stays (0.5, 0, 0), so they also show that world alignment ignores the camera's rotation.
        job.viewToWorld = camera;
        job.renderAlignment = c.alignment;
        job.systemScale = c.scale;
        job.pivot = c.pivot;
        const std::vector<ParticleVertex> out = one.Run(job);
        // In the "view" case the base is (1, 2, 3), and corner 0 is the base minus (0, 0, -0.5)
        // plus (0, 0.5, 0), which is (1, 2.5, 3.5).
        const Vector3f base = W + c.offset;
        // The vertex order is top left, top right, bottom right, bottom left, with v = 1 at the
        // top. The index order of the quads and the other tests here rely on the same sequence.
        ExpectCorner(out[0], base - c.right + c.up, 0, 1, c.name);
        ExpectCorner(out[1], base + c.right + c.up, 1, 1, c.name);
        ExpectCorner(out[2], base + c.right - c.up, 1, 0, c.name);
        ExpectCorner(out[3], base - c.right - c.up, 0, 0, c.name);
        EXPECT_EQ(0xFF00FF00u, out[2].color);
        // Lanes past the count repeat the particle.
        ExpectCorner(out[12], base - c.right + c.up, 0, 1, c.name);
    }
}

TEST(BillboardKernel, SheetFramesFlipsSizeLimitsAndDeadParticles)
{
    {
        // Tiles 4 x 2, frame 0.6: frame 4, row 1, column 0.
        OneParticle one;
        ParticleRenderJob job;
        job.renderAlignment = kParticleAlignWorld;
        // The tile counts share one word with the flags: 4 columns in the low bits and 2 rows
        // shifted above them. They have to agree with the inverse tile sizes and the frame count
        // of 8 set below.
        job.renderFlags =
            4 | (2 << kParticleRenderTilesYShift) | (1u << kParticleRenderUVMaskShift) | kParticleRenderSheetFrames;
        job.sheetFrameCount = 8;
        job.invTilesX = 0.25f;
        job.invTilesY = 0.5f;
        // The frame is a share of the whole sheet: 0.6 * 8 = 4.8, cut down to frame 4. With 4
        // columns that is row 4 / 4 = 1 and column 4 % 4 = 0.
        one.frames[0] = 0.6f;
        const std::vector<ParticleVertex> out = one.Run(job);
        // Rows count from the top while v grows upwards, so row 1 of 2 covers v from 0.5 down to
        // 0. Column 0 of 4 covers u from 0 to 0.25.
        EXPECT_NEAR(0.0f, out[0].uv[0], 1e-6f);
        EXPECT_NEAR(0.5f, out[0].uv[1], 1e-6f);
        EXPECT_NEAR(0.25f, out[2].uv[0], 1e-6f);
        EXPECT_NEAR(0.0f, out[2].uv[1], 1e-6f);
    }
    {
        // Flip u with share 1: the corners swap left and right.
        OneParticle one;
        ParticleRenderJob job;
        job.renderFlags = kParticleRenderRandomFlip;
        // With a share of 1 the expected result does not hang on the random seed the particle was
        // given.
        job.flipU = 1.0f;
        const std::vector<ParticleVertex> out = one.Run(job);
        // Only u is mirrored, as 1 - u; v keeps its usual 1, 1, 0, 0.
        const float expected[4][2] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
        for (int corner = 0; corner < 4; ++corner)
        {
            EXPECT_EQ(expected[corner][0], out[size_t(corner)].uv[0]);
            EXPECT_EQ(expected[corner][1], out[size_t(corner)].uv[1]);
        }
    }
    {
        // A maximum of 0.1 per depth unit at depth 3: the larger half extent
        // becomes 0.15 and the smaller shrinks by the same factor.
        OneParticle one;
        // The half extents are now 0.5 and 0.25. The limit at depth 3 is 0.1 * 3 = 0.3 for the
        // full size, so 0.5 shrinks to 0.15, a factor of 0.3, and 0.25 * 0.3 gives 0.075. Unequal
        // sizes are needed to show that the aspect ratio survives.
        one.sizeY[0] = 0.5f;
        ParticleRenderJob job;
        job.renderAlignment = kParticleAlignWorld;
        // The depth is this row applied to the position: 0 * 1 + 0 * 2 + 1 * 3 + 0 = 3.
        job.viewDepthRow = Vector4f(0, 0, 1, 0);
        job.maxSizePerDepth = 0.1f;
        job.maxSizeOrtho = 0.0f;
        const std::vector<ParticleVertex> out = one.Run(job);
        EXPECT_NEAR(1.0f + 0.15f, out[1].position[0], 1e-5f);
        EXPECT_NEAR(2.0f + 0.075f, out[1].position[1], 1e-5f);
    }
    {
        // A dead particle collapses to four equal vertices.
        OneParticle one;
        // Age is kept in percent of the lifetime, and exactly 100 already counts as dead.
        one.particles.agePercent[0] = 100.0f;
        const std::vector<ParticleVertex> out = one.Run(ParticleRenderJob());
        // The quad is still written, but without area, so the number of vertices per particle does
        // not change. The corners are compared with one another because the place they collapse to
        // is not part of the check.
        for (int corner = 1; corner < 4; ++corner)
            for (int a = 0; a < 3; ++a)
                EXPECT_EQ(out[0].position[a], out[size_t(corner)].position[a]);
    }
}

TEST(BillboardKernel, SortedParticlesAreWrittenInTheOrderGiven)
{
    ParticleBuffer particles;
    MakeParticles(particles, 3);
    for (size_t i = 0; i < 3; ++i)
        particles.position[0][i] = float(i * 10);
    // Colours number the particles from 1, so a colour in the output tells which particle a quad
    // came from. The fourth entry pads the group.
    UInt32 colors[4] = {1, 2, 3, 3};
    float sizes[4] = {1, 1, 1, 1};
    // The first field is the particle's index. Three particles leave one lane over, and the last
    // record is repeated to fill it, which is why the expected colours end in 2, 2.
    const ParticleSortRecord order[4] = {{2, 0}, {0, 0}, {1, 0}, {1, 0}};
    ParticleKernelContext context;
    context.colors = colors;
    context.sizes[0] = sizes;
    context.sizes[1] = sizes;
    context.order = order;
    std::vector<ParticleVertex> out(16);
    ParticleRenderJob job;
    job.renderAlignment = kParticleAlignWorld;
    WriteBillboardGeometry(out.data(), job, particles, context);
    const UInt32 expected[4] = {3, 1, 2, 2};
    for (size_t q = 0; q < 4; ++q)
    {
        EXPECT_EQ(expected[q], out[q * 4].color);
        // Colour minus one is the particle's index and x is ten times that index. The first quad
        // has colour 3, so its left edge lies at 2 * 10 - 0.5 = 19.5.
        EXPECT_NEAR(float((expected[q] - 1) * 10) - 0.5f, out[q * 4].position[0], 1e-5f);
    }
}
} // namespace particle_billboard_kernel_tests

namespace particle_billboard_kernel_tests
{
// One table of render mode x alignment x rotation kind x pivot against the
// closed forms: a unit particle 5 units in front of an identity camera, its
// corner offsets from the centre.
TEST(BillboardKernels, EachModeAlignmentAndPivotPicksItsKernelAndCorners)
{
    // This is 0.5 / sqrt(2). In the horizontal and vertical modes a corner is 0.5 from the centre,
    // so the quad's side is 2 * d, about 0.707, and not 1.
    const float d = 0.35355339f; // half a unit along a diagonal
    const struct
    {
        // Only a label for failure messages. A wrong choice of kernel is caught by the corners: a
        // pivot of 0.001 must leave the horizontal quad where it is, and a shift of that size
        // would exceed the tolerance of 1e-5.
        const char* kernel;
        int mode, alignment;
        bool rotation3D;
        float rotationX;
        // Only the x component of the velocity is copied to the particle below, so a row with a y
        // or z velocity needs that code extended. The right and up axes go into the job as they
        // stand.
        Vector3f pivot, velocity, right, up;
        Vector3f corners[4];
        float tolerance;
    } cases[] = {
        {"BillboardKernel without pivot",
         kParticleRenderBillboard,
         kParticleAlignView,
         false,
         0,
         Vector3f(0, 0, 0),
         Vector3f(0, 0, 0),
         Vector3f(1, 0, 0),
         Vector3f(0, 1, 0),
         {Vector3f(-0.5f, 0.5f, 0), Vector3f(0.5f, 0.5f, 0), Vector3f(0.5f, -0.5f, 0), Vector3f(-0.5f, -0.5f, 0)},
         1e-5f},
        {"BillboardKernel",
         kParticleRenderBillboard,
         kParticleAlignView,
         false,
         0,
         Vector3f(0.01f, 0, 0),
         Vector3f(0, 0, 0),
         Vector3f(1, 0, 0),
         Vector3f(0, 1, 0),
         {Vector3f(-0.49f, 0.5f, 0), Vector3f(0.51f, 0.5f, 0), Vector3f(0.51f, -0.5f, 0), Vector3f(-0.49f, -0.5f, 0)},
         1e-5f},
        // A quarter turn about x lays the quad into the x-z plane.
        {"BillboardKernel3D without pivot",
         kParticleRenderBillboard,
         kParticleAlignView,
         true,
         1.5707964f,
         Vector3f(0, 0, 0),
         Vector3f(0, 0, 0),
         Vector3f(1, 0, 0),
         Vector3f(0, 1, 0),
         {Vector3f(-0.5f, 0, -0.5f), Vector3f(0.5f, 0, -0.5f), Vector3f(0.5f, 0, 0.5f), Vector3f(-0.5f, 0, 0.5f)},
         1e-5f},
        {"BillboardKernel3D",
         kParticleRenderBillboard,
         kParticleAlignView,
         true,
         0,
         Vector3f(0, 0.5f, 0),
         Vector3f(0, 0, 0),
         Vector3f(1, 0, 0),
         Vector3f(0, 1, 0),
         {Vector3f(-0.5f, 1, 0), Vector3f(0.5f, 1, 0), Vector3f(0.5f, 0, 0), Vector3f(-0.5f, 0, 0)},
         1e-5f},
        // Facing: towards the particle, the side axis across the camera's up.
        {"FacingBillboardKernel",
         kParticleRenderBillboard,
         kParticleAlignFacing,
         false,
         0,
         Vector3f(0, 0, 0),
         Vector3f(0, 0, 0),
         Vector3f(1, 0, 0),
         Vector3f(0, 1, 0),
         {Vector3f(0.5f, 0.5f, 0), Vector3f(-0.5f, 0.5f, 0), Vector3f(-0.5f, -0.5f, 0), Vector3f(0.5f, -0.5f, 0)},
         1e-5f},
        {"FacingBillboardKernel3D",
         kParticleRenderBillboard,
         kParticleAlignFacing,
         true,
         0,
         Vector3f(0, 0, 0),
         Vector3f(0, 0, 0),
         Vector3f(1, 0, 0),
         Vector3f(0, 1, 0),
         {Vector3f(0.5f, 0.5f, 0), Vector3f(-0.5f, 0.5f, 0), Vector3f(-0.5f, -0.5f, 0), Vector3f(0.5f, -0.5f, 0)},
         1e-5f},
        // Length scale 2 and size 1: about 2 units from the head back along
        // the velocity, to the precision of the estimate.
        {"StretchedBillboardKernel without pivot",
         kParticleRenderStretch,
         kParticleAlignView,
         false,
         0,
         Vector3f(0, 0, 0),
         Vector3f(1, 0, 0),
         Vector3f(1, 0, 0),
         Vector3f(0, 1, 0),
         {Vector3f(0, -0.5f, 0), Vector3f(-2, -0.5f, 0), Vector3f(-2, 0.5f, 0), Vector3f(0, 0.5f, 0)},
         0.01f},
        {"StretchedBillboardKernel",
         kParticleRenderStretch,
         kParticleAlignView,
         false,
         0,
         Vector3f(0.5f, 0, 0),
         Vector3f(1, 0, 0),
         Vector3f(1, 0, 0),
         Vector3f(0, 1, 0),
         {Vector3f(0, -1, 0), Vector3f(-2, -1, 0), Vector3f(-2, 0, 0), Vector3f(0, 0, 0)},
         0.01f},
        // The plane axes as the frame setup gives them for this camera.
        {"PlaneBillboardKernel",
         kParticleRenderHorizontalBillboard,
         kParticleAlignView,
         false,
         0,
         Vector3f(0.001f, 0, 0),
         Vector3f(0, 0, 0),
         Vector3f(-1, 0, 0),
         Vector3f(0, 0, 1),
         {Vector3f(-d, 0, d), Vector3f(d, 0, d), Vector3f(d, 0, -d), Vector3f(-d, 0, -d)},
         1e-5f},
        {"HorizontalBillboardKernel",
         kParticleRenderHorizontalBillboard,
         kParticleAlignView,
         false,
         0,
         Vector3f(0.2f, 0, 0),
         Vector3f(0, 0, 0),
         Vector3f(-1, 0, 0),
         Vector3f(0, 0, 1),
         {Vector3f(0.2f - d, 0, d), Vector3f(0.2f + d, 0, d), Vector3f(0.2f + d, 0, -d), Vector3f(0.2f - d, 0, -d)},
         1e-5f},
        {"PlaneBillboardKernel",
         kParticleRenderVerticalBillboard,
         kParticleAlignView,
         false,
         0,
         Vector3f(0, 0, 0),
         Vector3f(0, 0, 0),
         Vector3f(1, 0, 0),
         Vector3f(0, 1, 0),
         {Vector3f(d, d, 0), Vector3f(-d, d, 0), Vector3f(-d, -d, 0), Vector3f(d, -d, 0)},
         1e-5f},
        {"VerticalBillboardKernel",
         kParticleRenderVerticalBillboard,
         kParticleAlignView,
         false,
         0,
         Vector3f(0, 0.2f, 0),
         Vector3f(0, 0, 0),
         Vector3f(1, 0, 0),
         Vector3f(0, 1, 0),
         {Vector3f(d, 0.2f + d, 0), Vector3f(-d, 0.2f + d, 0), Vector3f(-d, 0.2f - d, 0), Vector3f(d, 0.2f - d, 0)},
         1e-5f},
    };
    // The identity camera looks down negative z, so z = -5 puts the particle in front of it.
    const Vector3f W(0, 0, -5);
    for (const auto& c : cases)
    {
        OneParticle one;
        one.particles.uses3DRotation = c.rotation3D;
        one.particles.position[0][0] = W.x;
        one.particles.position[1][0] = W.y;
        one.particles.position[2][0] = W.z;
        one.particles.rotation[0][0] = c.rotationX;
        one.particles.velocity[0][0] = c.velocity.x;
        // Fields not set here keep the job's defaults. The stretch rows depend on that for their
        // length scale of 2, and the rows as a whole for the identity camera.
        ParticleRenderJob job;
        job.renderMode = c.mode;
        job.renderAlignment = c.alignment;
        job.pivot = c.pivot;
        job.rightAxis = c.right;
        job.upAxis = c.up;
        const std::vector<ParticleVertex> out = one.Run(job);
        for (int k = 0; k < 4; ++k)
        {
            const Vector3f expected = W + c.corners[k];
            EXPECT_NEAR(expected.x, out[size_t(k)].position[0], c.tolerance) << c.kernel << " corner " << k;
            EXPECT_NEAR(expected.y, out[size_t(k)].position[1], c.tolerance) << c.kernel << " corner " << k;
            EXPECT_NEAR(expected.z, out[size_t(k)].position[2], c.tolerance) << c.kernel << " corner " << k;
        }
        // The first vertex carries UV (0, 1) in every mode, even in the facing rows, where it lies
        // at positive x. The UVs follow the vertex index and not the side of the quad.
        EXPECT_EQ(0.0f, out[0].uv[0]) << c.kernel;
        EXPECT_EQ(1.0f, out[0].uv[1]) << c.kernel;
    }
}

// Custom streams whose scratch records cannot be had write nothing and say
// so, for the job to collapse the quads.
TEST(BillboardKernels, CustomStreamsWhoseRecordsCannotBeHadWriteNothing)
{
    EnsureMemorySystemStarted();
    // A multiple of four, so the last group is full and the arrays need no padding entries.
    const size_t count = 200;
    ParticleBuffer particles;
    MakeParticles(particles, count);
    std::vector<UInt32> colors(count, 0xFFFFFFFFu);
    std::vector<float> sizes(count, 1.0f);
    ParticleKernelContext context;
    context.colors = colors.data();
    context.sizes[0] = sizes.data();
    context.sizes[1] = sizes.data();
    ParticleRenderJob job;
    job.customStreams = true;
    job.packedStreamBytes = 12;
    job.vertexStride = 64;
    job.streams[0] = kParticleVertexStreamPosition;
    job.streams[1] = kParticleVertexStreamCenter;
    job.streams[2] = kParticleVertexStreamListEnd;
    // Four vertices of 64 bytes per particle. The fill value makes an untouched buffer
    // distinguishable from one that was written or cleared.
    std::vector<UInt8> out(count * 4 * 64, 0xAB);
    {
        LogCapture log;
        // Temporary allocations fail only inside this block, so the second call below can get its
        // memory.
        ScopedFailingLabel failing(kMemTempAlloc);
        EXPECT_FALSE(WriteBillboardGeometry(out.data(), job, particles, context));
    }
    EXPECT_EQ(0xAB, out[0]);
    // The same inputs succeed once memory is available, which shows that the earlier false came
    // from the allocation and not from the way the job was set up.
    EXPECT_TRUE(WriteBillboardGeometry(out.data(), job, particles, context));
}

TEST(BillboardKernels, ModesWithoutBillboardsWriteNothing)
{
    OneParticle one;
    ParticleRenderJob job;
    for (int mode : {int(kParticleRenderMesh), int(kParticleRenderNone)})
    {
        job.renderMode = mode;
        std::vector<ParticleVertex> out(16);
        // This is the same return value as for a failed allocation, so a caller cannot tell the
        // two apart by it alone.
        EXPECT_FALSE(WriteBillboardGeometry(out.data(), job, one.particles, one.context));
    }
}
} // namespace particle_billboard_kernel_tests

namespace particle_billboard_kernel_tests
{
// One record per particle, stream by stream in list order.
TEST(ParticleStreams, RecordsFollowTheListAndRandomsFollowSeedOrAge)
{
    OneParticle one;
    one.particles.rotation[0][0] = 0.1f;
    one.particles.rotation[1][0] = 0.2f;
    one.particles.rotation[2][0] = 0.3f;
    one.particles.agePercent[0] = 40.0f;
    const UInt8 list[] = {0, 3, 16, 21, 23, 27, 45, 12, 39};
    ParticleRenderJob job;
    // Indexed by stream id and not by place in the list; the call stores where each known stream
    // starts within the record.
    UInt8* slots[kParticleVertexStreamListEnd];
    alignas(16) float record[10] = {};
    LogCapture log;
    // Seven floats make one record: three for the rotation, one for the age, two randoms and one
    // for id 12.
    WriteParticleStreams(list, reinterpret_cast<UInt8*>(record), sizeof(float) * 7, true, job, one.particles,
                         one.context, slots);
    // Counted before the second call, which walks the same list and meets id 45 again.
    EXPECT_EQ(1, log.CountMessages("Unexpected Particle System vertex stream (45)", kLogTypeError));
    EXPECT_EQ(reinterpret_cast<UInt8*>(record), slots[3]) << "fixed streams name the record start";
    EXPECT_EQ(reinterpret_cast<UInt8*>(record + 6), slots[12]) << "the unknown id takes no space";
    EXPECT_FLOAT_EQ(0.1f, record[0]);
    EXPECT_FLOAT_EQ(0.2f, record[1]);
    EXPECT_FLOAT_EQ(0.3f, record[2]);
    // The age is written as a fraction, so 40 percent becomes 0.4.
    EXPECT_FLOAT_EQ(0.4f, record[3]);
    const UInt32 seed = one.particles.randomSeed[0];
    EXPECT_EQ(ParticleRandom01(seed, 0x3FB09A55u), record[4]);
    // The added 4000000 belongs to an age of 40 percent. Changing the age set above means changing
    // this number too, while the random before it depends on the seed alone.
    EXPECT_EQ(ParticleRandom01(seed, 4000000u + 0x3FB09A55u), record[5]);
    EXPECT_EQ(1.0f, record[6]);

    // Without the 3D flag the rotation is (0, 0, z); the age random moves
    // with the age and the particle random does not.
    one.particles.agePercent[0] = 41.0f;
    // A separate buffer keeps the first record intact for the comparisons below.
    float second[10] = {};
    WriteParticleStreams(list, reinterpret_cast<UInt8*>(second), sizeof(float) * 7, false, job, one.particles,
                         one.context, slots);
    // The particle still stores 0.1 for this axis; the zero comes from the flag passed as false.
    EXPECT_EQ(0.0f, second[0]);
    EXPECT_FLOAT_EQ(0.3f, second[2]);
    EXPECT_EQ(record[4], second[4]);
    EXPECT_NE(record[5], second[5]);
}
} // namespace particle_billboard_kernel_tests
