/*
 * Follows the outputs of a cached material to disk and back. A first material generates its
 * textures and leaves one file per output in a folder named by its hash, and a second material
 * with the same hash is then filled from those files. Damaged files are written over a good one to
 * check that they are refused and removed without losing the other output. The tests share one
 * fixed hash, so the folder can be worked out without asking a material.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Runtime/Graphics/Substance/SubstanceCache.h"
#include "Runtime/Graphics/Substance/tests/SubstanceTestSupport.h"
#include "Runtime/core/files/FileUtilities.h"

namespace substance_cache_tests
{
using namespace substance_test;

class SubstanceCacheTest : public SubstanceTest
{
protected:
    void SetUp() override
    {
        SubstanceTest::SetUp();
        RegisterPackage(kPackage, {MakeGraph("A", ColourInputs(), {21, 22})});
    }
    // Builds a material with loading behaviour 4, the one these tests expect to use the cache. The
    // hash and the colour are set before waking, so the generation that follows already sees them.
    // Materials made here differ only in red, which tells whose pixels are shown.
    ProceduralMaterial* MakeCached(float red)
    {
        ProceduralMaterial* material = MakeMaterial(kPackage, "A", ColourInputs(), {21, 22}, 4, 0, false);
        material->GetData().hash = Hash128(0x0102030405060708ull, 200);
        material->GetData().inputs[0].value.scalar[0] = red;
        material->GetData().inputs[0].value.scalar[3] = 1;
        material->AwakeAfterLoad(kDefaultAwakeFromLoad);
        return material;
    }
    std::string Folder() const
    {
        return substance_cache::FolderPath(Hash128(0x0102030405060708ull, 200), false).c_str();
    }
    // A file that cannot be opened gives an empty vector, so callers check the size before relying
    // on the contents.
    static std::vector<UInt8> ReadBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::vector<UInt8>(std::istreambuf_iterator<char>(in), {});
    }
    // Replaces the whole file. The stream is closed on return, so a read that follows sees all the
    // bytes.
    static void WriteBytes(const std::string& path, const std::vector<UInt8>& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    static const InstanceID kPackage = 9101;
};

TEST_F(SubstanceCacheTest, TheFolderIsNamedByTheHashBytesInDecimal)
{
    Hash128 hash;
    EXPECT_EQ("0000000000000000", substance_cache::FolderName(hash));
    // Each of the 16 bytes is written without padding: 200 followed by fifteen zeros gives 18
    // characters, where the empty hash gives 16.
    hash.GetBytes()[0] = 200;
    EXPECT_EQ("200000000000000000", substance_cache::FolderName(hash));
}

TEST_F(SubstanceCacheTest, CachedOutputsAreWrittenAndReadOnTheNextRun)
{
    ProceduralMaterial* first = MakeCached(1.0f);
    Pump();
    ASSERT_EQ(ProceduralOutput::kUploadGenerated, TextureOf(first, 0)->GetOutput().uploadState);
    EXPECT_NE(0u, first->GetData().flags & kSubstanceCacheWritten);
    EXPECT_TRUE(std::filesystem::exists(Folder() + "/21.cache"));
    EXPECT_TRUE(std::filesystem::exists(Folder() + "/22.cache"));
    EXPECT_TRUE(first->IsCachedDataAvailable());
    // The first material is gone before the second is made, so the stored files are what carries
    // its pixels over.
    Object::Delete(first);

    // Another material of that hash shows the stored pixels, not its own.
    const size_t computations = System().GetStatistics().computations;
    ProceduralMaterial* second = MakeCached(0.0f);
    Pump();
    ProceduralTexture* texture = TextureOf(second, 0);
    ASSERT_EQ(ProceduralOutput::kUploadGenerated, texture->GetOutput().uploadState);
    // The run is still counted as a computation, even though the pixels shown come from the files.
    EXPECT_EQ(computations + 1, System().GetStatistics().computations);
    const auto& upload = device.uploads.back();
    // 255 is the first material's red of 1.0. The second has red 0.0, so pixels of its own would
    // start with 0.
    EXPECT_EQ(255, upload.bytes[0]);
    EXPECT_EQ(0u, second->FindInput("color")->flags & kInputPushNext);
}

TEST_F(SubstanceCacheTest, FilesOfTheWrongLengthOrSizeAreInvalidAndDeleted)
{
    ProceduralMaterial* first = MakeCached(1.0f);
    Pump();
    const std::string path = Folder() + "/21.cache";
    const std::vector<UInt8> good = ReadBytes(path);
    ASSERT_GT(good.size(), substance_cache::kHeaderSize);
    KitTexture decoded{};
    ASSERT_TRUE(substance_cache::DecodeCacheFile(good.data(), good.size(), false, decoded));
    EXPECT_EQ(4, decoded.width);
    // A successful decode hands the pixels to the caller, who must free them through the system.
    SubstanceSystem::FreePixels(decoded.pixels);

    std::vector<UInt8> shorter(good.begin(), good.end() - 1);
    std::vector<UInt8> longer = good;
    longer.push_back(0);
    // The pixel count of a 4 x 4 RGBA output is 64; a header claiming 65
    // would have the upload read past the pixels.
    std::vector<UInt8> wrongSize = good;
    wrongSize[16] = 65;
    std::vector<UInt8> foreign = good;
    foreign[0] = 0;
    for (const std::vector<UInt8>* bytes : {&shorter, &longer, &wrongSize, &foreign})
    {
        EXPECT_FALSE(substance_cache::DecodeCacheFile(bytes->data(), bytes->size(), true, decoded));
        WriteBytes(path, *bytes);
        std::set<UInt32> cached;
        std::map<InstanceID, KitTexture> generated;
        // A copy, so clearing the stale bit for this read leaves the material's own flags alone.
        ProceduralMaterialData record = first->GetData();
        record.flags &= ~UInt32(kSubstanceCacheStale);
        // One bad file makes the result false even though output 22 loads, so false does not mean
        // that nothing was read. The two containers tell which outputs arrived.
        EXPECT_FALSE(substance_cache::ReadCache(record, cached, generated));
        EXPECT_FALSE(std::filesystem::exists(path));
        // The other output still loaded.
        EXPECT_EQ((std::set<UInt32>{22}), cached);
        EXPECT_EQ(1u, generated.size());
        // The entries that did load own pixels even when the call returned false, so they are
        // freed in each round.
        for (auto& entry : generated)
            SubstanceSystem::FreePixels(entry.second.pixels);
        WriteBytes(path, good);
    }
}

TEST_F(SubstanceCacheTest, OtherBehavioursNeverTouchTheCache)
{
    ProceduralMaterial* material = MakeMaterial(kPackage, "A", ColourInputs(), {21, 22}, 1, 0, false);
    // The same hash as the cached materials, so Folder() names the very place where files would
    // appear if behaviour 1 wrote any.
    material->GetData().hash = Hash128(0x0102030405060708ull, 200);
    material->AwakeAfterLoad(kDefaultAwakeFromLoad);
    Pump();
    EXPECT_FALSE(std::filesystem::exists(Folder()));
    EXPECT_FALSE(material->IsCachedDataAvailable());
}
} // namespace substance_cache_tests
