// SubstanceSystem: one generation pass over a record, the kit's memory
// budget, image inputs and the kit's callbacks (worker thread).

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Substance/SubstanceCache.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/ValueContract.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/core/threads/ProcessorCount.h"

namespace substance_generation
{
// These are 64, 128 and 256 MiB, then 0 for level 3, the level at which OnOverBudget stops
// escalating.
const UInt64 kBudgets[4] = {67108864ull, 134217728ull, 268435456ull, 0ull};
// The largest image the kit may ask for.
const UInt32 kMaxImageEdge = 16384;
} // namespace substance_generation

// ---- memory budget ----

KitResources SubstanceSystem::MakeResources(int usage, int processorCount, UInt64 budget)
{
    KitResources resources;
    std::memset(resources.bytes, 0, sizeof(resources.bytes));
    // Usage 2 allows half the processors but at least one: with 8 of them, bytes 4 to 7 become 9
    // and bytes 8 to 35 become 1. Any usage other than 1 or 2 sets all 32 entries to 9.
    const int count = std::max(1, processorCount);
    const int allowed = usage == 1 ? 1 : usage == 2 ? std::max(1, count / 2) : 32;
    for (int entry = 0; entry < 32; ++entry)
        resources.bytes[4 + entry] = entry < allowed ? 9 : 1;
    std::memcpy(resources.bytes + 72, &budget, sizeof(budget));
    return resources;
}

UInt64 SubstanceSystem::BudgetOfLevel(int level, bool active)
{
    // A level outside 0 to 3 falls back to 64 MiB for an active handle and to a budget of 1 for an
    // idle one.
    if (level >= 0 && level <= 3)
        return substance_generation::kBudgets[level];
    return active ? substance_generation::kBudgets[0] : 1;
}

void SubstanceSystem::SetMemoryBudget(LinkedSubstance& linked, bool active, bool escalate)
{
    // The raised level stays in the linked substance, so a later activation starts from it unless
    // SetCacheSize has set another. The caller must check the level first, as OnOverBudget does,
    // to keep it from passing 3.
    if (escalate)
        linked.budgetLevel += 1;
    // An active handle follows budgetLevel, an idle one cacheSizeSetting. With setting 0 that is
    // 128 MiB while active, as SetCacheSize maps 0 to level 1, and 64 MiB when idle.
    const UInt64 budget =
        active ? BudgetOfLevel(linked.budgetLevel, true) : BudgetOfLevel(linked.cacheSizeSetting, false);
    const KitResources resources = MakeResources(m_ProcessorUsage, GetProcessorCount(), budget);
    if (KitSetResources(linked.kitHandle, &resources) != kKitOk)
        ErrorString("Failed to set substance memory budget");
    // Escalation comes from a kit callback and starts no compute there; the other calls run one so
    // that the kit takes up the new budget.
    if (!escalate && KitCompute(linked.kitHandle, 0) != kKitOk)
        ErrorString("Failed to update substance memory budget");
}

void SubstanceSystem::ActivateHandle(LinkedSubstance* linked)
{
    // The exchange leaves no active substance while budgets change. The previous one gets its idle
    // budget before the new one gets its active budget; comparing handles avoids setting the same
    // handle to idle first.
    LinkedSubstance* previous = m_ActiveLinked.exchange(nullptr);
    if (previous != nullptr && previous->kitHandle != linked->kitHandle)
        SetMemoryBudget(*previous, false, false);
    SetMemoryBudget(*linked, true, false);
    m_ActiveLinked.store(linked);
}

void SubstanceSystem::SetCacheSize(LinkedSubstance& linked, int value)
{
    linked.cacheSizeSetting = value;
    // The active level is one above the setting, up to 3: setting 1 gives 256 MiB active against
    // 128 MiB idle. The kit learns of it at the next SetMemoryBudget.
    static const int kLevels[4] = {1, 2, 3, 3};
    linked.budgetLevel = value >= 0 && value <= 3 ? kLevels[value] : 0;
}

// ---- the pass ----

bool SubstanceSystem::Generate(ProceduralMaterialData& record, std::map<InstanceID, KitTexture>& generated)
{
    if ((record.flags & kSubstanceBroken) != 0)
        return true;
    std::set<UInt32> cached;
    // Tried before the kit handle is examined, so a fully cached record needs no linked substance.
    // After a partial read, cached names the outputs that ApplyOutputs must leave out.
    if (substance_cache::ReadCache(record, cached, generated))
    {
        for (SubstanceInput& input : record.inputs)
            input.flags &= ~UInt32(kInputPushNext);
        record.flags &= ~UInt32(kSubstanceFullRebuild);
        return true;
    }
    if (record.linked == nullptr || record.linked->kitHandle == nullptr)
        return false;
    ActivateHandle(record.linked);
    bool changed = false;
    std::set<UInt32> altered;
    const bool full = (record.flags & kSubstanceFullRebuild) != 0;
    record.flags &= ~UInt32(kSubstanceFullRebuild);
    const bool readable = (record.flags & kSubstanceReadable) != 0;
    // Each input step precedes its output step because ApplyOutputs selects from the altered set
    // that ApplyInputs fills. The value pass leaves the input flags set, since the hint pass reads
    // them and then clears them.
    ApplyInputs(record, changed, false, altered);
    if (full || readable)
        for (const ProceduralOutput& output : record.outputs)
            altered.insert(output.PackageId());
    ApplyOutputs(record, changed, false, altered, cached);
    ApplyInputs(record, changed, true, altered);
    // This last step also settles changed: the hint pass over the inputs may have set it, and an
    // empty output list resets it.
    ApplyOutputs(record, changed, true, altered, cached);
    KitHandle* handle = record.linked->kitHandle;
    if (full || readable || changed)
    {
        const int code = KitCompute(handle, 0);
        if (code != kKitOk)
            PostError(record.owner, code, "Failed to start substance computation");
        // Called whether or not a compute was started, as inputs and outputs may have been pushed
        // in both cases.
        KitEndCompute(handle);
        substance_cache::WriteCache(record, generated, cached);
        return true;
    }
    KitEndCompute(handle);
    // Nothing was computed, though generated may still hold outputs from a partial cache read.
    return false;
}

void SubstanceSystem::ApplyInputs(ProceduralMaterialData& record, bool& changed, bool hintPass,
                                  std::set<UInt32>& altered)
{
    KitHandle* handle = record.linked->kitHandle;
    // record.slots is indexed by image order, so the count must advance before any continue: with
    // inputs float, image, image, the second image uses slot 1 even if the first is skipped.
    size_t image = 0;
    for (SubstanceInput& input : record.inputs)
    {
        const bool isImage = input.internalType == kKitInputImage;
        const size_t slot = image;
        if (isImage)
            ++image;
        const bool fixed = (record.flags & kSubstanceFixedSystemInputs) != 0 && IsFixedSystemInputName(input.name);
        // A pending push counts as a change even for a fixed system input; without one, a fixed
        // input is left out of both passes.
        if ((input.flags & kInputPushNext) != 0)
            changed = true;
        else if (fixed)
            continue;
        if (hintPass)
        {
            // A cached input is hinted even when it has not changed, so changed can become true
            // with no output affected. kInputNeverHint holds back the hint but not the change.
            if ((input.flags & (kInputChanged | kInputCached)) != 0)
            {
                if ((input.flags & kInputNeverHint) == 0)
                {
                    const int code =
                        KitPushInput(handle, kKitPushHint, input.internalIndex, UInt32(input.internalType), nullptr);
                    if (code != kKitOk)
                        PostError(record.owner, code, "Failed to apply substance input as hint");
                }
                changed = true;
                input.flags &= ~UInt32(kInputChanged);
            }
            if ((input.flags & kInputPushNext) != 0)
            {
                changed = true;
                input.flags &= ~UInt32(kInputPushNext);
            }
            continue;
        }
        // An image that gets this far is pushed even without a flag, and its dependent outputs
        // join altered; that alone does not set changed.
        if ((input.flags & (kInputPushNext | kInputChanged)) == 0 && !isImage)
            continue;
        // A fixed input reaches this point only through a pending push. Its value is not sent, but
        // its outputs are still marked as altered below.
        if (!fixed)
        {
            int code = kKitOk;
            const char* refused = nullptr;
            const UInt32 type = UInt32(input.internalType);
            if (input.internalType >= 0 && input.internalType <= 3)
                code = KitPushInput(handle, 0, input.internalIndex, type, input.value.scalar);
            else if (IsSubstanceIntegerType(input.internalType))
            {
                // Whole numbers within an int: a script's or a file's value beyond
                // one (or not a number) has no plain conversion.
                const SInt32 values[4] = {
                    SaturateToInt32(input.value.scalar[0]), SaturateToInt32(input.value.scalar[1]),
                    SaturateToInt32(input.value.scalar[2]), SaturateToInt32(input.value.scalar[3])};
                code = KitPushInput(handle, 0, input.internalIndex, type, values);
            }
            else if (isImage)
            {
                // The kit receives the address of the slot's KitTexture, the same object whose
                // format and pixels ApplyTextureInput sets.
                if (slot < record.slots.size())
                    code = KitPushInput(handle, 0, input.internalIndex, type, &record.slots[slot].kitInput);
                else
                    refused = "Failed to apply substance input image";
            }
            else
                refused = "Unsupported substance input type";
            if (refused != nullptr)
                PostError(record.owner, 0, refused);
            else if (code != kKitOk)
                PostError(record.owner, code, "Failed to apply substance input");
        }
        // Also runs after a refused or failed push, so the outputs that depend on the input are
        // still requested.
        altered.insert(input.alteredTexturesUID.begin(), input.alteredTexturesUID.end());
    }
}

void SubstanceSystem::ApplyOutputs(ProceduralMaterialData& record, bool& changed, bool hintPass,
                                   std::set<UInt32>& altered, const std::set<UInt32>& cached)
{
    if (!hintPass)
        for (const ProceduralOutput& output : record.outputs)
            if (output.texture != kInstanceIDNone && !output.hasData)
            {
                // An output with a texture but no data is requested even if no input touched it.
                // The hint pass can skip this step because altered still holds these identifiers.
                altered.insert(output.PackageId());
                changed = true;
            }
    m_PendingOutputs.clear();
    std::vector<UInt32> list;
    for (const ProceduralOutput& output : record.outputs)
        if (output.texture != kInstanceIDNone && altered.count(output.PackageId()) != 0 &&
            cached.count(output.PackageId()) == 0)
        {
            // OnOutputReady looks outputs up here by linked id, while altered and cached hold
            // package ids. An output not entered here is ignored when it arrives.
            m_PendingOutputs[output.LinkedId()] = output;
            list.push_back(output.LinkedId());
        }
    if (list.empty())
    {
        // With nothing to request, resetting changed keeps Generate from computing unless the
        // record is readable or due for a full rebuild.
        altered.clear();
        changed = false;
        return;
    }
    const int code = KitPushOutputs(record.linked->kitHandle, hintPass ? kKitOutputsHint : kKitOutputsRegular,
                                    list.data(), UInt32(list.size()));
    if (code != kKitOk)
        PostError(record.owner, code, "Failed to apply substance texture outputs");
}

// ---- image inputs ----

void SubstanceSystem::ApplyTextureInput(ProceduralMaterialData& record, UInt32 index, const KitImageRequest& request)
{
    SubstanceInput* input = nullptr;
    size_t slotIndex = 0;
    for (SubstanceInput& candidate : record.inputs)
    {
        // The test comes before the count, so slotIndex ends as the number of images ahead of the
        // match: for image, float, image, the last input gets slot 1.
        if (candidate.internalIndex == index)
        {
            input = &candidate;
            break;
        }
        if (candidate.internalType == kKitInputImage)
            ++slotIndex;
    }
    if (input == nullptr || slotIndex >= record.slots.size())
    {
        PostError(record.owner, 0, "Failed to push Substance texture input : unexpected error");
        return;
    }
    const int format = request.pixelFormat;
    // Bit 16 selects 16-bit channels and the other bits give the channel count. Format 24 is 16 +
    // 8, so three wide channels and 6 bytes per pixel.
    const bool wide = (format & 16) != 0;
    const int base = format & ~16;
    int channels = 0;
    if (format <= 28)
        channels = base == 0 ? 4 : base == 8 ? 3 : base == 12 ? 1 : 0;
    const UInt32 width = request.width, height = request.height;
    if (channels == 0 || width == 0 || height == 0 || width > substance_generation::kMaxImageEdge ||
        height > substance_generation::kMaxImageEdge)
    {
        ErrorString(FormatString("Failed to push Substance texture input : unsupported format %d for input %s", format,
                                 input->name.c_str())
                        .c_str());
        return;
    }
    const int bytesPerPixel = channels * (wide ? 2 : 1);
    const TextureFormat sourceFormat = channels == 4 ? kTexFormatRGBA32 : kTexFormatRGB24;
    TextureInputSlot& slot = record.slots[slotIndex];
    // Buffers are reused while size and format stay the same. A narrow one-channel request leaves
    // an Alpha8 image in the slot, so the format test makes the next request build a new RGB24
    // source.
    if (slot.width != width || slot.height != height || slot.format != UInt8(format) || slot.image == nullptr ||
        slot.image->format != sourceFormat)
    {
        slot.width = width;
        slot.height = height;
        slot.format = UInt8(format);
        slot.mips = request.mipCount;
        slot.kitInput = KitTexture{nullptr, UInt16(width), UInt16(height), UInt8(format), 0, request.mipCount, 0};
        slot.image = std::make_shared<Image>(int(width), int(height), sourceFormat);
        slot.wideBuffer.reset();
        if (wide)
        {
            // Computed in size_t because 16384 x 16384 pixels of 8 bytes are 2147483648 bytes, one
            // more than a 32-bit int can hold.
            const size_t bytes = size_t(width) * height * size_t(bytesPerPixel);
            UInt8* buffer = static_cast<UInt8*>(AllocateWithLabel(
                bytes, 16, kMemSubstance, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
            if (buffer == nullptr)
            {
                PostError(record.owner, 0, "Could not allocate memory for textureInput.buffer (ApplyTextureInput)");
                return;
            }
            slot.wideBuffer = std::shared_ptr<UInt8>(buffer, [](UInt8* p) { FreeWithLabel(p, kMemSubstance); });
            slot.kitInput.pixels = buffer;
        }
        else
            slot.kitInput.pixels = slot.image->data;
    }
    // The pixels are read right below, so the request must have filled the image by the time it
    // returns. A slot without a texture supplies zero pixels.
    if (slot.texture != kInstanceIDNone)
        RequestTextureInputImage(record.owner, slot.texture, slot.image.get());
    else
        slot.image->ClearImage(ColorRGBA32(0, 0, 0, 0), 3);

    const Image& source = *slot.image;
    const int sourceChannels = channels == 4 ? 4 : 3;
    const size_t pixels = size_t(width) * height;
    if (channels == 1 && !wide)
    {
        std::shared_ptr<Image> luminance = std::make_shared<Image>(int(width), int(height), kTexFormatAlpha8);
        for (size_t i = 0; i < pixels; ++i)
        {
            const UInt8* p = source.data + i * 3;
            // The sum is formed in int so that it cannot wrap at 8 bits: 200, 100 and 0 give 300 /
            // 3 = 100.
            luminance->data[i] = UInt8((int(p[0]) + p[1] + p[2]) / 3);
        }
        // This may destroy the image that source refers to, so it has to follow the loop, and
        // kitInput.pixels must move to the new data with it.
        slot.image = luminance;
        slot.kitInput.pixels = luminance->data;
    }
    else if (wide)
    {
        UInt16* out = reinterpret_cast<UInt16*>(slot.wideBuffer.get());
        for (size_t i = 0; i < pixels; ++i)
        {
            // Both scalings below fit 16 bits: the largest sum, 765, gives 765 * 256 / 3 = 65280,
            // and a single byte of 255 gives 255 * 257 = 65535.
            const UInt8* p = source.data + i * size_t(sourceChannels);
            if (channels == 1)
                out[i] = UInt16((int(p[0]) + p[1] + p[2]) * 256 / 3);
            else
                for (int c = 0; c < channels; ++c)
                    out[i * size_t(channels) + size_t(c)] = UInt16(p[c] * 257);
        }
    }
    SubstanceCommand command;
    command.kind = kSubstanceRegisterMaterial;
    command.Put(0, record.linked != nullptr ? record.linked->kitHandle : nullptr);
    command.Put(8, record.owner);
    PostToMainThread(command, true);
}

// ---- kit callbacks ----

void SubstanceSystem::OnOutputReady(KitHandle* handle, uint32_t output, void* userData)
{
    SubstanceSystem& self = *static_cast<SubstanceSystem*>(userData);
    UInt32 id = 0;
    if (KitReadOutputInfo(handle, output, &id) != kKitOk)
        return;
    auto it = self.m_PendingOutputs.find(id);
    if (it == self.m_PendingOutputs.end())
        return;
    if (it->second.LinkedId() != id)
    {
        WarningString(FormatString("Received Substance output %08x with no associated texture", id).c_str());
        return;
    }
    KitTexture texture{};
    // The output is taken before the slot is touched, so a failure leaves an earlier result for
    // the same texture in place.
    if (KitTakeOutput(handle, 2, id, &texture) != kKitOk)
    {
        ErrorString("Failed to retrieve substance texture data", self.m_Current != nullptr ? self.m_Current->owner : 0);
        return;
    }
    // The slot owns its pixels. OnMalloc serves the kit from AllocatePixels, as the cache decoder
    // does for its own buffers, so FreePixels suits pixels from either source.
    KitTexture& slot = self.m_Generated[it->second.texture];
    FreePixels(slot.pixels);
    slot = texture;
}

void SubstanceSystem::OnOverBudget(KitHandle*, void* userData)
{
    SubstanceSystem& self = *static_cast<SubstanceSystem*>(userData);
    ProceduralMaterialData* record = self.m_Current;
    // Each call raises the budget one level, from 64 to 128 to 256 MiB and then to the 0 entry; at
    // level 3 the callback does nothing.
    if (record != nullptr && record->linked != nullptr && record->linked->budgetLevel != 3)
        self.SetMemoryBudget(*record->linked, true, true);
}

void* SubstanceSystem::OnMalloc(size_t size, size_t alignment, void*)
{
    void* pointer = AllocatePixels(size, alignment);
    if (pointer == nullptr)
        ErrorString(FormatString("Could not allocate %d bytes in OnMalloc (SubstanceSystem)", int(size)).c_str());
    return pointer;
}

void SubstanceSystem::OnFree(void* pointer, void*)
{
    FreePixels(pointer);
}

void SubstanceSystem::OnImageRequest(KitHandle*, void* userData, uint32_t inputIndex, const KitImageRequest* request)
{
    SubstanceSystem& self = *static_cast<SubstanceSystem*>(userData);
    // A request that arrives while no record is current is ignored, as there are no inputs to
    // match it against.
    if (self.m_Current != nullptr && request != nullptr)
        self.ApplyTextureInput(*self.m_Current, inputIndex, *request);
}

void* SubstanceSystem::OnPassThrough(void* argument)
{
    return argument;
}
