/*
 * Compares the batch jobs with the same work done on the calling thread: BuildCanvasBatchOutput
 * and WriteOnCallingThread give the expected batches and bytes, ScheduleCanvasBatchJobs the actual
 * ones. Entries supplies the input and shares one quad mesh among its entries, so the mesh's
 * reference count shows whether the jobs gave back what they took. When the jobs do not write the
 * geometry themselves, the returned job is handed to WriteCanvasBatchJobGeometry. The batch output
 * is read only after SyncJobFence.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/UI/CanvasBatchJobs.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "tests/support/LogCapture.h"

namespace canvas_batch_jobs_tests
{
// One shared quad, 12 x 12, with vertex colours.
SharedMeshData* MakeQuad()
{
    // The caller owns the new mesh's first reference; Entries releases it in its destructor.
    SharedMeshData* mesh = NewWithLabel<SharedMeshData>(kMemGeometry, kMemGeometry);
    VertexChannelFormat formats[kShaderChannelCount];
    GetDefaultChannelFormats(formats);
    const UInt32 channels = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    mesh->m_VertexData.Resize(4, channels, 0, kVertexStreamsPlain.channelMasks, formats);
    // The size is in bytes: six 16-bit indices take 12.
    mesh->m_IndexBuffer.resize_initialized(12);
    for (int v = 0; v < 4; ++v)
    {
        float* position =
            reinterpret_cast<float*>(mesh->m_VertexData.GetChannelPointer(kShaderChannelVertex, v).pointer);
        // Bit 0 of v chooses x and bit 1 chooses y: vertex 1 is (12, 0), vertex 2 (0, 12) and
        // vertex 3 (12, 12).
        position[0] = (v & 1) ? 12.0f : 0.0f;
        position[1] = (v & 2) ? 12.0f : 0.0f;
        position[2] = 0;
        UInt8* color = mesh->m_VertexData.GetChannelPointer(kShaderChannelColor, v).pointer;
        // Red is 0, 40, 80 and 120, so swapped vertices would show when the bytes are compared.
        color[0] = UInt8(40 * v), color[1] = 200, color[2] = 10, color[3] = 255;
    }
    const UInt16 quad[6] = {0, 1, 2, 2, 1, 3};
    std::copy(quad, quad + 6, mesh->GetIndices());
    return mesh;
}

bool MaterialLoaded(SInt32 id)
{
    // 99 plays the material that is not loaded; Entries must use the same number for it.
    return id != 0 && id != 99;
}

// A grid of overlapping quads over several materials and textures, with
// nested-canvas placeholders, entries that draw nothing (unloaded
// material, culled, transparent) and tilted ones in between; plain: one
// material and texture, all drawn.
struct Entries
{
    std::vector<UI::CanvasRenderEntry> entries;
    SharedMeshData* mesh = MakeQuad();

    explicit Entries(int count, bool plain = false)
    {
        entries.resize(count);
        for (int i = 0; i < count; ++i)
        {
            UI::CanvasRenderEntry& entry = entries[i];
            entry.entryIndex = i;
            // Cells are 10 apart but quads are 12 wide, so neighbours overlap by 2 and their
            // drawing order matters. Entry 61 starts at (10, 10).
            const float x = float(i % 60) * 10, y = float(i / 60) * 10;
            entry.localMin[0] = x, entry.localMin[1] = y, entry.localMin[2] = 0;
            entry.localMax[0] = x + 12, entry.localMax[1] = y + 12, entry.localMax[2] = 0;
            // Entries 5, 216, 427 and so on. A placeholder has bounds but is given no mesh,
            // material or sub-mesh.
            if (i % 211 == 5 && !plain)
            {
                entry.placeholder = true;
                UI::UpdateCanvasEntryBounds(entry);
                continue;
            }
            UI::SetCanvasEntryMesh(entry, mesh);
            entry.materials[0] = 1;
            entry.mainTextureID = 1;
            entry.subMeshes[0].indexCount = 6;
            entry.subMeshes[0].vertexCount = 4;
            entry.usedSubMeshCount = 1;
            if (plain)
            {
                UI::UpdateCanvasEntryBounds(entry);
                continue;
            }
            // The material changes with each entry and the texture after every seven, which gives
            // the sort many combinations to order. Entries 0, 149, 298 and so on get the unloaded
            // material.
            entry.materials[0] = i % 149 == 0 ? 99 : 1 + i % 3;
            entry.mainTextureID = 1 + (i / 7) % 4;
            entry.culled = i % 307 == 1;
            entry.color[3] = i % 401 == 2 ? 0.0f : 1.0f;
            entry.color[0] = float(i % 5) / 4;
            // The matrix only moves the entry 3 units along z, off the plane of its neighbours; it
            // does not rotate it.
            if (i % 500 == 250)
                entry.matrix.SetTranslate(Vector3f(0, 0, 3));
            // Comes last, once the local bounds and the matrix are set.
            UI::UpdateCanvasEntryBounds(entry);
        }
    }
    ~Entries()
    {
        // The entries let go of the mesh while it still exists, and the reference from MakeQuad
        // goes last. A copied Entries would release that reference twice, so it must not be
        // copied.
        for (UI::CanvasRenderEntry& entry : entries)
            UI::SetCanvasEntryMesh(entry, nullptr);
        ThreadSharedObject::Release(mesh, kMemGeometry);
    }
};

UI::CanvasBatchParams Params()
{
    UI::CanvasBatchParams params;
    // An alpha other than 1, together with linear colour, makes the colour arithmetic count in the
    // compared bytes.
    params.alpha = 0.75f;
    params.linear = true;
    params.channelFlags = 8;
    return params;
}

// The geometry of an output built on the calling thread, in blocks of the
// records' own totals.
void WriteOnCallingThread(const UI::CanvasBatchOutput& output, std::vector<UInt8>& vertices,
                          std::vector<UInt16>& indices, bool linear)
{
    vertices.assign(size_t(output.totals.vertexCount) * output.layout.stride, 0);
    indices.assign(output.totals.indexCount, 0);
    // Both buffer sizes are in bytes, hence the factor 2 for 16-bit indices.
    UI::WriteCanvasGeometry(output.instructions.data(), output.instructions.size(), output.layout, linear,
                            vertices.data(), vertices.size(), indices.data(), indices.size() * 2);
}

void ExpectSameBatches(const UI::CanvasBatchOutput& expected, const UI::CanvasBatchOutput& actual)
{
    // The sizes are asserted so that the loops below cannot index past the shorter vector. A
    // failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(expected.records.size(), actual.records.size());
    EXPECT_EQ(expected.totals.vertexCount, actual.totals.vertexCount);
    EXPECT_EQ(expected.totals.indexCount, actual.totals.indexCount);
    ASSERT_EQ(expected.sorted.size(), actual.sorted.size());
    for (size_t i = 0; i < expected.sorted.size(); ++i)
        ASSERT_EQ(expected.sorted[i].listPosition, actual.sorted[i].listPosition) << "sorted record " << i;
    ASSERT_EQ(expected.batches.runs.size(), actual.batches.runs.size());
    for (size_t i = 0; i < expected.batches.runs.size(); ++i)
    {
        const UI::CanvasBatchRun& a = expected.batches.runs[i];
        const UI::CanvasBatchRun& b = actual.batches.runs[i];
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(a.materialID, b.materialID);
        EXPECT_EQ(a.firstSubBatch, b.firstSubBatch);
        EXPECT_EQ(a.subBatchCount, b.subBatchCount);
    }
    ASSERT_EQ(expected.batches.subBatchCount, actual.batches.subBatchCount);
    for (UInt32 i = 0; i < expected.batches.subBatchCount; ++i)
    {
        const UI::CanvasSubBatch& a = expected.batches.subBatches[i];
        const UI::CanvasSubBatch& b = actual.batches.subBatches[i];
        EXPECT_EQ(a.firstElement, b.firstElement);
        EXPECT_EQ(a.elementCount, b.elementCount);
        EXPECT_EQ(a.firstVertex, b.firstVertex);
        EXPECT_EQ(a.vertexCount, b.vertexCount);
    }
    // Compared without a tolerance: splitting the entries into ranges must not change the bounds
    // at all.
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_EQ(expected.batches.boundsMin[c], actual.batches.boundsMin[c]);
        EXPECT_EQ(expected.batches.boundsMax[c], actual.batches.boundsMax[c]);
    }
}

// Worker threads for the jobs: several ranges of entries run at once.
class CanvasBatchJobsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Needed before a batch is built, because the sub-batches' property sheets are filled by
        // property name.
        FastPropertyName::InitializeNameTable();
        CreateJobQueue("Canvas Test Jobs", "Worker Thread", 3);
    }
    void TearDown() override
    {
        // No job may still be using actual here, so a test has to sync its fence before it ends.
        UI::ReleaseCanvasBatchBuffers(expected.batches);
        UI::ReleaseCanvasBatchBuffers(actual.batches);
        DestroyJobQueue();
    }
    // Both outputs are fixture members so that TearDown releases their buffers even when a failed
    // ASSERT ends a test early.
    UI::CanvasBatchOutput expected;
    UI::CanvasBatchOutput actual;
};

// The jobs split the entries into ranges on the workers and join them; the
// result is what the calling thread builds from the same entries, geometry
// included, whether job C writes it or a later write waits for job C.
TEST_F(CanvasBatchJobsTest, JobsOnWorkersBuildTheSameBatchesAndGeometry)
{
    // Enough entries to meet each special case several times; the rarest, one in 500, occurs ten
    // times.
    Entries e(5000);
    const UI::CanvasBatchParams params = Params();
    UI::BuildCanvasBatchOutput(expected, e.entries.data(), e.entries.size(), params, &MaterialLoaded);
    std::vector<UInt8> vertices;
    std::vector<UInt16> indices;
    WriteOnCallingThread(expected, vertices, indices, params.linear);
    // Makes sure the input really yields several runs, since a comparison of one or two would
    // prove little.
    ASSERT_GT(expected.batches.runs.size(), 3u);
    const int references = e.mesh->GetRefCount();

    for (bool writeInJob : {true, false})
    {
        SCOPED_TRACE(writeInJob ? "written by job C" : "written after job C");
        JobFence fence;
        // The expected totals are passed as the expected sizes of the geometry. When job C does
        // the writing nothing is left for the caller, so no job comes back.
        UI::CanvasBatchJob* job =
            UI::ScheduleCanvasBatchJobs(fence, actual, e.entries.data(), e.entries.size(), params, &MaterialLoaded,
                                        writeInJob, expected.totals.vertexCount, expected.totals.indexCount);
        EXPECT_EQ(writeInJob, job == nullptr);
        // The filler differs from the zeros under the expected bytes, so a byte that the write
        // skips shows up. The extra 16 bytes and 8 indices lie beyond the sizes passed on and
        // reveal an overrun.
        std::vector<UInt8> written(vertices.size() + 16, 0xCD);
        std::vector<UInt16> writtenIndices(indices.size() + 8, 0xCDCD);
        if (!writeInJob)
        {
            // Straight after scheduling: the write waits for the jobs itself.
            EXPECT_EQ(expected.totals.vertexCount,
                      UI::WriteCanvasBatchJobGeometry(job, written.data(), vertices.size(), writtenIndices.data(),
                                                      indices.size() * 2));
        }
        SyncJobFence(fence);
        ExpectSameBatches(expected, actual);
        if (writeInJob)
        {
            // Comparing whole vectors checks their lengths as well as their contents.
            EXPECT_EQ(vertices, actual.vertexData);
            EXPECT_EQ(indices, actual.indexData);
            continue;
        }
        EXPECT_EQ(0, std::memcmp(vertices.data(), written.data(), vertices.size()));
        EXPECT_EQ(0, std::memcmp(indices.data(), writtenIndices.data(), indices.size() * 2));
        EXPECT_EQ(0xCD, written[vertices.size()]);
        EXPECT_EQ(0xCDCD, writtenIndices[indices.size()]);
    }
    // Every reference the jobs took is given back.
    EXPECT_EQ(references, e.mesh->GetRefCount());
}

// The buffers are sized from the renderers' running totals, which may be
// smaller than what the records hold: the write stops at the buffer's end and
// says so, and no memory writes nothing, yet both give the meshes back.
TEST_F(CanvasBatchJobsTest, TheWriteChecksItsPositionAgainstTheBufferSize)
{
    // Three plain quads hold 12 vertices and 18 indices, more than the 8 and 12 announced to the
    // jobs below.
    Entries e(3, true);
    const UI::CanvasBatchParams params = Params();
    const int references = e.mesh->GetRefCount();
    // Has to exist before the write, which is what logs the warning counted below.
    LogCapture log;
    JobFence fence;
    UI::CanvasBatchJob* job = UI::ScheduleCanvasBatchJobs(fence, actual, e.entries.data(), e.entries.size(), params,
                                                          &MaterialLoaded, false, 8, 12);
    const UInt32 stride = UI::GetCanvasVertexLayout(params.channelFlags).stride;
    // Room for one quad and a half.
    std::vector<UInt8> vertices(6 * stride + 64, 0xCD);
    // Nine indices are one quad and a half, like the six vertices above: the first quad fits,
    // while the second would need 8 vertices and 12 indices. The 32 indices and 64 bytes on top
    // are guard space that is not announced.
    std::vector<UInt16> indices(9 + 32, 0xCDCD);
    // A quad is written whole or not at all, so the result is 4 vertices and not 6.
    EXPECT_EQ(4u, UI::WriteCanvasBatchJobGeometry(job, vertices.data(), 6 * stride, indices.data(), 9 * 2));
    SyncJobFence(fence);
    // The short buffers cost geometry only; the batch output still has all three instructions.
    EXPECT_EQ(3u, actual.instructions.size());
    // The check starts at the announced size, not behind the quad that was written.
    for (size_t i = 6 * stride; i < vertices.size(); ++i)
        ASSERT_EQ(0xCD, vertices[i]) << "byte " << i;
    for (size_t i = 9; i < indices.size(); ++i)
        ASSERT_EQ(0xCDCD, indices[i]) << "index " << i;
    EXPECT_EQ(1, log.CountMessages("Canvas geometry does not fit its buffers; elements are left out this frame.",
                                   kLogTypeWarning));
    EXPECT_EQ(references, e.mesh->GetRefCount());

    // The fence and the output can be used again because the first round has been synced.
    job = UI::ScheduleCanvasBatchJobs(fence, actual, e.entries.data(), e.entries.size(), params, &MaterialLoaded, false,
                                      8, 12);
    // A null vertex buffer of size 0 stands for a failed allocation. The call is still made, since
    // the job's mesh references have to be given back even when nothing is written.
    EXPECT_EQ(0u, UI::WriteCanvasBatchJobGeometry(job, nullptr, 0, indices.data(), 9 * 2));
    SyncJobFence(fence);
    EXPECT_EQ(references, e.mesh->GetRefCount());
}
} // namespace canvas_batch_jobs_tests
