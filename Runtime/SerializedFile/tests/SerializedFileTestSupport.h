#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/SerializedFile/SerializedFile.h"
#include "Runtime/core/files/FileUtilities.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/core/object/RegisterAllClasses.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "Runtime/serialize/ObjectSerialize.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

// An asset with fields of every width, an aligned bool, a string and arrays,
// registered only by these tests.
class SFTestAsset : public NamedObject
{
    REGISTER_CLASS(SFTestAsset, NamedObject);
    DECLARE_OBJECT_SERIALIZE()

public:
    SFTestAsset(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    void Reset() override { m_Count = -7; }

    SInt32 m_Count = 0;
    float m_Scale = 0.0f;
    bool m_Flag = false;
    core::string m_Text;
    SInt64 m_Big = 0;
    std::vector<UInt16> m_Shorts;
    double m_Ratio = 0.0;
    dynamic_array<SInt32> m_Values = dynamic_array<SInt32>(kMemTempAlloc);

    void Fill(int seed)
    {
        m_Count = 1000 + seed;
        m_Scale = 0.5f * static_cast<float>(seed);
        m_Flag = (seed & 1) != 0;
        m_Text = ("object-" + std::to_string(seed)).c_str();
        m_Big = (SInt64(seed) << 40) | 0x12345;
        m_Shorts = {static_cast<UInt16>(seed), 0xBEEF, 3};
        m_Ratio = 1.0 / (seed + 3);
        m_Values.clear();
        for (int i = 0; i < seed % 5; ++i)
            m_Values.push_back(-i * seed);
    }
    bool SameFields(const SFTestAsset& other) const
    {
        return m_Count == other.m_Count && m_Scale == other.m_Scale && m_Flag == other.m_Flag &&
               strcmp(m_Text.c_str(), other.m_Text.c_str()) == 0 && m_Big == other.m_Big &&
               m_Shorts == other.m_Shorts && m_Ratio == other.m_Ratio &&
               std::vector<SInt32>(m_Values.begin(), m_Values.end()) ==
                   std::vector<SInt32>(other.m_Values.begin(), other.m_Values.end());
    }
};

template <class TransferFunction> void SFTestAsset::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Count);
    TRANSFER(m_Scale);
    TRANSFER(m_Flag);
    transfer.Align();
    TRANSFER(m_Text);
    TRANSFER(m_Big);
    TRANSFER(m_Shorts);
    transfer.Align();
    TRANSFER(m_Ratio);
    TRANSFER(m_Values);
}

// A second class with narrow fields.
class SFTestOther : public NamedObject
{
    REGISTER_CLASS(SFTestOther, NamedObject);
    DECLARE_OBJECT_SERIALIZE()

public:
    SFTestOther(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    SInt16 m_Small = 0;
    UInt8 m_Byte = 0;
};

template <class TransferFunction> void SFTestOther::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Small);
    TRANSFER(m_Byte);
    transfer.Align();
}

namespace sfile_test
{
const SInt32 kAssetClassID = 9801;
const SInt32 kOtherClassID = 9802;

inline void SetUpRegistry()
{
    RebuildGlobalTypeRegistry(true,
                              [](TypeRegistry& registry)
                              {
                                  RegisterTestClass<SFTestAsset>(registry, kAssetClassID);
                                  RegisterTestClass<SFTestOther>(registry, kOtherClassID);
                              });
}

// A scratch file path that the holder removes.
class ScratchPath
{
public:
    ScratchPath()
    {
        char pattern[] = "/tmp/dazaz-sfile-XXXXXX";
        const int fd = mkstemp(pattern);
        close(fd);
        path = pattern;
    }
    ~ScratchPath() { unlink(path.c_str()); }

    void Write(const dynamic_array<UInt8>& bytes) const
    {
        ASSERT_TRUE(WriteFileBytes(bytes.data(), bytes.size(), path.c_str()));
    }
    void Write(const std::vector<UInt8>& bytes) const
    {
        ASSERT_TRUE(WriteFileBytes(bytes.data(), bytes.size(), path.c_str()));
    }

    std::string path;
};

// An opened file, released with the holder.
class OpenedFile
{
public:
    OpenedFile() : file(NewWithLabel<SerializedFile>(kMemSerialization, kMemSerialization)) {}
    ~OpenedFile() { file->Release(); }
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;

    int Open(const std::string& path, int openFlags = 0, UInt32 baseOffset = 0, SInt64 length = -1)
    {
        return file->InitializeRead(path.c_str(), SerializedFile::kCacheBlockSize, false, openFlags, baseOffset,
                                    length);
    }
    SerializedFile* operator->() { return file; }

    SerializedFile* file;
};

inline std::vector<UInt8> ToVector(const dynamic_array<UInt8>& bytes)
{
    return std::vector<UInt8>(bytes.begin(), bytes.end());
}

inline UInt32 BigEndianAt(const std::vector<UInt8>& bytes, size_t at)
{
    return (UInt32(bytes[at]) << 24) | (UInt32(bytes[at + 1]) << 16) | (UInt32(bytes[at + 2]) << 8) |
           UInt32(bytes[at + 3]);
}
inline void PutBigEndianAt(std::vector<UInt8>& bytes, size_t at, UInt32 value)
{
    bytes[at] = static_cast<UInt8>(value >> 24);
    bytes[at + 1] = static_cast<UInt8>(value >> 16);
    bytes[at + 2] = static_cast<UInt8>(value >> 8);
    bytes[at + 3] = static_cast<UInt8>(value);
}

inline size_t CountText(const LogCapture& log, const std::string& text)
{
    size_t count = 0;
    for (const LogCapture::Message& m : log.messages)
        count += m.text.find(text) != std::string::npos ? 1 : 0;
    return count;
}
} // namespace sfile_test
