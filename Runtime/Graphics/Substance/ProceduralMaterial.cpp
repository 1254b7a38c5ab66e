/*
 * Connects a material to the substance system, which computes its textures from named inputs. The
 * state sits in m_Data; requests carry a copy of it as a record, and CopyBack merges a record into
 * the material again. Setting an input stores and marks it, and RebuildTextures then asks for the
 * work. A material without a kit handle first queues a link, a linked one queues a generation.
 * m_PendingGenerations counts the requests under way and the waiting loops depend on it, so a path
 * that drops or merges a counted request has to give its count back.
 */
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"

#include <cmath>
#include <cstring>

#include "Runtime/Graphics/Substance/ProceduralPreset.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/Graphics/Substance/SubstanceCache.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Graphics/Substance/VisibleIfEvaluator.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Misc/Hash128Transfer.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/PlayerLoop/PlayerLoopSlots.h"
#include "Runtime/SceneManager/PreloadManager.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/ValueContract.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/serialize/ObjectSerialize.h"
#include "Runtime/serialize/PPtrRemapTransfer.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"

IMPLEMENT_REGISTER_CLASS(ProceduralMaterial, 185, 0);

namespace procedural_material
{
// The object of an id that is in memory, without loading anything.
template <typename T> T* FindLive(InstanceID id)
{
    if (id == kInstanceIDNone)
        return nullptr;
    Object* object = FindObjectFromInstanceID(id, kFindObjectDontLoad);
    // An id may belong to an object of another class. The static cast below checks nothing, so the
    // type is tested first and a mismatch counts as not found.
    if (object == nullptr || !object->IsDerivedFrom(T::GetClassTypeRecord()))
        return nullptr;
    return static_cast<T*>(object);
}

// Has the signature that Material expects for its copy function. The cast is unchecked, so the
// caller may pass nothing but a ProceduralMaterial.
Material* CopyForMaterial(Material& source)
{
    return ProceduralMaterial::CreateCopy(static_cast<ProceduralMaterial&>(source));
}

void ReloadForTextures(bool unload, bool regenerate)
{
    ProceduralMaterial::ReloadAll(unload, regenerate);
}

// The frame's step of the substance system (player-loop slot 79).
const int kUpdateSlot = PlayerLoopSlot::ProceduralMaterialsUpdate;
const char* const kHookOwner = "procedural materials";
void UpdateHook()
{
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->Update(false);
}

// A load's step runs the system's main-thread step whenever it has work.
void PreloadStep(bool synchronous)
{
    if (SubstanceSystem* system = GetSubstanceSystem(); system != nullptr && system->IsBusy())
        system->Update(synchronous);
}

void WaitForQueue()
{
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->WaitForAll(nullptr);
}
} // namespace procedural_material

ProceduralMaterial::ProceduralMaterial(MemoryLabel label, ObjectCreationMode mode) : Material(label, mode) {}

ProceduralMaterial::~ProceduralMaterial() {}

// Creates the system before handing out the hooks that use it; CleanupClass takes the hooks back
// before it destroys the system. The hooks are plain function pointers, which lets Material,
// Texture and PreloadManager call in here without knowing this class.
void ProceduralMaterial::InitializeClass()
{
    CreateSubstanceSystem();
    Material::SetProceduralCopyFunction(&procedural_material::CopyForMaterial);
    Texture::SetProceduralReloadFunction(&procedural_material::ReloadForTextures);
    SetProceduralQueueWait(&procedural_material::WaitForQueue);
    SetPlayerLoopHook(procedural_material::kUpdateSlot, &procedural_material::UpdateHook,
                      procedural_material::kHookOwner);
    PreloadManager::SetProceduralStepHook(&procedural_material::PreloadStep);
}

void ProceduralMaterial::CleanupClass()
{
    // The slot is emptied only if it still carries this class's owner name, so a hook that another
    // owner has put there in the meantime stays.
    if (GetPlayerLoopHookOwner(procedural_material::kUpdateSlot) != nullptr &&
        std::strcmp(GetPlayerLoopHookOwner(procedural_material::kUpdateSlot), procedural_material::kHookOwner) == 0)
        SetPlayerLoopHook(procedural_material::kUpdateSlot, nullptr, procedural_material::kHookOwner);
    SetProceduralQueueWait(nullptr);
    PreloadManager::SetProceduralStepHook(nullptr);
    Texture::SetProceduralReloadFunction(nullptr);
    Material::SetProceduralCopyFunction(nullptr);
    DestroySubstanceSystem();
}

void ProceduralMaterial::Reset()
{
    Material::Reset();
    m_PendingGenerations = 0;
    m_SubstancePackage = PPtr<SubstanceArchive>();
    m_Width = 9;
    m_Height = 9;
    m_GenerateMipmaps = true;
    m_Textures.clear();
    m_Data = ProceduralMaterialData();
    // In thousandths of the time unit that DriveTime receives: 42 lets a step happen after more
    // than 0.042.
    m_AnimationUpdateRate = 42;
    m_LastAnimationTime = 0;
}

core::string ProceduralMaterial::FrozenMessage(const char* operation) const
{
    return FormatString(
        "ProceduralMaterial %s has been frozen with FreezeAndReleaseSourceData() and %s() cannot be used anymore.",
        GetName(), operation);
}

// The restriction holds only in play. Outside it, a material in this mode still takes new inputs
// and rebuilds.
bool ProceduralMaterial::IsBakeAndDiscardWhilePlaying() const
{
    return IsWorldPlaying() && m_Data.loadingBehavior == kBakeAndDiscard;
}

// The order matters: SetupTextures fills the outputs that FixAlphaIdentifiers reads, and it may
// mark the material broken, which the test for generating relies on. The owner id is set first
// because request copies carry it along.
void ProceduralMaterial::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Material::AwakeAfterLoad(mode);
    m_Data.owner = GetInstanceID();
    SetupTextures();
    m_Data.flags |= kSubstanceFullRebuild;
    FixAlphaIdentifiers();
    if ((m_Data.loadingBehavior == kGenerate || m_Data.loadingBehavior == kCache) && !IsBroken())
    {
        // Set before the request is queued, because QueueSubstance lowers it again when the
        // request is dropped or joins one that is waiting.
        m_PendingGenerations = 1;
        QueueSubstance(kRequestGenerate);
    }
    if ((m_Data.flags & kSubstanceAnimated) != 0)
        if (SubstanceSystem* system = GetSubstanceSystem())
            system->AddAnimatedMaterial(GetInstanceID());
}

// Rebuilds package, image slots and outputs in m_Data from the object references. An empty texture
// list leaves all of it alone, which is the state of a copy that CreateCopy has just awakened.
void ProceduralMaterial::SetupTextures()
{
    if (m_Textures.empty())
        return;
    const InstanceID packageId = m_SubstancePackage.GetInstanceID();
    if (!IsSubstancePackageKnown(packageId))
    {
        m_SubstancePackage = PPtr<SubstanceArchive>();
        // Without its package a material can't generate and becomes broken. Bake-and-discard goes
        // on without one, as its textures already hold their pictures.
        if (m_Data.loadingBehavior != kBakeAndDiscard)
        {
            m_Data.flags |= kSubstanceBroken;
            return;
        }
    }
    SubstancePackageData* package = AcquireSubstancePackage(m_SubstancePackage.GetInstanceID());
    m_Data.SetPackage(package);
    // Gives up the reference that the acquire call returned; m_Data holds the package through
    // SetPackage. Each acquire here needs this matching release.
    ThreadSharedObject::Release(package, kMemSubstance);

    // Counts image inputs only, so slots are numbered without gaps: for image, float, image the
    // slots are 0 and 1. CountTextureInputsBefore finds the same place again for a single input.
    size_t slot = 0;
    for (SubstanceInput& input : m_Data.inputs)
    {
        if (input.internalType != kKitInputImage)
            continue;
        Texture2D* texture = input.value.texture.Get();
        if (texture == nullptr)
            input.value.texture = PPtr<Texture2D>();
        if (slot >= m_Data.slots.size())
            m_Data.slots.resize(slot + 1);
        m_Data.slots[slot].texture = input.value.texture.GetInstanceID();
        ++slot;
    }

    // Outputs run parallel to m_Textures, with output j belonging to texture j. A texture that
    // can't be found breaks the material and ends the loop at once, so the outputs after it are
    // not refreshed.
    m_Data.outputs.resize(m_Textures.size());
    for (size_t j = 0; j < m_Textures.size(); ++j)
    {
        ProceduralTexture* texture = m_Textures[j].Get();
        if (texture == nullptr)
        {
            m_Textures[j] = PPtr<ProceduralTexture>();
            m_Data.outputs[j] = ProceduralOutput();
            m_Data.flags |= kSubstanceBroken;
            return;
        }
        ProceduralOutput& output = m_Data.outputs[j];
        output = texture->GetOutput();
        output.texture = texture->GetInstanceID();
        output.hasData = texture->HasGeneratedData() && texture->GetTextureParameters().width != 0;
        // The texture changes hands only if its recorded owner no longer exists. A copy shares the
        // textures of its source until CloneTextures runs, and must not take them over in that
        // time.
        if (PPtr<ProceduralMaterial>::FromInstanceID(texture->GetOwnerMaterial()).Get() == nullptr)
            texture->SetOwnerMaterial(GetInstanceID());
    }
}

// Completes outputs that name an alpha source by type but lack its package id. The first output of
// that type supplies the id for the upper 32 bits, while the linked id stays in the lower: package
// 5 and linked id 7 give 0x0000000500000007. Widening to 64 bits before the shift keeps the upper
// half from being lost.
void ProceduralMaterial::FixAlphaIdentifiers()
{
    for (ProceduralOutput& output : m_Data.outputs)
    {
        if (output.alphaSource == 0 || output.AlphaPackageId() != 0)
            continue;
        for (const ProceduralOutput& other : m_Data.outputs)
            if (other.outputType == output.alphaSource)
            {
                output.alphaIdentifierPair = (UInt64(other.PackageId()) << 32) | output.AlphaLinkedId();
                break;
            }
    }
}

// ---- inputs ----

bool ProceduralMaterial::GetProceduralBoolean(const char* name)
{
    const SubstanceInput* input = FindInput(name);
    // Booleans are stored as 0 or 1 in the first scalar, so 0.5 splits them. An unknown name reads
    // as false and gives no warning, unlike in the setters.
    return input != nullptr && input->value.scalar[0] > 0.5f;
}

float ProceduralMaterial::GetProceduralFloat(const char* name)
{
    const SubstanceInput* input = FindInput(name);
    return input != nullptr ? input->value.scalar[0] : 0.0f;
}

Vector4f ProceduralMaterial::GetProceduralVector(const char* name)
{
    const SubstanceInput* input = FindInput(name);
    if (input == nullptr)
        return Vector4f(0, 0, 0, 0);
    const float* s = input->value.scalar;
    return Vector4f(s[0], s[1], s[2], s[3]);
}

// Returns the place in the item list, not the stored value: with item values 0, 5 and 9, a stored
// 5 gives 1. The result is -1 if the input is unknown or no item has that value.
int ProceduralMaterial::GetProceduralEnum(const char* name)
{
    const SubstanceInput* input = FindInput(name);
    if (input == nullptr)
        return -1;
    const float wanted = std::trunc(input->value.scalar[0]);
    for (size_t i = 0; i < input->enumValues.size(); ++i)
        if (float(input->enumValues[i].value) == wanted)
            return int(i);
    return -1;
}

Texture2D* ProceduralMaterial::GetProceduralTexture(const char* name)
{
    const SubstanceInput* input = FindInput(name);
    if (input == nullptr || input->internalType != kKitInputImage)
        return nullptr;
    return input->value.texture.Get();
}

void ProceduralMaterial::SetProceduralBoolean(const char* name, bool value)
{
    SubstanceValue v;
    v.scalar[0] = value ? 1.0f : 0.0f;
    SetInput(name, v);
}

void ProceduralMaterial::SetProceduralFloat(const char* name, float value)
{
    SubstanceValue v;
    v.scalar[0] = value;
    SetInput(name, v);
}

void ProceduralMaterial::SetProceduralVector(const char* name, const Vector4f& value)
{
    SubstanceValue v;
    v.scalar[0] = value.x;
    v.scalar[1] = value.y;
    v.scalar[2] = value.z;
    v.scalar[3] = value.w;
    SetInput(name, v);
}

void ProceduralMaterial::SetProceduralEnum(const char* name, int index)
{
    const SubstanceInput* input = FindInput(name);
    if (input == nullptr)
    {
        WarnNoSuchInput(name);
        return;
    }
    // An index past the items is refused; the input keeps its item.
    ValueContract items;
    items.kind = ValueContract::kRange;
    items.low = 0;
    // The size becomes a double before 1 is taken off, so an empty list gives the range 0 to -1,
    // which no index meets, rather than a wrapped unsigned number.
    items.high = double(input->enumValues.size()) - 1;
    if (!KeepsContract("ProceduralMaterial.SetProceduralEnum(indexValue)", index, items, GetInstanceID()))
        return;
    SubstanceValue v;
    v.scalar[0] = float(input->enumValues[size_t(index)].value);
    SetInput(name, v);
}

// The input must be an element of m_Data.inputs itself, because the loop stops on its address. For
// a copy it would run to the end and count all inputs of the type.
int ProceduralMaterial::CountTextureInputsBefore(const SubstanceInput& input, int type) const
{
    int count = 0;
    for (const SubstanceInput& other : m_Data.inputs)
    {
        if (&other == &input)
            break;
        if (other.type == type)
            ++count;
    }
    return count;
}

// Doesn't go through SetInput, since the image slot has to change together with the input. On a
// broken material both are still stored, and only the marking as changed is left out. A null
// texture empties slot and input; an input that is no texture is passed over silently.
void ProceduralMaterial::SetProceduralTexture(const char* name, Texture2D* texture)
{
    if (IsBakeAndDiscardWhilePlaying())
    {
        WarningString(
            FormatString("ProceduralMaterial %s is in 'BakeAndDiscard' mode and its inputs cannot be set.", GetName())
                .c_str(),
            GetInstanceID());
        return;
    }
    SubstanceInput* input = FindInput(name);
    if (input == nullptr)
    {
        WarnNoSuchInput(name);
        return;
    }
    if (input->type != kSubstanceTexture)
        return;
    const size_t slot = size_t(CountTextureInputsBefore(*input, kSubstanceTexture));
    if (slot >= m_Data.slots.size())
        return;
    const InstanceID id = texture != nullptr ? texture->GetInstanceID() : kInstanceIDNone;
    m_Data.slots[slot].texture = id;
    input->value.texture = PPtr<Texture2D>::FromInstanceID(id);
    if (!IsBroken())
    {
        SubstanceValue v = input->value;
        SetInputValue(*input, v);
    }
}

bool ProceduralMaterial::IsProceduralPropertyCached(const char* name)
{
    const SubstanceInput* input = FindInput(name);
    return input != nullptr && (input->flags & kInputCached) != 0;
}

void ProceduralMaterial::CacheProceduralProperty(const char* name, bool cached)
{
    SubstanceInput* input = FindInput(name);
    if (input == nullptr)
        return;
    if (cached)
        input->flags |= kInputCached;
    else
        input->flags &= ~UInt32(kInputCached);
}

// Clears the marks on the inputs and also asks for the cached images to be freed. Such a request
// is no generation, so it never touches the pending count.
void ProceduralMaterial::ClearCache()
{
    for (SubstanceInput& input : m_Data.inputs)
        input.flags &= ~UInt32(kInputCached);
    QueueSubstance(kRequestReleaseCache);
}

bool ProceduralMaterial::IsProceduralPropertyVisible(const char* name)
{
    return EvaluateVisibleIf(*this, name);
}

// The common path of the scalar setters. It stores and marks the value but starts no computation;
// that takes a later RebuildTextures. A broken material ignores the value without a warning.
void ProceduralMaterial::SetInput(const char* name, const SubstanceValue& value)
{
    if (IsBakeAndDiscardWhilePlaying())
    {
        WarningString(
            FormatString("ProceduralMaterial %s is in 'BakeAndDiscard' mode and its inputs cannot be set.", GetName())
                .c_str(),
            GetInstanceID());
        return;
    }
    SubstanceInput* input = FindInput(name);
    if (input == nullptr)
    {
        WarnNoSuchInput(name);
        return;
    }
    if (IsBroken())
        return;
    SetInputValue(*input, value);
}

void ProceduralMaterial::WarnNoSuchInput(const char* name) const
{
    WarningString(FormatString("ProceduralMaterial %s does not have an input named or labeled '%s'.", GetName(),
                               name != nullptr ? name : "")
                      .c_str(),
                  GetInstanceID());
}

void ProceduralMaterial::ClampInputValue(const SubstanceInput& input, SubstanceValue& value)
{
    // An enum input may hold only the value of one of its items, and anything else falls back to
    // the first: with items 2 and 4, a 3.7 is cut to 3, matches neither and becomes 2. An enum
    // without items is treated as a plain number below.
    if (input.type == kSubstanceEnum && !input.enumValues.empty())
    {
        const float wanted = std::trunc(value.scalar[0]);
        for (const SubstanceEnumItem& item : input.enumValues)
            if (float(item.value) == wanted)
                return;
        value.scalar[0] = float(input.enumValues[0].value);
        return;
    }
    const int n = SubstanceComponentCount(input.internalType);
    const bool integer = IsSubstanceIntegerType(input.internalType);
    for (int c = 0; c < n; ++c)
    {
        float& v = value.scalar[c];
        if (integer)
            v = std::trunc(v + 0.5f);
        if ((input.flags & kInputClamped) == 0)
            continue;
        // For integer inputs the limits are cut to whole numbers as well, so clamping can't bring
        // a fraction back: a maximum of 7.9 limits to 7.
        const float low = integer ? std::trunc(input.minimum) : input.minimum;
        const float high = integer ? std::trunc(input.maximum) : input.maximum;
        if (v < low)
            v = low;
        if (v > high)
            v = high;
    }
}

// Clamps before comparing, so a value that ends up where the input already stands is no change:
// with a clamped maximum of 1 and a current 1, setting 5 does nothing. A texture counts as changed
// even if the same one is set again.
void ProceduralMaterial::SetInputValue(SubstanceInput& input, const SubstanceValue& value)
{
    SubstanceValue v = value;
    ClampInputValue(input, v);
    bool changed = false;
    if (input.type == kSubstanceTexture)
    {
        input.value.texture = v.texture;
        changed = true;
    }
    else
    {
        const int n = SubstanceComponentCount(input.internalType);
        for (int c = 0; c < n; ++c)
            if (input.value.scalar[c] != v.scalar[c])
                changed = true;
        if (changed)
            for (int c = 0; c < n; ++c)
                input.value.scalar[c] = v.scalar[c];
    }
    if (changed)
    {
        input.flags |= kInputChanged;
        // In the two modes that keep a cache, any change makes the stored result stale. All inputs
        // are then marked to be pushed, not just the changed one, to go with the full rebuild.
        if (m_Data.loadingBehavior == kCache || m_Data.loadingBehavior == kDoNothingAndCache)
        {
            m_Data.flags |= kSubstanceCacheStale | kSubstanceFullRebuild;
            for (SubstanceInput& other : m_Data.inputs)
                other.flags |= kInputPushNext;
        }
    }
    if ((m_Data.flags & kSubstanceFixedSystemInputs) != 0 && IsFixedSystemInputName(input.name))
    {
        // The next request relinks with the real inputs.
        m_Data.flags &= ~UInt32(kSubstanceFixedSystemInputs);
        // ReleaseHandle lets go of the shared data, so the package has to be fetched again after
        // it and not before. Without a handle the next request takes the linking path.
        ReleaseHandle();
        SubstancePackageData* package = AcquireSubstancePackage(m_SubstancePackage.GetInstanceID());
        m_Data.SetPackage(package);
        ThreadSharedObject::Release(package, kMemSubstance);
    }
}

void ProceduralMaterial::DriveTime(float time)
{
    if (m_AnimationUpdateRate <= 0)
        return;
    // Steps when time has gone back or has moved on by more than the update rate. With a rate of
    // 42 and the last step at 1.0, a time of 1.03 is skipped, 1.05 steps, and 0.5 after a restart
    // steps too. The negated form also skips a time that is not a number.
    if (!(time < m_LastAnimationTime || time > m_LastAnimationTime + float(m_AnimationUpdateRate) / 1000.0f))
        return;
    m_LastAnimationTime = time;
    SubstanceValue v;
    v.scalar[0] = time;
    SetInput("$time", v);
    RebuildTextures();
}

// The material must leave the handle's list before ReleaseShared, because the handle is reached
// through the linked data given up there. Afterwards all inputs are marked and a full rebuild is
// set, so the next request sends everything afresh.
void ProceduralMaterial::ReleaseHandle()
{
    SubstanceSystem* system = GetSubstanceSystem();
    if (m_Data.linked != nullptr && m_Data.linked->kitHandle != nullptr && system != nullptr)
        system->RemoveFromHandle(m_Data.linked->kitHandle, GetInstanceID());
    m_Data.ReleaseShared();
    for (SubstanceInput& input : m_Data.inputs)
        input.flags |= kInputPushNext;
    m_Data.flags |= kSubstanceFullRebuild;
}

// ---- requests ----

ProceduralMaterialData* ProceduralMaterial::NewRequestCopy() const
{
    // Working on a copy lets the material change while the request waits. The caller owns the
    // result: it either goes to PostRecord or is assigned over a waiting record and then deleted
    // with the same memory label.
    ProceduralMaterialData* copy = NewWithLabel<ProceduralMaterialData>(kMemSubstance, m_Data);
    for (ProceduralOutput& output : copy->outputs)
    {
        // An output whose texture is there is computed only when an input
        // alters it (or on a full rebuild).
        ProceduralTexture* texture = procedural_material::FindLive<ProceduralTexture>(output.texture);
        output.hasData = texture != nullptr;
        // What the texture shows now decides whether its cache file is
        // written again.
        if (texture != nullptr)
            output.uploadState = texture->GetOutput().uploadState;
    }
    return copy;
}

void ProceduralMaterial::RebuildTextures()
{
    // Textures still shared with the source must be replaced first. CloneTextures queues its own
    // link and does its own counting, so nothing more is requested here.
    if ((m_Data.flags & kSubstanceCloneTexturesPending) != 0)
    {
        CloneTextures(true);
        return;
    }
    if (IsBakeAndDiscardWhilePlaying())
        return;
    // Raised before queueing, since QueueSubstance may take it back within the call.
    ++m_PendingGenerations;
    QueueSubstance(kRequestGenerate);
}

void ProceduralMaterial::RebuildTexturesImmediately()
{
    RebuildTextures();
    SubstanceSystem* system = GetSubstanceSystem();
    if (system == nullptr)
        return;
    const bool wasImmediate = system->IsImmediateMode();
    // The mode belongs to the whole system, not to this material, so the earlier setting is kept
    // and put back after the wait.
    system->SetImmediateMode(true);
    // Waits only while something is on its way: a request that nothing
    // serves would never end the wait.
    while (m_PendingGenerations > 0 && system->IsBusy())
    {
        // On the main thread the player loop stands still while this loop runs, so the system's
        // step has to be driven from here. Any other thread just sleeps and leaves the stepping to
        // the main thread.
        if (Thread::CurrentThreadIsMainThread())
            system->Update(false);
        Thread::Sleep(0.001);
    }
    system->SetImmediateMode(wasImmediate);
}

// Sends a request along one of three ways: it is dropped for a broken or frozen material, merged
// into a waiting record, or posted as a new one. Without a kit handle both kinds of request end in
// RequestLink.
void ProceduralMaterial::QueueSubstance(QueueRequest request)
{
    const bool generate = request == kRequestGenerate;
    // A request that goes nowhere ends its pending generation at once, so
    // that waits and isProcessing see it finished.
    if (IsBroken())
    {
        if (generate && m_PendingGenerations > 0)
            --m_PendingGenerations;
        return;
    }
    if (IsFrozen())
    {
        ErrorString(FrozenMessage("QueueSubstance").c_str(), GetInstanceID());
        if (generate && m_PendingGenerations > 0)
            --m_PendingGenerations;
        return;
    }
    SubstanceSystem* system = GetSubstanceSystem();
    if (system == nullptr)
        return;
    LinkedSubstance* linked = m_Data.linked;
    if (linked != nullptr && linked->kitHandle != nullptr)
    {
        if (!generate)
        {
            // Several materials can sit under one handle, so the images of all of them are freed,
            // not just this one's. A budget record already waiting for the same linked data serves
            // this request too.
            for (InstanceID id : system->MaterialsUnderHandle(linked->kitHandle))
                if (ProceduralMaterial* material = procedural_material::FindLive<ProceduralMaterial>(id))
                    for (TextureInputSlot& slot : material->m_Data.slots)
                        slot.FreeImage();
            if (system->FindIncoming(kSubstanceIdleBudget, kInstanceIDNone, linked) != nullptr)
                return;
            system->PostRecord(kSubstanceIdleBudget, NewRequestCopy());
            return;
        }
        // A waiting generation is brought up to date instead of queueing a second. Two rebuilds in
        // a row raise the count to 1 and then 2, but one record will run, so the count goes back
        // to 1.
        if (ProceduralMaterialData* queued = system->FindIncoming(kSubstanceGenerate, GetInstanceID()))
        {
            ProceduralMaterialData* fresh = NewRequestCopy();
            *queued = *fresh;
            DeleteWithLabel(fresh, kMemSubstance);
            --m_PendingGenerations;
            return;
        }
        system->PostRecord(kSubstanceGenerate, NewRequestCopy());
        return;
    }
    if (IsWorldPlaying() && (m_Data.loadingBehavior == kDoNothing || m_Data.loadingBehavior == kDoNothingAndCache))
        m_Data.flags |= kSubstanceGenerationRequested;
    // A merged link gives its count back like a merged generation. Bake-and-discard in play is
    // left out because RebuildTextures returns there before it counts anything.
    if (RequestLink() == kLinkAlreadyQueued && generate && !IsBakeAndDiscardWhilePlaying())
        --m_PendingGenerations;
}

// Keeps at most one waiting link for a material. The result tells the caller how to count:
// QueueSubstance has counted already and lowers on kLinkAlreadyQueued, whereas CloneTextures
// raises only on kLinkPosted.
ProceduralMaterial::LinkRequest ProceduralMaterial::RequestLink()
{
    SubstanceSystem* system = GetSubstanceSystem();
    if (system == nullptr || IsBroken() || (m_Data.linked != nullptr && m_Data.linked->kitHandle != nullptr))
        return kLinkNothing;
    // A request still waiting links what the material is now (a run-time
    // copy queues one before it has its package).
    if (ProceduralMaterialData* queued = system->FindIncoming(kSubstanceQueueLink, GetInstanceID()))
    {
        ProceduralMaterialData* fresh = NewRequestCopy();
        *queued = *fresh;
        DeleteWithLabel(fresh, kMemSubstance);
        return kLinkAlreadyQueued;
    }
    system->PostRecord(kSubstanceQueueLink, NewRequestCopy());
    system->AddLoadBatchRequest();
    return kLinkPosted;
}

void ProceduralMaterial::CopyBack(const ProceduralMaterialData& record)
{
    // The inputs are saved before the record replaces m_Data. Values set while the request was
    // under way are newer than the record's, so they are put back by name; an input known only to
    // the record keeps the record's value.
    std::vector<SubstanceInput> current = m_Data.inputs;
    m_Data = record;
    for (SubstanceInput& input : m_Data.inputs)
        for (const SubstanceInput& mine : current)
            if (mine.name == input.name)
            {
                std::memcpy(input.value.scalar, mine.value.scalar, sizeof(input.value.scalar));
                input.value.texture = mine.value.texture;
                break;
            }
    for (ProceduralOutput& output : m_Data.outputs)
    {
        ProceduralTexture* texture = procedural_material::FindLive<ProceduralTexture>(output.texture);
        if (texture == nullptr)
            continue;
        ProceduralOutput& own = texture->GetOutput();
        // Upload state and texture flags belong to the texture and may have moved on since the
        // copy was made, so they survive the assignment. Whether there is data is read from the
        // texture itself and written to both sides.
        const SInt32 uploadState = own.uploadState;
        const UInt32 textureFlags = own.textureFlags;
        own = output;
        own.uploadState = uploadState;
        own.textureFlags = textureFlags;
        const bool has = texture->HasGeneratedData() && texture->GetTextureParameters().width != 0;
        own.hasData = has;
        output.hasData = has;
    }
}

// ---- copies, freezing, reloads ----

ProceduralMaterial* ProceduralMaterial::CreateCopy(ProceduralMaterial& source)
{
    ProceduralMaterial* copy =
        static_cast<ProceduralMaterial*>(Object::CreateByType(GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
    copy->Reset();
    // Awakens the copy while it has no textures or package, so SetupTextures returns at once. A
    // link queued at this point is refreshed by a later RequestLink, once the fields below are
    // filled.
    copy->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    copy->m_SubstancePackage = source.m_SubstancePackage;
    copy->m_Data.prototypeName = source.m_Data.prototypeName;
    copy->m_Width = source.m_Width;
    copy->m_Height = source.m_Height;
    copy->m_GenerateMipmaps = source.m_GenerateMipmaps;
    // Copies references only: both materials show the same textures until CloneTextures gives the
    // copy its own.
    copy->m_Textures = source.m_Textures;
    copy->m_AnimationUpdateRate = source.m_AnimationUpdateRate;
    copy->m_Data.inputs = source.m_Data.inputs;
    // Clears the bits 0x80, 0x20 and 0x08, then sets 0x80 and 0x08 again. The net effect is that
    // 0x20 is dropped and the other two are always on: 0x21 becomes 0x89.
    copy->m_Data.flags = (source.m_Data.flags & ~UInt32(0xA8)) | 0x88;
    copy->m_Data.SetPackage(source.m_Data.package);
    copy->m_Data.loadingBehavior = source.m_Data.loadingBehavior;
    copy->m_Data.hash = source.m_Data.hash;
    // A frozen source has given up its package, so there is nothing for SetupTextures to look up,
    // and running it could mark the copy as broken.
    if (!source.IsFrozen())
        copy->SetupTextures();
    return copy;
}

void ProceduralMaterial::CloneTextures(bool rename)
{
    // Cleared first, so that a later RebuildTextures doesn't come back here and clone the clones.
    m_Data.flags &= ~UInt32(kSubstanceCloneTexturesPending);
    if (IsBakeAndDiscardWhilePlaying())
        return;
    for (PPtr<ProceduralTexture>& entry : m_Textures)
    {
        ProceduralTexture* source = entry.Get();
        if (source == nullptr)
        {
            entry = PPtr<ProceduralTexture>();
            continue;
        }
        ProceduralTexture* copy = ProceduralTexture::CreateCopy(*source, this);
        if (rename)
            copy->SetName((core::string(source->GetName()) + " (Clone)").c_str());
        entry = PPtr<ProceduralTexture>(copy);
    }
    for (SubstanceInput& input : m_Data.inputs)
        input.flags |= kInputPushNext;
    m_Data.flags |= kSubstanceFullRebuild;
    // Runs after the entries are replaced, so that the outputs take the ids of the new textures. A
    // request built earlier would still name the source's.
    SetupTextures();
    if (m_Data.loadingBehavior == kDoNothing || m_Data.loadingBehavior == kDoNothingAndCache)
        m_Data.flags |= kSubstanceGenerationRequested;
    if (RequestLink() == kLinkPosted)
        ++m_PendingGenerations;
}

// Lets running work finish and then drops images, shared data, package and input textures, while
// the generated textures stay. The frozen flag is set last, after the wait. Scalar inputs keep
// their values, but QueueSubstance refuses further requests.
void ProceduralMaterial::FreezeAndReleaseSourceData()
{
    if (IsFrozen())
        return;
    if (SubstanceSystem* system = GetSubstanceSystem())
    {
        const bool wasImmediate = system->IsImmediateMode();
        system->SetImmediateMode(true);
        while (m_PendingGenerations > 0 && system->IsBusy())
        {
            if (Thread::CurrentThreadIsMainThread())
                system->Update(false);
            Thread::Sleep(0.001);
        }
        system->SetImmediateMode(wasImmediate);
    }
    for (TextureInputSlot& slot : m_Data.slots)
        slot.FreeImage();
    m_Data.ReleaseShared();
    m_SubstancePackage = PPtr<SubstanceArchive>();
    for (SubstanceInput& input : m_Data.inputs)
        if (input.internalType == kKitInputImage)
            input.value.texture = PPtr<Texture2D>();
    m_Data.flags |= kSubstanceFrozen;
}

void ProceduralMaterial::CleanupBeforeDestroy()
{
    Material::CleanupBeforeDestroy();
    ReleaseHandle();
    if ((m_Data.flags & kSubstanceAnimated) != 0)
        if (SubstanceSystem* system = GetSubstanceSystem())
            system->RemoveAnimatedMaterial(GetInstanceID());
}

void ProceduralMaterial::ReloadAll(bool unload, bool regenerate)
{
    dynamic_array<Object*> materials(kMemTempAlloc);
    Object::FindAllDerivedObjects(GetClassTypeRecord(), materials, false);
    SubstanceSystem* system = GetSubstanceSystem();
    // Empties the queue before any texture is unloaded, so that no request under way delivers into
    // one that is being reset.
    if (!materials.empty() && system != nullptr)
        system->WaitForAll(nullptr);
    for (Object* object : materials)
    {
        ProceduralMaterial& material = *static_cast<ProceduralMaterial*>(object);
        // Decided anew for each material. When unloading, one live texture that is neither baked
        // nor generated is enough to keep the whole material from being regenerated.
        bool again = regenerate;
        if (unload)
            for (PPtr<ProceduralTexture>& entry : material.m_Textures)
            {
                ProceduralTexture* texture = procedural_material::FindLive<ProceduralTexture>(entry.GetInstanceID());
                if (texture == nullptr)
                    continue;
                const SInt32 state = texture->GetOutput().uploadState;
                if (state == ProceduralOutput::kUploadBaked || state == ProceduralOutput::kUploadGenerated)
                {
                    texture->SetHasGeneratedData(false);
                    texture->UnloadFromGpu(false);
                }
                else
                    again = false;
            }
        material.m_Data.flags |= kSubstanceReloaded;
        if (!again)
            continue;
        // These materials don't compute their pictures again; what the textures hold is uploaded
        // once more.
        if (material.m_Data.loadingBehavior == kBakeAndDiscard)
        {
            for (PPtr<ProceduralTexture>& entry : material.m_Textures)
                if (ProceduralTexture* texture =
                        procedural_material::FindLive<ProceduralTexture>(entry.GetInstanceID()))
                    texture->UploadToGpu();
            continue;
        }
        for (SubstanceInput& input : material.m_Data.inputs)
            input.flags |= kInputPushNext;
        material.m_Data.flags |= kSubstanceFullRebuild | kSubstanceReloaded;
        material.RebuildTextures();
    }
    if (system != nullptr)
        system->WaitForAll(nullptr);
}

// ---- properties ----

int ProceduralMaterial::GetCacheSize() const
{
    return m_Data.linked != nullptr ? m_Data.linked->budgetLevel : 4;
}

void ProceduralMaterial::SetCacheSize(int value)
{
    // The level is kept in the linked data and not in the material, so a value set before linking
    // is lost, and GetCacheSize reports 4 until then.
    if (m_Data.linked != nullptr)
        SubstanceSystem::SetCacheSize(*m_Data.linked, value);
}

void ProceduralMaterial::SetReadable(bool readable)
{
    if (readable)
        m_Data.flags |= kSubstanceReadable;
    else
        m_Data.flags &= ~UInt32(kSubstanceReadable);
}

bool ProceduralMaterial::IsLoadTimeGenerated() const
{
    // An animated material counts as generated whatever its loading mode, so it still reads true
    // after SetLoadTimeGenerated(false).
    return (m_Data.flags & kSubstanceAnimated) != 0 ||
           (m_Data.loadingBehavior != kDoNothing && m_Data.loadingBehavior != kDoNothingAndCache);
}

void ProceduralMaterial::SetLoadTimeGenerated(bool generated)
{
    m_Data.loadingBehavior = generated ? kGenerate : kDoNothing;
}

bool ProceduralMaterial::IsCachedDataAvailable() const
{
    return substance_cache::IsCachedDataAvailable(m_Data);
}

ProceduralTexture* ProceduralMaterial::GetGeneratedTexture(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (PPtr<ProceduralTexture>& entry : m_Textures)
    {
        ProceduralTexture* texture = entry.Get();
        if (texture != nullptr && std::strcmp(texture->GetName(), name) == 0)
            return texture;
    }
    return nullptr;
}

// Missing textures are left out, so a place in the result need not match the same place in
// m_Textures.
std::vector<ProceduralTexture*> ProceduralMaterial::GetGeneratedTextures()
{
    std::vector<ProceduralTexture*> textures;
    for (PPtr<ProceduralTexture>& entry : m_Textures)
        if (ProceduralTexture* texture = entry.Get())
            textures.push_back(texture);
    return textures;
}

core::string ProceduralMaterial::GetPreset() const
{
    return GetProceduralPreset(*this);
}

bool ProceduralMaterial::SetPreset(const core::string& preset)
{
    return SetProceduralPreset(*this, preset);
}

// ---- stored form ----

template <class TransferFunction> void ProceduralMaterial::Transfer(TransferFunction& transfer)
{
    // Remapping is concerned with references alone, so this branch visits them and skips the plain
    // values. A new reference field has to be added here as well as in the full transfer below.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        // The material part's references as the material visits them.
        Material::TransferRemapPPtrs(transfer);
        TRANSFER(m_Textures);
        TRANSFER(m_SubstancePackage);
        for (SubstanceInput& input : m_Data.inputs)
            transfer.Transfer(input.value.texture, "texture");
        return;
    }
    else
    {
        Super::Transfer(transfer);
        bool oldSize = false;
        if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
            oldSize = transfer.IsStoredVersionAtMost(2);
        // Data up to version 2 holds one size for both sides: a stored 9 sets width and height to
        // 9.
        if (oldSize)
        {
            SInt32 maximumSize = m_Width;
            transfer.Transfer(maximumSize, "m_MaximumSize");
            m_Width = m_Height = maximumSize;
        }
        else
        {
            TRANSFER(m_Width);
            TRANSFER(m_Height);
        }
        // Set before the read, so that stored data without the field ends up with mipmaps on and
        // not with a leftover value.
        if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
            m_GenerateMipmaps = true;
        TRANSFER(m_GenerateMipmaps);
        transfer.Align();
        TRANSFER(m_Textures);
        // Flags travel through a local, so reading can sort them before they reach m_Data. The
        // stale mark is dropped on both sides: writing clears it in the material, and reading
        // masks it out of what was stored.
        UInt32 flags = m_Data.flags;
        transfer.Transfer(flags, "m_Flags");
        if constexpr (TransferFunction::kIsWriting)
            m_Data.flags &= ~UInt32(kSubstanceCacheStale);
        if constexpr (TransferFunction::kIsReading)
        {
            // The generate-at-load bit gives the mode first, and the field read just after
            // replaces it where the data has one. The bit is used as the mode number unchanged, so
            // the two values have to agree.
            m_Data.loadingBehavior = SInt32(flags & kSubstanceGenerateAtLoad);
            m_Data.flags = flags & ~UInt32(kSubstanceGenerateAtLoad | kSubstanceCacheStale);
        }
        transfer.Transfer(m_Data.loadingBehavior, "m_LoadingBehavior");
        TRANSFER(m_SubstancePackage);
        transfer.Transfer(m_Data.inputs, "m_Inputs");
        transfer.Transfer(m_Data.prototypeName, "m_PrototypeName");
        transfer.Align();
        // Falls back to the object's own name. CreateCopy passes the source's prototype name on,
        // so copies go on referring to the material they came from.
        if (m_Data.prototypeName.empty())
            m_Data.prototypeName = GetName();
        TRANSFER(m_AnimationUpdateRate);
        transfer.Transfer(m_Data.hash, "m_Hash");
    }
}

IMPLEMENT_OBJECT_SERIALIZE(ProceduralMaterial)
