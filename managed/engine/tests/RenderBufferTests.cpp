// A render buffer's load and store actions and native pointer go to the
// native side through the record itself, so the surface it names is the one
// read and written.
#include <vector>

#include "Runtime/core/object/InternalCallRegistration.h"
#include "managed/engine/RenderBuffer.h"
#include "managed/engine/tests/EngineTestWorld.h"

namespace render_buffer_tests
{
using namespace DazazEngine;

// Surfaces the stand-in knows: their load and store actions.
struct Surface
{
    // The zero defaults matter: the test never sets the depth surface's load action and expects it
    // to read 0.
    int32_t load = 0;
    int32_t store = 0;
};
// The record's pointer is taken as the address of a Surface, so it must be non-null and the
// Surface must outlive the record's use. The reference allows writes even through a const record.
Surface& SurfaceOf(const RenderBuffer* buffer)
{
    return *static_cast<Surface*>(buffer->m_BufferPtr.m_value);
}
int32_t GetLoad(RenderBuffer* buffer)
{
    return SurfaceOf(buffer).load;
}
void SetLoad(RenderBuffer* buffer, int32_t action)
{
    SurfaceOf(buffer).load = action;
}
int32_t GetStore(RenderBuffer* buffer)
{
    return SurfaceOf(buffer).store;
}
void SetStore(RenderBuffer* buffer, int32_t action)
{
    SurfaceOf(buffer).store = action;
}
// Keeps what the result slot held on entry, before the native overwrites it.
void* gResultBefore = nullptr;
// The answer is the surface address plus one byte: it differs from the input yet still identifies
// the surface. It is only compared, never dereferenced.
void NativePtr(System::IntPtr surface, System::IntPtr* result)
{
    gResultBefore = result->m_value;
    result->m_value = static_cast<char*>(surface.m_value) + 1;
}

class RenderBufferTest : public EngineWorldTest
{
protected:
    // The record parameters are by reference in the registered names and arrive as pointers here,
    // so the natives work on the caller's record.
    static void SetUpTestSuite()
    {
        EngineWorldTest::SetUpTestSuite();
        RegisterScriptingInternalCall("DazazEngine.RenderBufferHelper::GetLoadAction(DazazEngine.RenderBuffer&)",
                                      &GetLoad);
        RegisterScriptingInternalCall(
            "DazazEngine.RenderBufferHelper::SetLoadAction(DazazEngine.RenderBuffer&,System.Int32)", &SetLoad);
        RegisterScriptingInternalCall("DazazEngine.RenderBufferHelper::GetStoreAction(DazazEngine.RenderBuffer&)",
                                      &GetStore);
        RegisterScriptingInternalCall(
            "DazazEngine.RenderBufferHelper::SetStoreAction(DazazEngine.RenderBuffer&,System.Int32)", &SetStore);
        RegisterScriptingInternalCall(
            "DazazEngine.RenderBufferHelper::INTERNAL_CALL_GetNativeRenderBufferPtr(System.IntPtr,System.IntPtr&)",
            &NativePtr);
    }
};

TEST_F(RenderBufferTest, ActionsAndNativePointerReachTheRecordsSurface)
{
    Surface color;
    Surface depth;
    // Both records carry the same 7, so only the pointer can lead a call to the right surface.
    RenderBuffer colorBuffer{7, System::IntPtr{&color}};
    RenderBuffer depthBuffer{7, System::IntPtr{&depth}};
    colorBuffer.RenderBufferSetLoadAction(2);
    colorBuffer.RenderBufferSetStoreAction(1);
    depthBuffer.RenderBufferSetStoreAction(3);
    // Color holds 2 and 1, depth an untouched 0 and the 3; a write to the wrong surface would show
    // up in this list.
    EXPECT_EQ((std::vector<int32_t>{2, 1, 0, 3}),
              (std::vector<int32_t>{color.load, color.store, depth.load, depth.store}));
    EXPECT_EQ(2, colorBuffer.RenderBufferGetLoadAction());
    // Calling the helper directly with the record reaches the same native as the member does.
    EXPECT_EQ(3, RenderBufferHelper::GetStoreAction(depthBuffer));

    // Seeded with a non-null address, so the null found afterwards must have come from the native
    // seeing a cleared slot.
    gResultBefore = &color;
    EXPECT_EQ(reinterpret_cast<char*>(&depth) + 1, depthBuffer.RenderBufferGetNativePointer().m_value);
    EXPECT_EQ(nullptr, gResultBefore) << "the result starts zeroed";
}
} // namespace render_buffer_tests
