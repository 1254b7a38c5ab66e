/*
 * Checks the codec factories, the LZ4 and LZMA codecs and, at the end, the reference counting of
 * WeakPtrSharedData. The codec tests start from MakeSample's repeatable data, pack it and decode
 * it again, whole, in pieces or after damage. LZ4 data is packed by the engine's own compressor or
 * by the library; LZMA data comes from a test encoder, since CreateCompressor refuses that format.
 * Objects made by a factory are held in smart pointers that free them under the label they were
 * created with.
 */
#include <gtest/gtest.h>

#include <lz4hc.h>
#include <lzma.h>

#include "Runtime/core/compression/Compressor.h"
#include "Runtime/core/compression/Lz4Compressor.h"
#include "Runtime/core/compression/LzmaDecompressor.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/utilities/WeakPtrSharedData.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LzmaTestEncoder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
// Text-like data: compressible, with repeats at varying distances.
std::vector<UInt8> MakeSample(size_t n, unsigned seed = 1)
{
    static const char* const words[] = {"archive ", "block ", "stream ", "engine ", "texture ", "mesh ", "0123 "};
    // The generator's sequence is fixed by the C++ standard, so one seed gives the same bytes in
    // each run and a failure can be repeated.
    std::mt19937 rng(seed);
    std::vector<UInt8> out;
    out.reserve(n);
    while (out.size() < n)
    {
        const char* w = words[rng() % 7];
        out.insert(out.end(), w, w + strlen(w));
        // About one word in five is followed by a random byte, which breaks up the repeats and
        // brings in values outside the word list.
        if (rng() % 5 == 0)
            out.push_back(static_cast<UInt8>(rng()));
    }
    // The last word may overshoot, so the data is cut back to exactly n bytes.
    out.resize(n);
    return out;
}

// The factories allocate under a memory label, so the default delete of unique_ptr would not
// match. The label here must equal the one the tests pass to the factories.
struct DecompressorDeleter
{
    void operator()(IDecompressor* d) const { DeleteWithLabel(d, kMemFile); }
};
struct CompressorDeleter
{
    void operator()(ICompressor* c) const { DeleteWithLabel(c, kMemFile); }
};
// unique_ptr does not call its deleter on null, so a refused format can be held in one as well.
typedef std::unique_ptr<IDecompressor, DecompressorDeleter> DecompressorPtr;
typedef std::unique_ptr<ICompressor, CompressorDeleter> CompressorPtr;

std::vector<UInt8> Lz4Compress(const std::vector<UInt8>& data)
{
    CompressorPtr c(CreateCompressor(kCompressionLz4, kMemFile));
    // Sized for the worst case, so compression cannot fail for lack of room; the vector is trimmed
    // to the produced size afterwards.
    std::vector<UInt8> out(c->GetMaxCompressedSize(data.size()));
    size_t size = out.size();
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
    // returning void.
    EXPECT_TRUE(c->Compress(data.data(), data.size(), out.data(), size));
    out.resize(size);
    return out;
}

// The default dictSize of 65536 is smaller than the 70000 and 100000 byte samples used below, so
// those streams are longer than their dictionary.
std::vector<UInt8> LzmaEncode(const std::vector<UInt8>& data, bool endMark, uint32_t dictSize = 1 << 16)
{
    std::vector<UInt8> out = testsupport::LzmaEncode(data, endMark, dictSize);
    EXPECT_FALSE(out.empty());
    return out;
}

// Reads a whole LZMA stream through DecompressStream in small input and output
// pieces, as the archive reader does for streamed blocks.
bool LzmaStreamAll(const IDecompressor& d, void*& context, const std::vector<UInt8>& packed, size_t expected,
                   size_t inChunk, size_t outChunk, std::vector<UInt8>& result)
{
    result.assign(expected, 0);
    size_t inPos = 0, outPos = 0;
    // Ends the loop on a stream that stops making progress: after four calls in a row that neither
    // consume nor produce, the result is false instead of an endless loop.
    int stalls = 0;
    while (outPos < expected && stalls < 4)
    {
        // Once the input is used up this is 0 and a null source is passed, which lets the decoder
        // hand out output it still holds back.
        size_t inSize = std::min(inChunk, packed.size() - inPos);
        size_t outSize = std::min(outChunk, expected - outPos);
        // With 2000 packed bytes in pieces of 777, fully consumed each time, the pieces are 777,
        // 777 and 446, and only the last one is final.
        const bool final = inPos + inSize == packed.size();
        if (!d.DecompressStream(context, inSize ? packed.data() + inPos : nullptr, inSize, result.data() + outPos,
                                outSize, final))
            return false;
        // Both sizes now hold what the call consumed and produced, so the positions advance by
        // those amounts and unread input is offered again.
        stalls = (inSize == 0 && outSize == 0) ? stalls + 1 : 0;
        inPos += inSize;
        outPos += outSize;
    }
    return outPos == expected;
}
} // namespace

TEST(CompressorFactory, FormatsGiveTheirCodecsOrAClearRefusal)
{
    struct Case
    {
        int format;
        // Off for formats that neither factory supports: both would log, and the test expects at
        // most one message per case.
        bool compressor;
        int compressorType; // -1: null
        int decompressorType;
        const char* message;
    };
    // Format 3 expects decompressor type 2, because high-compression data goes to the ordinary LZ4
    // decoder.
    static const Case cases[] = {
        {0, true, -1, -1, nullptr},
        {1, true, -1, 1, "Compressing this format (1) is not supported on this platform."},
        {2, true, 2, 2, nullptr},
        {3, true, -1, 2, "Compressing this format (3) is not supported on this platform."},
        {4, false, -1, -1, "Decompressing this format (4) is not supported on this platform."},
        {-1, false, -1, -1, "Decompressing this format (-1) is not supported on this platform."},
    };
    for (const Case& c : cases)
    {
        // Made anew for each case, so the messages counted belong to that case alone.
        LogCapture log;
        if (c.compressor)
        {
            CompressorPtr comp(CreateCompressor(c.format, kMemFile));
            EXPECT_EQ(c.compressorType, comp ? static_cast<int>(comp->GetCompressionType()) : -1) << c.format;
        }
        DecompressorPtr decomp(CreateDecompressor(c.format, kMemFile));
        EXPECT_EQ(c.decompressorType, decomp ? static_cast<int>(decomp->GetCompressionType()) : -1) << c.format;
        if (c.message == nullptr)
            EXPECT_TRUE(log.messages.empty()) << c.format;
        else
        {
            // Fatal on purpose, since the next lines index the first message.
            ASSERT_EQ(1u, log.messages.size()) << c.format;
            EXPECT_EQ(c.message, log.messages[0].text);
            EXPECT_EQ(kLogTypeError, log.messages[0].type);
        }
    }
}

TEST(Lz4Compressor, RoundTripsAndReportsSizes)
{
    // The largest size, 131075, is beyond the 64 KiB distance an LZ4 match can reach back.
    for (size_t n : {1u, 17u, 4096u, 128u * 1024u + 3u})
    {
        const std::vector<UInt8> data = MakeSample(n, static_cast<unsigned>(n));
        const std::vector<UInt8> packed = Lz4Compress(data);
        // Very short inputs may grow, because LZ4 adds its own bytes and finds few repeats in
        // them.
        if (n >= 4096)
        {
            EXPECT_LT(packed.size(), n);
        }

        DecompressorPtr d(CreateDecompressor(kCompressionLz4, kMemFile));
        // The 16 spare bytes make the capacity differ from the decoded size, so dstSize must come
        // back as n and not merely stay as passed.
        std::vector<UInt8> out(n + 16, 0xCD);
        size_t srcSize = packed.size(), dstSize = out.size();
        ASSERT_TRUE(d->Decompress(packed.data(), srcSize, out.data(), dstSize)) << n;
        EXPECT_EQ(packed.size(), srcSize);
        ASSERT_EQ(n, dstSize);
        EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin()));
    }
}

TEST(Lz4Compressor, StreamingIsUnavailable)
{
    CompressorPtr c(CreateCompressor(kCompressionLz4, kMemFile));
    DecompressorPtr d(CreateDecompressor(kCompressionLz4, kMemFile));
    void* context = nullptr;
    EXPECT_FALSE(c->BeginStream(context, 1 << 16));
    EXPECT_FALSE(d->CreateStream(context));
    // The refusals must not leave anything in context, as there is no state a caller could free.
    EXPECT_EQ(nullptr, context);
    size_t a = 1, b = 1;
    UInt8 buf[4] = {};
    EXPECT_FALSE(c->CompressStream(nullptr, buf, a, buf, b, true));
    EXPECT_FALSE(d->DecompressStream(nullptr, buf, a, buf, b, true));
}

TEST(Lz4Compressor, HighCompressionOutputDecodesThroughFormatThree)
{
    const std::vector<UInt8> data = MakeSample(50000, 9);
    std::vector<UInt8> packed(LZ4_compressBound(static_cast<int>(data.size())));
    // Called directly because CreateCompressor refuses format 3.
    const int n = LZ4_compress_HC(reinterpret_cast<const char*>(data.data()), reinterpret_cast<char*>(packed.data()),
                                  static_cast<int>(data.size()), static_cast<int>(packed.size()), 9);
    ASSERT_GT(n, 0);
    DecompressorPtr d(CreateDecompressor(kCompressionLz4HC, kMemFile));
    std::vector<UInt8> out(data.size());
    size_t srcSize = static_cast<size_t>(n), dstSize = out.size();
    ASSERT_TRUE(d->Decompress(packed.data(), srcSize, out.data(), dstSize));
    EXPECT_EQ(data, out);
}

TEST(Lz4Compressor, OversizedRequestsAreRefusedWithoutRunningTheCodec)
{
    Lz4Compressor c;
    Lz4Decompressor d;
    UInt8 small[8] = {};
    // The buffers are far smaller than the sizes claimed: the codec must not run.
    size_t dstSize = 8;
    // 2147483647 is one more than kMaxSize, so it is the smallest size refused.
    EXPECT_FALSE(c.Compress(small, 2147483647u, small, dstSize));
    // An unchanged size shows that the call was refused up front; a failure inside the codec would
    // have set it to 0.
    EXPECT_EQ(8u, dstSize);
    dstSize = 2147483647u;
    EXPECT_FALSE(c.Compress(small, 8, small, dstSize));
    EXPECT_EQ(2147483647u, dstSize);
    size_t srcSize = 2147483647u;
    dstSize = 8;
    EXPECT_FALSE(d.Decompress(small, srcSize, small, dstSize));
    EXPECT_EQ(8u, dstSize);
}

TEST(Lz4Compressor, TooSmallDestinationFails)
{
    const std::vector<UInt8> data = MakeSample(10000);
    const std::vector<UInt8> packed = Lz4Compress(data);
    Lz4Decompressor d;
    // One byte short is enough to fail: unlike the LZMA decoder, this one does not accept a full
    // output as success while data remains.
    std::vector<UInt8> out(data.size() - 1);
    size_t srcSize = packed.size(), dstSize = out.size();
    EXPECT_FALSE(d.Decompress(packed.data(), srcSize, out.data(), dstSize));

    // Too small for the compressor too.
    Lz4Compressor c;
    std::vector<UInt8> tiny(16);
    dstSize = tiny.size();
    EXPECT_FALSE(c.Compress(data.data(), data.size(), tiny.data(), dstSize));
}

// Damaged blocks: truncated, bit-flipped and random bytes fail or decode into
// the bounds given; nothing is read or written outside them (the buffers are
// exact-size heap blocks, which the sanitizer build watches).
TEST(Lz4Compressor, DamagedInputNeverReadsOrWritesOutOfBounds)
{
    const std::vector<UInt8> data = MakeSample(20000, 5);
    const std::vector<UInt8> packed = Lz4Compress(data);
    Lz4Decompressor d;
    std::mt19937 rng(77);
    int failures = 0;
    // The remainder by 3 picks the kind of damage, giving 100 trials each of truncation, bit flips
    // and random bytes.
    for (int trial = 0; trial < 300; ++trial)
    {
        std::vector<UInt8> damaged(packed);
        switch (trial % 3)
        {
        case 0:
            // The new length is between 0 and packed.size() - 1, so at least one byte is lost and
            // an empty input can occur.
            damaged.resize(rng() % packed.size());
            break;
        case 1:
            // Two flips may hit the same bit and cancel out, so a trial of this kind is not
            // certain to be damaged.
            for (int k = 0; k < 4; ++k)
                damaged[rng() % damaged.size()] ^= static_cast<UInt8>(1u << (rng() % 8));
            break;
        default:
            for (UInt8& b : damaged)
                b = static_cast<UInt8>(rng());
            break;
        }
        // Copied because a shrunken vector keeps its old capacity, and a read past the new end
        // would then still land inside the allocation.
        std::vector<UInt8> in(damaged.begin(), damaged.end());
        std::unique_ptr<UInt8[]> out(new UInt8[data.size()]);
        size_t srcSize = in.size(), dstSize = data.size();
        if (!d.Decompress(in.data(), srcSize, out.get(), dstSize))
        {
            ++failures;
            // The sizes are within the limit, so a failure here comes from the codec, which
            // reports no output.
            EXPECT_EQ(0u, dstSize);
        }
        else
            EXPECT_LE(dstSize, data.size());
    }
    // Not all trials can be required to fail: LZ4 blocks carry no checksum, and a flipped bit in
    // literal bytes merely decodes to different text.
    EXPECT_GT(failures, 150);
}

TEST(LzmaDecompressor, DecodesStreamsWithAndWithoutEndMark)
{
    const std::vector<UInt8> data = MakeSample(70000, 3);
    for (bool endMark : {true, false})
    {
        const std::vector<UInt8> packed = LzmaEncode(data, endMark);
        DecompressorPtr d(CreateDecompressor(kCompressionLzma, kMemFile));
        // Capacity exactly the decoded size.
        std::vector<UInt8> out(data.size());
        size_t srcSize = packed.size(), dstSize = out.size();
        ASSERT_TRUE(d->Decompress(packed.data(), srcSize, out.data(), dstSize)) << endMark;
        EXPECT_EQ(data.size(), dstSize);
        EXPECT_EQ(data, out);
        EXPECT_LE(srcSize, packed.size());
        // Without an end mark decoding stops as soon as the output is full, which may leave a few
        // bytes at the end unread; up to 7 are tolerated.
        EXPECT_GT(srcSize, packed.size() - 8);
    }
}

TEST(LzmaDecompressor, EndMarkStopsBeforeALargerCapacity)
{
    const std::vector<UInt8> data = MakeSample(5000, 4);
    const std::vector<UInt8> packed = LzmaEncode(data, true);
    LzmaDecompressor d;
    std::vector<UInt8> out(data.size() + 100);
    size_t srcSize = packed.size(), dstSize = out.size();
    ASSERT_TRUE(d.Decompress(packed.data(), srcSize, out.data(), dstSize));
    // The end mark, not the capacity, decides the size: 5000 bytes are reported although 5100
    // would fit.
    EXPECT_EQ(data.size(), dstSize);
    EXPECT_EQ(packed.size(), srcSize);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin()));
}

TEST(LzmaDecompressor, PartialOutputIsAllowedAndShortInputFails)
{
    const std::vector<UInt8> data = MakeSample(30000, 6);
    const std::vector<UInt8> packed = LzmaEncode(data, false);
    LzmaDecompressor d;

    // Asking for the first 1000 bytes only.
    std::vector<UInt8> out(1000);
    size_t srcSize = packed.size(), dstSize = out.size();
    // Succeeds because the output is full, even though most of the input is unread.
    ASSERT_TRUE(d.Decompress(packed.data(), srcSize, out.data(), dstSize));
    EXPECT_EQ(1000u, dstSize);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), data.begin()));

    // Input cut short of what the output needs.
    std::vector<UInt8> full(data.size());
    // The decoder uses up this half while output space is left and no end mark was met, which
    // Decompress treats as data cut short.
    srcSize = packed.size() / 2;
    dstSize = full.size();
    EXPECT_FALSE(d.Decompress(packed.data(), srcSize, full.data(), dstSize));

    // Fewer than the 5 property bytes.
    srcSize = 4;
    dstSize = full.size();
    EXPECT_FALSE(d.Decompress(packed.data(), srcSize, full.data(), dstSize));
}

TEST(LzmaDecompressor, DamagedInputFailsCleanly)
{
    const std::vector<UInt8> data = MakeSample(20000, 8);
    const std::vector<UInt8> packed = LzmaEncode(data, true);
    LzmaDecompressor d;

    // Properties no decoder accepts (lc/lp/pb byte above 224).
    std::vector<UInt8> badProps(packed);
    // The byte is (pb * 5 + lp) * 9 + lc with maxima 4, 4 and 8, so (4 * 5 + 4) * 9 + 8 = 224 is
    // the largest valid value.
    badProps[0] = 225;
    std::vector<UInt8> out(data.size());
    size_t srcSize = badProps.size(), dstSize = out.size();
    EXPECT_FALSE(d.Decompress(badProps.data(), srcSize, out.data(), dstSize));

    // A dictionary size of 4 GiB in the header: the one-shot decode needs no
    // more than its output and must not try to reserve that much.
    std::vector<UInt8> hugeDict(packed);
    // Bytes 1 to 4 hold the dictionary size. DecodeProperties lowers the resulting 0xFFFFFFFF to
    // the output capacity of 20000.
    memset(hugeDict.data() + 1, 0xFF, 4);
    srcSize = hugeDict.size();
    dstSize = out.size();
    ASSERT_TRUE(d.Decompress(hugeDict.data(), srcSize, out.data(), dstSize));
    EXPECT_EQ(data, out);

    std::mt19937 rng(99);
    int failures = 0;
    for (int trial = 0; trial < 200; ++trial)
    {
        std::vector<UInt8> damaged(packed);
        // Even trials flip bits and odd ones replace all the data. Both start at offset 5, so the
        // properties stay valid and the damage reaches the decoder itself.
        if (trial % 2 == 0)
        {
            for (int k = 0; k < 3; ++k)
                damaged[5 + rng() % (damaged.size() - 5)] ^= static_cast<UInt8>(1u << (rng() % 8));
        }
        else
        {
            for (size_t i = 5; i < damaged.size(); ++i)
                damaged[i] = static_cast<UInt8>(rng());
        }
        std::unique_ptr<UInt8[]> exact(new UInt8[data.size()]);
        srcSize = damaged.size();
        dstSize = data.size();
        if (!d.Decompress(damaged.data(), srcSize, exact.get(), dstSize))
            ++failures;
        else
        {
            EXPECT_LE(dstSize, data.size());
            EXPECT_LE(srcSize, damaged.size());
        }
    }
    // The bound is low because raw LZMA has no checksum: damaged data may still fill the output
    // with wrong bytes and count as success.
    EXPECT_GT(failures, 50);
}

TEST(LzmaDecompressor, StreamsInPiecesAndResetsItsContext)
{
    const std::vector<UInt8> data = MakeSample(100000, 12);
    LzmaDecompressor d;
    // Null makes the first CreateStream allocate a state; the later calls find it set and reset
    // it.
    void* context = nullptr;
    ASSERT_TRUE(d.CreateStream(context));
    ASSERT_NE(nullptr, context);

    for (bool endMark : {false, true})
    {
        const std::vector<UInt8> packed = LzmaEncode(data, endMark);
        std::vector<UInt8> result;
        // The odd input size of 777 does not line up with the output pieces, so calls end at
        // varying points for lack of input or of space.
        ASSERT_TRUE(LzmaStreamAll(d, context, packed, data.size(), 777, 4096, result)) << endMark;
        EXPECT_EQ(data, result);
        // The same context, reset, serves the next stream.
        ASSERT_TRUE(d.CreateStream(context));
    }
    d.ReleaseStream(context);
    // Releasing null must do nothing.
    d.ReleaseStream(nullptr);
}

TEST(LzmaDecompressor, FirstStreamCallNeedsThePropertyBytes)
{
    const std::vector<UInt8> data = MakeSample(3000, 13);
    const std::vector<UInt8> packed = LzmaEncode(data, true);
    LzmaDecompressor d;
    void* context = nullptr;
    ASSERT_TRUE(d.CreateStream(context));

    std::vector<UInt8> out(data.size());
    // Fewer than the 5 property bytes, so the call fails before a decoder is started.
    size_t srcSize = 3, dstSize = out.size();
    EXPECT_FALSE(d.DecompressStream(context, packed.data(), srcSize, out.data(), dstSize, false));

    // The failed call consumed nothing, so the same context starts again from the first byte
    // without a reset.
    srcSize = packed.size();
    dstSize = out.size();
    ASSERT_TRUE(d.DecompressStream(context, packed.data(), srcSize, out.data(), dstSize, true));
    EXPECT_EQ(packed.size(), srcSize);
    EXPECT_EQ(data.size(), dstSize);
    EXPECT_EQ(data, out);

    // After the end mark nothing more is consumed or produced.
    srcSize = 0;
    // Offering room for output matters here: producing 0 bytes then shows that the stream is
    // finished, not that the buffer was full.
    dstSize = out.size();
    EXPECT_TRUE(d.DecompressStream(context, nullptr, srcSize, out.data(), dstSize, true));
    EXPECT_EQ(0u, srcSize);
    EXPECT_EQ(0u, dstSize);
    d.ReleaseStream(context);

    // Without a state there is nowhere to keep a decoder, so the call is refused.
    EXPECT_FALSE(d.DecompressStream(nullptr, packed.data(), srcSize, out.data(), dstSize, true));
}

TEST(LzmaDecompressor, DamagedStreamFailsInsteadOfOverrunning)
{
    const std::vector<UInt8> data = MakeSample(40000, 14);
    std::vector<UInt8> packed = LzmaEncode(data, true);
    // The first third stays intact, so the decoder starts normally and meets the damage midway.
    for (size_t i = packed.size() / 3; i < packed.size(); ++i)
        packed[i] = static_cast<UInt8>(i * 7);
    LzmaDecompressor d;
    void* context = nullptr;
    ASSERT_TRUE(d.CreateStream(context));
    std::vector<UInt8> result;
    // False covers both ways of failing, an error from the decoder and a stream that stalls before
    // all the output is made.
    EXPECT_FALSE(LzmaStreamAll(d, context, packed, data.size(), 1000, 1000, result));
    d.ReleaseStream(context);
}

namespace
{
struct Target
{
    int value;
};

// The smallest concrete shared data for the test: it points to the target without owning it, and
// Clear makes later lookups give null.
class TargetSharedData : public WeakPtrSharedData
{
public:
    TargetSharedData(MemoryLabel label, Target* target) : WeakPtrSharedData(label), m_Target(target) {}
    void* GetTarget() const override { return m_Target; }
    void Clear() { m_Target = nullptr; }

private:
    Target* m_Target;
};
} // namespace

TEST(WeakPtrSharedData, ObservesTheTargetUntilTheLastReferenceGoes)
{
    Target target{5};
    // The first label is for the allocation and the second is stored in the block. They must
    // agree, because the last Release frees the block under the stored one.
    TargetSharedData* block = NewWithLabel<TargetSharedData>(kMemAudio, kMemAudio, &target);
    // The creator holds the first reference, so the count goes 1, 2 after Retain, 1 after the
    // first Release, and 0 at the end.
    EXPECT_EQ(1, block->GetRefCount());
    EXPECT_EQ(kMemAudio, block->GetMemoryLabel());
    block->Retain(); // a weak pointer
    EXPECT_EQ(&target, block->GetTarget());
    block->Clear(); // the target goes away
    block->Release();
    EXPECT_EQ(1, block->GetRefCount());
    // The block outlives its target: whoever still holds a reference can ask for the target and
    // gets null instead of a dangling pointer.
    EXPECT_EQ(nullptr, block->GetTarget());
    block->Release(); // frees the block under its label
}
