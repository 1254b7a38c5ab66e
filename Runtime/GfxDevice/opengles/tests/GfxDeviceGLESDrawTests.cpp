/*
 * Draws, writes buffers and dispatches compute work through the GLES device on a live context,
 * then checks the pixels, buffer contents, log lines, frame statistics and GL calls that result.
 * The fixture's members carry the state: MakeQuad fills vb and ib, UseProgram leaves the selected
 * program in program and its prepared bytes in values, Draw issues ranges and Capture returns four
 * bytes per pixel. The device calls GL through wrapper->gl, whose entries some tests replace with
 * counting ones, while realGL reaches GL directly and serves to put the table back. Tests of
 * fallback paths clear flags in the shared GetGraphicsCaps() record. Compute tests hand their
 * binding lists to UpdateComputeResources before the dispatch that uses them.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/ComputeGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/tests/GLCallCounter.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDrawTest.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/core/log/LogMessageOnce.h"
#include "platform/gles/EAGLContext.h"
#include "tests/support/LogCapture.h"

namespace gfx_device_gles_draw_tests
{
using namespace gles_draw_test;
namespace
{
TEST_F(GLESDraw, MeshFromBuffersIsDrawnWithTheSheetColour)
{
    device->BeginFrame();
    const float black[4] = {0, 0, 0, 1};
    device->Clear(1, black, 1.0f, 0);
    // White vertices, so the expected pixels are the sheet colour itself.
    MakeQuad(255, 255, 255);
    ShaderPropertySheet sheet;
    sheet.SetVector(FastPropertyName("_Color"), Vector4f(1.0f, 0.5f, 0.0f, 1.0f));
    UseProgram(kMeshProgram, sheet);
    // Six indices over the quad's four vertices. The optional arguments that other tests add are
    // the instance count and the base vertex.
    const GfxDrawRange range = Range(kPrimitiveTriangles, 6, 4);
    Draw(&range, 1);
    const std::vector<UInt8> shot = Capture();
    device->EndFrame();
    // The quad covers only the left half, so the right half must still show the clear colour. The
    // tolerance of 2 absorbs rounding: 0.5 * 255 is 127.5, which may be stored as 127 or 128.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            // Pixels are packed row by row at four bytes each, so pixel (x, y) starts at byte (y *
            // kWidth + x) * 4.
            const UInt8* p = &shot[(size_t(y) * kWidth + x) * 4];
            const bool inside = x < kWidth / 2;
            ASSERT_NEAR(p[0], inside ? 255 : 0, 2) << x << "," << y;
            ASSERT_NEAR(p[1], inside ? 128 : 0, 2) << x << "," << y;
            ASSERT_NEAR(p[2], 0, 2) << x << "," << y;
        }

    // A new colour through the per-sheet path reaches the next draw.
    ShaderPropertySheet blue;
    blue.SetVector(FastPropertyName("_Color"), Vector4f(0.0f, 0.0f, 1.0f, 1.0f));
    // Only the properties are handed over here; the program is not selected again, so the new
    // colour has to reach the one already active.
    device->SetShaderPropertiesShared(&blue);
    Draw(&range, 1);
    const std::vector<UInt8> second = Capture();
    // Byte 0 belongs to the first pixel, which the quad covers. Its red was 255 in the first
    // capture, so a stale colour would show here.
    EXPECT_NEAR(second[0], 0, 2);
    EXPECT_NEAR(second[2], 255, 2);
    // The active program was built with a fragment section and without a geometry one, and the
    // query must tell them apart per stage.
    EXPECT_TRUE(device->IsShaderActive(GlslGpuProgramGLES::kStageFragment));
    EXPECT_FALSE(device->IsShaderActive(GlslGpuProgramGLES::kStageGeometry));
}

// Attribute locations are packed in channel order without gaps: channels 0, 2 and 3 take locations
// 0, 1 and 2. The test binds attributes without drawing and asks GL what was set.
TEST_F(GLESDraw, ChannelsTakeDenseLocations)
{
    MakeQuad(255, 255, 255);
    VertexChannelsLayout layout{};
    // In each entry the second number is the byte offset and the last the component count. The
    // offsets 0, 12 and 4 all differ, so the pointer read back later shows which channel landed at
    // a location.
    layout.channels[0] = VertexChannelInfo{0, 0, 0, 3};
    layout.channels[2] = VertexChannelInfo{0, 12, 2, 4};
    layout.channels[3] = VertexChannelInfo{0, 4, 0, 2};
    GfxVertexStream stream{vb, sizeof(Vertex)};
    // Bits 0, 2 and 3, one for each channel filled in above; channel 1 is left out on purpose to
    // make a gap.
    const UInt32 mask = 1u | 4u | 8u;
    device->BindVertexAttributesGLES(mask, device->GetVertexDeclaration(layout), &stream, 0, 1, 0);
    GLint offset = -1;
    GLint size = 0;
    // The query goes to GL itself, so it shows the state the context really holds and not what the
    // device remembers.
    realGL.glGetVertexAttribiv(1, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
    EXPECT_EQ(size, 4); // colour at location 1
    realGL.glGetVertexAttribiv(2, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
    EXPECT_EQ(size, 2); // first texture coordinate at location 2
    void* pointer = nullptr;
    ::glGetVertexAttribPointerv(2, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
    // With a vertex buffer bound, GL keeps the byte offset in the attribute's pointer, so the
    // pointer value can be compared with the layout's offset of 4.
    offset = GLint(reinterpret_cast<std::intptr_t>(pointer));
    EXPECT_EQ(offset, 4);

    // Without the colour channel in the declaration its location stays off.
    layout.channels[2] = VertexChannelInfo{};
    // The mask still asks for channel 2 although the declaration no longer has it. Location 1
    // stays reserved and is switched off, and the texture coordinate stays at 2: the numbering
    // follows the mask, not the declaration.
    device->BindVertexAttributesGLES(mask, device->GetVertexDeclaration(layout), &stream, 0, 1, 0);
    // Starts at 1 so that a query which wrote nothing would fail the check for 0.
    GLint enabled = 1;
    realGL.glGetVertexAttribiv(1, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, 0);
    realGL.glGetVertexAttribiv(2, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, 1);
}

// Checks the frame counters for an instanced strip, then the fallback that moves the attribute
// pointers when base-vertex draws are not available.
TEST_F(GLESDraw, StatisticsAndBaseVertexRebinds)
{
    device->BeginFrame();
    // The vertices are all alike because only counts and pointers are checked, not pixels. There
    // are 200 of them so that a base vertex of 100 still lies inside the buffer.
    std::vector<Vertex> vertices(200, Vertex{0, 0, 0, {255, 255, 255, 255}});
    std::vector<UInt16> indices(10, 0);
    vb = Buffer(kGfxBufferKindVertex, kGfxBufferModeImmutable, UInt32(vertices.size() * sizeof(Vertex)),
                vertices.data());
    ib = Buffer(kGfxBufferKindIndex, kGfxBufferModeImmutable, UInt32(indices.size() * 2), indices.data());
    ShaderPropertySheet sheet;
    UseProgram(kMeshProgram, sheet);

    // Clears what the setup may have counted, so the numbers below come from the draws that
    // follow.
    device->ResetFrameStats();
    const GfxDrawRange strip = Range(kPrimitiveTriangleStrip, 10, 10, 3);
    Draw(&strip, 1);
    // A strip of 10 indices makes 10 - 2 = 8 triangles, and 3 instances of it make 24 primitives,
    // all in one draw call.
    EXPECT_EQ(device->GetFrameStats().Counter(GfxDeviceStats::kPrimitives), 24u);
    EXPECT_EQ(device->GetFrameStats().Counter(GfxDeviceStats::kDrawCalls), 1u);

    // Without base-vertex draws, each new base vertex rebinds the attributes.
    GetGraphicsCaps().gles.hasDrawBaseVertex = 0;
    gl_call_counter::Counts counts;
    gl_call_counter::Install(*wrapper, counts);
    // Drops the remembered attribute state. Without this the first range could reuse pointers that
    // are already set, and the count of pointer calls below would no longer be fixed.
    device->InvalidateState();
    // Both ranges use the same indices, with base vertex 0 for the first and 100 for the second.
    const GfxDrawRange ranges[2] = {Range(kPrimitiveTriangles, 6, 4, 1, 0), Range(kPrimitiveTriangles, 6, 4, 1, 100)};
    Draw(ranges, 2);
    EXPECT_EQ(counts.vertexAttribPointer, 4); // two channels, bound twice
    EXPECT_EQ(counts.draws, 2);
    void* pointer = nullptr;
    ::glGetVertexAttribPointerv(0, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
    // The base vertex is folded into the pointer: the position sits at offset 0 of a vertex, so
    // after the second range it points exactly 100 vertices into the buffer.
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(pointer), 100 * std::intptr_t(sizeof(Vertex)));
    // The statistics were not reset since the strip, so this is one batch for the strip's Draw and
    // one for the Draw with two ranges.
    EXPECT_EQ(device->GetFrameStats().Counter(GfxDeviceStats::kBatches), 2u);
    device->EndFrame();
}

// Declares just two built-in matrices, object-to-world and view-projection, so a complete send is
// two glUniformMatrix4fv calls.
const char* kMatrixProgram = "#version 300 es\n"
                             "#ifdef VERTEX\n"
                             "in highp vec4 _glesVertex;\n"
                             "uniform highp mat4 dazaz_ObjectToWorld;\nuniform highp mat4 dazaz_MatrixVP;\n"
                             "void main() { gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex); }\n"
                             "#endif\n"
                             "#ifdef FRAGMENT\nout lowp vec4 o;\nvoid main() { o = vec4(1.0); }\n#endif\n";

// GL keeps uniforms per program: re-selecting the bound program sends no
// built-in matrix again, a changed world matrix sends only the world slots,
// and every program made current gets them all (also one that was bound
// when it was built, before any draw used it).
TEST_F(GLESDraw, BuiltinMatricesAreSentOnlyWhenStaleForTheProgram)
{
    MakeQuad(255, 255, 255);
    ShaderPropertySheet sheet;
    UseProgram(kMatrixProgram, sheet);
    gl_call_counter::Counts counts;
    gl_call_counter::Install(*wrapper, counts);
    const GfxDrawRange range = Range(kPrimitiveTriangles, 6, 4);
    // Selects a program the way a renderer would, with the program in the first of the six stage
    // slots and the others null. The bytes in values were prepared for the fixture's program and
    // also fit the second one, which is built from the same source.
    auto select = [&](GlslGpuProgramGLES* p)
    {
        GpuProgram* programs[6] = {p};
        const GpuProgramParameters* params[6] = {&p->GetParams()};
        const UInt8* prepared[6] = {values.data()};
        device->SetShadersThreadable(programs, params, prepared);
    };
    // Returns the difference across one draw, so matrix calls made earlier, such as while a
    // program is built or selected, do not count.
    auto matricesSentByDraw = [&]
    {
        const int before = counts.uniformMatrix4fv;
        Draw(&range, 1);
        return counts.uniformMatrix4fv - before;
    };
    EXPECT_EQ(matricesSentByDraw(), 2);
    Draw(&range, 1); // the first draw's index-buffer bind marks the transform once more
    select(program.get());
    EXPECT_EQ(matricesSentByDraw(), 0);
    device->SetWorldMatrix(Matrix4x4f::identity);
    EXPECT_EQ(matricesSentByDraw(), 1); // the program has no world-to-object slot

    SubProgram record;
    // A second program from the same source, built while the first is selected. It has its own
    // uniform storage in GL, so nothing sent to the first one counts for it.
    GlslGpuProgramGLES other(*device, 4, core::string(kMatrixProgram), &record);
    ASSERT_TRUE(other.IsSupported());
    select(&other);
    EXPECT_EQ(matricesSentByDraw(), 2);
    select(program.get());
    // Going back costs a full send again, even though GL still holds the matrices this program was
    // given before.
    EXPECT_EQ(matricesSentByDraw(), 2);
    // Puts the real entry points back, so later calls are no longer counted into the local counts.
    wrapper->gl = realGL;
}

// Follows three kinds of write: a dynamic buffer mapped from an offset, a stream buffer that
// appends and then wraps, and a write without mapping that goes through memory on the CPU side.
TEST_F(GLESDraw, BufferWritesMapAndOrphanAsTheirModeSays)
{
    gl_call_counter::Counts counts;
    gl_call_counter::Install(*wrapper, counts);
    GfxBuffer* dynamicBuffer = Buffer(kGfxBufferKindVertex, kGfxBufferModeDynamic, 400, nullptr);
    // A size of 0 asks for the rest of the buffer: 400 - 100 = 300 bytes, which is the length the
    // map call must have received.
    void* p = device->BeginBufferWrite(dynamicBuffer, 100, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(counts.lastMapLength, 300);
    // The stream writes further down expect 0x32, which differs from this value in the single bit
    // 0x08. A dynamic write and a stream write must therefore not share one set of flags.
    EXPECT_EQ(counts.lastMapAccess, 0x3Au);
    device->EndBufferWrite(dynamicBuffer, 300);

    GfxBuffer* stream = Buffer(kGfxBufferKindVertex, kGfxBufferModeStream, 2000, nullptr);
    // Writes 16 bytes at the offset, marks the buffer as read by a draw, and returns the GL name
    // it has after the write. A changed name means that the write moved to new storage.
    auto write = [&](size_t offset)
    {
        void* q = device->BeginBufferWrite(stream, offset, 16);
        EXPECT_NE(q, nullptr);
        std::memset(q, 1, 16);
        device->EndBufferWrite(stream, 16);
        EXPECT_EQ(counts.lastMapAccess, 0x32u);
        const UInt32 name = static_cast<BufferGLES*>(stream)->GetGLName();
        static_cast<BufferGLES*>(stream)->RecordUse(); // a draw reads it this frame
        return name;
    };
    const UInt32 first = write(0);
    // Offset 1000 lies past the bytes written before, so the write can go into the same storage
    // without disturbing what a draw reads there.
    EXPECT_EQ(write(1000), first);
    // Back at offset 0 the write would overwrite bytes that are in use this frame, so the buffer
    // has to take new storage and its GL name changes.
    const UInt32 third = write(0);
    EXPECT_NE(third, first);
    // The native pointer is the GL name widened to pointer size. It must follow the move to new
    // storage, so a caller that kept the earlier value would hold the old name.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(device->GetNativeVertexBufferPointer(stream)), third);

    // Without buffer mapping the bytes go through the CPU copy to their offset.
    GetGraphicsCaps().gles.hasMapBufferRange = 0;
    // Created while the flag is cleared, so both its creation and its write run as on a context
    // without mapping.
    GfxBuffer* copy = Buffer(kGfxBufferKindVertex, kGfxBufferModeDynamic, 128, nullptr);
    UInt8* q = static_cast<UInt8*>(device->BeginBufferWrite(copy, 64, 16));
    ASSERT_NE(q, nullptr);
    // The values run from 1 to 16, so storage that was left at zero cannot pass the comparison.
    for (int i = 0; i < 16; ++i)
        q[i] = UInt8(i + 1);
    device->EndBufferWrite(copy, 16);
    // The caps record is shared, so the flag goes back as soon as the fallback write is done. The
    // read below maps through realGL and does not depend on it.
    GetGraphicsCaps().gles.hasMapBufferRange = 1;
    wrapper->gl = realGL;
    realGL.glBindBuffer(GL_ARRAY_BUFFER, static_cast<BufferGLES*>(copy)->GetGLName());
    // Maps just the 16 bytes at offset 64, so the check also fails if the bytes were written at
    // the start of the buffer.
    const UInt8* mapped = static_cast<const UInt8*>(realGL.glMapBufferRange(GL_ARRAY_BUFFER, 64, 16, GL_MAP_READ_BIT));
    ASSERT_NE(mapped, nullptr);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(mapped[i], i + 1);
    realGL.glUnmapBuffer(GL_ARRAY_BUFFER);
    // The buffer was bound through realGL behind the device's back, so the bindings it remembers
    // may be wrong and have to be dropped.
    device->InvalidateState();
}

// A device at level ES 3.1, where compute runs.
class GLESComputeDraw : public GLESDraw
{
protected:
    // The level alone does not promise the features, so tests on this fixture still check the
    // capability they need and skip when it is absent.
    int Level() const override { return kGLLevelES31; }
};

// Writes the quad's positions from a compute shader; the draw pulls them
// from the storage buffer.
const char* kFillPositions =
    "#version 310 es\n"
    "layout(local_size_x = 4) in;\n"
    "layout(std430, binding = 0) writeonly buffer Positions { vec4 p[]; };\n"
    "void main() { uint i = gl_GlobalInvocationID.x; p[i] = vec4(float(i), 0.0, 0.0, 1.0); }\n";
// gl_VertexID picks the element, so the quad's four vertices read the four positions the dispatch
// wrote. The factor 0.001 keeps their share small beside the quad's own position.
const char* kPullProgram = "#version 310 es\n"
                           "#ifdef VERTEX\n"
                           "in highp vec4 _glesVertex;\n"
                           "layout(std430, binding = 0) readonly buffer Positions { highp vec4 p[]; };\n"
                           "void main() { gl_Position = p[gl_VertexID] * 0.001 + _glesVertex; }\n"
                           "#endif\n"
                           "#ifdef FRAGMENT\nout lowp vec4 o;\nvoid main() { o = vec4(1.0); }\n#endif\n";

// A storage buffer written by a dispatch needs one memory barrier before a draw reads it, and no
// second one while nothing new has been written.
TEST_F(GLESComputeDraw, DispatchThenDrawIssuesOneBarrier)
{
    if (!GetGraphicsCaps().supportsComputeShaders)
        GTEST_SKIP() << "no compute on this context";
    device->BeginFrame();
    MakeQuad(255, 255, 255);
    const ComputeBufferID id = device->CreateComputeBufferID();
    // Four elements of 16 bytes, one vec4 for each of the four invocations in a work group: 64
    // bytes, the same as the 16 floats below.
    device->CreateComputeBuffer(id, 4, 16, 0);
    // Zeroed first, so the value read back at the end can only come from the dispatch.
    const float zeros[16] = {};
    device->SetComputeBufferData(id, zeros, sizeof(zeros));

    ComputeProgram* fill =
        device->CreateComputeProgram(reinterpret_cast<const UInt8*>(kFillPositions), std::strlen(kFillPositions));
    ASSERT_NE(fill, nullptr);
    // Slot 0 matches binding = 0 in the shader. The list only points at this entry, so the entry
    // has to stay alive until the update call has returned.
    const ComputeBufferBinding target{0, id};
    ComputeBufferList writes;
    writes.count = 1;
    writes.items = &target;
    // The last list holds what the program writes, the one before it what it only reads. Passing
    // the buffer as written is what makes a later read need a barrier.
    device->UpdateComputeResources(nullptr, nullptr, nullptr, &writes);
    device->DispatchComputeProgram(fill, 1, 1, 1);

    ShaderPropertySheet sheet;
    // The sheet finds the buffer by name, so this has to be spelled like the storage block in the
    // shader.
    sheet.SetBuffer(FastPropertyName("Positions"), SInt32(id));
    UseProgram(kPullProgram, sheet);
    ASSERT_EQ(program->GetParams().GetBufferParams().size(), 1u);

    gl_call_counter::Counts counts;
    // Installed after the dispatch, so barriers issued up to here are left out and the count
    // belongs to the draws.
    gl_call_counter::Install(*wrapper, counts);
    const GfxDrawRange range = Range(kPrimitiveTriangles, 6, 4);
    Draw(&range, 1);
    EXPECT_EQ(counts.memoryBarrier, 1);
    EXPECT_TRUE(counts.lastBarrier & GL_SHADER_STORAGE_BARRIER_BIT);
    // Selects the same program again. The temporary arrays live until the end of the statement,
    // which covers the call. The dispatch's write has already had its barrier, so the draw after
    // this adds none.
    device->SetShadersThreadable(std::array<GpuProgram*, 6>{program.get()}.data(),
                                 std::array<const GpuProgramParameters*, 6>{}.data(),
                                 std::array<const UInt8*, 6>{values.data()}.data());
    Draw(&range, 1);
    EXPECT_EQ(counts.memoryBarrier, 1);

    float read[16] = {};
    device->GetComputeBufferData(id, read, sizeof(read));
    // Element 3 starts at float 4 * 3 = 12, and invocation 3 wrote its own index there as x.
    EXPECT_EQ(read[4 * 3], 3.0f);
    wrapper->gl = realGL;
    device->DestroyComputeProgram(fill);
    // Destroying a program also sets the caller's pointer to null.
    EXPECT_EQ(fill, nullptr);
    device->DestroyComputeBuffer(id);
    device->EndFrame();
}

// A GL entry point is a bare function with no room for user data, so the real table and the count
// are kept outside the test.
GLFunctions gRealForUniform;
int gProgramUniform4 = 0;
// Stands in for the real entry point: counts the call and forwards it unchanged, so the uniform is
// still set.
void GL_APIENTRY CountProgramUniform4fv(GLuint p, GLint l, GLsizei n, const GLfloat* v)
{
    ++gProgramUniform4;
    gRealForUniform.glProgramUniform4fv(p, l, n, v);
}

// A uniform given too little data is refused and one given too much is cut down, each with its own
// log line. A random-write index out of range is ignored.
TEST_F(GLESComputeDraw, ComputeUniformSizesAndRandomWriteBounds)
{
    if (!GetGraphicsCaps().supportsComputeShaders)
        GTEST_SKIP() << "no compute on this context";
    const char* source = "#version 310 es\nlayout(local_size_x = 1) in;\nuniform vec4 v;\n"
                         "layout(std430, binding = 0) buffer B { vec4 o; };\nvoid main() { o = v; }\n";
    ComputeProgram* program = device->CreateComputeProgram(reinterpret_cast<const UInt8*>(source), std::strlen(source));
    ASSERT_NE(program, nullptr);
    // The 4 and 1 near the end give the uniform's size, so 4 * 1 = 4 floats are expected by the
    // two calls below.
    const ComputeUniformParam param{-1, realGL.glGetUniformLocation(program->program, "v"), 1, 0, 4, 1};
    // Has to be filled before the counting function is installed, because that function forwards
    // through this table.
    gRealForUniform = realGL;
    gProgramUniform4 = 0;
    wrapper->gl.glProgramUniform4fv = &CountProgramUniform4fv;
    LogCapture log;
    const float data[5] = {1, 2, 3, 4, 5};
    // 12 bytes are 3 floats, one fewer than the vec4 needs, so nothing is sent to GL and an error
    // is logged.
    device->SetComputeUniform(program, &param, 12, data);
    EXPECT_EQ(gProgramUniform4, 0);
    EXPECT_EQ(log.CountMessages("ComputeShader: Trying to set uniform with 3 elements whereas 4 were expected. Could "
                                "not set uniform.",
                                kLogTypeError),
              1);
    // 20 bytes are 5 floats, one too many. The upload still happens once, and the extra float is
    // dropped with a warning instead of an error.
    device->SetComputeUniform(program, &param, 20, data);
    EXPECT_EQ(gProgramUniform4, 1);
    EXPECT_EQ(log.CountMessages("ComputeShader: Trying to set uniform with 5 elements whereas only 4 were expected. "
                                "The excess data is being discarded.",
                                kLogTypeWarning),
              1);
    wrapper->gl = realGL;

    // Index 8 is out of range, so the call must leave no target behind, where index 2 below is
    // accepted.
    device->SetRandomWriteTargetBuffer(8, 5);
    EXPECT_FALSE(device->HasRandomWriteTargets());
    EXPECT_EQ(log.CountMessages("Random write target index out of bounds", kLogTypeWarning), 1);
    device->SetRandomWriteTargetBuffer(2, 5);
    EXPECT_TRUE(device->HasRandomWriteTargets());
    device->ClearRandomWriteTargets();
    EXPECT_FALSE(device->HasRandomWriteTargets());

    const char* broken = "#version 310 es\nvoid main() {}\n"; // no work-group size: links never
    LogCapture linkLog;
    // A failed link is reported by a null result, so there is no program to destroy afterwards.
    EXPECT_EQ(device->CreateComputeProgram(reinterpret_cast<const UInt8*>(broken), std::strlen(broken)), nullptr);
    device->DestroyComputeProgram(program);
}

// Draws whose arguments live in compute buffers: indexed and plain, through
// DrawBuffersIndirect and the null-geometry slots; ids that are not
// registered and offsets outside the buffer draw nothing.
const char* kGeneratedTriangle = "#version 310 es\n"
                                 "#ifdef VERTEX\n"
                                 "void main() { vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 "
                                 ": -1.0); gl_Position = vec4(p, 0.0, 1.0); }\n"
                                 "#endif\n"
                                 "#ifdef FRAGMENT\nout lowp vec4 o;\nvoid main() { o = vec4(0.0, 1.0, 0.0, 1.0); }\n"
                                 "#endif\n";

TEST_F(GLESComputeDraw, IndirectDrawsTakeTheirArgumentsFromComputeBuffers)
{
    if (!GetGraphicsCaps().supportsComputeShaders)
        GTEST_SKIP() << "no compute on this context";
    const float black[4] = {0, 0, 0, 1};
    // Puts the target back to black, so a lit pixel can only come from a draw issued after it.
    auto cleared = [&]
    {
        device->Clear(1, black, 1.0f, 0);
        return Capture();
    };
    device->BeginFrame();
    MakeQuad(255, 255, 255);
    ShaderPropertySheet sheet;
    sheet.SetVector(FastPropertyName("_Color"), Vector4f(1.0f, 1.0f, 1.0f, 1.0f));
    UseProgram(kMeshProgram, sheet);
    const ComputeBufferID args = device->CreateComputeBufferID();
    device->CreateComputeBuffer(args, 9, 4, 256);
    // Elements: count, instances, first index, base vertex, reserved; then
    // arrays at byte 20: count, instances, first, reserved.
    const UInt32 commands[9] = {6, 1, 0, 0, 0, 3, 1, 0, 0};
    // The nine words take 36 bytes: five for the indexed arguments in bytes 0 to 19, then four for
    // the plain ones in bytes 20 to 35.
    device->SetComputeBufferData(args, commands, sizeof(commands));
    GfxVertexStream stream{vb, sizeof(Vertex)};
    VertexDeclaration* decl = device->GetVertexDeclaration(PositionColorLayout());

    cleared();
    LogCapture log;
    // No buffer was created under the id 999, so this call has no arguments to read and must draw
    // nothing.
    device->DrawBuffersIndirect(ib, &stream, 1, decl, channelMask, kPrimitiveTriangles, ComputeBufferID(999), 0);
    // Indexed arguments take five words. From byte 20 they would end at 20 + 20 = 40, past the 36
    // bytes of the buffer, so the draw is refused.
    device->DrawBuffersIndirect(ib, &stream, 1, decl, channelMask, kPrimitiveTriangles, args, 20);
    EXPECT_EQ(log.CountMessages("Indirect arguments at offset 20 do not fit in the arguments buffer", kLogTypeError),
              1);
    // Checked once after both refused draws: the first pixel lies under the quad and would be lit
    // if either had gone through.
    EXPECT_EQ(Capture()[0], 0);
    device->DrawBuffersIndirect(ib, &stream, 1, decl, channelMask, kPrimitiveTriangles, args, 0);
    std::vector<UInt8> shot = Capture();
    EXPECT_EQ(shot[0], 255);              // left half covered
    EXPECT_EQ(shot[(kWidth - 1) * 4], 0); // right half not

    cleared();
    SubProgram record;
    // Builds its corners from gl_VertexID alone: (-1, -1), (3, -1) and (-1, 3). That one triangle
    // covers the whole target and needs no vertex attributes.
    GlslGpuProgramGLES triangle(*device, 4, core::string(kGeneratedTriangle), &record);
    ASSERT_TRUE(triangle.IsSupported());
    GpuProgram* programs[6] = {&triangle};
    const GpuProgramParameters* params[6] = {&triangle.GetParams()};
    // All null, since this program declares no uniforms to supply values for.
    const UInt8* prepared[6] = {};
    device->SetShadersThreadable(programs, params, prepared);
    // The plain form takes four words, so from byte 20 it ends at 20 + 16 = 36 and just fits,
    // where the indexed form at the same offset did not.
    device->DrawNullGeometryIndirect(kPrimitiveTriangles, args, 20);
    shot = Capture();
    EXPECT_EQ(shot[1], 255);
    // The last pixel of the first row, green byte. The quad never reaches the right half, so this
    // shows that the generated triangle was drawn.
    EXPECT_EQ(shot[(kWidth - 1) * 4 + 1], 255); // the whole target
    cleared();
    // An indexed draw without an index buffer has nothing to index, so the target stays black.
    device->DrawIndexedNullGeometryIndirect(kPrimitiveTriangles, nullptr, args, 0);
    EXPECT_EQ(Capture()[1], 0);
    device->DrawIndexedNullGeometryIndirect(kPrimitiveTriangles, ib, args, 0); // indices 0,1,2 of the quad's six
    EXPECT_EQ(Capture()[1], 255);
    device->DestroyComputeBuffer(args);
    device->EndFrame();
}

// Append buffers whose counters use the same offset take the shared counter
// slot in turn and keep their counts across the switch; a dispatch's atomic
// increments land in the buffer holding the slot; the count is copied out.
TEST_F(GLESComputeDraw, CounterBuffersShareSlotsAndKeepTheirCounts)
{
    if (!GetGraphicsCaps().supportsComputeShaders)
        GTEST_SKIP() << "no compute on this context";
    const char* countSource = "#version 310 es\nlayout(local_size_x = 1) in;\n"
                              "layout(binding = 0, offset = 0) uniform atomic_uint c;\n"
                              "void main() { atomicCounterIncrement(c); }\n";
    ComputeProgram* count =
        device->CreateComputeProgram(reinterpret_cast<const UInt8*>(countSource), std::strlen(countSource));
    ASSERT_NE(count, nullptr);
    const ComputeBufferID a = device->CreateComputeBufferID(), b = device->CreateComputeBufferID();
    const ComputeBufferID out = device->CreateComputeBufferID();
    device->CreateComputeBuffer(a, 4, 4, 2);
    device->CreateComputeBuffer(b, 4, 4, 2);
    // The destination is 4 * 4 = 16 bytes, so the copies to offsets 0 and 4 fit and the one to
    // offset 16 starts just past the end.
    device->CreateComputeBuffer(out, 4, 4, 0);
    // Different start values, 5 and 9, so a count that ends up with the wrong buffer shows in the
    // result.
    device->SetComputeBufferCounterValue(a, 5);
    device->SetComputeBufferCounterValue(b, 9);
    // Without a counter binding yet there is nothing to copy.
    device->CopyComputeBufferCount(a, out, 0);
    auto bindCounter = [&](ComputeBufferID id)
    {
        // Binding -1: the program uses only the counter.
        ComputeBufferBinding binding{-1, id, 0, 0};
        ComputeBufferList list;
        list.count = 1;
        list.items = &binding;
        device->UpdateComputeResources(nullptr, nullptr, nullptr, &list);
    };
    bindCounter(a);
    // Takes the counter slot away from the first buffer, whose 5 has to be kept for when it
    // returns.
    bindCounter(b);
    // Four groups of a single invocation make four increments, and they must reach only the buffer
    // bound last.
    device->DispatchComputeProgram(count, 4, 1, 1); // b counts 9 -> 13
    // The first buffer takes the slot back, so the second one's 13 now has to survive without it.
    // The two copies below then cover a buffer that holds the slot and one that lost it.
    bindCounter(a);
    device->CopyComputeBufferCount(a, out, 0);
    device->CopyComputeBufferCount(b, out, 4);
    LogCapture log;
    device->CopyComputeBufferCount(a, out, 16);
    EXPECT_EQ(log.CountMessages("ComputeBuffer.CopyCount: offset 16 is outside the destination buffer", kLogTypeError),
              1);
    UInt32 counts[4] = {};
    device->GetComputeBufferData(out, counts, sizeof(counts));
    EXPECT_EQ(counts[0], 5u);
    EXPECT_EQ(counts[1], 13u);
    device->DestroyComputeBuffer(a);
    device->DestroyComputeBuffer(b);
    device->DestroyComputeBuffer(out);
    device->DestroyComputeProgram(count);
}

// Setting the first elements of a buffer the GPU still reads moves it to new
// storage of its whole size; the elements not written keep their values.
TEST_F(GLESComputeDraw, PartialSetDataOfABufferInUseKeepsTheRest)
{
    if (!GetGraphicsCaps().supportsComputeShaders)
        GTEST_SKIP() << "no compute on this context";
    device->BeginFrame();
    const ComputeBufferID id = device->CreateComputeBufferID();
    device->CreateComputeBuffer(id, 4, 16, 0);
    // Values from 1 to 16, all different and none zero, so lost or shifted elements show up in the
    // comparison.
    float values[16];
    for (int i = 0; i < 16; ++i)
        values[i] = float(i + 1);
    device->SetComputeBufferData(id, values, sizeof(values));
    const ComputeBufferBinding read{0, id};
    ComputeBufferList list;
    list.count = 1;
    list.items = &read;
    device->UpdateComputeResources(nullptr, nullptr, &list, nullptr); // in use by this frame
    // The native pointer carries the GL name. It is noted here so that the move to new storage can
    // be seen as a changed name.
    const UInt32 oldName = UInt32(std::uintptr_t(device->GetNativeComputeBufferPointer(id)));
    const float first[4] = {100, 101, 102, 103};
    LogCapture log;
    // Writes 16 of the 64 bytes. The frame may still read the old storage, so the data goes to new
    // storage, and the other 48 bytes have to be carried over.
    device->SetComputeBufferData(id, first, sizeof(first));
    EXPECT_NE(UInt32(std::uintptr_t(device->GetNativeComputeBufferPointer(id))), oldName);
    float back[16] = {};
    device->GetComputeBufferData(id, back, sizeof(back));
    EXPECT_EQ(log.CountMessages("", kLogTypeError), 0);
    // For example, element 3 must be 103 from the second write and element 4 must still be 5 from
    // the first.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(back[i], i < 4 ? first[i] : values[i]) << "element " << i;
    device->DestroyComputeBuffer(id);
    device->EndFrame();
}

// A compute buffer bound as a buffer texture is sampled by a draw.
TEST_F(GLESComputeDraw, ComputeBufferIsSampledAsATexture)
{
    if (!GetGraphicsCaps().supportsComputeShaders || !GetGraphicsCaps().gles.hasTextureBuffer)
        GTEST_SKIP() << "no texture buffers on this context";
    // Buffer textures are core from ES 3.2 on, hence the higher shader version here. Each fragment
    // fetches texel 0, so the quad gets one flat colour.
    const char* sampling = "#version 320 es\n"
                           "#ifdef VERTEX\nin highp vec4 _glesVertex;\nvoid main() { gl_Position = _glesVertex; }\n"
                           "#endif\n"
                           "#ifdef FRAGMENT\nuniform highp samplerBuffer _Values;\nout lowp vec4 o;\n"
                           "void main() { o = texelFetch(_Values, 0); }\n#endif\n";
    device->BeginFrame();
    MakeQuad(255, 255, 255);
    const ComputeBufferID id = device->CreateComputeBufferID();
    // One element of 16 bytes holds exactly one texel of four floats.
    device->CreateComputeBuffer(id, 1, 16, 0);
    const float texel[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    device->SetComputeBufferData(id, texel, sizeof(texel));
    ShaderPropertySheet sheet;
    // A buffer texture is supplied by name through the same call as a storage buffer; here the
    // name is that of the sampler uniform.
    sheet.SetBuffer(FastPropertyName("_Values"), SInt32(id));
    UseProgram(sampling, sheet);
    // The sampler must be listed among the buffer parameters, or the sheet's buffer would have
    // nowhere to go.
    ASSERT_EQ(program->GetParams().GetBufferParams().size(), 1u);
    const GfxDrawRange range = Range(kPrimitiveTriangles, 6, 4);
    Draw(&range, 1);
    const std::vector<UInt8> shot = Capture();
    // 0.25 * 255 = 63.75 rounds to 64, 0.5 gives 127.5 and 0.75 gives 191.25, so a tolerance of 1
    // is enough.
    EXPECT_NEAR(shot[0], 64, 1);
    EXPECT_NEAR(shot[1], 128, 1);
    EXPECT_NEAR(shot[2], 191, 1);
    device->DestroyComputeBuffer(id);
    device->EndFrame();
}

// A buffer texture unit past the units the device tracks is refused with a
// line naming it; nothing is bound.
TEST_F(GLESComputeDraw, BufferTextureUnitOutsideTheDeviceUnitsIsRefused)
{
    if (!GetGraphicsCaps().supportsComputeShaders || !GetGraphicsCaps().gles.hasTextureBuffer)
        GTEST_SKIP() << "no texture buffers on this context";
    const ComputeBufferID id = device->CreateComputeBufferID();
    device->CreateComputeBuffer(id, 1, 16, 0);
    // Remembered to show that the refused binding does not even switch the active texture unit.
    const int unit = wrapper->GetActiveUnit();
    // The top bit asks for a texture binding instead of a storage one, and the rest is the unit,
    // here 40, which is above the 32 the device handles.
    const ComputeBufferBinding sampled{SInt32(0x80000000u | 40u), id};
    ComputeBufferList list;
    list.count = 1;
    list.items = &sampled;
    LogCapture log;
    device->UpdateComputeResources(nullptr, nullptr, &list, nullptr);
    EXPECT_EQ(
        log.CountMessages("ComputeBuffer: texture unit 40 is outside the 32 units the device binds", kLogTypeError), 1);
    EXPECT_EQ(wrapper->GetActiveUnit(), unit);
    device->DestroyComputeBuffer(id);
}

// Reflection of a compute program into a kernel record, first whole, then
// merged into a record that still names a resource the program dropped.
TEST_F(GLESComputeDraw, ComputeProgramResourcesFillTheKernel)
{
    if (!GetGraphicsCaps().supportsComputeShaders)
        GTEST_SKIP() << "no compute on this context";
    const char* source = "#version 310 es\nlayout(local_size_x = 4, local_size_y = 2) in;\n"
                         "uniform vec4 _Scale;\n"
                         "layout(std140) uniform Params { vec4 _Offset; };\n"
                         "uniform highp sampler2D _Source;\n"
                         "layout(rgba8, binding = 2) writeonly uniform highp image2D _Target;\n"
                         "layout(std430, binding = 3) buffer Items { vec4 items[]; };\n"
                         "void main() { items[0] = _Scale + _Offset + texture(_Source, vec2(0.0));\n"
                         "  imageStore(_Target, ivec2(0), vec4(1.0)); }\n";
    ComputeProgram* program = device->CreateComputeProgram(reinterpret_cast<const UInt8*>(source), std::strlen(source));
    ASSERT_NE(program, nullptr);
    ComputeKernelResources kernel;
    ComputeConstantBufferLayouts layouts;
    ComputeUniformList uniforms;
    // The last argument chooses the mode: false fills an empty record, true merges into one that
    // already has entries.
    device->ResolveComputeProgramResources(program, &kernel, &layouts, &uniforms, false);
    EXPECT_EQ(kernel.threadGroupSize[0], 4u);
    EXPECT_EQ(kernel.threadGroupSize[1], 2u);
    // The shader gives no z size, and GLSL then takes 1.
    EXPECT_EQ(kernel.threadGroupSize[2], 1u);
    const SInt32 scale = FastPropertyName("_Scale").index;
    // Only _Scale counts as a loose uniform. _Offset sits in a uniform block and is reported
    // through the block's layout instead.
    ASSERT_EQ(uniforms.size(), 1u);
    EXPECT_EQ(uniforms[0].name, scale);
    EXPECT_EQ(uniforms[0].rows, 4);
    EXPECT_EQ(uniforms[0].columns, 1);
    ASSERT_EQ(kernel.constantBuffers.size(), 1u);
    EXPECT_EQ(kernel.constantBuffers[0].name, FastPropertyName("Params").index);
    // The block holds a single vec4, which takes 16 bytes in std140.
    EXPECT_EQ(kernel.constantBuffers[0].size, 16);
    ASSERT_EQ(layouts.size(), 1u);
    ASSERT_EQ(layouts[0].members.size(), 1u);
    EXPECT_EQ(layouts[0].members[0].name, FastPropertyName("_Offset").index);
    ASSERT_EQ(kernel.textures.size(), 1u);
    EXPECT_EQ(kernel.textures[0].name, FastPropertyName("_Source").index);
    ASSERT_EQ(kernel.randomWrites.size(), 1u);
    EXPECT_EQ(kernel.randomWrites[0].unit, 2);
    ASSERT_EQ(kernel.buffers.size(), 1u);
    EXPECT_EQ(kernel.buffers[0].binding, 3);

    // Spoils the record in two ways before the merge: an image the program does not have, and a
    // wrong binding for a buffer it does have.
    kernel.randomWrites.push_back(ComputeKernelResources::RandomWrite{FastPropertyName("_Gone").index, 5});
    kernel.buffers[0].binding = 7;
    // The merge has to drop the unknown image, set the binding from 7 back to 3, and match the
    // existing entries by name, so nothing is listed twice.
    device->ResolveComputeProgramResources(program, &kernel, &layouts, &uniforms, true);
    EXPECT_EQ(kernel.randomWrites.size(), 1u);
    EXPECT_EQ(kernel.buffers[0].binding, 3);
    EXPECT_EQ(kernel.textures.size(), 1u);
    EXPECT_EQ(layouts.size(), 1u);
    device->DestroyComputeProgram(program);
}

// Compute constant buffers: ids from the device, dirty ones uploaded from
// their offset of the data block and bound; a range outside the block is
// refused; destruction zeroes the ids. An indirect dispatch reads its group
// counts from a compute buffer.
TEST_F(GLESComputeDraw, ConstantBuffersAndIndirectDispatch)
{
    if (!GetGraphicsCaps().supportsComputeShaders)
        GTEST_SKIP() << "no compute on this context";
    const UInt32 sizes[2] = {16, 32};
    ComputeBufferID ids[2] = {};
    device->CreateComputeConstantBuffers(2, sizes, ids);
    EXPECT_NE(ids[0], 0u);
    EXPECT_NE(ids[1], 0u);
    EXPECT_NE(ids[0], ids[1]);
    const char* source = "#version 310 es\nlayout(local_size_x = 1) in;\n"
                         "layout(std140, binding = 4) uniform Params { vec4 value; };\n"
                         "layout(std430, binding = 0) buffer Out { vec4 o[]; };\n"
                         "void main() { o[gl_WorkGroupID.x] = value; }\n";
    ComputeProgram* program = device->CreateComputeProgram(reinterpret_cast<const UInt8*>(source), std::strlen(source));
    ASSERT_NE(program, nullptr);
    // The first 16 bytes are zero and the wanted values start at byte 16, so an upload that
    // ignored the offset would give zeros in the shader.
    const float block[8] = {0, 0, 0, 0, 1.5f, 2.5f, 3.5f, 4.5f};
    const UInt32 uploadSizes[2] = {16, 32};
    // The first buffer takes bytes 16 to 31, the second takes all 32 bytes from the start.
    const UInt32 offsets[2] = {16, 0};
    // 4 is the binding point of the uniform block in the shader; -1 gives the second buffer no
    // binding point.
    const int bindings[2] = {4, -1};
    // The mask 3 has bits 0 and 1 set, which marks both buffers as dirty.
    device->UpdateComputeConstantBuffers(2, ids, 3u, sizeof(block), reinterpret_cast<const UInt8*>(block), uploadSizes,
                                         offsets, bindings);
    LogCapture log;
    const UInt32 tooFar[2] = {32, 0};
    // 16 bytes from offset 32 would end at 48 in a block of 32, so the upload is refused. The
    // buffer keeps what it received before, which the dispatch at the end relies on.
    device->UpdateComputeConstantBuffers(1, ids, 1u, sizeof(block), reinterpret_cast<const UInt8*>(block), uploadSizes,
                                         tooFar, bindings);
    EXPECT_EQ(log.CountMessages("ComputeShader: constant buffer 0 of 16 bytes at 32 does not fit", kLogTypeError), 1);

    const ComputeBufferID out = device->CreateComputeBufferID();
    // Two elements, because each work group writes the one at its own index.
    device->CreateComputeBuffer(out, 2, 16, 0);
    const float zeros[8] = {};
    device->SetComputeBufferData(out, zeros, sizeof(zeros));
    const ComputeBufferID args = device->CreateComputeBufferID();
    device->CreateComputeBuffer(args, 3, 4, 256);
    const UInt32 groups[3] = {2, 1, 1};
    device->SetComputeBufferData(args, groups, sizeof(groups));
    const ComputeBufferBinding target{0, out};
    ComputeBufferList writes;
    writes.count = 1;
    writes.items = &target;
    device->UpdateComputeResources(nullptr, nullptr, nullptr, &writes);
    // The arguments buffer holds 3 * 4 = 12 bytes, and three words from byte 4 would end at 16.
    device->DispatchComputeProgramIndirect(program, args, 4); // 3 words from byte 4 do not fit: nothing
    float read[8] = {};
    device->GetComputeBufferData(out, read, sizeof(read));
    EXPECT_EQ(read[4], 0.0f);
    device->UpdateComputeResources(nullptr, nullptr, nullptr, &writes);
    device->DispatchComputeProgramIndirect(program, args, 0);
    device->GetComputeBufferData(out, read, sizeof(read));
    // Float 0 is x of the first group's element and float 7 is w of the second's. Together they
    // show that both groups ran and that the whole vec4 arrived.
    EXPECT_EQ(read[0], 1.5f);
    EXPECT_EQ(read[7], 4.5f);

    device->DestroyComputeConstantBuffers(2, ids);
    EXPECT_EQ(ids[0], 0u);
    EXPECT_EQ(ids[1], 0u);
    device->DestroyComputeBuffer(out);
    device->DestroyComputeBuffer(args);
    device->DestroyComputeProgram(program);
}

// A dispatch samples a texture from the resource list with a shared sampler.
TEST_F(GLESComputeDraw, DispatchSamplesTexturesFromTheResourceList)
{
    if (!GetGraphicsCaps().supportsComputeShaders)
        GTEST_SKIP() << "no compute on this context";
    const char* source = "#version 310 es\nlayout(local_size_x = 1) in;\nuniform highp sampler2D _Source;\n"
                         "layout(std430, binding = 0) buffer Out { vec4 o; };\n"
                         "void main() { o = texelFetch(_Source, ivec2(0), 0); }\n";
    ComputeProgram* program = device->CreateComputeProgram(reinterpret_cast<const UInt8*>(source), std::strlen(source));
    ASSERT_NE(program, nullptr);
    const TextureID texture = device->CreateTextureID();
    // Chosen to give round numbers when normalised: 51 / 255 = 0.2 and 204 / 255 = 0.8.
    const UInt8 pixel[4] = {51, 102, 153, 204};
    device->UploadTexture2D(texture, kTexDim2D, pixel, 4, 1, 1, 4, 1, 0, 0, 0);
    const ComputeBufferID out = device->CreateComputeBufferID();
    device->CreateComputeBuffer(out, 1, 16, 0);
    const ComputeTextureBinding sampled{texture, 0, kTexDim2D, 0};
    ComputeTextureList textures;
    textures.count = 1;
    textures.items = &sampled;
    const ComputeBufferBinding target{0, out};
    ComputeBufferList writes;
    writes.count = 1;
    writes.items = &target;
    // Textures go in the first list and the output buffer in the last, so one call sets up the
    // whole dispatch.
    device->UpdateComputeResources(&textures, nullptr, nullptr, &writes);
    device->DispatchComputeProgram(program, 1, 1, 1);
    float read[4] = {};
    device->GetComputeBufferData(out, read, sizeof(read));
    EXPECT_NEAR(read[0], 0.2f, 1e-3f);
    EXPECT_NEAR(read[3], 0.8f, 1e-3f);
    device->DestroyComputeBuffer(out);
    device->DeleteTexture(texture);
    device->DestroyComputeProgram(program);
}

// A texture written as an image by a dispatch is fetched by a later draw only
// after a texture-fetch barrier, and replaced by an upload only after a
// texture-update barrier.
TEST_F(GLESComputeDraw, TexturesWrittenByADispatchGetBarriersBeforeUse)
{
    if (!GetGraphicsCaps().supportsComputeShaders)
        GTEST_SKIP() << "no compute on this context";
    const char* source = "#version 310 es\nlayout(local_size_x = 1) in;\n"
                         "layout(rgba8, binding = 0) writeonly uniform highp image2D _Target;\n"
                         "void main() { imageStore(_Target, ivec2(0), vec4(1.0)); }\n";
    ComputeProgram* program = device->CreateComputeProgram(reinterpret_cast<const UInt8*>(source), std::strlen(source));
    ASSERT_NE(program, nullptr);
    const TextureID texture = device->CreateTextureID();
    const UInt8 pixel[4] = {0, 0, 0, 255};
    device->UploadTexture2D(texture, kTexDim2D, pixel, 4, 1, 1, 4, 1, 0, 0, 0);
    // In the list of writes the top bit marks an image, here at unit 0, and the id is then a
    // texture's id and not a compute buffer's.
    const ComputeBufferBinding image{SInt32(0x80000000u), ComputeBufferID(texture.m_ID)};
    ComputeBufferList writes;
    writes.count = 1;
    writes.items = &image;
    device->UpdateComputeResources(nullptr, nullptr, nullptr, &writes);
    device->DispatchComputeProgram(program, 1, 1, 1);

    gl_call_counter::Counts counts;
    // Installed after the first dispatch, so the counts start with the use of the texture.
    gl_call_counter::Install(*wrapper, counts);
    GfxTextureParam sampled;
    sampled.textureUnit = 0;
    sampled.textureID = texture;
    device->SetTextures(GlslGpuProgramGLES::kStageFragment, 1, &sampled);
    // Runs the step that comes before a draw without drawing, which is enough for the pending
    // barrier to be issued.
    device->BeforeDrawCall();
    EXPECT_EQ(counts.memoryBarrier, 1);
    EXPECT_TRUE(counts.lastBarrier & GL_TEXTURE_FETCH_BARRIER_BIT);
    // Bound again with no new write in between, so the earlier barrier still covers it and the
    // count stays at 1.
    device->SetTextures(GlslGpuProgramGLES::kStageFragment, 1, &sampled);
    device->BeforeDrawCall();
    EXPECT_EQ(counts.memoryBarrier, 1);

    device->UpdateComputeResources(nullptr, nullptr, nullptr, &writes);
    device->DispatchComputeProgram(program, 1, 1, 1);
    // Taken after the dispatch, so barriers that the binding or the dispatch may issue are not
    // mistaken for the upload's.
    const int beforeUpload = counts.memoryBarrier;
    device->UploadTexture2D(texture, kTexDim2D, pixel, 4, 1, 1, 4, 1, 0, 0, 0);
    EXPECT_EQ(counts.memoryBarrier, beforeUpload + 1);
    EXPECT_TRUE(counts.lastBarrier & GL_TEXTURE_UPDATE_BARRIER_BIT);

    // A render texture written as an image gets the same barrier before the
    // current target is grabbed into it.
    RenderSurfaceHandle grab = device->CreateRenderColorSurface(device->CreateTextureID(), 8, 8, 1, 1, kTexDim2D, 0, 0);
    const ComputeBufferBinding grabImage{SInt32(0x80000000u), ComputeBufferID(grab.object->textureID.m_ID)};
    // The list now points at the render texture's entry; its count stays 1.
    writes.items = &grabImage;
    device->UpdateComputeResources(nullptr, nullptr, nullptr, &writes);
    device->DispatchComputeProgram(program, 1, 1, 1);
    const int beforeGrab = counts.memoryBarrier;
    device->GrabIntoRenderTexture(grab, RenderSurfaceHandle(), 0, 0, 8, 8);
    EXPECT_EQ(counts.memoryBarrier, beforeGrab + 1);
    EXPECT_TRUE(counts.lastBarrier & GL_TEXTURE_UPDATE_BARRIER_BIT);
    wrapper->gl = realGL;
    device->DestroyRenderSurface(grab);
    device->DeleteTexture(texture);
    device->DestroyComputeProgram(program);
}

// A program destroyed while it is the active one stops being active.
TEST_F(GLESDraw, DestroyedActiveProgramIsForgotten)
{
    ShaderPropertySheet sheet;
    UseProgram(kMeshProgram, sheet);
    EXPECT_TRUE(device->IsShaderActive(GlslGpuProgramGLES::kStageVertex));
    // Destroys the program while the device still has it as the active one. If the device kept its
    // pointer, the queries below would reach a freed object.
    program.reset();
    EXPECT_EQ(device->GetActiveProgram(), nullptr);
    EXPECT_FALSE(device->IsShaderActive(GlslGpuProgramGLES::kStageVertex));
}

// A draw whose topology the active geometry stage does not take is said
// and still drawn; one of the stage's own topology is not.
TEST_F(GLESComputeDraw, ATopologyTheGeometryStageDoesNotTakeIsSaidAndStillDrawn)
{
    if (!GetGraphicsCaps().gles.hasGeometryShaders)
        GTEST_SKIP() << "no geometry shaders on this context";
    const char* text = "#version 320 es\n"
                       "#ifdef VERTEX\nin highp vec4 _glesVertex;\nvoid main() { gl_Position = _glesVertex; }\n#endif\n"
                       "#ifdef GEOMETRY\nlayout(lines) in;\nlayout(line_strip, max_vertices = 2) out;\n"
                       "void main() { gl_Position = gl_in[0].gl_Position; EmitVertex(); gl_Position = "
                       "gl_in[1].gl_Position; EmitVertex(); }\n#endif\n"
                       "#ifdef FRAGMENT\nout lowp vec4 o;\nvoid main() { o = vec4(1.0); }\n#endif\n";
    MakeQuad(255, 255, 255);
    ShaderPropertySheet sheet;
    UseProgram(text, sheet);
    // Without an active geometry stage there would be no mismatch to report, so the cases below
    // would prove nothing.
    ASSERT_TRUE(device->IsShaderActive(GlslGpuProgramGLES::kStageGeometry));
    const struct
    {
        GfxPrimitiveType topology;
        // How often the mismatch message is expected for the topology: never for lines, which the
        // stage takes, and once for triangles.
        int said;
    } cases[] = {{kPrimitiveLines, 0}, {kPrimitiveTriangles, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.topology));
        // The message is logged only once until this set is cleared, so each case has to start
        // with an empty one.
        ClearLogMessageOnceSet();
        LogCapture log;
        device->BeginFrame();
        const auto drawsBefore = device->GetFrameStats().Counter(GfxDeviceStats::kDrawCalls);
        // The same six indices serve both cases, as three lines or as two triangles.
        const GfxDrawRange range = Range(c.topology, 6, 4);
        Draw(&range, 1);
        // Read before the frame ends and compared with the count from its start: the draw is
        // issued in the mismatched case too, not dropped.
        EXPECT_EQ(drawsBefore + 1, device->GetFrameStats().Counter(GfxDeviceStats::kDrawCalls));
        device->EndFrame();
        EXPECT_EQ(c.said, log.CountMessages("The given primitive topology does not match with the topology expected by "
                                            "the geometry shader",
                                            kLogTypeError));
    }
}

// Each instance takes its colour and place from the instancing buffer,
// indexed by the base instance plus the instance id.
} // namespace
} // namespace gfx_device_gles_draw_tests
