#pragma once

// A device that writes the draw-related calls into a log, render nodes whose
// callbacks log what they draw, and small meshes for batching tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Batching/MeshBatchDrawing.h"
#include "Runtime/Batching/RenderNodeBatcher.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace batching_test
{
class RecordingBatchDevice : public FakeGfxDevice
{
public:
    void SetShaderPropertiesShared(const ShaderPropertySheet* sheet) override
    {
        calls.push_back("Shared" + Describe(sheet));
    }
    void SetShaderPropertiesCopied(const ShaderPropertySheet* sheet) override
    {
        calls.push_back("Copied" + Describe(sheet));
        if (keepCopiedSheets && sheet != nullptr)
        {
            ShaderPropertySheet* copy = new ShaderPropertySheet(kMemTempAlloc);
            copy->CopyFrom(*sheet);
            copiedSheets.push_back(copy);
        }
    }
    ~RecordingBatchDevice() override
    {
        for (ShaderPropertySheet* sheet : copiedSheets)
            ThreadSharedObject::Release(sheet);
    }
    void DrawBuffers(GfxBuffer*, const GfxVertexStream*, int, const GfxDrawRange* ranges, int rangeCount,
                     VertexDeclaration*, UInt32) override
    {
        std::string text = "DrawBuffers";
        for (int i = 0; i < rangeCount; ++i)
            text += " " + std::to_string(ranges[i].indexStart) + "+" + std::to_string(ranges[i].indexCount) + "@" +
                    std::to_string(ranges[i].firstVertex) + ":" + std::to_string(ranges[i].vertexCount);
        calls.push_back(text);
    }

    // " name=x,y,z,w ..." of the sheet's vectors.
    static std::string Describe(const ShaderPropertySheet* sheet)
    {
        std::string text;
        if (sheet == nullptr)
            return text;
        for (int p = sheet->GetRangeBegin(kShaderPropVector); p < sheet->GetRangeEnd(kShaderPropVector); ++p)
        {
            const Vector4f v = sheet->GetVector(p);
            char value[96];
            std::snprintf(value, sizeof(value), "=%g,%g,%g,%g", v.x, v.y, v.z, v.w);
            text += std::string(" ") + FastPropertyName::GetName(sheet->GetName(p)) + value;
        }
        return text;
    }
    // The calls whose text starts with prefix.
    std::vector<std::string> Calls(const std::string& prefix) const
    {
        std::vector<std::string> selected;
        for (const std::string& c : calls)
            if (c.compare(0, prefix.size(), prefix) == 0)
                selected.push_back(c);
        return selected;
    }

    std::vector<std::string> calls;
    // Copies of the sheets passed with SetShaderPropertiesCopied, kept when
    // keepCopiedSheets is set.
    bool keepCopiedSheets = false;
    std::vector<ShaderPropertySheet*> copiedSheets;
};

// The log every node callback writes to.
inline std::vector<std::string>& DrawLog()
{
    static std::vector<std::string> log;
    return log;
}

inline void SingleDrawA(const RenderNodeQueue&, int nodeIndex, int subMesh, const void* passData)
{
    DrawLog().push_back("A" + std::to_string(nodeIndex) + "/" + std::to_string(subMesh) + " pass " +
                        std::to_string(static_cast<const RenderNodePass*>(passData)->channels));
}
inline void SingleDrawB(const RenderNodeQueue&, int nodeIndex, int, const void*)
{
    DrawLog().push_back("B" + std::to_string(nodeIndex));
}
inline void BatchDraw(const RenderNodeQueue&, const RenderNodeBatch& batch, const void*)
{
    std::string text = "batch";
    for (int i = 0; i < batch.count; ++i)
        text += " " + std::to_string(batch.entries[i].nodeIndex);
    DrawLog().push_back(text);
}

// Name table, keywords and the device as the current one.
class BatchingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FastPropertyName::InitializeNameTable();
        SetGfxDevice(&device);
        DrawLog().clear();
    }
    void TearDown() override
    {
        queue.Cleanup();
        SetGfxDevice(nullptr);
    }
    // count nodes drawn by SingleDrawA with the batch callback and batching
    // allowed.
    void MakeNodes(int count)
    {
        queue.Reset(count);
        for (int i = 0; i < count; ++i)
        {
            RenderNode& n = queue.nodes[i];
            n.worldMatrix.SetIdentity();
            n.drawCallback = &SingleDrawA;
            n.drawBatchCallback = &BatchDraw;
            n.batchFlags[0] = 1;
        }
    }
    // A pass that can be batched (handle bit 0) and is not instanced.
    static void ApplyBatchablePass(RenderNodeBatcher& batcher, int handle = 0x19, int lodFadeMode = 0)
    {
        const GpuProgramParameters* none[6] = {};
        batcher.SetAppliedPass(handle, none, false, nullptr, false, lodFadeMode);
    }

    RecordingBatchDevice device;
    RenderNodeQueue queue;
};
} // namespace batching_test
