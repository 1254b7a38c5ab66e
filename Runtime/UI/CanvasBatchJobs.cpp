/*
 * Runs the batch pass of a canvas, either on the calling thread through BuildCanvasBatchOutput or
 * as a chain of jobs sharing one CanvasBatchJob. Records are collected, combined, sorted and
 * batched into a CanvasBatchOutput, and each stage reads what the one before it left there, so
 * their order is fixed. The scheduled path also holds mesh references and ends with a geometry
 * write, done by job C itself or by a later call. Whoever writes the geometry also frees the job,
 * so that step must happen exactly once per job.
 */
#include "Runtime/UI/CanvasBatchJobs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "Runtime/core/jobs/JobRanges.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/memory/MemoryLabel.h"

namespace UI
{
// Apart from batchFence, the inputs are filled in before the first job starts. After that the
// fences order all access: the calls of job A write only the slots of their own range index, then
// combine, sort and batch follow one another.
struct CanvasBatchJob
{
    // The device hands the write job the address of `output`; `job` leads
    // back here.
    struct WriteSlot
    {
        // Must stay the first member: the callback gets this member's address and casts it to the
        // slot, which holds only at offset zero.
        GfxAsyncWriteOutput output;
        CanvasBatchJob* job;
    };
    WriteSlot write{{nullptr, nullptr, 0, 0}, nullptr};
    CanvasBatchOutput* output = nullptr;
    const CanvasRenderEntry* entries = nullptr;
    CanvasBatchParams params;
    CanvasMaterialCheck materialLoaded = nullptr;
    JobRange ranges[kMaxJobRanges];
    int rangeCount = 0;
    CanvasRecordTotals rangeTotals[kMaxJobRanges];
    // One reference per entry mesh, dropped once the geometry is written.
    std::vector<SharedMeshData*> meshes;
    // Job C: the geometry write waits for it.
    JobFence batchFence;
    // When true, job C writes the geometry and frees the job, so no pointer to it is handed out.
    bool writeToOutput = false;
    UInt32 vertexCapacity = 0;
    UInt32 indexCapacity = 0;
};
} // namespace UI

namespace CanvasBatchJobsDetail
{
// A standard-layout struct and its first member share one address, which the cast in
// CanvasBatchJobWriteCallback relies on.
static_assert(std::is_standard_layout_v<UI::CanvasBatchJob::WriteSlot>,
              "the write output must lead its slot for the callback's cast");

// The canvas's colour: opaque white, alpha from the inherited alpha.
void CanvasColor(float alpha, UInt8 color[4])
{
    // A NaN alpha fails the comparison inside std::max and ends up as 0.
    const float clamped = std::min(1.0f, std::max(0.0f, alpha));
    color[0] = color[1] = color[2] = 255;
    // Rounds to the nearest step: 0.5 gives floor(128.0) = 128 and 1.0 gives floor(255.5) = 255,
    // so the cast cannot overflow.
    color[3] = static_cast<UInt8>(std::floor(clamped * 255.0f + 0.5f));
}

// Nothing to draw: no records, or none with geometry.
bool NothingToDraw(const UI::CanvasBatchOutput& output)
{
    // SortStage and BatchStage both ask this of the same unchanged records and totals, so they
    // take the same branch and batching never reads an order that sorting skipped.
    return output.records.empty() || output.totals.vertexCount == 0 || output.totals.indexCount == 0;
}

// Depths and order of the combined records.
void SortStage(UI::CanvasBatchOutput& output, const UI::CanvasBatchParams& params)
{
    if (NothingToDraw(output))
    {
        // Drops an order left by an earlier pass into the same output.
        output.sorted.clear();
        return;
    }
    const int cellSize = UI::ComputeCanvasCellSize(params, output.totals);
    UI::SortCanvasItems(output.records.data(), output.records.size(), output.sorted, static_cast<float>(cellSize));
}

// Batches, sub-draws and the draw records' colours of the sorted records.
void BatchStage(UI::CanvasBatchOutput& output, const UI::CanvasBatchParams& params)
{
    if (NothingToDraw(output))
    {
        output.instructions.clear();
        const UInt8 none[4] = {255, 255, 255, 0};
        UI::BuildCanvasBatches(output.batches, nullptr, output.instructions, 0, none, params.linear);
        return;
    }
    UInt8 color[4];
    CanvasColor(params.alpha, color);
    UI::BuildCanvasBatches(output.batches, output.sorted.data(), output.instructions, output.sorted.size(), color,
                           params.linear);
}

void ReleaseJob(UI::CanvasBatchJob* job)
{
    // One release per list element, matching the Retain calls made when scheduling. The label is
    // fetched as an argument, before Release can destroy the mesh.
    for (SharedMeshData* mesh : job->meshes)
        ThreadSharedObject::Release(mesh, mesh->GetMemoryLabel());
    DeleteWithLabel(job, kMemTempJobAlloc);
}

// Reads the instructions and layout, so BatchStage must be finished. Both sizes are in bytes,
// although the index pointer is typed as 16-bit.
UInt32 WriteGeometry(UI::CanvasBatchJob& job, void* vertices, size_t vertexBytes, void* indices, size_t indexBytes)
{
    if (vertices == nullptr || indices == nullptr)
        return 0;
    const UI::CanvasBatchOutput& output = *job.output;
    return UI::WriteCanvasGeometry(output.instructions.data(), output.instructions.size(), output.layout,
                                   job.params.linear, static_cast<UInt8*>(vertices), vertexBytes,
                                   static_cast<UInt16*>(indices), indexBytes);
}

// Job A: the records of one range of entries, numbered within the range.
void CollectRangeJob(void* userData, unsigned index)
{
    UI::CanvasBatchJob& job = *static_cast<UI::CanvasBatchJob*>(userData);
    const JobRange& range = job.ranges[index];
    // Parallel calls each use their own list and totals and need no lock. The outer vector must
    // not be resized while they run, as that would move the lists.
    std::vector<UI::CanvasDrawItem>& records = job.output->rangeRecords[index];
    // Most entries make one record.
    records.reserve(size_t(range.count));
    UI::CollectCanvasSortRecords(job.entries + range.start, size_t(range.count), job.params.screenSpace,
                                 job.materialLoaded, records, job.rangeTotals[index]);
}

// Job A's combine step: the ranges in order, totals summed, bounds united,
// records numbered 0, 1, 2 ...
void CombineRangesJob(void* userData)
{
    UI::CanvasBatchJob& job = *static_cast<UI::CanvasBatchJob*>(userData);
    UI::CanvasBatchOutput& output = *job.output;
    UI::CanvasRecordTotals& totals = output.totals;
    // The sums below add to these values, so an earlier pass's totals have to go first.
    totals = UI::CanvasRecordTotals();
    size_t recordCount = 0;
    for (int r = 0; r < job.rangeCount; ++r)
        recordCount += output.rangeRecords[r].size();
    output.records.clear();
    output.records.reserve(recordCount);
    // Only the first rangeCount lists belong to this pass; rangeRecords may be longer, since it
    // never shrinks here.
    for (int r = 0; r < job.rangeCount; ++r)
    {
        const UI::CanvasRecordTotals& part = job.rangeTotals[r];
        totals.vertexCount += part.vertexCount;
        totals.indexCount += part.indexCount;
        if (!part.boundsEmpty)
        {
            for (int c = 0; c < 3; ++c)
            {
                // The first range with bounds is copied and later ones are compared. Minima of 5
                // and then -2 give 5, then min(5, -2) = -2. The flag changes only after all three
                // axes, or y and z would be compared with unset values.
                totals.boundsMin[c] =
                    totals.boundsEmpty ? part.boundsMin[c] : std::min(totals.boundsMin[c], part.boundsMin[c]);
                totals.boundsMax[c] =
                    totals.boundsEmpty ? part.boundsMax[c] : std::max(totals.boundsMax[c], part.boundsMax[c]);
            }
            totals.boundsEmpty = false;
        }
        for (UI::CanvasDrawItem& record : output.rangeRecords[r])
        {
            // The size before the push is the position in the whole canvas: if range 0 made 3
            // records, the first record of range 1 becomes number 3.
            record.listPosition = static_cast<UInt32>(output.records.size());
            output.records.push_back(record);
        }
    }
    if (totals.boundsEmpty)
    {
        // Inverted bounds leave the other operand standing in any later min or max. Their extent
        // is negative infinity, so check boundsEmpty before using them as a size.
        const float inf = std::numeric_limits<float>::infinity();
        for (int c = 0; c < 3; ++c)
        {
            totals.boundsMin[c] = inf;
            totals.boundsMax[c] = -inf;
        }
    }
}

// Job B.
void SortJob(void* userData)
{
    UI::CanvasBatchJob& job = *static_cast<UI::CanvasBatchJob*>(userData);
    SortStage(*job.output, job.params);
}

// Job C; without a device write it also writes the geometry into the
// output's own blocks and ends the pass.
void BatchJob(void* userData)
{
    UI::CanvasBatchJob* job = static_cast<UI::CanvasBatchJob*>(userData);
    UI::CanvasBatchOutput& output = *job->output;
    BatchStage(output, job->params);
    // The job stays alive here for WriteCanvasBatchJobGeometry, which waits for this job's fence
    // and then frees it.
    if (!job->writeToOutput)
        return;
    // Both blocks are zero-filled at full capacity, so whatever the write does not reach reads as
    // zero. The capacity is widened before the multiplication to avoid a 32-bit product.
    output.vertexData.assign(size_t(job->vertexCapacity) * output.layout.stride, 0);
    output.indexData.assign(job->indexCapacity, 0);
    // The index size is doubled because each entry takes two bytes. A block of zero capacity may
    // give a null pointer, for which nothing is written.
    WriteGeometry(*job, output.vertexData.data(), output.vertexData.size(), output.indexData.data(),
                  output.indexData.size() * 2);
    ReleaseJob(job);
}
} // namespace CanvasBatchJobsDetail

namespace UI
{
int ComputeCanvasCellSize(const CanvasBatchParams& params, const CanvasRecordTotals& totals)
{
    int cellSize = params.rectCellSize;
    if (totals.boundsEmpty)
        return std::max(cellSize, 120);
    // Only x and y count; depth has no part in the grid.
    const float extent = std::max(totals.boundsMax[0] - totals.boundsMin[0], totals.boundsMax[1] - totals.boundsMin[1]);
    const float fromBounds = params.cellFraction * extent;
    // Keeps the cast within int range; an infinite or NaN value fails the test too and leaves the
    // rectangle's cell. With a cell of 100, a fraction of 0.25 and an extent of 1000, the result
    // is max(100, 250) = 250.
    if (fromBounds < float(1 << 30))
        cellSize = std::max(cellSize, static_cast<int>(fromBounds));
    return cellSize;
}

// Collects all entries as one range, so no combine step is needed. It takes no mesh references and
// writes no geometry.
void BuildCanvasBatchOutput(CanvasBatchOutput& output, const CanvasRenderEntry* entries, size_t count,
                            const CanvasBatchParams& params, CanvasMaterialCheck materialLoaded)
{
    output.layout = GetCanvasVertexLayout(params.channelFlags);
    // A fully transparent canvas draws nothing but keeps its entries.
    const size_t used = params.alpha > 0 ? count : 0;
    CollectCanvasSortRecords(entries, used, params.screenSpace, materialLoaded, output.records, output.totals);
    CanvasBatchJobsDetail::SortStage(output, params);
    CanvasBatchJobsDetail::BatchStage(output, params);
}

// Returns null both when the allocation fails and when writeToOutput gives the job to job C, so
// null alone does not mean failure.
CanvasBatchJob* ScheduleCanvasBatchJobs(JobFence& fence, CanvasBatchOutput& output, const CanvasRenderEntry* entries,
                                        size_t count, const CanvasBatchParams& params,
                                        CanvasMaterialCheck materialLoaded, bool writeToOutput, UInt32 vertexCapacity,
                                        UInt32 indexCapacity)
{
    using namespace CanvasBatchJobsDetail;
    // Waits for the work this fence last stood for, which may still be using the output, before
    // anything in it changes.
    SyncJobFence(fence);
    CanvasBatchJob* job = NewWithLabel<CanvasBatchJob>(kMemTempJobAlloc);
    // Out of memory (reported by the allocator): no pass, and the output
    // stays as it is.
    if (job == nullptr)
        return nullptr;
    job->write.job = job;
    job->output = &output;
    job->entries = entries;
    job->params = params;
    job->materialLoaded = materialLoaded;
    job->writeToOutput = writeToOutput;
    job->vertexCapacity = vertexCapacity;
    job->indexCapacity = indexCapacity;
    output.layout = GetCanvasVertexLayout(params.channelFlags);
    const size_t used = params.alpha > 0 ? count : 0;
    // The entries may drop their meshes before the geometry is written.
    job->meshes.reserve(used);
    // A mesh used by several entries is retained once for each of them.
    for (size_t i = 0; i < used; ++i)
        if (SharedMeshData* mesh = entries[i].meshData)
        {
            mesh->Retain();
            job->meshes.push_back(mesh);
        }
    // The split takes an int, so a larger count is clamped before the cast.
    job->rangeCount = SplitIntoJobRanges(job->ranges, int(std::min<size_t>(used, 0x7FFFFFFF)), kMinCanvasEntriesPerJob);
    // Has to happen before job A is scheduled, because growing the vector moves the lists its
    // calls write to.
    if (output.rangeRecords.size() < size_t(job->rangeCount))
        output.rangeRecords.resize(size_t(job->rangeCount));
    JobFence collected;
    JobFence sorted;
    JobFence batched;
    // With no ranges there is no job A to trigger the combine step, so it runs here; job B would
    // otherwise read the records and totals of an earlier pass.
    if (job->rangeCount > 0)
        ScheduleJobForEach(collected, &CollectRangeJob, job, job->rangeCount, &CombineRangesJob, kJobScheduleImmediate);
    else
        CombineRangesJob(job);
    ScheduleJobDepends(sorted, &SortJob, job, collected, kJobScheduleImmediate);
    // Job C may end the pass itself (writeToOutput): the job is not touched
    // after it is scheduled then.
    if (!writeToOutput)
    {
        ScheduleJobDepends(batched, &BatchJob, job, sorted, kJobScheduleImmediate);
        // Setting this after scheduling works because job C does not read it. The geometry write
        // does, and it needs the pointer returned below.
        job->batchFence = batched;
        fence = batched;
        return job;
    }
    ScheduleJobDepends(batched, &BatchJob, job, sorted, kJobScheduleImmediate);
    fence = batched;
    return nullptr;
}

// The address lies inside the job and is valid only until the geometry write frees it.
GfxAsyncWriteOutput* GetCanvasBatchJobWriteOutput(CanvasBatchJob* job)
{
    return job != nullptr ? &job->write.output : nullptr;
}

// Uses up the job even when the memory is null, since this call is also what releases the meshes.
// The pointer must not be used afterwards.
UInt32 WriteCanvasBatchJobGeometry(CanvasBatchJob* job, void* vertices, size_t vertexBytes, void* indices,
                                   size_t indexBytes)
{
    if (job == nullptr)
        return 0;
    SyncJobFenceNoClear(job->batchFence);
    const UInt32 written = CanvasBatchJobsDetail::WriteGeometry(*job, vertices, vertexBytes, indices, indexBytes);
    CanvasBatchJobsDetail::ReleaseJob(job);
    return written;
}

void CanvasBatchJobWriteCallback(void* output)
{
    CanvasBatchJob::WriteSlot* slot =
        reinterpret_cast<CanvasBatchJob::WriteSlot*>(static_cast<GfxAsyncWriteOutput*>(output));
    // Copied to the stack, as the slot is part of the job that the call below frees.
    const GfxAsyncWriteOutput out = slot->output;
    // The sizes are signed, and a negative one would turn into a huge size_t, so it counts as 0.
    WriteCanvasBatchJobGeometry(slot->job, out.vertexData,
                                out.vertexData != nullptr ? size_t(std::max(out.vertexSize, 0)) : 0, out.indexData,
                                out.indexData != nullptr ? size_t(std::max(out.indexSize, 0)) : 0);
}
} // namespace UI
