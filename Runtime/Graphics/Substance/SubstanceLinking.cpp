// SubstanceSystem: linking a batch of generation records into one kit handle
// (worker thread).

#include <cmath>

#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/ValueContract.h"
#include "Runtime/core/strings/FormatString.h"

namespace substance_linking
{
// The record whose identifiers the linker's collision callback renames.
thread_local ProceduralMaterialData* tCollisionRecord = nullptr;

// Owns a linker context and the handle created from it, so every early return frees whatever was
// created, including a context whose handle could not be made.
struct LinkerPair
{
    KitLinkerContext* context = nullptr;
    KitLinkerHandle* handle = nullptr;

    ~LinkerPair()
    {
        // The handle goes before the context because it was created from that context.
        if (handle != nullptr)
            KitLinkerDestroyHandle(handle);
        if (context != nullptr)
            KitLinkerDestroyContext(context);
    }
    // Frees the linker before the end of the scope. The pointers are cleared because the
    // destructor still runs later and would otherwise destroy both a second time.
    void Release()
    {
        if (handle != nullptr)
            KitLinkerDestroyHandle(handle);
        if (context != nullptr)
            KitLinkerDestroyContext(context);
        handle = nullptr;
        context = nullptr;
    }
};

// PackSubstances skips records that carry this flag, so a marked record takes no part in later
// batches while the flag stays set.
void MarkBroken(std::vector<ProceduralMaterialData*>& records)
{
    for (ProceduralMaterialData* record : records)
        record->flags |= kSubstanceBroken;
}

// Takes the whole batch rather than the accepted records, since a record can push its package and
// be rejected afterwards. A mark left behind would make the next batch skip the push, although its
// new linker handle has not received the package.
void ClearBatchMarks(std::vector<ProceduralMaterialData*>& records)
{
    for (ProceduralMaterialData* record : records)
        if (record->package != nullptr)
        {
            record->package->pushedInBatch = false;
            record->package->batchNames.clear();
        }
}

// Maps an engine texture format to the number the linker expects; 32 and 33 share one result. A
// format without a case yields 0 instead of an error, and ShuffleOutputs passes that on unchanged.
UInt32 KitFormatOfEngineFormat(int format)
{
    switch (format)
    {
    case 10:
        return 1;
    case 12:
        return 17;
    case 32:
    case 33:
        return 7;
    case 34:
        return 11;
    default:
        return 0;
    }
}
} // namespace substance_linking

// Called by the linker when an identifier it is given is already taken. The signature carries no
// user pointer, so the record concerned comes from the thread-local, and a call made while that is
// null is ignored. Kind 0 renames outputs, any other kind renames an input. Matching uses the
// package's own identifiers; only the linked ones are rewritten.
void SubstanceSystem::OnCollision(KitLinkerHandle*, uint32_t kind, uint32_t oldId, uint32_t newId)
{
    ProceduralMaterialData* record = substance_linking::tCollisionRecord;
    if (record == nullptr)
        return;
    if (kind == 0)
    {
        // The loop does not stop at the first match, because one identifier can be the main source
        // of one output and the alpha source of others.
        for (ProceduralOutput& output : record->outputs)
        {
            if (output.PackageId() == oldId)
                output.SetLinkedId(newId);
            if (output.AlphaPackageId() == oldId)
                output.SetAlphaLinkedId(newId);
        }
        return;
    }
    for (SubstanceInput& input : record->inputs)
        if (input.internalIdentifier == oldId)
        {
            input.linkedIdentifier = newId;
            return;
        }
}

// Fills in input identifiers for a record that has only input indices. It links the record's
// package alone in a temporary linker, opens the result and asks for the description at each
// stored index. The record must have a package. No collision callback is installed here, so the
// batch's renaming is not involved.
bool SubstanceSystem::DiscoverIdentifiers(ProceduralMaterialData& record)
{
    substance_linking::LinkerPair linker;
    if (KitLinkerCreateContext(&linker.context, kKitLinkerApiVersion, kKitLinkerPlatform) != kKitOk ||
        KitLinkerCreateHandle(linker.context, &linker.handle) != kKitOk)
        return false;
    const void* data = nullptr;
    size_t size = 0;
    if (substanceLinkerHandlePushAssemblyMemory(linker.handle, record.package->bytes.data(),
                                                record.package->bytes.size()) != kKitOk ||
        substanceLinkerHandleLink(linker.handle, &data, &size) != kKitOk)
        return false;
    KitHandle* handle = nullptr;
    if (substanceHandleInit(&handle, m_KitContext, data, size) != kKitOk)
        return false;
    for (SubstanceInput& input : record.inputs)
    {
        // An input whose query fails keeps the identifier it had, and the function still reports
        // success.
        KitInputDesc desc{};
        if (KitQueryInputDesc(handle, input.internalIndex, &desc) == kKitOk)
            input.internalIdentifier = desc.id;
    }
    KitDestroyHandle(handle);
    return true;
}

// Replaces each output by a shuffled one whose four channels are arranged for the target texture.
// Each entry names a source output, a channel in it and the low and high levels; low 1 with high 0
// reverses the channel. It runs after the push, when the linked identifiers already include
// renames. The first failing kit code is returned at once, leaving earlier outputs already
// replaced.
int SubstanceSystem::ShuffleOutputs(KitLinkerHandle* handle, ProceduralMaterialData& record)
{
    for (ProceduralOutput& output : record.outputs)
    {
        const UInt32 a = output.LinkedId();
        // Saved because SetLinkedId below overwrites the linked identifier with the shuffled one,
        // while PackSubstances later selects by this one.
        output.sourceIdentifier = a;
        KitChannelDescriptor d{};
        KitChannelEntry red{}, green{}, blue{}, alpha{};
        if (output.usageMode == 4)
        {
            // Mode 4 keeps the channel order and reverses only green, so the levels have to be
            // switched on.
            d.levelsUsed = 1;
            red = {a, 0, 0, 1};
            green = {a, 1, 1, 0};
            blue = {a, 2, 0, 1};
            alpha = {a, 3, 0, 1};
        }
        else if (output.usageMode == 3)
        {
            d.levelsUsed = 1;
            // Mode 3 repeats the reversed green channel in all three colours and moves red into
            // alpha.
            red = green = blue = {a, 1, 1, 0};
            alpha = {a, 0, 0, 1};
        }
        else
        {
            red = {a, 0, 0, 1};
            green = {a, 1, 0, 1};
            blue = {a, 2, 0, 1};
            // Alpha comes from another output only if a source is set and its identifier is not
            // zero; otherwise the output supplies its own. For example, output 10 with grayscale
            // alpha from output 20 gets {20, 0, 0, 1}, and inversion turns that into {20, 0, 1,
            // 0}.
            const UInt32 alphaId = output.alphaSource != 0 && output.AlphaLinkedId() != 0 ? output.AlphaLinkedId() : a;
            alpha = {alphaId, output.alphaIsGrayscale ? 0 : 3, 0, 1};
            if (output.alphaIsInverted)
            {
                d.levelsUsed = 1;
                alpha.levelLow = 1;
                alpha.levelHigh = 0;
            }
        }
        // The entries follow the channel order of the target format, and ARGB32 puts alpha first.
        if (output.engineFormat == kTexFormatARGB32)
        {
            d.entries[0] = alpha;
            d.entries[1] = red;
            d.entries[2] = green;
            d.entries[3] = blue;
        }
        else
        {
            d.entries[0] = red;
            d.entries[1] = green;
            d.entries[2] = blue;
            d.entries[3] = alpha;
        }
        UInt32 shuffled = 0;
        const int code = KitLinkerShuffleOutput(handle, substance_linking::KitFormatOfEngineFormat(output.engineFormat),
                                                output.mipmaps, kKitShuffleMode, &d, &shuffled);
        if (code != kKitOk)
            return code;
        output.SetLinkedId(shuffled);
        // An input that alters the alpha source now alters this output too. With output 10 taking
        // alpha from 20, an input listing {20} ends up listing {20, 10}. Package identifiers are
        // used because linked ones change from batch to batch.
        if (output.alphaSource != 0)
            for (SubstanceInput& input : record.inputs)
                if (input.alteredTexturesUID.count(output.AlphaPackageId()) != 0)
                    input.alteredTexturesUID.insert(output.PackageId());
    }
    return kKitOk;
}

// Links a batch in stages: push packages and shuffle outputs, select the outputs, link to one
// binary, open one kit handle and match inputs to it. A failure tied to one record marks that
// record broken and the rest go on; a failure of a shared step breaks all the records still
// accepted. Results are reported through the record flags and the linked pointer.
void SubstanceSystem::PackSubstances(std::vector<ProceduralMaterialData*>& records)
{
    using namespace substance_linking;
    if (records.empty())
        return;
    LinkerPair linker;
    if (KitLinkerCreateContext(&linker.context, kKitLinkerApiVersion, kKitLinkerPlatform) != kKitOk ||
        KitLinkerSetCollisionCallback(linker.context, &OnCollision) != kKitOk ||
        KitLinkerCreateHandle(linker.context, &linker.handle) != kKitOk)
    {
        ErrorString("Failed to initialize substance linker");
        MarkBroken(records);
        return;
    }

    std::vector<ProceduralMaterialData*> accepted;
    for (ProceduralMaterialData* record : records)
    {
        // Records without package data (a run-time copy linked before its
        // package was attached) are left for a later batch.
        if ((record->flags & kSubstanceBroken) != 0 || record->loadingBehavior == 3 || record->package == nullptr)
            continue;
        // Set before the push, since the callback needs to know whose identifiers to rename.
        tCollisionRecord = record;
        // Linked identifiers restart from the package's own before the push. Resetting them after
        // it would wipe out the renames made by OnCollision.
        for (ProceduralOutput& output : record->outputs)
            output.SetLinkedId(output.PackageId());
        // Only the first input is tested: a zero identifier there means that identifiers have not
        // been discovered for this record.
        if (!record->inputs.empty() && record->inputs[0].internalIdentifier == 0 && !DiscoverIdentifiers(*record))
        {
            ErrorString("Failed to initialize substance linker", record->owner);
            record->flags |= kSubstanceBroken;
            continue;
        }
        for (SubstanceInput& input : record->inputs)
            input.linkedIdentifier = input.internalIdentifier;
        for (ProceduralOutput& output : record->outputs)
            output.SetAlphaLinkedId(output.AlphaPackageId());
        SubstancePackageData& package = *record->package;
        // Records with different prototypes share one push of their package. A repeated prototype
        // needs its own copy, whose clashing identifiers the linker renames. For one package, "A",
        // "B", "A" gives two pushes: "B" uses the first, the second "A" causes another.
        if (!package.pushedInBatch || package.batchNames.count(record->prototypeName) != 0)
        {
            ++m_Statistics.packagePushes;
            if (substanceLinkerHandlePushAssemblyMemory(linker.handle, package.bytes.data(), package.bytes.size()) !=
                kKitOk)
            {
                ErrorString("Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)", record->owner);
                record->flags |= kSubstanceBroken;
                continue;
            }
            package.pushedInBatch = true;
        }
        package.batchNames.insert(record->prototypeName);
        const int code = ShuffleOutputs(linker.handle, *record);
        if (code != kKitOk)
        {
            ErrorString(FormatString("Failed to pack substance (ShuffleOutputs, %d)", code).c_str(), record->owner);
            record->flags |= kSubstanceBroken;
            continue;
        }
        // The fixed system inputs are turned into constants in the linked binary, so they may be
        // absent from the inputs matched at the end.
        if ((record->flags & kSubstanceFixedSystemInputs) != 0)
            for (const SubstanceInput& input : record->inputs)
            {
                if (!IsFixedSystemInputName(input.name))
                    continue;
                // Whole numbers within an int: a script's or a file's value beyond
                // one (or not a number) has no plain conversion.
                const SInt32 values[4] = {
                    SaturateToInt32(input.value.scalar[0]), SaturateToInt32(input.value.scalar[1]),
                    SaturateToInt32(input.value.scalar[2]), SaturateToInt32(input.value.scalar[3])};
                if (KitLinkerFixConstant(linker.handle, input.linkedIdentifier, values) != kKitOk)
                    break;
            }
        accepted.push_back(record);
    }
    // The renaming stage is over; a callback during selection or linking must not touch the last
    // record.
    tCollisionRecord = nullptr;

    // Everything is deselected first, so that the loop below decides which outputs are selected.
    if (!accepted.empty() && substanceLinkerHandleSelectOutputs(linker.handle, kKitSelectDeselectAll, 0) != kKitOk)
    {
        ErrorString("Failed to pack substances (substanceLinkerHandleSelectOutputs)");
        MarkBroken(accepted);
        ClearBatchMarks(records);
        return;
    }
    // Walking backwards keeps the indices still to be visited valid when a record is erased.
    for (size_t i = accepted.size(); i-- > 0;)
    {
        ProceduralMaterialData* record = accepted[i];
        for (const ProceduralOutput& output : record->outputs)
        {
            const int code = substanceLinkerHandleSelectOutputs(linker.handle, kKitSelectOne, output.sourceIdentifier);
            if (code != kKitOk)
            {
                ErrorString(FormatString("Failed to pack substance (Substance_Linker_Select_Select, %d)", code).c_str(),
                            record->owner);
                record->flags |= kSubstanceBroken;
                accepted.erase(accepted.begin() + i);
                break;
            }
        }
    }
    if (accepted.empty())
    {
        ClearBatchMarks(records);
        return;
    }

    LinkedSubstance* linked = NewWithLabel<LinkedSubstance>(kMemSubstance);
    if (linked == nullptr)
    {
        ErrorString("Could not allocate memory for Substance data (PackSubstances)");
        MarkBroken(accepted);
        ClearBatchMarks(records);
        return;
    }
    ProceduralMaterialData& first = *accepted[0];
    // Only a batch that comes down to a single run-time copy uses the store of linked binaries.
    // With several records the binary holds the whole batch and could not be filed under one
    // prototype.
    const bool singleCopy = accepted.size() == 1 && (first.flags & kSubstanceRuntimeCopy) != 0;
    std::map<core::string, SharedBinaryData*>& kept = first.package->linkedByPrototype;
    auto stored = kept.find(first.prototypeName);
    SharedBinaryData* data = nullptr;
    if (singleCopy && stored != kept.end())
    {
        // The store keeps its own reference, so another is taken for the new LinkedSubstance and
        // the link call is skipped.
        data = stored->second;
        data->Retain();
    }
    else
    {
        const void* bytes = nullptr;
        size_t size = 0;
        ++m_Statistics.linkCalls;
        if (substanceLinkerHandleLink(linker.handle, &bytes, &size) != kKitOk)
        {
            ErrorString("Failed to pack substances (substanceLinkerHandleLink)", first.owner);
            MarkBroken(accepted);
            ClearBatchMarks(records);
            ReleaseLinkedSubstance(linked);
            return;
        }
        // The new block's first reference goes to the store and the Retain adds the one for this
        // link. If the block cannot be allocated, data stays null and the code below tries once
        // more without storing it.
        if (singleCopy)
        {
            SharedBinaryData* copy = NewWithLabel<SharedBinaryData>(kMemSubstance, bytes, size);
            if (copy != nullptr && copy->IsValid())
            {
                kept[first.prototypeName] = copy;
                data = copy;
                data->Retain();
            }
            else
            {
                ThreadSharedObject::Release(copy, kMemSubstance);
                ErrorString("Could not allocate memory for a Substance package linked data");
                WarningString(
                    FormatString("Failed to save SBSBIN data for material %s", first.prototypeName.c_str()).c_str());
            }
        }
        if (data == nullptr)
        {
            data = NewWithLabel<SharedBinaryData>(kMemSubstance, bytes, size);
            if (data == nullptr || !data->IsValid())
            {
                ThreadSharedObject::Release(data, kMemSubstance);
                ErrorString("Could not allocate memory for Substance linked data");
                MarkBroken(accepted);
                ClearBatchMarks(records);
                ReleaseLinkedSubstance(linked);
                return;
            }
        }
    }
    // Whichever branch supplied data, one reference to it is handed over here.
    linked->linkedData = data;
    ClearBatchMarks(records);
    // The linked bytes have been copied into data by now, so the linker's memory can go before the
    // kit handle is opened.
    linker.Release();

    ++m_Statistics.handlesCreated;
    if (substanceHandleInit(&linked->kitHandle, m_KitContext, data->GetData(), data->GetSize()) != kKitOk)
    {
        linked->kitHandle = nullptr;
        ErrorString("Failed to pack substances (substanceHandleInit)", first.owner);
        MarkBroken(accepted);
        ReleaseLinkedSubstance(linked);
        return;
    }
    for (ProceduralMaterialData* record : accepted)
    {
        bool complete = true;
        for (SubstanceInput& input : record->inputs)
        {
            // Indices from the package do not apply to the linked binary, so each is looked up
            // again by linked identifier. If the kit lists 7, 9, 12, an input linked as 9 gets
            // index 1. The all-ones value stays when nothing matches.
            input.internalIndex = 0xFFFFFFFFu;
            KitInputDesc desc{};
            for (UInt32 n = 0; KitQueryInputDesc(linked->kitHandle, n, &desc) == kKitOk; ++n)
                if (desc.id == input.linkedIdentifier)
                {
                    input.internalIndex = n;
                    break;
                }
            // A missing input breaks the record unless it is a system input that was to be fixed
            // as a constant.
            if (input.internalIndex == 0xFFFFFFFFu &&
                !((record->flags & kSubstanceFixedSystemInputs) != 0 && IsFixedSystemInputName(input.name)))
                complete = false;
        }
        if (!complete)
        {
            ErrorString("Failed to pack substances (SubstanceInputDesc)", record->owner);
            record->flags |= kSubstanceBroken;
            continue;
        }
        // Counted once per record that takes the handle, together with the record's own in-flight
        // flag.
        linked->inFlight.fetch_add(1);
        record->flags |= kSubstanceInFlight;
        record->SetLinked(linked);
    }
    // The records hold it now (or nothing does).
    ReleaseLinkedSubstance(linked);
}
