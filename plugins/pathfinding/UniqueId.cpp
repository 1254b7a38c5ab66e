/*
 * Makes, parses, prints and compares 128-bit identifiers kept as two 64-bit halves. Bytes and text
 * order each half differently: the byte form puts the lowest byte first, the text form the highest
 * digit first. Text input funnels through TryParse, which reports errors as a message that Parse
 * turns into a format exception. New identifiers come from one random generator shared by all
 * threads under a lock.
 */
#include "plugins/pathfinding/UniqueId.h"

#include <mutex>
#include <random>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
const UniqueId UniqueId::Zero{};

// Each half is assembled byte by byte, so the byte form is the same on every
// host without swapping.
uint64_t UniqueIdHalfFromBytes(const uint8_t* bytes)
{
    uint64_t value = 0;
    // Starting at byte 7 leaves bytes[0] lowest: 01 02 followed by six zeros gives 0x0201, or 513.
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

void UniqueIdHalfToBytes(uint64_t value, uint8_t* bytes)
{
    // The exact inverse of UniqueIdHalfFromBytes: 513 becomes 01 02 and six zeros.
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

UniqueId UniqueId::FromBytes(const uint8_t (&bytes)[16])
{
    return UniqueId(UniqueIdHalfFromBytes(bytes), UniqueIdHalfFromBytes(bytes + 8));
}

void UniqueId::ToBytes(uint8_t (&bytes)[16]) const
{
    UniqueIdHalfToBytes(firstHalf, bytes);
    UniqueIdHalfToBytes(secondHalf, bytes + 8);
}

UniqueId::UniqueId(System::ArrayOf<uint8_t>* bytes)
{
    if (bytes == nullptr)
        ro2ded::RaiseNullReferenceException();
    // At least 16 bytes are needed; a longer array is accepted and its tail ignored.
    if (bytes->get_Length() < 16)
        ro2ded::RaiseIndexOutOfRangeException();
    firstHalf = UniqueIdHalfFromBytes(bytes->Data());
    secondHalf = UniqueIdHalfFromBytes(bytes->Data() + 8);
}

UniqueId::UniqueId(System::String* text) : UniqueId(Parse(text)) {}

// The length of UTF-8 text in UTF-16 units, as managed text counts it.
size_t UniqueIdTextLength(const std::string& text)
{
    size_t units = 0;
    // Continuation bytes (10xxxxxx) add nothing, a lead byte from 0xF0 up adds 2 for a surrogate
    // pair, and other bytes add 1. A two-byte letter counts 1, a four-byte character 2.
    for (unsigned char c : text)
        units += (c & 0xC0u) != 0x80u ? (c >= 0xF0u ? 2 : 1) : 0;
    return units;
}

bool UniqueId::TryParse(const std::string& text, UniqueId& result, std::string& error)
{
    // Hyphens count towards this length. Text of 31 digits and one hyphen passes here and fails at
    // the end of the loop instead.
    if (UniqueIdTextLength(text) < 32)
    {
        error = "The identifier text is too short (32 hexadecimal digits are needed)";
        return false;
    }
    uint64_t halves[2] = {0, 0};
    int digits = 0;
    for (size_t at = 0; at < text.size(); ++at)
    {
        const char c = text[at];
        // Hyphens are skipped wherever they stand, so text with or without separators gives the
        // same identifier.
        if (c == '-')
            continue;
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        uint64_t value;
        if (lower >= '0' && lower <= '9')
            value = static_cast<uint64_t>(lower - '0');
        else if (lower >= 'a' && lower <= 'f')
            value = static_cast<uint64_t>(lower - 'a' + 10);
        else
        {
            // The whole character, not the first byte of its UTF-8 form.
            size_t end = at + 1;
            while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u)
                ++end;
            error = "The identifier text holds '" + text.substr(at, end - at) + "', which is not a hexadecimal digit";
            return false;
        }
        // Digits 0 to 15 fill the first half and 16 to 31 the second, each pushing the earlier
        // ones up, so the first digit read ends up highest.
        halves[digits / 16] = (halves[digits / 16] << 4) | value;
        // Parsing stops at the 32nd digit, and whatever follows is not examined. result is written
        // only here, so a failure leaves it as it was.
        if (++digits == 32)
        {
            result = UniqueId(halves[0], halves[1]);
            return true;
        }
    }
    error = "The identifier text ended early (32 hexadecimal digits are needed)";
    return false;
}

UniqueId UniqueId::Parse(System::String* text)
{
    // As the text's length is read first, no text is a null reference.
    if (text == nullptr)
        ro2ded::RaiseNullReferenceException();
    UniqueId result;
    std::string error;
    if (!TryParse(text->ToUtf8(), result, error))
        ro2ded::RaiseFormatException(error.c_str());
    return result;
}

// Seeded from the system's entropy source: ids made by runs started in the
// same millisecond must not repeat.
UniqueId UniqueId::NewId()
{
    static std::mutex generatorLock;
    // A function-local static is initialised once even when threads race for it, so seeding needs
    // no lock of its own.
    static std::mt19937_64 generator = []
    {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    std::lock_guard<std::mutex> hold(generatorLock);
    // Drawn in its own statement because the order in which call arguments are evaluated is not
    // fixed. The lock covers both draws, so two threads cannot interleave their halves.
    const uint64_t first = generator();
    return UniqueId(first, generator());
}

System::ArrayOf<uint8_t>* UniqueId::ToByteArray() const
{
    auto* array = System::ArrayOf<uint8_t>::New(16);
    uint8_t bytes[16];
    ToBytes(bytes);
    std::copy(bytes, bytes + 16, array->Data());
    return array;
}

std::string UniqueId::ToText() const
{
    static const char kDigits[] = "0123456789abcdef";
    // 33 hyphens, of which index 16 is never overwritten and stays as the separator between the
    // halves. TryParse reads this form back.
    std::string text(33, '-');
    for (int i = 0; i < 16; ++i)
    {
        // The shift runs from 60 down to 0, highest digit first: a first half of 513 prints as
        // 0000000000000201, although its bytes begin 01 02.
        text[i] = kDigits[(firstHalf >> (60 - 4 * i)) & 0xF];
        text[17 + i] = kDigits[(secondHalf >> (60 - 4 * i)) & 0xF];
    }
    return text;
}

System::String* UniqueId::ToString() const
{
    return System::String::New(ToText());
}

bool UniqueId::Equals(System::Object* o) const
{
    // Only a boxed value of exactly this class can be equal; null and other classes give false
    // rather than raising.
    if (o == nullptr || o->klass != ro2ded::ClassOf<UniqueId>())
        return false;
    return *this == *static_cast<const UniqueId*>(ro2ded::ValueData(o));
}

int32_t UniqueId::GetHashCode() const
{
    // Folds 128 bits to 32 by exclusive or, so equal identifiers hash alike. Different ones may
    // collide: any identifier with two equal halves hashes to 0.
    const uint64_t x = firstHalf ^ secondHalf;
    return static_cast<int32_t>(static_cast<uint32_t>(x ^ (x >> 32)));
}

uint64_t UniqueId::SwapByteOrder(uint64_t value)
{
    // Reverses the eight bytes: 0x0102030405060708 becomes 0x0807060504030201.
    return __builtin_bswap64(value);
}

void UniqueId::DefineClass(ro2ded::ClassBuilder<UniqueId>& c)
{
    // Zero is registered as init-only, and the two comparisons go by the operator names
    // op_Equality and op_Inequality.
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "UniqueId")
        .Field("firstHalf", &UniqueId::firstHalf)
        .Field("secondHalf", &UniqueId::secondHalf)
        .StaticField("Zero", &UniqueId::Zero, ro2ded::kFieldPublic | ro2ded::kFieldInitOnly)
        .Constructor<System::ArrayOf<uint8_t>*>()
        .Constructor<System::String*>()
        .Method("Parse", &UniqueId::Parse)
        .Method("NewId", &UniqueId::NewId)
        .Method("ToByteArray", &UniqueId::ToByteArray)
        .Method("ToString", &UniqueId::ToString)
        .Method("op_Equality", &UniqueId::Equal)
        .Method("op_Inequality", &UniqueId::NotEqual)
        .Method("Equals", &UniqueId::Equals)
        .Method("GetHashCode", &UniqueId::GetHashCode)
        .Method("SwapByteOrder", &UniqueId::SwapByteOrder);
}
} // namespace Pathfinding
