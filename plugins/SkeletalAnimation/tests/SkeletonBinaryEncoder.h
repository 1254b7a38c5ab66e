/*
 * Writes a binary skeleton byte by byte for tests that read one. The encoder's methods append to
 * one buffer and return the encoder, so a record is a chain of calls in the exact order the reader
 * expects; nothing in the bytes names a field. FullSkeletonBinary chains them into a whole
 * skeleton, from header and bones to animations. Bones, slots and events are referred to by their
 * position in the lists written earlier, so inserting or moving one means changing the indices
 * after it.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace skeletal_test_support
{
// Writes the primitives of the binary skeleton form, big-endian.
struct SkeletonBinaryEncoder
{
    std::vector<uint8_t> bytes;

    SkeletonBinaryEncoder& Byte(uint8_t value)
    {
        bytes.push_back(value);
        return *this;
    }
    SkeletonBinaryEncoder& Bool(bool value) { return Byte(value ? 1 : 0); }
    SkeletonBinaryEncoder& Int(uint32_t value)
    {
        // High byte first: 0x01020304 gives 01 02 03 04. The shift must be signed, as the loop
        // ends when it drops below 0.
        for (int shift = 24; shift >= 0; shift -= 8)
            Byte(static_cast<uint8_t>(value >> shift));
        return *this;
    }
    SkeletonBinaryEncoder& Float(float value)
    {
        uint32_t bits;
        // Copies the bit pattern without converting the value: 1.0f becomes 3F 80 00 00.
        std::memcpy(&bits, &value, sizeof bits);
        return Int(bits);
    }
    // Writes no count, unlike Shorts; the reader must know the number from the format or an
    // earlier count.
    SkeletonBinaryEncoder& Floats(std::initializer_list<float> values)
    {
        for (float value : values)
            Float(value);
        return *this;
    }
    SkeletonBinaryEncoder& Varint(int32_t value)
    {
        // Seven bits per byte, lowest first, with 0x80 set while more follow: 300 gives AC 02.
        // Going through unsigned makes a negative value end after five bytes, so -2 gives FE FF FF
        // FF 0F.
        uint32_t v = static_cast<uint32_t>(value);
        for (int i = 0; i < 4 && v >= 0x80; ++i, v >>= 7)
            Byte(static_cast<uint8_t>((v & 0x7F) | 0x80));
        return Byte(static_cast<uint8_t>(v));
    }
    SkeletonBinaryEncoder& SignedVarint(int32_t value)
    {
        // Zigzag form keeps small negative numbers short: 0, -1, 1, -2 become 0, 1, 2, 3.
        return Varint(static_cast<int32_t>((static_cast<uint32_t>(value) << 1) ^ static_cast<uint32_t>(value >> 31)));
    }
    SkeletonBinaryEncoder& String(const char* text)
    {
        if (text == nullptr)
            return Varint(0);
        const size_t n = std::strlen(text);
        // The length is stored plus one, as 0 stands for null: "h1" gives 03 68 31, and an empty
        // text is a single 01.
        Varint(static_cast<int32_t>(n + 1));
        bytes.insert(bytes.end(), text, text + n);
        return *this;
    }
    SkeletonBinaryEncoder& Shorts(std::initializer_list<uint16_t> values)
    {
        // The count comes first, then each value high byte first: {0, 1} gives 02 00 00 00 01.
        Varint(static_cast<int32_t>(values.size()));
        for (uint16_t value : values)
            Byte(static_cast<uint8_t>(value >> 8)).Byte(static_cast<uint8_t>(value));
        return *this;
    }
};

// The skeleton of kFullSkeletonJson in the binary form.
inline std::vector<uint8_t> FullSkeletonBinary()
{
    SkeletonBinaryEncoder e;
    const uint32_t white = 0xFFFFFFFFu;
    e.String("h1").String("3.6").Floats({120, 240}).Bool(true).Float(30).String("./img/");
    // Bones: rotation, x, y, scaleX, scaleY, shearX, shearY, length, mode.
    e.Varint(4);
    // The root has no parent field. Later bones write the parent's index after the name: hip hangs
    // on bone 0, arm on 1, target on 0.
    e.String("root").Floats({0, 0, 0, 1, 1, 0, 0, 0}).Varint(0).Int(white);
    e.String("hip").Varint(0).Floats({90, 3, -2, 2, 1, 0, 5, 10}).Varint(3).Int(white);
    e.String("arm").Varint(1).Floats({0, 0, 0, 1, 1, 0, 0, 0}).Varint(1).Int(white);
    e.String("target").Varint(0).Floats({0, 50, 0, 1, 1, 0, 0, 0}).Varint(0).Int(white);
    // Slots.
    e.Varint(3);
    e.String("body").Varint(1).Int(0xFF800080u).String("body").Varint(0);
    e.String("arm").Varint(2).Int(white).String(nullptr).Varint(1);
    e.String("rail").Varint(0).Int(white).String("rail").Varint(0);
    // Constraints.
    e.Varint(1).String("reach").Varint(2).Varint(2).Varint(1).Varint(2).Varint(3).Float(0.5f).Byte(0xFF);
    e.Varint(1).String("follow").Varint(1).Varint(1).Varint(2).Varint(3).Floats({30, 4, 0, 0, 0, 0, 1, 0.25f, 1, 1});
    e.Varint(1).String("ride").Varint(0).Varint(1).Varint(2).Varint(2).Varint(0).Varint(2).Varint(2);
    e.Floats({0, 5, 0.5f, 0.75f, 1});
    // Default skin: slot body with four attachments, slot rail with one.
    e.Varint(2).Varint(0).Varint(4);
    e.String("body").String(nullptr).Byte(0).String(nullptr).Floats({45, 1, 2, 1, 1, 40, 20}).Int(0x00FF00FFu);
    e.String("box").String(nullptr).Byte(1).Varint(2).Bool(false).Floats({0, 0, 10, 10}).Int(white);
    e.String("quad").String(nullptr).Byte(2).String(nullptr).Int(white).Varint(4).Floats({0, 0, 1, 0, 1, 1, 0, 1});
    // Six indices make two triangles. The four vertices then need eight position floats, whose
    // number is not written.
    e.Shorts({0, 1, 2, 2, 3, 0}).Bool(false).Floats({0, 0, 10, 0, 10, 10, 0, 10}).Varint(4);
    e.Shorts({0, 2, 2, 4}).Floats({10, 10});
    e.String("weighted").String(nullptr).Byte(2).String(nullptr).Int(white).Varint(2).Floats({0, 0, 1, 1});
    e.Shorts({0, 1, 0}).Bool(true);
    // The flag true above changes the vertex form to a bone count, then bone index, x, y and
    // weight for each bone. The first vertex follows bone 1 alone; the second is shared by bones 0
    // and 1, with weights 0.5 + 0.5 = 1.
    e.Varint(1).Varint(1).Floats({2, 3, 1});
    e.Varint(2).Varint(0).Floats({4, 5, 0.5f}).Varint(1).Floats({6, 7, 0.5f});
    e.Varint(0).Shorts({}).Floats({0, 0});
    e.Varint(2).Varint(1);
    e.String("rail").String(nullptr).Byte(4).Bool(true).Bool(true).Varint(3).Bool(false);
    e.Floats({0, 0, 1, 1, 2, 2}).Float(7).Int(white);
    // Other skins.
    e.Varint(1).String("alt").Varint(2);
    e.Varint(0).Varint(1).String("link").String(nullptr).Byte(3).String(nullptr).Int(white);
    // "link" brings no geometry of its own; it refers to "quad" of the default skin, which is
    // written above.
    e.String("default").String("quad").Bool(false).Floats({0, 0});
    e.Varint(1).Varint(1).String("plain").String(nullptr).Byte(0).String("other").Floats({0, 0, 0, 1, 1, 32, 32});
    e.Int(white);
    // Events.
    e.Varint(2).String("step").SignedVarint(3).Float(1.5f).String("left");
    e.String("quiet").SignedVarint(0).Float(0).String("");
    // Animations.
    e.Varint(2).String("walk");
    e.Varint(1).Varint(0).Varint(2);
    e.Byte(1).Varint(2).Float(0).Int(white).Byte(1).Float(0.5f).Int(0);
    e.Byte(0).Varint(2).Float(0).String("quad").Float(1).String(nullptr);
    e.Varint(1).Varint(1).Varint(4);
    // A byte after a key tells how to go on to the next: 2 is followed by four floats, 0 and 1 by
    // none. The last key of a timeline has no such byte.
    e.Byte(0).Varint(2).Floats({0, 10}).Byte(2).Floats({0.25f, 0, 0.75f, 1}).Floats({2, 20});
    e.Byte(1).Varint(2).Floats({0, 1, 0}).Byte(0).Floats({1, 0, 2});
    e.Byte(2).Varint(1).Floats({0, 0, 0});
    e.Byte(3).Varint(1).Floats({0.25f, 3, 4});
    e.Varint(1).Varint(0).Varint(1).Floats({0, 0.25f}).Byte(1);
    e.Varint(1).Varint(0).Varint(1).Floats({0, 0.5f, 1, 1, 1});
    e.Varint(1).Varint(0).Varint(3);
    e.Byte(0).Varint(1).Floats({0, 2});
    e.Byte(1).Varint(1).Floats({0, 3});
    e.Byte(2).Varint(1).Floats({0, 1, 0.5f});
    e.Varint(1).Varint(0).Varint(1).Varint(0).Varint(1).String("quad").Varint(2);
    // The first key changes no vertex. The second writes two values starting at value 2, so only
    // the second vertex is moved, by (1, 1).
    e.Float(0).Varint(0).Byte(0).Float(1).Varint(2).Varint(2).Floats({1, 1});
    // Slot 2 moves by -2 to the front of the draw order at time 0; no changes at time 1 restores
    // the setup order. The offset is a plain varint, not zigzag.
    e.Varint(2).Float(0).Varint(1).Varint(2).Varint(-2).Float(1).Varint(0);
    // The false flag means that no text of its own follows; the next event sets it and writes one.
    e.Varint(2).Float(2.5f).Varint(0).SignedVarint(3).Float(1.5f).Bool(false);
    e.Float(3).Varint(1).SignedVarint(7).Float(0).Bool(true).String("s");
    e.String("idle");
    // One zero count for each of the eight sections that "walk" fills, from slots to events.
    for (int i = 0; i < 8; ++i)
        e.Varint(0);
    return e.bytes;
}
} // namespace skeletal_test_support
