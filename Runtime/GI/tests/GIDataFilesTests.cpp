/*
 * Checks the readers of GI data files against files built by gi_data_writer, both well-formed and
 * damaged. A test writes a file to a path made from a hash and a suffix, calls the reader of that
 * type with the folder and the hash, then inspects the returned object and the captured log. A
 * refused file is reported by the engine's message, in some cases preceded by one from the kit
 * that parses the data. Objects that were read successfully belong to the test, which hands them
 * to the release function of their type.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GI/DazazGeoStream.h"
#include "Runtime/GI/EnlightenRuntimeManager.h"
#include "Runtime/GI/GIDataFiles.h"
#include "Runtime/GI/RadiosityData.h"
#include "Runtime/core/files/FileSystem.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/files/MemoryFileSystem.h"
#include "tests/support/GIDataWriter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace
{
namespace w = gi_data_writer;

// Byte i holds the value i, so a file name made from this hash shows the byte order directly: a
// swapped or reversed byte would stand out in 000102...0f.
Hash128 Counting()
{
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.GetBytes()[i] = UInt8(i);
    return hash;
}

// The first byte is the seed itself, so it also decides the folder. Later bytes wrap at 256: seed
// 3 gives 03, 14, 25 (hex) and so on, and byte 15 is 3 + 255 = 258, stored as 02.
Hash128 FileHash(UInt8 seed)
{
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.GetBytes()[i] = UInt8(seed + i * 17);
    return hash;
}

class GIDataFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The engine's init pass starts the module, which gives the kit's
        // error channel to the log.
        GetInitCleanupRegistry().RunInitializers();
        // A fatal failure here makes gtest skip the test body, so no test runs without the
        // manager.
        ASSERT_NE(nullptr, GetEnlightenRuntimeManager());
    }
    // The same hash and suffix lead to the same path, which is how a test replaces one variant of
    // a file with the next.
    std::string Write(const Hash128& hash, const char* suffix, const std::vector<uint8_t>& bytes)
    {
        w::WriteBytes(w::PathOf(folder.path(), hash, suffix), bytes);
        return folder.path();
    }
    // The text may be just part of a message, as with "Failed reading from: '". Warnings and plain
    // log lines are not counted.
    int Errors(const std::string& text) const { return log.CountMessages(text, kLogTypeError); }

    // gtest builds a new fixture for each test, so neither files nor messages carry over from one
    // test to another.
    TempFolder folder{"dazaz-gi"};
    LogCapture log;
};

TEST_F(GIDataFilesTest, NamesSitInTheFolderOfTheirFirstByteWithThePlatformTag)
{
    EXPECT_EQ("00/000102030405060708090a0b0c0d0e0f.vis", std::string(GIDataFileName(Counting(), "vis").c_str()));
    Hash128 tenth;
    tenth.GetBytes()[0] = 0x0a;
    // The leading zero has to stay: printed without padding, the byte 0x0a would give the folder
    // "a/".
    EXPECT_EQ("0a/", std::string(GIDataFileName(tenth, "ecm").c_str()).substr(0, 3));
    // Index -1 gives the same name as 5, and the tagged files in the tests below use that tag. The
    // other unlisted indices, below and above the range, give "nil" instead of a null pointer.
    const struct
    {
        int index;
        const char* name;
    } platforms[] = {{0, "ref"}, {1, "sse"}, {2, "nil"}, {4, "nil"}, {5, "neo"}, {-1, "neo"}, {6, "nil"}, {-2, "nil"}};
    for (const auto& row : platforms)
        EXPECT_STREQ(row.name, GetGIPlatformName(row.index)) << row.index;
}

TEST_F(GIDataFilesTest, MissingFilesFallBackUnderArchivesAndOtherwiseReportTheRelativeName)
{
    MemoryFileSystem archive("archive:/");
    ASSERT_TRUE(GetFileSystem().Mount(&archive));
    const Hash128 hash = FileHash(3);
    const core::string name = GIDataFileName(hash, "vis");
    {
        // The inner block ends the accessor's lifetime before the reader opens the same file.
        FileAccessor file;
        ASSERT_TRUE(file.Open(("archive:/CAB-1/Lightmaps/" + std::string(name.c_str())).c_str(), kFileOpenWrite, 0));
        const std::vector<uint8_t> bytes = w::Visibility(3);
        UInt64 written = 0;
        ASSERT_TRUE(file.Write(bytes.size(), bytes.data(), written));
    }
    // Nothing exists under the given base, so the reader goes on to archive:/CAB-1, the base less
    // its last two components, and finds Lightmaps/ and the relative name there.
    GIVisibilityData* data = nullptr;
    // Exactly two components are dropped: the GI folder and the scene name.
    EXPECT_TRUE(ReadGIVisibilityFile(data, "archive:/CAB-1/GI/level0", hash));
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(3, data->length);
    ReleaseVisibilityData(data);
    // A read rescued by the fallback is a plain success: the failed first attempt must leave no
    // message.
    EXPECT_TRUE(log.messages.empty());

    data = nullptr;
    // This base is one component shorter, so dropping two also removes CAB-1 and the search misses
    // the file.
    EXPECT_FALSE(ReadGIVisibilityFile(data, "archive:/CAB-1/level0", hash));
    EXPECT_EQ(nullptr, data);
    // The message carries the relative name, not either of the full paths that were tried.
    EXPECT_EQ(1, Errors("Failed opening GI file: '" + std::string(name.c_str()) + "'."));
    // The archive is a local object, so it has to leave the global file system before the test
    // returns.
    EXPECT_TRUE(GetFileSystem().Unmount(&archive));
}

TEST_F(GIDataFilesTest, TaggedReadersTellAWrongTagFromAWrongVersion)
{
    const Hash128 hash = FileHash(1);
    Enlighten::InputWorkspace* workspace = nullptr;

    // Version 16 is the accepted one, so the replaced tag is the sole reason for refusal. It
    // yields two errors, the kit's and the engine's.
    Write(hash, "iws.neo", w::Tagged(16, w::GuidBytes(hash), w::FillerBlocks(4, 8), 0x12345678u));
    EXPECT_FALSE(ReadGIInputWorkspaceFile(workspace, folder.path().c_str(), hash));
    EXPECT_EQ(1, Errors("ReadInputWorkspace failed : invalid data format"));
    EXPECT_EQ(1, Errors("Failed reading from: '"));

    log.messages.clear();
    Write(hash, "iws.neo", w::InputWorkspace(hash, 15));
    EXPECT_FALSE(ReadGIInputWorkspaceFile(workspace, folder.path().c_str(), hash));
    // Counts the whole log, not just one text: a wrong version behind a correct tag gets the
    // engine's message and none from the kit.
    ASSERT_EQ(1u, log.messages.size());
    EXPECT_NE(std::string::npos, log.messages[0].text.find("Failed reading from: '"));

    log.messages.clear();
    Write(hash, "iws.neo", w::InputWorkspace(hash));
    ASSERT_TRUE(ReadGIInputWorkspaceFile(workspace, folder.path().c_str(), hash));
    // The GUID's two halves, A then B, must rebuild the hash the file was written with.
    EXPECT_EQ(hash, Hash128(workspace->GetGuid().A, workspace->GetGuid().B));
    EXPECT_EQ(24, workspace->m_Blocks[0].m_Length);
    EXPECT_EQ(33, workspace->m_Blocks[3].m_Length);
    Enlighten::ReleaseInputWorkspace(workspace);
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(GIDataFilesTest, TheRadiosityCoreKeepsBlockThreeAndSkipsTheOthers)
{
    const Hash128 hash = FileHash(2);
    Write(hash, "rsc.neo", w::RadSystemCore(hash, 8, 4, 5000));
    Enlighten::RadSystemCore* core = nullptr;
    ASSERT_TRUE(ReadGIRadSystemCoreFile(core, folder.path().c_str(), hash));
    EXPECT_EQ(8, core->GetOutputWidth());
    EXPECT_EQ(4, core->GetOutputHeight());
    // Block three is index 2, counting from one. Index 0 has data as well, while indices 1 and 3
    // come back null.
    EXPECT_NE(nullptr, core->m_Blocks[0].m_Data);
    EXPECT_EQ(nullptr, core->m_Blocks[1].m_Data);
    ASSERT_NE(nullptr, core->m_Blocks[2].m_Data);
    EXPECT_EQ(5006, core->m_Blocks[2].m_Length);
    // Comparing all the bytes also proves the skipping: if the reader passed over block 1 by a
    // wrong length, this content would be shifted.
    EXPECT_EQ(w::Filler(5006, 62), std::vector<uint8_t>(static_cast<UInt8*>(core->m_Blocks[2].m_Data),
                                                        static_cast<UInt8*>(core->m_Blocks[2].m_Data) + 5006));
    EXPECT_EQ(nullptr, core->m_Blocks[3].m_Data);
    Enlighten::ReleaseRadSystemCore(core);
}

// Every count, length and size the files carry is checked against what the
// file holds before anything is allocated.
TEST_F(GIDataFilesTest, DamagedFilesAreRefusedWithTheirMessages)
{
    const Hash128 hash = FileHash(4);
    std::vector<w::Block> negative = w::FillerBlocks(2, 8);
    // The length written to the file is now independent of the bytes that follow it, which lets a
    // block lie about its size.
    negative[1].overrideLength = true;
    negative[1].length = -8;
    std::vector<w::Block> huge = w::FillerBlocks(4, 8);
    huge[2].overrideLength = true;
    // Positive, so a check for negative lengths lets it through; it is refused only by comparison
    // with the bytes left. Adding 16 to it already overflows a signed 32-bit integer.
    huge[2].length = 0x7FFFFFF0;
    std::vector<uint8_t> truncatedCaw = w::ClusterAlbedo(hash);
    truncatedCaw.resize(truncatedCaw.size() - 5);
    std::vector<uint8_t> truncatedRpc = w::RadProbeSetCore(hash, 3);
    truncatedRpc.resize(truncatedRpc.size() - 1);
    std::vector<uint8_t> truncatedEcm = w::ChartImage(3, 2);
    // Six texels of four bytes take 24 bytes, so the image ends exactly one texel short.
    truncatedEcm.resize(truncatedEcm.size() - 4);
    // 65536 x 65536 texels: zero in 32-bit arithmetic.
    std::vector<uint8_t> overflowingEcm;
    // The file ends after these two values, so a size wrapped to zero would match the zero bytes
    // left and the image would pass as valid.
    w::PutValue(overflowingEcm, int32_t(65536));
    w::PutValue(overflowingEcm, int32_t(65536));
    std::vector<uint8_t> hugeRgb;
    // 900,000,000 texels: at three bytes each that is 2,700,000,000 bytes, more than a signed
    // 32-bit size can hold. No texel follows the header.
    w::PutValue(hugeRgb, uint32_t(30000));
    w::PutValue(hugeRgb, uint32_t(30000));
    // The "vis" row given as raw bytes is the little-endian length 0x7FFFFFF0 with three bytes
    // behind it. In the -70000 x -70000 row the product is positive, 4,900,000,000, so looking at
    // the product's sign alone would not refuse it.
    const struct
    {
        const char* suffix;
        std::vector<uint8_t> bytes;
        // Null where the row checks only the engine's message.
        const char* kitMessage;
    } cases[] = {
        {"caw", w::Tagged(12, w::GuidBytes(hash), negative),
         "ReadClusterAlbedoWorkspaceMaterialData failed : corrupt data"},
        {"caw", truncatedCaw, "ReadClusterAlbedoWorkspaceMaterialData failed : corrupt data"},
        {"iws.neo", w::Tagged(16, w::GuidBytes(hash), huge), "ReadInputWorkspace failed : corrupt data"},
        {"rsc.neo", w::Tagged(37, std::vector<uint8_t>(48, 0), huge), "ReadRadSystemCore failed : corrupt data"},
        {"rpc.neo", truncatedRpc, "ReadRadProbeSetCore failed : corrupt data"},
        {"vis", w::Visibility(-1), nullptr},
        {"vis", std::vector<uint8_t>{0xF0, 0xFF, 0xFF, 0x7F, 1, 2, 3}, nullptr},
        {"pos", w::Positions(10, 9), nullptr},
        {"pos", w::Positions(0xFFFFFFFFu, 1), nullptr},
        {"ecm", w::ChartImage(-70000, -70000), nullptr},
        {"ecm", truncatedEcm, nullptr},
        {"ecm", overflowingEcm, nullptr},
        {"rgb", hugeRgb, nullptr},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.suffix);
        // Needed for the counts of exactly one below, as the rows share one log and one hash.
        log.messages.clear();
        Write(hash, row.suffix, row.bytes);
        const core::string base = folder.path().c_str();
        // Starts as true, so the expectation below holds only if the reader itself returned false.
        bool read = true;
        const std::string suffix = row.suffix;
        // Each reader has its own output type, so the suffix selects the call; "rgb" is what the
        // final branch handles.
        if (suffix == "caw")
        {
            Enlighten::ClusterAlbedoWorkspaceMaterialData* out = nullptr;
            read = ReadGIClusterAlbedoFile(out, base, hash);
        }
        else if (suffix == "iws.neo")
        {
            Enlighten::InputWorkspace* out = nullptr;
            read = ReadGIInputWorkspaceFile(out, base, hash);
        }
        else if (suffix == "rsc.neo")
        {
            Enlighten::RadSystemCore* out = nullptr;
            read = ReadGIRadSystemCoreFile(out, base, hash);
        }
        else if (suffix == "rpc.neo")
        {
            Enlighten::RadProbeSetCore* out = nullptr;
            read = ReadGIRadProbeSetCoreFile(out, base, hash);
        }
        else if (suffix == "vis")
        {
            GIVisibilityData* out = nullptr;
            read = ReadGIVisibilityFile(out, base, hash);
        }
        else if (suffix == "pos")
        {
            ProbeSetPositions* out = nullptr;
            read = ReadGIProbeSetPositionsFile(out, base, hash);
        }
        else if (suffix == "ecm")
        {
            GITextureImage* out = nullptr;
            read = ReadGIEcmFile(out, base, hash);
        }
        else
        {
            Geo::GeoRGBXTexture* out = nullptr;
            read = ReadGIRGBXTextureFile(out, base, hash);
        }
        EXPECT_FALSE(read);
        EXPECT_EQ(1, Errors("Failed reading from: '" + std::string(GIDataFileName(hash, row.suffix).c_str()) + "'."));
        if (row.kitMessage != nullptr)
        {
            EXPECT_EQ(1, Errors(row.kitMessage));
        }
    }
}

TEST_F(GIDataFilesTest, EmptyImagesAndZeroLengthBlocksAreValid)
{
    const Hash128 hash = FileHash(5);
    Write(hash, "ecm", w::ChartImage(0, 5));
    GITextureImage* image = nullptr;
    ASSERT_TRUE(ReadGIEcmFile(image, folder.path().c_str(), hash));
    // The dimensions are kept as written even though one of them is zero; only the texel pointer
    // is null.
    EXPECT_EQ(0, image->width);
    EXPECT_EQ(5, image->height);
    EXPECT_EQ(nullptr, image->texels);
    ReleaseGITextureImage(image);

    Write(hash, "ecm", w::ChartImage(5, 5));
    ASSERT_TRUE(ReadGIEcmFile(image, folder.path().c_str(), hash));
    ASSERT_NE(nullptr, image->texels);
    // The last but one of 25 texels, so a read that stopped early would show here.
    EXPECT_EQ(2u, reinterpret_cast<const UInt32*>(image->texels)[23]);
    ReleaseGITextureImage(image);

    std::vector<w::Block> blocks = w::FillerBlocks(2, 0);
    // Emptied explicitly, so both blocks are written with length zero whatever size the filler
    // gave them.
    blocks[0].bytes.clear();
    blocks[1].bytes.clear();
    Write(hash, "caw", w::Tagged(12, w::GuidBytes(hash), blocks));
    Enlighten::ClusterAlbedoWorkspaceMaterialData* caw = nullptr;
    ASSERT_TRUE(ReadGIClusterAlbedoFile(caw, folder.path().c_str(), hash));
    EXPECT_EQ(nullptr, caw->m_Blocks[0].m_Data);
    EXPECT_EQ(0, caw->m_Blocks[1].m_Length);
    Enlighten::ReleaseClusterAlbedoWorkspaceMaterialData(caw);

    Write(hash, "pos", w::Positions(3, 3));
    ProbeSetPositions* positions = nullptr;
    ASSERT_TRUE(ReadGIProbeSetPositionsFile(positions, folder.path().c_str(), hash));
    ASSERT_EQ(3u, positions->size());
    EXPECT_EQ(4.0f, (*positions)[2].y);
    ReleaseProbeSetPositions(positions);
    // Covers the whole test: none of these valid files may log anything, not even a warning.
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(GIDataFilesTest, ASystemWithoutItsImageLoadsNoCore)
{
    const Hash128 hash = FileHash(6);
    w::WriteSystem(folder.path(), hash, FileHash(7), 4, 4);
    // Removes the image alone; the system's other files stay on disk.
    std::filesystem::remove(w::PathOf(folder.path(), hash, "rgb"));
    RadiosityData data;
    // Set to true beforehand to show that the call clears it on failure.
    bool coreLoaded = true;
    EXPECT_FALSE(LoadRadiosityData(data, folder.path().c_str(), hash, coreLoaded));
    EXPECT_FALSE(coreLoaded);
    // The core and the input workspace stay null although their files exist, while the material
    // data is loaded all the same. A false result can therefore leave data that still needs
    // releasing.
    EXPECT_EQ(nullptr, data.system);
    EXPECT_EQ(nullptr, data.inputWorkspace);
    EXPECT_NE(nullptr, data.materialData);
    ReleaseRadiosityData(data);

    // Writing the system again restores the image. The same RadiosityData is loaded a second time,
    // so releasing it must leave it ready for reuse.
    w::WriteSystem(folder.path(), hash, FileHash(7), 4, 4);
    EXPECT_TRUE(LoadRadiosityData(data, folder.path().c_str(), hash, coreLoaded));
    EXPECT_TRUE(coreLoaded);
    ASSERT_NE(nullptr, data.rgbImage);
    EXPECT_EQ(4, data.rgbImage->GetWidth());
    ReleaseRadiosityData(data);
}
} // namespace
