// Codes made by the kit read back through the kit, at every level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/qrkit/QrKit.h"

namespace qrkit_tests
{
TEST(QrKitTest, EncodedTextReadsBackAtEveryLevelAndSize)
{
    // Besides the four levels, the cases cover a non-square image, multi-byte UTF-8 and a text
    // long enough to need a larger code.
    const struct
    {
        std::string text;
        int32_t width, height;
        qrkit::Level level;
    } cases[] = {
        {"hello", 256, 256, qrkit::Level::L},
        {"hello", 200, 120, qrkit::Level::H},
        {"\xE4\xB8\xAD\xE6\x96\x87 text", 300, 300, qrkit::Level::M},
        {std::string(200, 'x'), 400, 400, qrkit::Level::Q},
    };
    for (const auto& c : cases)
    {
        const std::vector<uint8_t> rgba = qrkit::Encode(c.text, c.width, c.height, c.level);
        // Four bytes a pixel; an empty result from a failed Encode stops the test here.
        ASSERT_EQ(static_cast<size_t>(c.width) * c.height * 4, rgba.size()) << c.text;
        const auto found = qrkit::Decode(rgba.data(), rgba.size(), c.width, c.height);
        ASSERT_TRUE(found.has_value()) << c.text;
        EXPECT_EQ(c.text, found->text);
        // Raw bytes must match the input exactly, with no character conversion on the way.
        EXPECT_EQ(std::vector<uint8_t>(c.text.begin(), c.text.end()), found->rawBytes);
    }
}

TEST(QrKitTest, BlankOrShortImagesAndBadSizesGiveNothing)
{
    const std::vector<uint8_t> white(64 * 64 * 4, 255);
    EXPECT_FALSE(qrkit::Decode(white.data(), white.size(), 64, 64).has_value());
    // The buffer holds 64 rows, one fewer than claimed.
    EXPECT_FALSE(qrkit::Decode(white.data(), white.size(), 64, 65).has_value());
    EXPECT_FALSE(qrkit::Decode(nullptr, 0, 64, 64).has_value());
    EXPECT_TRUE(qrkit::Encode("hello", 0, 10, qrkit::Level::L).empty());
    // No QR code holds 8000 characters, at this level or a lower one.
    EXPECT_TRUE(qrkit::Encode(std::string(8000, 'x'), 100, 100, qrkit::Level::H).empty());
}
} // namespace qrkit_tests
