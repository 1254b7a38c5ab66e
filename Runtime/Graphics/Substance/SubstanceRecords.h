#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/hash/Hash128.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/core/threads/ThreadSharedObject.h"
#include "Runtime/serialize/SerializeTraits.h"
#include "platform/substance/SubstanceKit.h"

class Texture2D;

// The records of procedural materials and their textures: the inputs with
// their values, the per-output record, the generation record the worker
// thread works on, and the shared blocks (package bytes, linked data, the
// linked substance) that records point at.

// ProceduralMaterialData::flags.
enum ProceduralMaterialFlags : UInt32
{
    kSubstanceGenerateAtLoad = 0x1,
    kSubstanceAnimated = 0x4,
    kSubstanceCloneTexturesPending = 0x8,
    kSubstanceFixedSystemInputs = 0x20,
    kSubstanceGenerationRequested = 0x40,
    kSubstanceRuntimeCopy = 0x80,
    kSubstanceReloaded = 0x200,
    kSubstanceBroken = 0x800,
    kSubstanceReadable = 0x1000,
    kSubstanceInFlight = 0x8000,
    kSubstanceCacheWritten = 0x10000,
    kSubstanceCacheStale = 0x20000,
    kSubstanceFrozen = 0x40000,
    kSubstanceFullRebuild = 0x80000,
};

// SubstanceInput::flags.
enum SubstanceInputFlags : UInt32
{
    kInputNeverHint = 0x1,
    kInputChanged = 0x2,
    kInputCached = 0x4,
    kInputPushNext = 0x8,
    kInputClamped = 0x10,
};

// Property types of inputs the engine gives a meaning to.
enum SubstanceInputKind : int
{
    kSubstanceBoolean = 0,
    kSubstanceFloat = 1,
    kSubstanceEnum = 7,
    kSubstanceTexture = 8,
};

// The number of value components of a kit value type (internalType).
int SubstanceComponentCount(int internalType);
bool IsSubstanceIntegerType(int internalType);
bool IsFixedSystemInputName(const core::string& name);

// A set of identifiers, stored as an array.
typedef std::set<UInt32> SubstanceIdSet;
template <> struct SerializeTraits<SubstanceIdSet>
{
    static constexpr bool kIsBasicType = false;
    static const char* GetTypeString() { return "set"; }
    template <class TransferFunction> static void Transfer(SubstanceIdSet& data, TransferFunction& transfer)
    {
        std::vector<UInt32> items(data.begin(), data.end());
        transfer.TransferSTLStyleArray(items);
        if constexpr (TransferFunction::kIsReading)
            data = SubstanceIdSet(items.begin(), items.end());
    }
};

struct SubstanceValue
{
    DECLARE_SERIALIZE(SubstanceValue)
    float scalar[4] = {0, 0, 0, 0};
    PPtr<Texture2D> texture;
};

struct SubstanceEnumItem
{
    DECLARE_SERIALIZE(SubstanceEnumItem)
    SInt32 value = 0;
    core::string text;
};

struct SubstanceInput
{
    DECLARE_SERIALIZE(SubstanceInput)

    core::string name;
    core::string label;
    core::string group;
    core::string visibleIf;
    SInt32 type = kSubstanceFloat;
    SubstanceValue value;
    SInt32 internalType = 0;
    UInt32 internalIndex = 0;
    UInt32 internalIdentifier = 0;
    // Not stored: the identifier after linking.
    UInt32 linkedIdentifier = 0;
    std::vector<core::string> componentLabels;
    float minimum = -3.40282347e38f;
    float maximum = 3.40282347e38f;
    float step = 0;
    std::vector<SubstanceEnumItem> enumValues;
    UInt32 flags = kInputPushNext;
    SubstanceIdSet alteredTexturesUID;
};

// The output texture's record, shared by the material (one per texture) and
// the texture itself.
struct ProceduralOutput
{
    enum UploadState
    {
        kUploadNothing = 0,
        kUploadPlaceholder = 1,
        kUploadBaked = 3,
        kUploadGenerated = 4,
    };
    enum TextureFlags : UInt32
    {
        kGpuTextureExists = 0x2,
        kRelinkMaterial = 0x4,
        kCopiedTexture = 0x8,
    };

    InstanceID texture = 0;
    SInt32 outputType = 0;
    UInt32 textureFlags = 0;
    SInt32 alphaSource = 0;
    UInt32 sourceIdentifier = 0;
    SInt32 engineFormat = 0;
    SInt32 outputFormat = 0;
    bool alphaIsGrayscale = true;
    bool alphaIsInverted = false;
    SInt32 mipmaps = 0;
    UInt64 identifierPair = 0;
    UInt64 alphaIdentifierPair = 0;
    SInt32 uploadState = kUploadNothing;
    bool hasData = false;
    SInt32 usageMode = 0;

    UInt32 PackageId() const { return UInt32(identifierPair >> 32); }
    UInt32 LinkedId() const { return UInt32(identifierPair); }
    void SetLinkedId(UInt32 id) { identifierPair = (identifierPair & 0xFFFFFFFF00000000ull) | id; }
    UInt32 AlphaPackageId() const { return UInt32(alphaIdentifierPair >> 32); }
    UInt32 AlphaLinkedId() const { return UInt32(alphaIdentifierPair); }
    void SetAlphaLinkedId(UInt32 id) { alphaIdentifierPair = (alphaIdentifierPair & 0xFFFFFFFF00000000ull) | id; }
};

struct TextureParameters
{
    DECLARE_SERIALIZE(TextureParameters)
    SInt32 width = 0;
    SInt32 height = 0;
    SInt32 mipLevels = 0;
    SInt32 textureFormat = 64;
};

// Reference-counted bytes: one block of linked data.
class SharedBinaryData : public ThreadSharedObject
{
public:
    SharedBinaryData(const void* bytes, size_t size);
    ~SharedBinaryData() override;
    const UInt8* GetData() const { return m_Data; }
    size_t GetSize() const { return m_Size; }
    bool IsValid() const { return m_Data != nullptr || m_Size == 0; }

private:
    UInt8* m_Data;
    size_t m_Size;
};

// The shared record of a package asset: its bytes, linked data kept for
// run-time copies by prototype name, and the bookkeeping of one link batch.
class SubstancePackageData : public ThreadSharedObject
{
public:
    SubstancePackageData(const void* bytes, size_t size);
    ~SubstancePackageData() override;

    dynamic_array<UInt8> bytes;
    std::map<core::string, SharedBinaryData*> linkedByPrototype;
    bool pushedInBatch = false;
    std::set<core::string> batchNames;
};

// A linked graph and the kit handle made from it, shared by the records of
// one link batch.
struct alignas(32) LinkedSubstance
{
    SharedBinaryData* linkedData = nullptr;
    KitHandle* kitHandle = nullptr;
    std::atomic<SInt32> references{1};
    std::atomic<SInt32> inFlight{0};
    SInt32 budgetLevel = 4;
    SInt32 cacheSizeSetting = 0;
};
void RetainLinkedSubstance(LinkedSubstance* linked);
// Drops one reference; the last releases the kit handle and the data.
void ReleaseLinkedSubstance(LinkedSubstance* linked);

// One image input's pixels as the kit reads them.
struct TextureInputSlot
{
    InstanceID texture = 0;
    KitTexture kitInput = {};
    UInt32 width = 0;
    UInt32 height = 0;
    UInt8 format = 0;
    UInt8 mips = 0;
    std::shared_ptr<Image> image;
    std::shared_ptr<UInt8> wideBuffer;

    void FreeImage();
};

// Everything the worker thread needs to generate one material; copied whole
// into each request.
struct ProceduralMaterialData
{
    ProceduralMaterialData() = default;
    ProceduralMaterialData(const ProceduralMaterialData& other);
    ProceduralMaterialData& operator=(const ProceduralMaterialData& other);
    ~ProceduralMaterialData();

    void SetLinked(LinkedSubstance* linked);
    void SetPackage(SubstancePackageData* package);
    void ReleaseShared();
    SubstanceInput* FindInput(const char* name);
    const SubstanceInput* FindInput(const char* name) const;

    InstanceID owner = 0;
    LinkedSubstance* linked = nullptr;
    SubstancePackageData* package = nullptr;
    core::string prototypeName;
    UInt32 flags = 0;
    std::vector<SubstanceInput> inputs;
    std::vector<TextureInputSlot> slots;
    std::vector<ProceduralOutput> outputs;
    std::map<SInt32, ThreadSharedObject*> sharedBuffers;
    Hash128 hash;
    SInt32 loadingBehavior = 1;
};

// Package records of package assets by instance id: the package class has
// no reader in this program, so whoever holds the bytes registers them.
void RegisterSubstancePackage(InstanceID package, const void* bytes, size_t size);
void ClearSubstancePackages();
// A new reference, or null.
SubstancePackageData* AcquireSubstancePackage(InstanceID package);
bool IsSubstancePackageKnown(InstanceID package);
