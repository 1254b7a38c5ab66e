#pragma once

#include "Runtime/GfxDevice/GfxAsyncWrites.h"
#include "Runtime/UI/CanvasRenderEntry.h"
#include "Runtime/core/jobs/JobFence.h"

namespace UI
{
// Job A takes the entries in ranges of at least this many.
constexpr int kMinCanvasEntriesPerJob = 1024;

// One batch pass of a canvas in flight on the job system.
struct CanvasBatchJob;

// Schedules the batch pass of a canvas on the worker threads: job A builds
// the sort records of each range of entries and its combine step joins the
// ranges (totals summed, bounds united, records numbered in order); job B,
// after A, assigns depths and sorts; job C, after B, builds the batches and
// sub-draws with their colours. `fence` receives job C's fence. The entries
// and `output` must stay untouched until that fence is done; the geometry
// stays pending until WriteCanvasBatchJobGeometry (or, with
// writeToOutput, job C itself writes it into the output's vertex and index
// blocks, sized from vertexCapacity and indexCapacity). The job keeps one
// reference to the mesh of every entry until the geometry is written.
CanvasBatchJob* ScheduleCanvasBatchJobs(JobFence& fence, CanvasBatchOutput& output, const CanvasRenderEntry* entries,
                                        size_t count, const CanvasBatchParams& params,
                                        CanvasMaterialCheck materialLoaded, bool writeToOutput, UInt32 vertexCapacity,
                                        UInt32 indexCapacity);

// Where the device's asynchronous write puts its mapped memory for the job.
GfxAsyncWriteOutput* GetCanvasBatchJobWriteOutput(CanvasBatchJob* job);

// The geometry write of a pass (any thread): waits for job C, writes the
// drawn records into the given memory, never past the given sizes (the
// buffers were sized from the renderers' running totals, which need not
// match the records), then drops the mesh references and frees the job.
// Null memory writes nothing. Returns the vertices written.
UInt32 WriteCanvasBatchJobGeometry(CanvasBatchJob* job, void* vertices, size_t vertexBytes, void* indices,
                                   size_t indexBytes);

// The job function handed to GfxDevice::WriteBuffersAsync: its argument is
// the job's write output.
void CanvasBatchJobWriteCallback(void* output);

// Grid cell edge of the depth pass: the rectangle's cell, or the given
// fraction of the records' extent when larger (120 without records).
int ComputeCanvasCellSize(const CanvasBatchParams& params, const CanvasRecordTotals& totals);
} // namespace UI
