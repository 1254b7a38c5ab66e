/*
 * Turns packages of texture graphs into RGBA8 pixels in two stages that share nothing but a block
 * of bytes. The linker half gathers graphs under unique ids, builds shuffled outputs from them and
 * serialises the selected ones with WriteLinked. The engine half reads that block back with
 * ReadLinked, takes input values and queued output ids, and fills textures in KitCompute. A graph
 * is not evaluated node by node: its colour is the sum of its input values plus an optional image.
 * Contexts hold the host's callbacks, and handles point to them without owning them, so a context
 * must outlive the use of its handles.
 */
#include "platform/substance/SubstanceKit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "platform/substance/KitPackage.h"

using namespace kit_package;

struct KitLinkerContext
{
    KitCollisionCallback collision = nullptr;
};

// The graphs pushed so far, renumbered to be unique across packages, the
// shuffled outputs and the selection.
struct KitLinkerHandle
{
    // Borrowed: JoinId reads the collision callback through it on a clash, so the context must
    // still exist while packages are pushed.
    KitLinkerContext* context = nullptr;
    // A graph's position here is the graph number that inputs, sourceOutputs and shuffled outputs
    // refer to, so entries may be appended but not reordered or removed.
    std::vector<LinkedGraph> graphs;
    std::vector<LinkedInput> inputs;
    // Package outputs: id -> graph.
    std::map<uint32_t, uint32_t> sourceOutputs;
    std::vector<LinkedOutput> shuffled;
    std::set<uint32_t> selected;
    // Inputs and outputs are numbered separately, so an input and an output may share an id.
    // Shuffled outputs draw from usedOutputIds too, which keeps them distinct from package
    // outputs.
    std::set<uint32_t> usedInputIds, usedOutputIds;
    uint32_t nextInputId = 1, nextOutputId = 1;
    // Owns the bytes that substanceLinkerHandleLink hands out. Linking again replaces them, so a
    // pointer from an earlier link must not be used after that.
    std::vector<uint8_t> linked;
};

struct KitContext
{
    void* userData = nullptr;
    KitOutputReadyCallback outputReady = nullptr;
    KitOverBudgetCallback overBudget = nullptr;
    KitMallocCallback allocate = nullptr;
    KitFreeCallback free = nullptr;
    KitImageRequestCallback imageRequest = nullptr;
    KitPassThroughCallback passThrough = nullptr;
};

// One instance of linked data with its current input values, queued outputs and computed results.
// The values persist from one compute to the next, while results last until KitEndCompute or
// destruction.
struct KitHandle
{
    struct Value
    {
        // Integer inputs are stored here as floats too, so values beyond 2^24 may be rounded.
        float scalars[4] = {0, 0, 0, 0};
        // Borrowed from the host and read during KitCompute, so the texture record must live at
        // least that long.
        const KitTexture* image = nullptr;
    };
    struct Result
    {
        uint32_t id;
        KitTexture texture;
        // Set once the caller has received the pixels; FreeResults then leaves them alone.
        bool taken;
    };

    KitContext* context = nullptr;
    Linked linked;
    // Parallel to linked.inputs: values[i] belongs to inputs[i]. substanceHandleInit sizes it
    // once, and the index given to KitPushInput addresses both.
    std::vector<Value> values;
    // Ids waiting for the next KitCompute, without duplicates and in the order they were pushed.
    std::vector<uint32_t> pending;
    std::vector<Result> results;
    uint64_t budget = 0;
};

int KitInputComponentCount(uint32_t type)
{
    if (type <= 3)
        return int(type) + 1;
    if (type == 4)
        return 1;
    // Type 8 gives 2, 9 gives 3 and 10 gives 4.
    if (type >= 8 && type <= 10)
        return int(type) - 6;
    return 0;
}

namespace
{
// Covers the types whose pushed values are int32, and whose values GraphColour divides by 255.
bool IsInteger(uint32_t type)
{
    return type == 4 || (type >= 8 && type <= 10);
}

// Zero is skipped, so it is never handed out as a fresh id. With ids 1 and 2 used and next at 1,
// this returns 3 and leaves next at 4.
uint32_t TakeFreeId(std::set<uint32_t>& used, uint32_t& next)
{
    while (used.count(next) != 0 || next == 0)
        ++next;
    used.insert(next);
    return next++;
}

// A package identifier joins the link: kept when free, else renumbered and
// reported.
uint32_t JoinId(KitLinkerHandle& handle, uint32_t kind, uint32_t id)
{
    std::set<uint32_t>& used = kind == 0 ? handle.usedOutputIds : handle.usedInputIds;
    // The insert both tests and claims the id. If two graphs each have an output 7, the first
    // keeps 7 and the second gets the lowest free number from the counter; this applies within one
    // package as well as between packages.
    if (used.insert(id).second)
        return id;
    const uint32_t fresh = TakeFreeId(used, kind == 0 ? handle.nextOutputId : handle.nextInputId);
    // The callback runs before the caller has stored the item under its fresh id, so a lookup of
    // that id from inside the callback does not find it yet.
    if (handle.context->collision != nullptr)
        handle.context->collision(&handle, kind, id, fresh);
    return fresh;
}

uint8_t ToByte(float v)
{
    // Written as a negated comparison so that NaN also gives 0 and never reaches the cast below.
    if (!(v > 0.0f))
        return 0;
    if (v >= 1.0f)
        return 255;
    // Adding a half rounds to nearest: 0.5 becomes 127.5, then 128 after the half is added and the
    // fraction dropped.
    return uint8_t(v * 255.0f + 0.5f);
}

// The colour of a graph: each input adds its values to the channels in
// order (floats as they are, integers as bytes over 255); alpha is opaque
// unless a four-value input gave it. System inputs ("$...") add nothing.
void GraphColour(const KitHandle& handle, uint32_t graph, float colour[4])
{
    // The sums are not clamped here; Compute does that once the image has been added. For example,
    // a three-float input of 0.2, 0.4, 0.6 and a single integer 51 give red 0.2 + 51/255 = 0.4,
    // green 0.4, blue 0.6 and alpha 1.
    bool alphaGiven = false;
    for (int c = 0; c < 4; ++c)
        colour[c] = 0;
    for (size_t i = 0; i < handle.linked.inputs.size(); ++i)
    {
        const LinkedInput& input = handle.linked.inputs[i];
        if (input.graph != graph || (!input.name.empty() && input.name[0] == '$'))
            continue;
        // Images and unknown types count zero values, so the loop below passes over them.
        const int n = KitInputComponentCount(input.type);
        for (int c = 0; c < n; ++c)
        {
            // Constants are integers even for float inputs: a float input fixed at 1 contributes
            // 1.0, while an integer input fixed at 1 contributes 1/255.
            const float v = input.fixed ? float(input.constants[c]) : handle.values[i].scalars[c];
            colour[c] += IsInteger(input.type) ? v / 255.0f : v;
        }
        alphaGiven = alphaGiven || n == 4;
    }
    if (!alphaGiven)
        colour[3] = 1.0f;
}

// The size exponents of a graph's outputs: its "$outputsize" input when it
// has one, else the graph's own.
void OutputSize(const KitHandle& handle, uint32_t graph, uint32_t& widthLog2, uint32_t& heightLog2)
{
    widthLog2 = handle.linked.graphs[graph].widthLog2;
    heightLog2 = handle.linked.graphs[graph].heightLog2;
    for (size_t i = 0; i < handle.linked.inputs.size(); ++i)
    {
        const LinkedInput& input = handle.linked.inputs[i];
        // An input of this name with fewer than two values cannot give both exponents and is
        // ignored.
        if (input.graph != graph || input.name != "$outputsize" || KitInputComponentCount(input.type) < 2)
            continue;
        const float w = input.fixed ? float(input.constants[0]) : handle.values[i].scalars[0];
        const float h = input.fixed ? float(input.constants[1]) : handle.values[i].scalars[1];
        // The values are exponents, not pixels: 10 and 9 mean 1024 by 512. They are truncated to
        // whole numbers and held to 0 to 12, so 20 becomes 12, or 4096 pixels. With several
        // matching inputs the last one decides.
        widthLog2 = uint32_t(std::clamp(int(w), 0, int(kMaxSizeExponent)));
        heightLog2 = uint32_t(std::clamp(int(h), 0, int(kMaxSizeExponent)));
    }
}

// The first image input of the graph that the engine filled: fetched
// through the image request at the output's size. The host's pixel pointer
// is read through the pass-through callback, which hands back the address
// the kit may read (a host without one lets the kit read it as given); a
// null answer leaves the input without an image.
const KitTexture* FetchImage(KitHandle& handle, uint32_t graph, uint32_t width, uint32_t height, const uint8_t*& pixels)
{
    pixels = nullptr;
    for (size_t i = 0; i < handle.linked.inputs.size(); ++i)
    {
        const LinkedInput& input = handle.linked.inputs[i];
        if (input.graph != graph || input.type != kKitInputImage || handle.values[i].image == nullptr)
            continue;
        if (handle.context->imageRequest != nullptr)
        {
            // One mip is enough, because Compute samples the image's top level for each mip it
            // writes.
            const KitImageRequest request{width, height, kKitFormatRGBA8, 1};
            // The host gets the input's position in the linked list, the same index that
            // KitPushInput and KitQueryInputDesc take, not its id.
            handle.context->imageRequest(&handle, handle.context->userData, uint32_t(i), &request);
        }
        // Read after the request, since the callback may have filled the texture or pushed another
        // one into this slot. An image that is still empty or in another format is passed over and
        // the search goes on to the next input.
        const KitTexture* image = handle.values[i].image;
        if (image->pixels == nullptr || image->pixelFormat != kKitFormatRGBA8 || image->width == 0 ||
            image->height == 0)
            continue;
        void* readable =
            handle.context->passThrough != nullptr ? handle.context->passThrough(image->pixels) : image->pixels;
        if (readable == nullptr)
            continue;
        pixels = static_cast<const uint8_t*>(readable);
        return image;
    }
    return nullptr;
}

// Bytes of a tightly packed chain at four bytes a pixel, with edges halved and never below 1. A 4
// by 2 texture with 3 levels takes 32 + 8 + 4 = 44 bytes.
size_t ChainBytes(uint32_t width, uint32_t height, int levels)
{
    size_t total = 0;
    for (int l = 0; l < levels; ++l)
    {
        total += size_t(width) * height * 4;
        width = std::max(1u, width / 2);
        height = std::max(1u, height / 2);
    }
    return total;
}

// Counts levels down to 1 by 1, following the longer edge: 4 by 2 gives 3 levels, and 4096 by 4096
// gives 13.
int FullChain(uint32_t width, uint32_t height)
{
    int levels = 1;
    for (uint32_t edge = std::max(width, height); edge > 1; edge /= 2)
        ++levels;
    return levels;
}

// Sizes the output, allocates one block for its whole mip chain and fills it from the largest
// level down. On success the block belongs to the texture, and the caller must keep it as a result
// or free it.
int Compute(KitHandle& handle, const LinkedOutput& output, KitTexture& texture)
{
    uint32_t wl = 0, hl = 0;
    OutputSize(handle, output.graph, wl, hl);
    const uint32_t width = 1u << wl, height = 1u << hl;
    // Zero asks for the full chain; a larger request is cut to the levels that exist, so the block
    // size and the fill loop below agree.
    const int levels =
        output.mipCount == 0 ? FullChain(width, height) : std::min(output.mipCount, FullChain(width, height));
    const size_t bytes = ChainBytes(width, height, levels);
    if (handle.context->allocate == nullptr)
        return kKitErrorState;
    // Taken after the checks and the size calculation; no path below returns an error once the
    // block exists.
    uint8_t* pixels = static_cast<uint8_t*>(handle.context->allocate(bytes, 16, handle.context->userData));
    if (pixels == nullptr)
        return kKitErrorMemory;
    float base[4];
    GraphColour(handle, output.graph, base);
    const uint8_t* imagePixels = nullptr;
    const KitTexture* image = FetchImage(handle, output.graph, width, height, imagePixels);

    uint8_t* p = pixels;
    uint32_t w = width, h = height;
    for (int l = 0; l < levels; ++l)
    {
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x, p += 4)
            {
                float source[4] = {base[0], base[1], base[2], base[3]};
                if (image != nullptr)
                {
                    // Nearest sampling: the position is scaled from this level to the image. For a
                    // 1024-wide image on a 256-wide level, x = 3 reads column 12. Since x is below
                    // w, the result stays below the image's width.
                    const uint32_t sx = uint32_t(uint64_t(x) * image->width / w);
                    const uint32_t sy = uint32_t(uint64_t(y) * image->height / h);
                    const uint8_t* texel = imagePixels + (size_t(sy) * image->width + sx) * 4;
                    // Colour is added while alpha is multiplied, so an image can only keep or
                    // lower an alpha that is not negative. A base red of 0.2 with a texel red of
                    // 102 gives 0.2 + 0.4 = 0.6.
                    for (int c = 0; c < 3; ++c)
                        source[c] += texel[c] / 255.0f;
                    source[3] *= texel[3] / 255.0f;
                }
                for (int c = 0; c < 4; ++c)
                {
                    const LinkedChannel& channel = output.channels[c];
                    // The index relies on channel being 0 to 3, the range KitLinkerShuffleOutput
                    // accepts.
                    float v = source[channel.channel];
                    // Clamped before the levels are applied, so that 0 and 1 land exactly on
                    // levelLow and levelHigh. With levels 0.5 to 1, a value of 0.5 becomes 0.75;
                    // levels 1 to 0 invert the channel. Levels outside 0 to 1 are cut off by
                    // ToByte.
                    v = std::clamp(v, 0.0f, 1.0f);
                    if (output.levelsUsed)
                        v = channel.levelLow + (channel.levelHigh - channel.levelLow) * v;
                    p[c] = ToByte(v);
                }
            }
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
    texture.pixels = pixels;
    // The largest exponent, 12, gives 4096, which fits the 16-bit fields.
    texture.width = uint16_t(width);
    texture.height = uint16_t(height);
    texture.pixelFormat = uint8_t(output.pixelFormat);
    texture.channelOrder = 0;
    // Keeps the requested count, so 0 still stands for a full chain and readers of the texture
    // must expand it as KitCompute does.
    texture.mipCount = uint8_t(output.mipCount);
    texture.reserved = 0;
    return kKitOk;
}

// Releases the pixels nobody took, then forgets the results, which also ends the use of the
// indices given to the output-ready callback.
void FreeResults(KitHandle& handle)
{
    for (KitHandle::Result& result : handle.results)
        if (!result.taken && handle.context->free != nullptr)
            handle.context->free(result.texture.pixels, handle.context->userData);
    handle.results.clear();
}
} // namespace

// ---- linker ----

int KitLinkerCreateContext(KitLinkerContext** context, uint32_t apiVersion, uint32_t platform)
{
    if (context == nullptr)
        return kKitErrorArgument;
    *context = nullptr;
    // The caller's pointer is already null here, so a refused version or platform leaves no stale
    // context behind.
    if (apiVersion != kKitLinkerApiVersion || platform != kKitLinkerPlatform)
        return kKitErrorArgument;
    *context = new KitLinkerContext();
    return kKitOk;
}

int KitLinkerSetCollisionCallback(KitLinkerContext* context, KitCollisionCallback callback)
{
    if (context == nullptr)
        return kKitErrorArgument;
    context->collision = callback;
    return kKitOk;
}

int KitLinkerCreateHandle(KitLinkerContext* context, KitLinkerHandle** handle)
{
    if (context == nullptr || handle == nullptr)
        return kKitErrorArgument;
    *handle = new KitLinkerHandle();
    (*handle)->context = context;
    return kKitOk;
}

int KitLinkerDestroyHandle(KitLinkerHandle* handle)
{
    if (handle == nullptr)
        return kKitErrorArgument;
    delete handle;
    return kKitOk;
}

// Handles are not tracked or destroyed here; destroy them first.
int KitLinkerDestroyContext(KitLinkerContext* context)
{
    if (context == nullptr)
        return kKitErrorArgument;
    delete context;
    return kKitOk;
}

int substanceLinkerHandlePushAssemblyMemory(KitLinkerHandle* handle, const void* bytes, size_t size)
{
    if (handle == nullptr || bytes == nullptr)
        return kKitErrorArgument;
    Package package;
    // The whole package is parsed before anything joins, so a refused package leaves the link as
    // it was.
    if (!ReadPackage(bytes, size, package))
        return kKitErrorFormat;
    for (const Graph& graph : package.graphs)
    {
        // Graph numbers run on across packages: after a package with two graphs, the first graph
        // of the next package is number 2.
        const uint32_t index = uint32_t(handle->graphs.size());
        handle->graphs.push_back({graph.widthLog2, graph.heightLog2});
        for (const Input& input : graph.inputs)
        {
            LinkedInput linked;
            linked.graph = index;
            linked.id = JoinId(*handle, 1, input.id);
            linked.type = input.type;
            linked.name = input.name;
            std::memcpy(linked.defaults, input.defaults, sizeof(linked.defaults));
            handle->inputs.push_back(linked);
        }
        // The map is keyed by the id after renumbering, so later shuffles must use the new id that
        // the collision callback reported.
        for (uint32_t id : graph.outputs)
            handle->sourceOutputs[JoinId(*handle, 0, id)] = index;
    }
    return kKitOk;
}

int KitLinkerShuffleOutput(KitLinkerHandle* handle, uint32_t pixelFormat, int32_t mipCount, uint32_t mode,
                           const KitChannelDescriptor* descriptor, uint32_t* newId)
{
    if (handle == nullptr || descriptor == nullptr || newId == nullptr || mode != kKitShuffleMode || mipCount < 0 ||
        mipCount > 32)
        return kKitErrorArgument;
    // Only 8-bit RGBA is computed here.
    if (pixelFormat != kKitFormatRGBA8)
        return kKitErrorFormat;
    LinkedOutput output;
    bool first = true;
    for (int c = 0; c < 4; ++c)
    {
        const KitChannelEntry& entry = descriptor->entries[c];
        // Only package outputs are found here, so a shuffled output cannot serve as the source of
        // another.
        auto source = handle->sourceOutputs.find(entry.outputId);
        if (source == handle->sourceOutputs.end() || entry.channel < 0 || entry.channel > 3)
            return kKitErrorUnknownId;
        // The graph of the first entry becomes the graph of the output, and Compute takes both
        // size and colour from it.
        if (first)
            output.graph = source->second;
        first = false;
        output.channels[c] = {entry.outputId, entry.channel, entry.levelLow, entry.levelHigh};
    }
    output.pixelFormat = pixelFormat;
    output.mipCount = mipCount;
    output.levelsUsed = descriptor->levelsUsed != 0;
    // The id is taken after the checks, so a failed call uses none up. The new output is not
    // selected yet; without a call to substanceLinkerHandleSelectOutputs it is left out of the
    // link.
    output.id = TakeFreeId(handle->usedOutputIds, handle->nextOutputId);
    handle->shuffled.push_back(output);
    *newId = output.id;
    return kKitOk;
}

int KitLinkerFixConstant(KitLinkerHandle* handle, uint32_t inputId, const int32_t values[4])
{
    if (handle == nullptr || values == nullptr)
        return kKitErrorArgument;
    // Ids are unique after joining, so the first match is the only one. The id is the renumbered
    // one where a collision occurred.
    for (LinkedInput& input : handle->inputs)
        if (input.id == inputId)
        {
            input.fixed = true;
            // Four values are copied whatever the type; later reads use as many as the type has.
            std::memcpy(input.constants, values, sizeof(input.constants));
            return kKitOk;
        }
    return kKitErrorUnknownId;
}

int substanceLinkerHandleSelectOutputs(KitLinkerHandle* handle, uint32_t mode, uint32_t outputId)
{
    if (handle == nullptr)
        return kKitErrorArgument;
    if (mode == kKitSelectDeselectAll)
    {
        handle->selected.clear();
        return kKitOk;
    }
    if (mode != kKitSelectOne)
        return kKitErrorArgument;
    // A shuffled output, or a package output: then every shuffled output
    // made from it.
    bool found = false;
    // Looks at the outputs shuffled so far; one added later from the same package output needs
    // another selection. Selections add up, and repeating one changes nothing.
    for (const LinkedOutput& output : handle->shuffled)
    {
        bool uses = output.id == outputId;
        for (const LinkedChannel& channel : output.channels)
            uses = uses || channel.sourceId == outputId;
        if (uses)
        {
            handle->selected.insert(output.id);
            found = true;
        }
    }
    return found ? kKitOk : kKitErrorUnknownId;
}

int substanceLinkerHandleLink(KitLinkerHandle* handle, const void** data, size_t* size)
{
    if (handle == nullptr || data == nullptr || size == nullptr)
        return kKitErrorArgument;
    if (handle->graphs.empty())
        return kKitErrorState;
    Linked linked;
    linked.graphs = handle->graphs;
    // Fixed inputs are constants of the graph and leave the input list.
    for (const LinkedInput& input : handle->inputs)
        linked.inputs.push_back(input);
    // Outputs follow the order in which they were shuffled, not the order of selection.
    for (const LinkedOutput& output : handle->shuffled)
        if (handle->selected.count(output.id) != 0)
            linked.outputs.push_back(output);
    handle->linked = WriteLinked(linked);
    *data = handle->linked.data();
    *size = handle->linked.size();
    return kKitOk;
}

// ---- engine ----

int KitCreateContext(KitContext** context, void* userData, uint32_t version)
{
    if (context == nullptr)
        return kKitErrorArgument;
    *context = nullptr;
    if (version != kKitEngineVersion)
        return kKitErrorArgument;
    *context = new KitContext();
    (*context)->userData = userData;
    return kKitOk;
}

int KitDestroyContext(KitContext* context)
{
    if (context == nullptr)
        return kKitErrorArgument;
    delete context;
    return kKitOk;
}

// The kind decides which signature the function is cast back to, so the host must pass a function
// of exactly that type. A null function removes the callback; without a malloc callback, Compute
// returns kKitErrorState.
int KitSetCallback(KitContext* context, int kind, KitCallback function)
{
    if (context == nullptr)
        return kKitErrorArgument;
    switch (kind)
    {
    case kKitCallbackOutputReady:
        context->outputReady = reinterpret_cast<KitOutputReadyCallback>(function);
        return kKitOk;
    case kKitCallbackOverBudget:
        context->overBudget = reinterpret_cast<KitOverBudgetCallback>(function);
        return kKitOk;
    case kKitCallbackMalloc:
        context->allocate = reinterpret_cast<KitMallocCallback>(function);
        return kKitOk;
    case kKitCallbackFree:
        context->free = reinterpret_cast<KitFreeCallback>(function);
        return kKitOk;
    case kKitCallbackImageRequest:
        context->imageRequest = reinterpret_cast<KitImageRequestCallback>(function);
        return kKitOk;
    case kKitCallbackPassThrough:
        context->passThrough = reinterpret_cast<KitPassThroughCallback>(function);
        return kKitOk;
    default:
        return kKitErrorArgument;
    }
}

int substanceHandleInit(KitHandle** handle, KitContext* context, const void* linkedData, size_t size)
{
    if (handle == nullptr)
        return kKitErrorArgument;
    *handle = nullptr;
    if (context == nullptr || linkedData == nullptr)
        return kKitErrorArgument;
    // ReadLinked fills containers that own their data, so the handle keeps no pointer into
    // linkedData.
    KitHandle* made = new KitHandle();
    if (!ReadLinked(linkedData, size, made->linked))
    {
        delete made;
        return kKitErrorFormat;
    }
    made->context = context;
    made->values.resize(made->linked.inputs.size());
    // Inputs start at their defaults, so an output can be computed without pushing any value.
    for (size_t i = 0; i < made->values.size(); ++i)
        std::memcpy(made->values[i].scalars, made->linked.inputs[i].defaults, sizeof(made->values[i].scalars));
    *handle = made;
    return kKitOk;
}

int KitDestroyHandle(KitHandle* handle)
{
    if (handle == nullptr)
        return kKitErrorArgument;
    // Needs the context for its free callback, so the handle must be destroyed before the context.
    FreeResults(*handle);
    delete handle;
    return kKitOk;
}

int KitQueryInputDesc(KitHandle* handle, uint32_t index, KitInputDesc* desc)
{
    if (handle == nullptr || desc == nullptr)
        return kKitErrorArgument;
    if (index >= handle->linked.inputs.size())
        return kKitErrorEnd;
    const LinkedInput& input = handle->linked.inputs[index];
    desc->id = input.id;
    desc->type = input.type;
    // The name points into the handle and must not be used after the handle is destroyed.
    desc->name = input.name.c_str();
    return kKitOk;
}

int KitPushInput(KitHandle* handle, uint32_t flags, uint32_t index, uint32_t type, const void* value)
{
    if (handle == nullptr || index >= handle->linked.inputs.size() || handle->linked.inputs[index].type != type)
        return kKitErrorArgument;
    // Hints return after the index and type checks but before the null check, so a hint may carry
    // no value yet still fails on a wrong type.
    if ((flags & kKitPushHint) != 0)
        return kKitOk;
    if (value == nullptr)
        return kKitErrorArgument;
    KitHandle::Value& slot = handle->values[index];
    if (type == kKitInputImage)
    {
        // Only the pointer is stored; FetchImage checks the size, format and pixels at compute
        // time, after the host has had its chance to fill them.
        slot.image = static_cast<const KitTexture*>(value);
        return kKitOk;
    }
    const int n = KitInputComponentCount(type);
    // Types 6 and 7 end here, as they carry no values.
    if (n == 0)
        return kKitErrorArgument;
    for (int c = 0; c < n; ++c)
    {
        if (IsInteger(type))
        {
            int32_t v;
            std::memcpy(&v, static_cast<const int32_t*>(value) + c, 4);
            // Kept unscaled: GraphColour divides by 255, while OutputSize needs the plain number.
            slot.scalars[c] = float(v);
        }
        else
            std::memcpy(&slot.scalars[c], static_cast<const float*>(value) + c, 4);
    }
    return kKitOk;
}

int KitPushOutputs(KitHandle* handle, uint32_t flags, const uint32_t* outputIds, uint32_t count)
{
    if (handle == nullptr || (outputIds == nullptr && count > 0))
        return kKitErrorArgument;
    if (flags != kKitOutputsRegular && flags != kKitOutputsHint)
        return kKitErrorArgument;
    // The whole list is checked first, so one unknown id means that nothing from this call is
    // queued. Hints are checked too.
    for (uint32_t i = 0; i < count; ++i)
    {
        const bool known = std::any_of(handle->linked.outputs.begin(), handle->linked.outputs.end(),
                                       [&](const LinkedOutput& o) { return o.id == outputIds[i]; });
        if (!known)
            return kKitErrorUnknownId;
    }
    // Hints say what may be asked next; only regular outputs are computed.
    if (flags == kKitOutputsRegular)
        for (uint32_t i = 0; i < count; ++i)
            if (std::find(handle->pending.begin(), handle->pending.end(), outputIds[i]) == handle->pending.end())
                handle->pending.push_back(outputIds[i]);
    return kKitOk;
}

int KitCompute(KitHandle* handle, uint32_t mode)
{
    if (handle == nullptr || mode != 0)
        return kKitErrorArgument;
    std::vector<uint32_t> pending;
    // Emptying the queue first means that an output pushed from inside a callback waits for the
    // next KitCompute.
    pending.swap(handle->pending);
    uint64_t total = 0;
    bool reported = false;
    for (uint32_t id : pending)
    {
        const LinkedOutput* output = nullptr;
        for (const LinkedOutput& o : handle->linked.outputs)
            if (o.id == id)
                output = &o;
        if (output == nullptr)
            return kKitErrorUnknownId;
        KitHandle::Result result{id, {}, false};
        const int code = Compute(*handle, *output, result.texture);
        if (code != kKitOk)
            return code;
        // Counts the chain bytes computed in this call, including textures already taken; results
        // of earlier calls are not included.
        total += ChainBytes(result.texture.width, result.texture.height,
                            result.texture.mipCount == 0 ? FullChain(result.texture.width, result.texture.height)
                                                         : result.texture.mipCount);
        // A budget of 0 or 1 sets no limit. Going over it is reported at most once a call, and
        // computing goes on regardless.
        if (handle->budget > 1 && total > handle->budget && !reported && handle->context->overBudget != nullptr)
        {
            reported = true;
            handle->context->overBudget(handle, handle->context->userData);
        }
        // Stored before the callback, so the host can call KitReadOutputInfo and KitTakeOutput
        // from inside it. Indices continue across computes until KitEndCompute: two computes of
        // one output each report 0 and then 1.
        handle->results.push_back(result);
        if (handle->context->outputReady != nullptr)
            handle->context->outputReady(handle, uint32_t(handle->results.size() - 1), handle->context->userData);
    }
    return kKitOk;
}

// Ends a round: untaken pixels are freed and queued outputs dropped, but input values stay, so the
// next round needs only the changed inputs. Take the wanted textures before this call.
int KitEndCompute(KitHandle* handle)
{
    if (handle == nullptr)
        return kKitErrorArgument;
    FreeResults(*handle);
    handle->pending.clear();
    return kKitOk;
}

int KitSetResources(KitHandle* handle, const KitResources* resources)
{
    if (handle == nullptr || resources == nullptr)
        return kKitErrorArgument;
    // Copied bytewise, because a byte array need not be aligned for a 64-bit read. The new budget
    // applies from the next KitCompute.
    std::memcpy(&handle->budget, resources->bytes + 72, 8);
    return kKitOk;
}

// Translates the index from the output-ready callback into the output id that KitTakeOutput
// expects.
int KitReadOutputInfo(KitHandle* handle, uint32_t output, uint32_t* outputId)
{
    if (handle == nullptr || outputId == nullptr || output >= handle->results.size())
        return kKitErrorArgument;
    *outputId = handle->results[output].id;
    return kKitOk;
}

int KitTakeOutput(KitHandle* handle, uint32_t flags, uint32_t outputId, KitTexture* texture)
{
    if (handle == nullptr || texture == nullptr || flags != 2)
        return kKitErrorArgument;
    // Passes over taken results, so an output computed twice before KitEndCompute can be taken
    // twice, the older texture first.
    for (KitHandle::Result& result : handle->results)
        if (result.id == outputId && !result.taken)
        {
            // From here the caller owns the pixels, and FreeResults will not touch them.
            result.taken = true;
            *texture = result.texture;
            return kKitOk;
        }
    return kKitErrorUnknownId;
}
