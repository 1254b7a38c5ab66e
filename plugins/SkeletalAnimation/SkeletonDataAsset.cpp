/*
 * Loads a skeleton file on first request, caches the setup data with its mix table, and reports
 * read failures to the log. GetSkeletonData is the centre: it collects the atlases, picks the
 * binary or JSON reader by the file's name, and passes the result to InitializeWithData, which
 * fills a new mix table and stores both objects. GetAnimationStateData triggers the same load when
 * no table exists yet. Settings are read at load time, so changing the scale or atlases later has
 * no effect until Clear drops the cache.
 */
#include "plugins/SkeletalAnimation/SkeletonDataAsset.h"

#include <string>

#include "managed/engine/Debug.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/SkeletalFileTexts.h"
#include "plugins/SkeletalAnimation/SkeletonBinaryReader.h"
#include "plugins/SkeletalAnimation/SkeletonJsonReader.h"

namespace SkeletalAnimation
{
// Empty arrays rather than null ones let an asset without atlases or mix pairs pass the null
// checks below; their loops then simply run zero times.
SkeletonDataAsset::SkeletonDataAsset()
    : atlasAssets(System::ArrayOf<AtlasAsset*>::New(0)), fromAnimation(System::ArrayOf<System::String*>::New(0)),
      toAnimation(System::ArrayOf<System::String*>::New(0)), duration(System::ArrayOf<float>::New(0))
{
}

// Wraps the one atlas in an array of length 1, so both ways of creating an asset share the same
// path.
SkeletonDataAsset* SkeletonDataAsset::CreateRuntimeInstance(DazazEngine::TextAsset* skeletonDataFile,
                                                            AtlasAsset* atlasAsset, bool initialize, float scale_)
{
    auto* atlases = System::ArrayOf<AtlasAsset*>::New(1);
    atlases->Data()[0] = atlasAsset;
    return CreateRuntimeInstanceWithAtlases(skeletonDataFile, atlases, initialize, scale_);
}

SkeletonDataAsset* SkeletonDataAsset::CreateRuntimeInstanceWithAtlases(DazazEngine::TextAsset* skeletonDataFile,
                                                                       System::ArrayOf<AtlasAsset*>* atlasAssets_,
                                                                       bool initialize, float scale_)
{
    SkeletonDataAsset* asset = DazazEngine::ScriptableObject::CreateInstance<SkeletonDataAsset>();
    asset->Clear();
    asset->skeletonFile = skeletonDataFile;
    asset->atlasAssets = atlasAssets_;
    asset->scale = scale_;
    // Loads quietly: a failed read leaves no log entry, and the asset is still returned with
    // get_IsLoaded false. The mix arrays are still empty at this point, so the new table receives
    // only the default mix.
    if (initialize)
        asset->GetSkeletonData(true);
    return asset;
}

SkeletonData* SkeletonDataAsset::GetSkeletonData(bool quiet)
{
    // This check comes before the cache check, so taking the file away also drops data that was
    // already loaded.
    if (!DazazEngine::Object::ObjectToBool(skeletonFile))
    {
        if (!quiet)
            DazazEngine::Debug::DebugLogErrorWithContext(
                System::String::New(texts::kSkeletonNoFile + ro2ded::ToUtf8(get_name())), this);
        Clear();
        return nullptr;
    }
    if (skeletonData != nullptr)
        return skeletonData;
    SkeletonData* read = nullptr;
    try
    {
        // Building the loader inside the try means that a managed exception raised while
        // collecting the atlases is handled like a read failure.
        AttachmentLoader* loader = ro2ded::New<AtlasAttachmentLoader>(GetAtlasArray());
        // The asset's name decides the format, not its content. The name is lowercased before the
        // search, so the marker itself has to be in lower case to match.
        if (skeletonFile->get_name()->ToLower()->Contains(System::String::New(texts::kBinaryAssetMarker)))
            read = ReadSkeletonDataFromBytes(skeletonFile->get_bytes(), loader, scale);
        else
        {
            SkeletonJsonReader* reader = ro2ded::New<SkeletonJsonReader>(loader);
            reader->scale = scale;
            // Set only on this path; ReadSkeletonDataFromText leaves the source name alone.
            reader->sourceName = skeletonFile->get_name();
            read = reader->ReadSkeletonData(skeletonFile->get_text());
        }
    }
    catch (const ro2ded::ManagedException& e)
    {
        if (!quiet)
        {
            System::Exception* failure = e.GetException();
            // A failure inside one animation or attachment is wrapped with
            // its name; the inner message says which value was wrong.
            std::string message = ro2ded::ToUtf8(failure->get_Message());
            // Walks the whole chain from the outermost exception inward, so a failure with two
            // nested causes logs three messages in that order, with a separator between them.
            for (System::Exception* inner = failure->get_InnerException(); inner != nullptr;
                 inner = inner->get_InnerException())
                message += texts::kLogSeparator + ro2ded::ToUtf8(inner->get_Message());
            DazazEngine::Debug::DebugLogErrorWithContext(
                System::String::New(texts::kSkeletonReadFailed + ro2ded::ToUtf8(get_name()) + texts::kLogSeparator +
                                    message + texts::kLogSeparator + ro2ded::ToUtf8(failure->get_StackTrace())),
                this);
        }
        // Nothing has been cached at this point, so the next call reads the file again.
        return nullptr;
    }
    // A bad mix entry is the caller's failure, raised after a good read.
    InitializeWithData(read);
    return skeletonData;
}

// Also serves callers that bring their own data. Such data needs skeletonFile to be set as well,
// because GetSkeletonData clears the cache when there is no file.
void SkeletonDataAsset::InitializeWithData(SkeletonData* data)
{
    AnimationMixTable* table = ro2ded::New<AnimationMixTable>(data);
    // A bad mix entry fails before anything is kept, so no later call sees a
    // half-filled table.
    FillStateData(table);
    // The two fields are set together, after the last step that can raise, so a stored table
    // always belongs to the stored data.
    skeletonData = data;
    stateData = table;
}

// Keeps the order of atlasAssets but leaves out entries that are missing or have no atlas. With
// three assets of which the second has none, the result holds the first and third, so its indexes
// need not match those of atlasAssets.
System::ArrayOf<Atlas*>* SkeletonDataAsset::GetAtlasArray()
{
    ro2ded::NullCheck(atlasAssets);
    std::vector<Atlas*> found;
    for (AtlasAsset* asset : *atlasAssets)
    {
        if (!DazazEngine::Object::ObjectToBool(asset))
            continue;
        if (Atlas* atlas = asset->GetAtlas(); atlas != nullptr)
            found.push_back(atlas);
    }
    auto* atlases = System::ArrayOf<Atlas*>::New(static_cast<int32_t>(found.size()));
    std::copy(found.begin(), found.end(), atlases->Data());
    return atlases;
}

SkeletonData* SkeletonDataAsset::ReadSkeletonDataFromBytes(System::ArrayOf<uint8_t>* bytes, AttachmentLoader* loader,
                                                           float scale_)
{
    SkeletonBinaryReader* reader = ro2ded::New<SkeletonBinaryReader>(loader);
    reader->scale = scale_;
    // The false argument makes the stream read-only.
    return reader->ReadSkeletonData(ro2ded::New<System::IO::MemoryStream>(ro2ded::NullCheck(bytes), false));
}

SkeletonData* SkeletonDataAsset::ReadSkeletonDataFromText(System::String* text, AttachmentLoader* loader, float scale_)
{
    SkeletonJsonReader* reader = ro2ded::New<SkeletonJsonReader>(loader);
    reader->scale = scale_;
    return reader->ReadSkeletonData(text);
}

// Applies the current settings to the table in use, and does nothing before a load. Pairs set
// earlier are not cleared first.
void SkeletonDataAsset::FillStateData()
{
    if (stateData != nullptr)
        FillStateData(stateData);
}

// Row i of the three arrays forms one mix, and fromAnimation sets the number of rows. An empty
// name skips its row, but a null name does not count as empty and fails the null check. With from
// {"walk", ""}, to {"run", "idle"} and duration {0.2}, row 0 sets walk to run at 0.2 and row 1 is
// skipped before its duration is read.
void SkeletonDataAsset::FillStateData(AnimationMixTable* table)
{
    table->defaultMix = defaultMix;
    const int32_t count = ro2ded::NullCheck(fromAnimation)->get_Length();
    for (int32_t i = 0; i < count; ++i)
    {
        System::String* from = fromAnimation->Data()[i];
        System::String* to = ro2ded::NullCheck(toAnimation)->At(i);
        if (ro2ded::NullCheck(from)->get_Length() == 0 || ro2ded::NullCheck(to)->get_Length() == 0)
            continue;
        table->SetMixByName(from, to, ro2ded::NullCheck(duration)->At(i));
    }
}

// Loads with logging on. The result is still null if that load fails, so callers have to check it.
AnimationMixTable* SkeletonDataAsset::GetAnimationStateData()
{
    if (stateData == nullptr)
        GetSkeletonData(false);
    return stateData;
}

void SkeletonDataAsset::DefineClass(ro2ded::ClassBuilder<SkeletonDataAsset>& c)
{
    typedef SkeletonDataAsset A;
    // Two pairs of C++ methods share one registered name each, CreateRuntimeInstance and
    // ReadSkeletonData; only their parameter types tell them apart.
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "SkeletonDataAsset")
        .Parent<DazazEngine::ScriptableObject>()
        .Field("atlasAssets", &A::atlasAssets, ro2ded::kFieldPublic)
        .Field("scale", &A::scale, ro2ded::kFieldPublic)
        .Field("skeletonFile", &A::skeletonFile, ro2ded::kFieldPublic)
        .Field("fromAnimation", &A::fromAnimation, ro2ded::kFieldPublic)
        .Field("toAnimation", &A::toAnimation, ro2ded::kFieldPublic)
        .Field("duration", &A::duration, ro2ded::kFieldPublic)
        .Field("defaultMix", &A::defaultMix, ro2ded::kFieldPublic)
        .Field("controller", &A::controller, ro2ded::kFieldPublic)
        .Field("skeletonData", &A::skeletonData, ro2ded::kFieldPrivate)
        .Field("stateData", &A::stateData, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("get_IsLoaded", &A::get_IsLoaded)
        .Method("Reset", &A::Reset)
        .Method("Clear", &A::Clear)
        .Method("CreateRuntimeInstance", &A::CreateRuntimeInstance)
        .Method("CreateRuntimeInstance", &A::CreateRuntimeInstanceWithAtlases)
        .Method("GetSkeletonData", &A::GetSkeletonData)
        .Method("InitializeWithData", &A::InitializeWithData)
        .Method("GetAtlasArray", &A::GetAtlasArray)
        .Method("ReadSkeletonData", &A::ReadSkeletonDataFromBytes)
        .Method("ReadSkeletonData", &A::ReadSkeletonDataFromText)
        .Method("GetAnimationStateData", &A::GetAnimationStateData);
}
} // namespace SkeletalAnimation
