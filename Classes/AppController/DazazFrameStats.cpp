/*
 * Flattens the graphics device's statistics for one frame into the plain record that goes to the
 * shell with a present. Values are copied one by one, with no state kept between calls, and some
 * are clamped or narrowed to fit their field.
 */
#include "Classes/AppController/DazazFrameStats.h"

#include <cmath>

#include "Runtime/GfxDevice/GfxDeviceStats.h"

DazazFrameStats MakeFrameStats(const GfxDeviceStats& stats)
{
    const GfxDeviceStats::Uploads& uploads = stats.GetUploads();
    const float seconds = stats.GetFrameTime();
    DazazFrameStats out = {};
    // NaN, infinite, zero and negative times become 0, since converting NaN or infinity to an
    // integer is undefined. Widening to double before the multiplication avoids float rounding in
    // the product: 0.5 s gives 500000000.
    out.frameTimeNanoseconds = std::isfinite(seconds) && seconds > 0.0f ? UInt64(double(seconds) * 1e9) : 0;
    out.dynamicBatchingTime = stats.DynamicBatchingTime();
    // Anything not above zero is stored as 0, so a negative size cannot wrap to a huge unsigned
    // one.
    out.renderTextureBytes = stats.GetRenderTextureBytes() > 0 ? UInt64(stats.GetRenderTextureBytes()) : 0;
    out.dynamicVertexBytes = uploads.dynamicVertexBytes;
    out.dynamicIndexBytes = uploads.dynamicIndexBytes;
    out.vertexBufferBytes = uploads.vertexBufferBytes;
    out.indexBufferBytes = uploads.indexBufferBytes;
    out.primitives = stats.Counter(GfxDeviceStats::kPrimitives);
    out.vertices = stats.Counter(GfxDeviceStats::kVertices);
    // The field has 32 bits, so only counts up to 2147483647 survive the cast unchanged.
    out.drawCalls = SInt32(stats.Counter(GfxDeviceStats::kDrawCalls));
    out.batches = SInt32(stats.Counter(GfxDeviceStats::kBatches));
    out.dynamicBatchedVertices = stats.Counter(GfxDeviceStats::kDynamicBatchedVertices);
    out.dynamicBatches = SInt32(stats.Counter(GfxDeviceStats::kDynamicBatches));
    out.dynamicBatchedDrawCalls = SInt32(stats.Counter(GfxDeviceStats::kDynamicBatchedDrawCalls));
    out.renderTargetChanges = SInt32(stats.Counter(GfxDeviceStats::kRenderTargetChanges));
    out.screenBytes = stats.GetScreenBytes() > 0 ? UInt64(stats.GetScreenBytes()) : 0;
    out.screenWidth = stats.GetScreenWidth();
    out.screenHeight = stats.GetScreenHeight();
    out.dynamicVertexCount = uploads.dynamicVertexCount;
    out.dynamicIndexCount = uploads.dynamicIndexCount;
    out.vertexBufferCount = uploads.vertexBufferCount;
    out.indexBufferCount = uploads.indexBufferCount;
    out.grabs = SInt32(stats.GetGrabCount());
    out.shadowCasters = SInt32(stats.GetShadowCasterCount());
    return out;
}
