/*
 * Checks the constant buffer set against a real GL device: how entries are found, when they count
 * as changed, and which GL buffer they end up in. The fixture replaces the wrapper's two buffer
 * upload functions with ones that count and then call the real ones, so a test can tell a skipped
 * upload from a repeated one. Contents are read back from GL rather than from the set's own copy.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxShellServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ConstantBufferSetGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferPoolGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "tests/support/FailingLabel.h"
#include "tests/support/LogCapture.h"

namespace
{
struct UploadCalls
{
    int uploads = 0;
    GLFunctions real;
};
// The hooks are plain GL function pointers without a user argument, so they reach the running
// fixture's counter through this global.
UploadCalls* gUploads = nullptr;

void GL_APIENTRY CountBufferData(GLenum t, GLsizeiptr s, const void* d, GLenum u)
{
    ++gUploads->uploads;
    gUploads->real.glBufferData(t, s, d, u);
}
void GL_APIENTRY CountBufferSubData(GLenum t, GLintptr o, GLsizeiptr s, const void* d)
{
    ++gUploads->uploads;
    gUploads->real.glBufferSubData(t, o, s, d);
}

class ConstantBuffers : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        GLESDeviceTest::SetUp();
        // A fatal assertion only leaves the base SetUp, not this one, so the wrapper must not be
        // used after a failure.
        if (HasFatalFailure())
            return;
        // The real functions are stored before the hooks go in, as the hooks call through them.
        calls.real = realGL;
        gUploads = &calls;
        wrapper->gl.glBufferData = &CountBufferData;
        wrapper->gl.glBufferSubData = &CountBufferSubData;
    }
    void TearDown() override
    {
        // The set and then the pool are emptied before the base class tears down the device. The
        // hooks dereference gUploads, so it is cleared only after both.
        set.Destroy();
        DataBufferPoolGLES::Destroy();
        gUploads = nullptr;
        GLESDeviceTest::TearDown();
    }

    // Reads the first 16 bytes, so the entry must be at least that large and already have a
    // buffer.
    std::vector<float> GpuContents(int index)
    {
        DataBufferGLES* buffer = set.GetBuffer(index);
        const size_t bytes = 16;
        std::vector<float> values(bytes / 4);
        const void* mapped = buffer->Map(0, bytes, GL_MAP_READ_BIT);
        EXPECT_NE(mapped, nullptr);
        if (mapped)
            std::memcpy(values.data(), mapped, bytes);
        buffer->Unmap();
        return values;
    }

    UploadCalls calls;
    ConstantBufferSetGLES set;
};
} // namespace

TEST_F(ConstantBuffers, EntriesAreKeyedByNameAndSize)
{
    const float init[4] = {1, 2, 3, 4};
    const int a = set.FindOrCreate(7, 16, init);
    const int b = set.FindOrCreate(7, 32, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(set.FindOrCreate(7, 16, nullptr), a);
    EXPECT_EQ(set.Find(7, 32), b);
    EXPECT_EQ(set.Find(8, 16), -1);
    EXPECT_EQ(std::vector<UInt8>(set.GetData(b), set.GetData(b) + 32), std::vector<UInt8>(32, 0));
    EXPECT_EQ(set.GetBindSlot(a), -1);
    EXPECT_TRUE(set.IsDirty(a));

    EXPECT_EQ(set.SetBindSlot(7, 2, 16), a);
    // A negative slot still finds the entry but leaves its slot at 2.
    EXPECT_EQ(set.SetBindSlot(7, -1, 16), a);
    EXPECT_EQ(set.GetBindSlot(a), 2);
    EXPECT_EQ(set.SetBindSlot(9, 1, 16), -1);
    set.ResetBindSlots();
    EXPECT_EQ(set.GetBindSlot(a), -1);

    // Ids and sizes past 16 bits keep their own entries: each of these
    // would share (7, 16)'s key if the size took the id's upper bits.
    const int wide = set.FindOrCreate(7 | (16 << 16), 0, nullptr);
    EXPECT_NE(wide, a);
    // The size is 65552, whose low 16 bits are 16: cut to 16 bits it would find entry a.
    const int sized = set.FindOrCreate(7, 16 + 65536, nullptr);
    EXPECT_NE(sized, a);
    EXPECT_NE(sized, wide);
    EXPECT_EQ(set.Find(7 | (16 << 16), 0), wide);
    EXPECT_EQ(set.Find(7, 16 + 65536), sized);
    EXPECT_EQ(set.Find(7, 16), a);
}

// Under memory pressure an entry's data may not be had: no entry is made, as
// for a bad size (the allocator reports it), and the next request makes it.
TEST_F(ConstantBuffers, AnEntryWhoseDataCannotBeHadIsNotMadeUntilMemoryIsBack)
{
    RunInChildProcess(
        [this]()
        {
            EnsureMemorySystemStarted();
            int index;
            {
                ScopedFailingLabel failing(kMemGfxDevice);
                index = set.FindOrCreate(7, 16, nullptr);
            }
            return index == -1 && set.Find(7, 16) == -1 && set.FindOrCreate(7, 16, nullptr) >= 0;
        });
}

TEST_F(ConstantBuffers, UploadAndBindSendsOnlyChangedEntriesAndBindsTheirSlots)
{
    const float init[4] = {1, 2, 3, 4};
    const int index = set.FindOrCreate(3, 16, init);
    set.SetBindSlot(3, 4, 16);
    set.UploadAndBind();
    EXPECT_EQ(calls.uploads, 1);
    EXPECT_FALSE(set.IsDirty(index));
    // Constant buffer slot n is binding 6 + n in the wrapper, so slot 4 is looked up at 10.
    EXPECT_EQ(wrapper->GetBufferBinding(6 + 4), set.GetBuffer(index)->GetName());
    EXPECT_EQ(GpuContents(index), std::vector<float>({1, 2, 3, 4}));

    // Offset 8 is the third float, which already holds 3. Equal data must leave the entry
    // unchanged, for a single float and for a longer run alike.
    const float same = 3.0f;
    set.Update(index, 8, &same, 4);
    EXPECT_FALSE(set.IsDirty(index));
    const float samePair[2] = {1, 2};
    set.Update(index, 0, samePair, 8);
    EXPECT_FALSE(set.IsDirty(index));
    calls.uploads = 0;
    set.UploadAndBind();
    EXPECT_EQ(calls.uploads, 0);

    const float changed = 9.0f;
    set.Update(index, 12, &changed, 4);
    EXPECT_TRUE(set.IsDirty(index));
    const float pair[2] = {5, 6};
    // Two changes before one UploadAndBind cost one upload, and the untouched third float stays 3.
    set.Update(index, 0, pair, 8);
    set.UploadAndBind();
    EXPECT_EQ(calls.uploads, 1);
    EXPECT_EQ(GpuContents(index), std::vector<float>({5, 6, 3, 9}));
    EXPECT_TRUE(wrapper->CheckGLError(nullptr, __FILE__, __LINE__));
}

TEST_F(ConstantBuffers, UpdatesOutsideTheEntryChangeNothing)
{
    LogCapture capture;
    const int index = set.FindOrCreate(1, 16, nullptr);
    // Clears the changed mark of the new entry, so that the IsDirty check below can only fail
    // through one of the updates.
    set.UploadAndBind();
    const float v[4] = {1, 1, 1, 1};
    // The first four calls each log an error: 14 + 4 ends past 16, -4 starts before the entry, 20
    // bytes are too many, and 0x7FFFFFF0 + 0x20 exceeds the int range, so an end computed in 32
    // bits could wrap and pass.
    set.Update(index, 14, v, 4);
    set.Update(index, -4, v, 4);
    set.Update(index, 0, v, 20);
    set.Update(index, 0x7FFFFFF0, v, 0x20);
    set.Update(index + 1, 0, v, 4); // unknown index: silently ignored
    set.Update(-1, 0, v, 4);
    EXPECT_FALSE(set.IsDirty(index));
    EXPECT_EQ(std::vector<UInt8>(set.GetData(index), set.GetData(index) + 16), std::vector<UInt8>(16, 0));
    EXPECT_EQ(capture.CountMessages("update outside the constant buffer", kLogTypeError), 4);
}

TEST_F(ConstantBuffers, DirtyEntryInFlightMovesToAnotherBuffer)
{
    const int index = set.FindOrCreate(5, 16, nullptr);
    set.SetBindSlot(5, 0, 16);
    set.UploadAndBind();
    set.MarkUsed();
    DataBufferGLES* first = set.GetBuffer(index);
    EXPECT_TRUE(first->IsInFlight());

    const float v = 2.0f;
    set.Update(index, 0, &v, 4);
    set.UploadAndBind();
    DataBufferGLES* second = set.GetBuffer(index);
    EXPECT_NE(second, first);
    // The first buffer waits in the pool, as it is still in flight.
    EXPECT_EQ(DataBufferPoolGLES::Get().GetPendingCount(), 1u);
    EXPECT_EQ(wrapper->GetBufferBinding(6), second->GetName());
    // All 16 bytes must reach the second buffer, not just the changed float, because it has none
    // of the first one's contents.
    EXPECT_EQ(GpuContents(index), std::vector<float>({2, 0, 0, 0}));

    // Not in flight: rewritten in place.
    set.Update(index, 4, &v, 4);
    set.UploadAndBind();
    EXPECT_EQ(set.GetBuffer(index), second);
}
