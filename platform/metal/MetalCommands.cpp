/*
 * Records encoder calls as named entries with integer, object and real arguments, which one GPU
 * thread later replays in software. A command buffer collects encoders while it is built; enqueue
 * gives it a place in its queue, commit marks it ready, and the thread then runs its encoders,
 * calls its completion handlers and drops the queue's reference. The replay picks calls by name
 * and reads arguments by position, so recording and replay must change together. The GPU thread's
 * mutex guards the queues and their waiting buffers, and is taken before a buffer's own mutex, not
 * after it.
 */
#include "platform/metal/MetalCommands.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include "platform/metal/PixelCodec.h"

namespace mtl
{
// ---- Encoders: every call is recorded; the objects it names stay alive
// until the command buffer has run.

CommandEncoder::~CommandEncoder()
{
    // Gives back the references Record took. The command buffer holds the encoder, so the recorded
    // objects last at least until the buffer itself goes.
    for (RecordedCall& call : m_Calls)
        for (Object* o : call.objects)
            Release(o);
}

// The integers are stored in the order of the call's name with the objects left out, and the
// replay relies on those positions: "setVertexBuffer:offset:atIndex:" gives ints {offset, index}
// and objects {buffer}.
void CommandEncoder::Record(const char* name, std::vector<std::int64_t> ints, std::vector<Object*> objects,
                            std::vector<double> reals)
{
    // Calls made after endEncoding are dropped without an error, and take no references.
    if (m_Ended)
        return;
    // Has to come before the push below, which moves the list away and leaves nothing to retain.
    for (Object* o : objects)
        Retain(o);
    m_Calls.push_back(RecordedCall{name, std::move(ints), std::move(reals), std::move(objects)});
}

void CommandEncoder::endEncoding()
{
    // Nothing is submitted here: the buffer has held the encoder since its creation and runs it in
    // Execute.
    m_Ended = true;
}

int CommandEncoder::CountCalls(const std::string& name) const
{
    int n = 0;
    for (const RecordedCall& call : m_Calls)
        n += call.name == name ? 1 : 0;
    return n;
}

// Searches from the back. The pointer leads into m_Calls, so it is good only until the next
// recorded call, which may move the vector's storage.
const RecordedCall* CommandEncoder::LastCall(const std::string& name) const
{
    for (auto it = m_Calls.rbegin(); it != m_Calls.rend(); ++it)
        if (it->name == name)
            return &*it;
    return nullptr;
}

// Works on a copy of the descriptor, so the caller may change or reuse its own before the pass
// runs on the GPU thread. The destructor releases the copy.
RenderCommandEncoder::RenderCommandEncoder(CommandBuffer& buffer, const RenderPassDescriptor& pass)
    : CommandEncoder(buffer), m_Pass(pass.Copy())
{
}
RenderCommandEncoder::~RenderCommandEncoder()
{
    Release(m_Pass);
}

void RenderCommandEncoder::setRenderPipelineState(RenderPipelineState* s)
{
    Record("setRenderPipelineState:", {}, {s});
}
void RenderCommandEncoder::setDepthStencilState(DepthStencilState* s)
{
    Record("setDepthStencilState:", {}, {s});
}
void RenderCommandEncoder::setVertexBuffer(Buffer* b, std::size_t offset, std::uint32_t index)
{
    // The cast is needed because a braced list does not allow narrowing from size_t to a signed
    // type; the 32-bit index widens without one.
    Record("setVertexBuffer:offset:atIndex:", {std::int64_t(offset), index}, {b});
}
void RenderCommandEncoder::setVertexBufferOffset(std::size_t offset, std::uint32_t index)
{
    // Carries no buffer: the replay changes the offset of the slot and keeps the buffer bound
    // there before.
    Record("setVertexBufferOffset:atIndex:", {std::int64_t(offset), index});
}
void RenderCommandEncoder::setFragmentBuffer(Buffer* b, std::size_t offset, std::uint32_t index)
{
    Record("setFragmentBuffer:offset:atIndex:", {std::int64_t(offset), index}, {b});
}
void RenderCommandEncoder::setFragmentBufferOffset(std::size_t offset, std::uint32_t index)
{
    Record("setFragmentBufferOffset:atIndex:", {std::int64_t(offset), index});
}
void RenderCommandEncoder::setVertexTexture(Texture* t, std::uint32_t index)
{
    Record("setVertexTexture:atIndex:", {index}, {t});
}
void RenderCommandEncoder::setFragmentTexture(Texture* t, std::uint32_t index)
{
    Record("setFragmentTexture:atIndex:", {index}, {t});
}
void RenderCommandEncoder::setVertexSamplerState(SamplerState* s, std::uint32_t index)
{
    Record("setVertexSamplerState:atIndex:", {index}, {s});
}
void RenderCommandEncoder::setFragmentSamplerState(SamplerState* s, std::uint32_t index)
{
    Record("setFragmentSamplerState:atIndex:", {index}, {s});
}
void RenderCommandEncoder::setViewport(const Viewport& v)
{
    Record("setViewport:", {}, {}, {v.originX, v.originY, v.width, v.height, v.znear, v.zfar});
}
void RenderCommandEncoder::setScissorRect(const ScissorRect& r)
{
    Record("setScissorRect:", {r.x, r.y, r.width, r.height});
}
void RenderCommandEncoder::setCullMode(std::uint32_t mode)
{
    Record("setCullMode:", {mode});
}
void RenderCommandEncoder::setFrontFacingWinding(std::uint32_t winding)
{
    Record("setFrontFacingWinding:", {winding});
}
void RenderCommandEncoder::setTriangleFillMode(std::uint32_t mode)
{
    Record("setTriangleFillMode:", {mode});
}
void RenderCommandEncoder::setDepthBias(float bias, float slopeScale, float clamp)
{
    Record("setDepthBias:slopeScale:clamp:", {}, {}, {bias, slopeScale, clamp});
}
void RenderCommandEncoder::setStencilReferenceValue(std::uint32_t value)
{
    Record("setStencilReferenceValue:", {value});
}
void RenderCommandEncoder::drawPrimitives(std::uint32_t type, std::uint32_t start, std::uint32_t count,
                                          std::uint32_t instances, std::uint32_t baseInstance)
{
    // The start is ints[1], which the replay takes as the first vertex.
    Record("drawPrimitives:vertexStart:vertexCount:instanceCount:baseInstance:",
           {type, start, count, instances, baseInstance});
}
void RenderCommandEncoder::drawIndexedPrimitives(std::uint32_t type, std::uint32_t indexCount, std::uint32_t indexType,
                                                 Buffer* indexBuffer, std::size_t offset, std::uint32_t instances,
                                                 std::int64_t baseVertex, std::uint32_t baseInstance)
{
    // With the index buffer among the objects, the index type is ints[2], the offset ints[3] and
    // the base vertex ints[5].
    Record("drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:instanceCount:baseVertex:"
           "baseInstance:",
           {type, indexCount, indexType, std::int64_t(offset), instances, baseVertex, baseInstance}, {indexBuffer});
}

void RenderCommandEncoder::drawPrimitivesIndirect(std::uint32_t type, Buffer* indirectBuffer,
                                                  std::size_t indirectOffset)
{
    // This name also begins with "drawPrimitives:", as a direct draw's does, so the replay has to
    // test for it in full before it tests for the prefix.
    Record("drawPrimitives:indirectBuffer:indirectBufferOffset:", {type, std::int64_t(indirectOffset)},
           {indirectBuffer});
}
void RenderCommandEncoder::drawIndexedPrimitivesIndirect(std::uint32_t type, std::uint32_t indexType,
                                                         Buffer* indexBuffer, std::size_t indexBufferOffset,
                                                         Buffer* indirectBuffer, std::size_t indirectOffset)
{
    // The order of the two buffers matters, as both have the same type: indices are object 0, with
    // their offset in ints[2], and arguments are object 1, with theirs in ints[3].
    Record("drawIndexedPrimitives:indexType:indexBuffer:indexBufferOffset:indirectBuffer:indirectBufferOffset:",
           {type, indexType, std::int64_t(indexBufferOffset), std::int64_t(indirectOffset)},
           {indexBuffer, indirectBuffer});
}

void ComputeCommandEncoder::setComputePipelineState(ComputePipelineState* s)
{
    Record("setComputePipelineState:", {}, {s});
}
void ComputeCommandEncoder::setBuffer(Buffer* b, std::size_t offset, std::uint32_t index)
{
    Record("setBuffer:offset:atIndex:", {std::int64_t(offset), index}, {b});
}
void ComputeCommandEncoder::setTexture(Texture* t, std::uint32_t index)
{
    Record("setTexture:atIndex:", {index}, {t});
}
void ComputeCommandEncoder::setSamplerState(SamplerState* s, std::uint32_t index)
{
    Record("setSamplerState:atIndex:", {index}, {s});
}
void ComputeCommandEncoder::dispatchThreadgroups(Size g, Size t)
{
    Record("dispatchThreadgroups:threadsPerThreadgroup:", {g.width, g.height, g.depth, t.width, t.height, t.depth});
}
void ComputeCommandEncoder::dispatchThreadgroupsWithIndirectBuffer(Buffer* b, std::size_t offset, Size t)
{
    Record("dispatchThreadgroupsWithIndirectBuffer:indirectBufferOffset:threadsPerThreadgroup:",
           {std::int64_t(offset), t.width, t.height, t.depth}, {b});
}

void BlitCommandEncoder::copyFromBuffer(Buffer* s, std::size_t so, Buffer* d, std::size_t dof, std::size_t size)
{
    Record("copyFromBuffer:sourceOffset:toBuffer:destinationOffset:size:",
           {std::int64_t(so), std::int64_t(dof), std::int64_t(size)}, {s, d});
}
void BlitCommandEncoder::copyFromTexture(Texture* s, std::uint32_t ss, std::uint32_t sl, Origin so, Size size,
                                         Texture* d, std::uint32_t ds, std::uint32_t dl, Origin dorg)
{
    // Thirteen integers: source slice and level at 0 and 1, source origin at 2 to 4, size at 5 to
    // 7, destination slice and level at 8 and 9, destination origin at 10 to 12. RunBlit reads
    // them by these numbers.
    Record("copyFromTexture:sourceSlice:sourceLevel:sourceOrigin:sourceSize:toTexture:destinationSlice:"
           "destinationLevel:destinationOrigin:",
           {ss, sl, so.x, so.y, so.z, size.width, size.height, size.depth, ds, dl, dorg.x, dorg.y, dorg.z}, {s, d});
}
void BlitCommandEncoder::generateMipmapsForTexture(Texture* t)
{
    Record("generateMipmapsForTexture:", {}, {t});
}

// ---- The GPU thread: runs, per queue, the front command buffer once it is
// committed.

struct GpuThread
{
    // Guards queues, stop and the m_Enqueued list of every registered queue.
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<CommandQueue*> queues;
    bool stop = false;
    std::thread thread;
    std::thread::id id;

    // The thread starts at the first use, and is stopped and joined when the process destroys its
    // statics.
    static GpuThread& Get()
    {
        static GpuThread instance;
        return instance;
    }

    GpuThread()
    {
        // Started in the body, when the members are already built, since Run uses the mutex and
        // the list at once.
        thread = std::thread([this] { Run(); });
        id = thread.get_id();
    }
    ~GpuThread()
    {
        {
            // Set under the lock, so that it cannot fall between the thread's test of the
            // condition and its going to sleep, where the wake-up would be lost.
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        wake.notify_all();
        thread.join();
    }

    void Run()
    {
        for (;;)
        {
            CommandBuffer* next = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex);
                // The condition has a side effect: TakeReady removes the buffer it returns. Once
                // stop is set TakeReady is no longer asked, so next stays null, the thread ends,
                // and buffers still waiting are not run.
                wake.wait(lock, [&] { return stop || (next = TakeReady()) != nullptr; });
                if (next == nullptr)
                    return;
            }
            // From here on the GPU mutex is free, so other threads can enqueue and commit while
            // this buffer runs. Buffers of different queues still run one after the other, as
            // there is one thread.
            next->SetStatus(CommandBufferStatusScheduled);
            next->Execute();
            next->SetStatus(CommandBufferStatusCompleted);
            std::vector<CommandBuffer::Handler> handlers;
            {
                std::lock_guard<std::mutex> lock(next->m_Mutex);
                // Swapped out so that the handlers run without the buffer's lock; a handler that
                // asks for status() would otherwise lock the same mutex twice.
                handlers.swap(next->m_Handlers);
            }
            for (CommandBuffer::Handler& h : handlers)
                h(next);
            {
                std::lock_guard<std::mutex> lock(next->m_Mutex);
                // Set after the last handler, not with the completed status, because
                // waitUntilCompleted promises that the handlers are done. A handler must therefore
                // not wait for its own buffer.
                next->m_HandlersRun = true;
            }
            next->m_Changed.notify_all();
            // Gives back the reference enqueue took, and may destroy the buffer and with it the
            // queue. It comes last for that reason, and with no lock held, since the queue's
            // destructor takes the GPU mutex.
            next->release();
        }
    }

    // Under the lock: the first committed front buffer of any queue.
    CommandBuffer* TakeReady()
    {
        // Looks at the front of a queue and no further, so a buffer that was enqueued but not
        // committed holds back those behind it, while other queues go on. Of several ready queues
        // the one created first wins.
        for (CommandQueue* q : queues)
            if (!q->m_Enqueued.empty() && q->m_Enqueued.front()->status() == CommandBufferStatusCommitted)
            {
                CommandBuffer* b = q->m_Enqueued.front();
                q->m_Enqueued.erase(q->m_Enqueued.begin());
                return b;
            }
        return nullptr;
    }
};

bool IsGpuThread()
{
    // Compares with the id saved at the start; the first call starts the thread if nothing has
    // yet.
    return std::this_thread::get_id() == GpuThread::Get().id;
}

CommandQueue::CommandQueue(Device& device) : m_Device(Retain(&device))
{
    GpuThread& gpu = GpuThread::Get();
    std::lock_guard<std::mutex> lock(gpu.mutex);
    gpu.queues.push_back(this);
}

CommandQueue::~CommandQueue()
{
    GpuThread& gpu = GpuThread::Get();
    {
        std::lock_guard<std::mutex> lock(gpu.mutex);
        // A buffer retains its queue, so none can still be waiting in it when this runs; what is
        // left is to take the queue out of the thread's scan.
        gpu.queues.erase(std::remove(gpu.queues.begin(), gpu.queues.end(), this), gpu.queues.end());
    }
    Release(m_Device);
}

CommandBuffer* CommandQueue::commandBuffer()
{
    return new CommandBuffer(*this);
}

// The reference keeps the queue alive for as long as a buffer made from it exists, even if the
// caller has let the queue go.
CommandBuffer::CommandBuffer(CommandQueue& queue) : m_Queue(Retain(&queue)) {}

CommandBuffer::~CommandBuffer()
{
    for (CommandEncoder* e : m_Encoders)
        Release(e);
    for (Drawable* d : m_Presents)
        Release(d);
    Release(m_Queue);
}

std::uint32_t CommandBuffer::status() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Status;
}

void CommandBuffer::SetStatus(std::uint32_t status)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Status = status;
    }
    // Wakes waiters at each change of status, but waitUntilCompleted sleeps on until m_HandlersRun
    // is set.
    m_Changed.notify_all();
}

void CommandBuffer::enqueue()
{
    GpuThread& gpu = GpuThread::Get();
    // Held over both the test and the push, so that two threads cannot enqueue the buffer twice.
    // status() and SetStatus take the buffer's mutex inside it, which sets the lock order for this
    // file.
    std::lock_guard<std::mutex> lock(gpu.mutex);
    if (status() != CommandBufferStatusNotEnqueued)
        return;
    retain(); // the queue's reference, given back once run
    m_Queue->m_Enqueued.push_back(this);
    SetStatus(CommandBufferStatusEnqueued);
}

void CommandBuffer::commit()
{
    // Does nothing for a buffer enqueued earlier, which so keeps its place. It must run before the
    // lock below, as it takes the same mutex itself.
    enqueue();
    GpuThread& gpu = GpuThread::Get();
    {
        std::lock_guard<std::mutex> lock(gpu.mutex);
        // A second commit ends here, because the status has already moved on.
        if (status() != CommandBufferStatusEnqueued)
            return;
        // Changed under the GPU mutex because the thread's wait condition reads it; otherwise the
        // thread could test the old status and then miss the notification.
        SetStatus(CommandBufferStatusCommitted);
    }
    gpu.wake.notify_all();
}

void CommandBuffer::waitUntilCompleted()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    // An uncommitted buffer never completes; the stand-in returns rather
    // than hang the caller.
    if (m_Status < CommandBufferStatusCommitted)
        return;
    m_Changed.wait(lock, [&] { return m_HandlersRun; });
}

void CommandBuffer::addCompletedHandler(Handler handler)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Handlers run on the GPU thread in the order added, once the status is completed.
    m_Handlers.push_back(std::move(handler));
}

void CommandBuffer::presentDrawable(Drawable* drawable)
{
    if (drawable == nullptr || status() >= CommandBufferStatusCommitted)
        return;
    // Kept by reference until the buffer is destroyed; Execute marks the drawable as presented
    // after the encoders have run.
    m_Presents.push_back(Retain(drawable));
}

RenderCommandEncoder* CommandBuffer::renderCommandEncoderWithDescriptor(const RenderPassDescriptor* pass)
{
    // No encoder after commit: the GPU thread walks m_Encoders without a lock, so the list must
    // not grow any more. The same test guards the other two kinds of encoder and the presents.
    if (pass == nullptr || status() >= CommandBufferStatusCommitted)
        return nullptr;
    RenderCommandEncoder* e = new RenderCommandEncoder(*this, *pass);
    // The buffer's own reference, so the encoder is still there for Execute after the caller has
    // released it.
    m_Encoders.push_back(Retain(e));
    return e;
}

ComputeCommandEncoder* CommandBuffer::computeCommandEncoder()
{
    if (status() >= CommandBufferStatusCommitted)
        return nullptr;
    ComputeCommandEncoder* e = new ComputeCommandEncoder(*this);
    m_Encoders.push_back(Retain(e));
    return e;
}

BlitCommandEncoder* CommandBuffer::blitCommandEncoder()
{
    if (status() >= CommandBufferStatusCommitted)
        return nullptr;
    BlitCommandEncoder* e = new BlitCommandEncoder(*this);
    m_Encoders.push_back(Retain(e));
    return e;
}

// ---- Software execution of what the stand-in runs.

namespace
{
template <typename T> T* ObjectAt(const RecordedCall& call, size_t i)
{
    // Gives null for a slot that does not exist as well as for an object of another type, so
    // callers need a single test.
    return i < call.objects.size() ? dynamic_cast<T*>(call.objects[i]) : nullptr;
}

bool Fits(std::int64_t offset, std::int64_t size, std::size_t length)
{
    // The signs are tested first, since a negative value would turn into a huge unsigned one. The
    // sum of two non-negative 64-bit signed values cannot wrap in 64 unsigned bits. With length
    // 16, offset 12 and size 4 fit; offset 13 does not.
    return offset >= 0 && size >= 0 && std::uint64_t(offset) + std::uint64_t(size) <= length;
}

void RunBlit(const RecordedCall& c)
{
    if (c.name == "copyFromBuffer:sourceOffset:toBuffer:destinationOffset:size:")
    {
        Buffer* s = ObjectAt<Buffer>(c, 0);
        Buffer* d = ObjectAt<Buffer>(c, 1);
        // The integers are source offset, destination offset and size. A range outside either
        // buffer skips the whole copy, and memmove allows both ranges to overlap in one buffer.
        if (s && d && Fits(c.ints[0], c.ints[2], s->length()) && Fits(c.ints[1], c.ints[2], d->length()))
            std::memmove(static_cast<std::uint8_t*>(d->contents()) + c.ints[1],
                         static_cast<std::uint8_t*>(s->contents()) + c.ints[0], std::size_t(c.ints[2]));
    }
    else if (c.name.rfind("copyFromTexture:", 0) == 0 && c.name.find("toTexture:") != std::string::npos)
    {
        Texture* s = ObjectAt<Texture>(c, 0);
        Texture* d = ObjectAt<Texture>(c, 1);
        if (s == nullptr || d == nullptr)
            return;
        const PixelFormatLayout sl = GetPixelFormatLayout(s->pixelFormat());
        // The formats may differ as long as a block takes the same number of bytes, because the
        // bytes are copied without conversion.
        if (sl.bytesPerBlock != GetPixelFormatLayout(d->pixelFormat()).bytesPerBlock)
            return;
        const Size size{std::uint32_t(c.ints[5]), std::uint32_t(c.ints[6]), std::uint32_t(c.ints[7])};
        // Rounds up to whole blocks: a width of 10 with blocks 4 wide and 16 bytes each gives 3
        // blocks, 48 bytes. Uncompressed formats with 1 x 1 blocks come out as width times pixel
        // size.
        const std::uint64_t rowBytes =
            (std::uint64_t(size.width) + sl.blockWidth - 1) / sl.blockWidth * sl.bytesPerBlock;
        const std::uint64_t rows = (std::uint64_t(size.height) + sl.blockHeight - 1) / sl.blockHeight;
        // Reading the whole region before writing any of it lets source and destination overlap
        // within one texture.
        std::vector<std::uint8_t> staging(std::size_t(rowBytes * rows * size.depth));
        Region from;
        from.origin = {std::uint32_t(c.ints[2]), std::uint32_t(c.ints[3]), std::uint32_t(c.ints[4])};
        from.size = size;
        s->getBytes(staging.data(), rowBytes, rowBytes * rows, from, std::uint32_t(c.ints[1]),
                    std::uint32_t(c.ints[0]));
        Region to = from;
        to.origin = {std::uint32_t(c.ints[10]), std::uint32_t(c.ints[11]), std::uint32_t(c.ints[12])};
        d->replaceRegion(to, std::uint32_t(c.ints[9]), std::uint32_t(c.ints[8]), staging.data(), rowBytes,
                         rowBytes * rows);
    }
    else if (c.name.rfind("copyFromBuffer:sourceOffset:sourceBytesPerRow:", 0) == 0)
    {
        Buffer* s = ObjectAt<Buffer>(c, 0);
        Texture* d = ObjectAt<Texture>(c, 1);
        if (s == nullptr || d == nullptr)
            return;
        // The last depth slice counts by its rows and not by the full image stride. With 64 bytes
        // per row, height 16, 2048 bytes per image and depth 2 this needs 2048 + 1024 = 3072
        // bytes.
        const std::int64_t need = c.ints[2] * (std::int64_t(c.ints[5]) - 1) + c.ints[1] * std::int64_t(c.ints[4]);
        if (!Fits(c.ints[0], need, s->length()))
            return;
        Region to;
        to.origin = {std::uint32_t(c.ints[8]), std::uint32_t(c.ints[9]), std::uint32_t(c.ints[10])};
        to.size = {std::uint32_t(c.ints[3]), std::uint32_t(c.ints[4]), std::uint32_t(c.ints[5])};
        d->replaceRegion(to, std::uint32_t(c.ints[7]), std::uint32_t(c.ints[6]),
                         static_cast<std::uint8_t*>(s->contents()) + c.ints[0], std::size_t(c.ints[1]),
                         std::size_t(c.ints[2]));
    }
    else if (c.name.rfind("copyFromTexture:", 0) == 0 && c.name.find("toBuffer:") != std::string::npos)
    {
        Texture* s = ObjectAt<Texture>(c, 0);
        Buffer* d = ObjectAt<Buffer>(c, 1);
        if (s == nullptr || d == nullptr)
            return;
        // The same sum as for the upload, but the buffer's offset and strides follow the texture's
        // region here, at ints[8] to ints[10].
        const std::int64_t need = c.ints[10] * (std::int64_t(c.ints[7]) - 1) + c.ints[9] * std::int64_t(c.ints[6]);
        if (!Fits(c.ints[8], need, d->length()))
            return;
        Region from;
        from.origin = {std::uint32_t(c.ints[2]), std::uint32_t(c.ints[3]), std::uint32_t(c.ints[4])};
        from.size = {std::uint32_t(c.ints[5]), std::uint32_t(c.ints[6]), std::uint32_t(c.ints[7])};
        s->getBytes(static_cast<std::uint8_t*>(d->contents()) + c.ints[8], std::size_t(c.ints[9]),
                    std::size_t(c.ints[10]), from, std::uint32_t(c.ints[1]), std::uint32_t(c.ints[0]));
    }
    else if (c.name == "generateMipmapsForTexture:")
    {
        if (Texture* t = ObjectAt<Texture>(c, 0))
            GenerateMipmaps(*t);
    }
}

// What the replay of one pass has bound so far. The pointers are borrowed from the recorded calls,
// which hold the references; slots the replay has no use for are not kept.
struct RenderState
{
    RenderPipelineState* pipeline = nullptr;
    Buffer* vertexBuffers[4] = {};
    std::size_t vertexOffsets[4] = {};
    Texture* fragmentTexture0 = nullptr;
    SamplerState* fragmentSampler0 = nullptr;
    bool hasViewport = false;
    Viewport viewport;
    bool hasScissor = false;
    ScissorRect scissor;
};

// The rectangle a full-target quad covers: viewport, cut by the scissor.
void CoveredRect(const RenderState& s, std::uint32_t width, std::uint32_t height, std::uint32_t rect[4])
{
    double x0 = 0, y0 = 0, x1 = width, y1 = height;
    if (s.hasViewport)
    {
        // Clamped to the target, so a viewport that reaches over an edge is cut there.
        x0 = std::max(0.0, s.viewport.originX);
        y0 = std::max(0.0, s.viewport.originY);
        x1 = std::min(double(width), s.viewport.originX + s.viewport.width);
        y1 = std::min(double(height), s.viewport.originY + s.viewport.height);
    }
    if (s.hasScissor)
    {
        x0 = std::max(x0, double(s.scissor.x));
        y0 = std::max(y0, double(s.scissor.y));
        x1 = std::min(x1, double(s.scissor.x) + s.scissor.width);
        y1 = std::min(y1, double(s.scissor.y) + s.scissor.height);
    }
    // The result is left, top, right, bottom, with fractions cut off. Where nothing is left, the
    // right edge is raised to the left one, giving an empty rectangle and not an inverted one:
    // viewport 10 to 60 and scissor 50 to 90 give 50 to 60, but a scissor from 70 gives 70 to 70.
    rect[0] = std::uint32_t(std::max(0.0, x0));
    rect[1] = std::uint32_t(std::max(0.0, y0));
    rect[2] = std::uint32_t(std::max(x0, x1));
    rect[3] = std::uint32_t(std::max(y0, y1));
}

// The colour of the first vertex of the engine's clear quad (attribute 1).
bool ClearQuadColor(const RenderState& s, std::int64_t firstVertex, float color[4])
{
    const RenderPipelineState::Attribute& a = s.pipeline->attribute(1);
    // The slot is tested before it indexes the four-entry arrays; without a buffer there is no
    // colour and the caller draws nothing.
    if (a.bufferIndex >= 4 || s.vertexBuffers[a.bufferIndex] == nullptr)
        return false;
    const Buffer* b = s.vertexBuffers[a.bufferIndex];
    // Binding offset, plus whole vertices, plus the attribute's place in the vertex: 256 + 4 x 28
    // + 12 = 380. One vertex is enough, because the whole rectangle gets a single colour.
    const std::int64_t at =
        std::int64_t(s.vertexOffsets[a.bufferIndex]) + firstVertex * s.pipeline->layoutStride(a.bufferIndex) + a.offset;
    return DecodeVertexColor(a.format, static_cast<const std::uint8_t*>(b->contents()), b->length(), at, color);
}

void RunDraw(const RenderPassDescriptor& pass, const RenderState& s, std::int64_t firstVertex)
{
    if (s.pipeline == nullptr || s.pipeline->fragmentFunction() == nullptr)
        return;
    RenderPassColorAttachmentDescriptor* target = pass.colorAttachment(0);
    Texture* t = target->texture();
    if (t == nullptr)
        return;
    // The fragment function's name decides what is drawn. Shaders are not run: one name copies a
    // texture, one fills with a colour, and any other draw leaves the target as it is.
    const std::string& fragment = s.pipeline->fragmentFunction()->name();
    std::uint32_t rect[4];
    CoveredRect(s, t->LevelWidth(target->level), t->LevelHeight(target->level), rect);
    if (fragment == kBlitFragmentFunction && s.fragmentTexture0 != nullptr)
    {
        // With no sampler bound the texture is filtered linearly.
        const bool linear =
            s.fragmentSampler0 == nullptr || s.fragmentSampler0->magFilter() == SamplerMinMagFilterLinear;
        DrawTexturedQuad(*t, target->level, target->slice, rect, *s.fragmentTexture0, linear,
                         s.pipeline->colorWriteMask(0));
    }
    else if (fragment == kClearFragmentFunction)
    {
        float color[4];
        if (ClearQuadColor(s, firstVertex, color))
            FillRect(*t, target->level, target->slice, rect, color, s.pipeline->colorWriteMask(0));
    }
}

void RunRenderPass(const RenderCommandEncoder& e)
{
    // Keeps the order of a real pass: load actions first, then the draws, then the resolves, which
    // must see the finished samples.
    const RenderPassDescriptor& pass = e.pass();
    for (int i = 0; i < RenderPassDescriptor::kMaxColorAttachments; ++i)
    {
        const RenderPassColorAttachmentDescriptor* a = pass.colorAttachment(i);
        if (a->texture() != nullptr && a->loadAction == LoadActionClear)
        {
            const float c[4] = {float(a->clearColor.red), float(a->clearColor.green), float(a->clearColor.blue),
                                float(a->clearColor.alpha)};
            // Fills the whole level; viewport and scissor have no say in a load action.
            FillLevel(*a->texture(), a->level, a->slice, c);
        }
    }
    if (pass.depthAttachment()->texture() != nullptr && pass.depthAttachment()->loadAction == LoadActionClear)
    {
        // A depth target has one component, so the value goes in the first place and the rest are
        // padding.
        const float c[4] = {float(pass.depthAttachment()->clearDepth), 0, 0, 0};
        FillLevel(*pass.depthAttachment()->texture(), pass.depthAttachment()->level, pass.depthAttachment()->slice, c);
    }
    if (pass.stencilAttachment()->texture() != nullptr && pass.stencilAttachment()->loadAction == LoadActionClear)
    {
        const float c[4] = {float(pass.stencilAttachment()->clearStencil), 0, 0, 0};
        FillLevel(*pass.stencilAttachment()->texture(), pass.stencilAttachment()->level,
                  pass.stencilAttachment()->slice, c);
    }

    // Starts empty for every encoder: bindings do not carry over from one pass to the next.
    RenderState s;
    for (const RecordedCall& c : e.calls())
    {
        if (c.name == "setRenderPipelineState:")
            s.pipeline = ObjectAt<RenderPipelineState>(c, 0);
        else if (c.name == "setVertexBuffer:offset:atIndex:" && c.ints[1] < 4)
        {
            // The slot was tested to be below 4 in the condition above, the size of both arrays;
            // buffer and offset are replaced together.
            s.vertexBuffers[c.ints[1]] = ObjectAt<Buffer>(c, 0);
            s.vertexOffsets[c.ints[1]] = std::size_t(c.ints[0]);
        }
        else if (c.name == "setVertexBufferOffset:atIndex:" && c.ints[1] < 4)
            s.vertexOffsets[c.ints[1]] = std::size_t(c.ints[0]);
        else if (c.name == "setFragmentTexture:atIndex:" && c.ints[0] == 0)
            s.fragmentTexture0 = ObjectAt<Texture>(c, 0);
        else if (c.name == "setFragmentSamplerState:atIndex:" && c.ints[0] == 0)
            s.fragmentSampler0 = ObjectAt<SamplerState>(c, 0);
        else if (c.name == "setViewport:")
        {
            s.hasViewport = true;
            s.viewport = {c.reals[0], c.reals[1], c.reals[2], c.reals[3], c.reals[4], c.reals[5]};
        }
        else if (c.name == "setScissorRect:")
        {
            s.hasScissor = true;
            s.scissor = {std::uint32_t(c.ints[0]), std::uint32_t(c.ints[1]), std::uint32_t(c.ints[2]),
                         std::uint32_t(c.ints[3])};
        }
        else if (c.name == "drawPrimitives:indirectBuffer:indirectBufferOffset:")
        {
            // The arguments as the GPU reads them where they lie: vertex
            // count, instance count, first vertex, first instance.
            Buffer* args = ObjectAt<Buffer>(c, 0);
            std::uint32_t v[4] = {};
            // Arguments that do not fit in the buffer skip the draw.
            if (args != nullptr && Fits(c.ints[1], sizeof(v), args->length()))
            {
                std::memcpy(v, static_cast<std::uint8_t*>(args->contents()) + c.ints[1], sizeof(v));
                RunDraw(pass, s, v[2]);
            }
        }
        else if (c.name == "drawIndexedPrimitives:indexType:indexBuffer:indexBufferOffset:indirectBuffer:"
                           "indirectBufferOffset:")
        {
            // Index count, instance count, first index, base vertex, first
            // instance; the first vertex is the base plus the first index's.
            Buffer* indices = ObjectAt<Buffer>(c, 0);
            Buffer* args = ObjectAt<Buffer>(c, 1);
            std::uint32_t a[5] = {};
            if (indices != nullptr && args != nullptr && Fits(c.ints[3], sizeof(a), args->length()))
            {
                std::memcpy(a, static_cast<std::uint8_t*>(args->contents()) + c.ints[3], sizeof(a));
                const std::int64_t bytes = c.ints[1] == IndexTypeUInt16 ? 2 : 4;
                // The first index counts in indices, not bytes: offset 100 and first index 6 with
                // 16-bit indices lead to byte 112.
                const std::int64_t at = c.ints[2] + std::int64_t(a[2]) * bytes;
                // Zeroed first, since a 16-bit index fills just two of its four bytes, and an
                // index outside the buffer leaves it at 0.
                std::uint32_t index = 0;
                if (Fits(at, bytes, indices->length()))
                    std::memcpy(&index, static_cast<std::uint8_t*>(indices->contents()) + at, std::size_t(bytes));
                // The base vertex is signed but was read as unsigned, hence the cast: 0xFFFFFFFF
                // means -1, and with index 5 the first vertex is 4.
                RunDraw(pass, s, std::int64_t(std::int32_t(a[3])) + index);
            }
        }
        else if (c.name.rfind("drawPrimitives:", 0) == 0)
            RunDraw(pass, s, c.ints[1]);
        else if (c.name.rfind("drawIndexedPrimitives:", 0) == 0)
        {
            // The first vertex the index buffer names, for the clear quad's colour.
            std::int64_t first = c.ints[5];
            // The index read here is added to the base vertex: base 8 and index 2 give vertex 10.
            // Without a readable index the base vertex stands alone.
            if (Buffer* indices = ObjectAt<Buffer>(c, 0))
            {
                const std::size_t bytes = c.ints[2] == IndexTypeUInt16 ? 2 : 4;
                if (Fits(c.ints[3], std::int64_t(bytes), indices->length()))
                {
                    std::uint32_t index = 0;
                    std::memcpy(&index, static_cast<std::uint8_t*>(indices->contents()) + c.ints[3], bytes);
                    first += index;
                }
            }
            RunDraw(pass, s, first);
        }
    }

    for (int i = 0; i < RenderPassDescriptor::kMaxColorAttachments; ++i)
    {
        const RenderPassColorAttachmentDescriptor* a = pass.colorAttachment(i);
        // Resolves only if the pass names a resolve texture and its store action asks for it; a
        // texture alone is not enough.
        if (a->texture() != nullptr && a->resolveTexture() != nullptr &&
            (a->storeAction == StoreActionMultisampleResolve ||
             a->storeAction == StoreActionStoreAndMultisampleResolve))
            ResolveSamples(*a->texture(), a->level, a->slice, *a->resolveTexture(), a->resolveLevel, a->resolveSlice);
    }
    const RenderPassDepthAttachmentDescriptor* d = pass.depthAttachment();
    if (d->texture() != nullptr && d->resolveTexture() != nullptr &&
        (d->storeAction == StoreActionMultisampleResolve || d->storeAction == StoreActionStoreAndMultisampleResolve))
        ResolveSamples(*d->texture(), d->level, d->slice, *d->resolveTexture(), d->resolveLevel, d->resolveSlice);
}
} // namespace

void CommandBuffer::Execute()
{
    // Runs on the GPU thread without the buffer's lock, in the order the encoders were created, so
    // a later encoder sees what an earlier one wrote.
    for (CommandEncoder* e : m_Encoders)
    {
        if (auto* render = dynamic_cast<RenderCommandEncoder*>(e))
            RunRenderPass(*render);
        else if (dynamic_cast<BlitCommandEncoder*>(e) != nullptr)
            for (const RecordedCall& c : e->calls())
                RunBlit(c);
        // Compute work is recorded only.
    }
    for (Drawable* d : m_Presents)
        d->m_Presented = true;
}
} // namespace mtl
