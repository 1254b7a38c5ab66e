// The two managers stored in a global-managers file made with the project's
// writer and read back through the serialized-file reader.
#include <unistd.h>

#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Misc/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Misc/tests/ResourcesTestSupport.h"
#include "Runtime/SerializedFile/SerializedFile.h"
#include "Runtime/core/files/FileUtilities.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

// Kept apart from the other test files of its executable (jumbo units).
namespace resource_managers_file_tests
{
using namespace resources_test;

namespace
{
// Global managers are stored under local identifier slot + 1.
const SInt64 kResourceManagerID = kResourceManager + 1;
const SInt64 kRuntimeInitializeID = kRuntimeInitializeOnLoadManager + 1;

// One storage format to test. The values are given by position at the bottom of the file, so the
// order of these members matters.
struct FileCase
{
    UInt32 version;
    bool bigEndian;
    bool typeTrees;
};

// Gives each case its own temporary file, which the test overwrites with the serialized managers
// and then opens by path.
class ResourceManagersFileTest : public ::testing::TestWithParam<FileCase>
{
protected:
    void SetUp() override
    {
        SetUpBaseClassesRegistry();
        // mkstemp replaces the X characters in place, so the pattern has to be a writable array
        // and is copied to path only after the call.
        char pattern[] = "/tmp/dazaz-resources-XXXXXX";
        const int fd = mkstemp(pattern);
        // Just the unique name is needed; the file is written and read by path later, so the
        // descriptor is closed at once.
        close(fd);
        path = pattern;
    }
    void TearDown() override { unlink(path.c_str()); }

    std::string path;
};

// Flattens the container to "key=id" strings in iteration order, so comparing two results checks
// the order of the entries as well as their contents.
std::vector<std::string> KeysAndIDs(const ResourceManager& manager)
{
    std::vector<std::string> result;
    for (const auto& entry : manager.GetContainer())
        result.push_back(std::string(entry.first.c_str()) + "=" + std::to_string(entry.second.GetInstanceID()));
    return result;
}
} // namespace

TEST_P(ResourceManagersFileTest, ManagersReadBackFromTheFile)
{
    const FileCase c = GetParam();
    // References to other files need a persistent manager: the entries here
    // are null references, the table's order is what travels.
    ResourceManager* resources = Create<ResourceManager>();
    // The key "ui/icon" is added twice with "a" between, so the comparison after reading also
    // covers a repeated key and keys added out of alphabetical order.
    resources->AddResource(core::string("ui/icon"), PPtr<Object>());
    resources->AddResource(core::string("a"), PPtr<Object>());
    resources->AddResource(core::string("ui/icon"), PPtr<Object>());
    RuntimeInitializeOnLoadManager* initialize = Create<RuntimeInitializeOnLoadManager>();
    initialize->m_AssemblyNames.push_back(core::string("Assembly-CSharp.dll"));
    initialize->m_NamespaceNames.push_back(core::string(""));
    RuntimeInitializeOnLoadManager::ClassInfo info;
    info.m_ClassName = "Boot";
    info.m_IsDazazClass = true;
    initialize->m_ClassInfos.push_back(info);
    RuntimeInitializeOnLoadManager::ClassMethodInfo method;
    method.m_MethodName = "Run";
    // A negative number shows that the sign survives storage in either byte order.
    method.m_OrderNumber = -3;
    initialize->m_ClassMethodInfos.push_back(method);
    // Two equal entries: the size check of 2 further down would fail if duplicates were merged.
    initialize->m_AfterMethodExecutionOrders.push_back(0);
    initialize->m_AfterMethodExecutionOrders.push_back(0);

    SerializedFileWriterSettings settings;
    settings.formatVersion = c.version;
    settings.bigEndian = c.bigEndian;
    settings.enableTypeTree = c.typeTrees;
    SerializedFileWriter writer(settings);
    writer.AddObject(kResourceManagerID, *resources);
    writer.AddObject(kRuntimeInitializeID, *initialize);
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    ASSERT_TRUE(writer.Write(bytes));
    ASSERT_TRUE(WriteFileBytes(bytes.data(), bytes.size(), core::string(path.c_str())));

    SerializedFile* file = NewWithLabel<SerializedFile>(kMemSerialization, kMemSerialization);
    ASSERT_EQ(SerializedFile::kReady,
              file->InitializeRead(core::string(path.c_str()), SerializedFile::kCacheBlockSize, false, 0));
    // The types are asked for by identifier before either object is read, so this checks the
    // file's own record of its objects.
    EXPECT_EQ(TypeOf<ResourceManager>(), file->GetTypeIfExists(kResourceManagerID));
    EXPECT_EQ(TypeOf<RuntimeInitializeOnLoadManager>(), file->GetTypeIfExists(kRuntimeInitializeID));

    ResourceManager* readResources = Create<ResourceManager>();
    RuntimeInitializeOnLoadManager* readInitialize = Create<RuntimeInitializeOnLoadManager>();
    {
        // The inner scope limits the capture to the two reads; messages logged before or after do
        // not count.
        LogCapture log;
        file->ReadObject(kResourceManagerID, 1, false, nullptr, nullptr, *readResources);
        file->ReadObject(kRuntimeInitializeID, 1, false, nullptr, nullptr, *readInitialize);
        // The streamed text is evaluated only when the expectation fails, so messages[0] is not
        // touched while the list is empty.
        EXPECT_TRUE(log.messages.empty()) << log.messages[0].text;
    }
    // The file is released before the comparisons, so the objects read have to hold their data
    // without it.
    file->Release();

    EXPECT_EQ(KeysAndIDs(*resources), KeysAndIDs(*readResources));
    // Writing both objects again and comparing the bytes covers the stored fields that have no
    // expectation of their own here.
    EXPECT_EQ(WriteObject(*resources), WriteObject(*readResources));
    // An assertion rather than an expectation, because the next lines index element 0.
    ASSERT_EQ(1u, readInitialize->m_ClassInfos.size());
    EXPECT_STREQ("Boot", readInitialize->m_ClassInfos[0].m_ClassName.c_str());
    EXPECT_TRUE(readInitialize->m_ClassInfos[0].m_IsDazazClass);
    EXPECT_EQ(-3, readInitialize->m_ClassMethodInfos[0].m_OrderNumber);
    EXPECT_EQ(2u, readInitialize->m_AfterMethodExecutionOrders.size());
    EXPECT_EQ(WriteObject(*initialize), WriteObject(*readInitialize));

    // The casts give the braced list a single element type, which the range loop needs to deduce
    // it.
    for (Object* object : {static_cast<Object*>(resources), static_cast<Object*>(readResources),
                           static_cast<Object*>(initialize), static_cast<Object*>(readInitialize)})
        Object::Delete(object);
}

// Version 17 runs with both byte orders, with and without type trees; version 9 runs once,
// big-endian with type trees.
INSTANTIATE_TEST_SUITE_P(Formats, ResourceManagersFileTest,
                         ::testing::Values(FileCase{17, false, true}, FileCase{17, true, true},
                                           FileCase{17, false, false}, FileCase{17, true, false},
                                           FileCase{9, true, true}));
} // namespace resource_managers_file_tests
