/*
 * Implements the managed string, a length and its UTF-16 units in one allocation, together with
 * the case and blank rules it relies on. Text enters through the New overloads and ends up in
 * Allocate, which enforces the length limit and sets m_length. Methods that change text return
 * either the same object or a new string; units are written only between a string's allocation and
 * its return. Longer results grow in a std::u16string, and Copy turns them into a managed string
 * at the end. Lengths and indexes count UTF-16 units, so a surrogate pair counts as two.
 */
#include "platform/ro2ded/System/String.h"

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/core/text/UTFConversion.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/RuntimeInternal.h"
#include "platform/ro2ded/System/Primitives.h"

namespace System
{
using namespace ro2ded::literals;

namespace
{
// Counted in UTF-16 units. At this limit the units plus one extra take 2147483584 bytes, and the
// length itself fits int32_t.
constexpr size_t kMaxStringLength = 0x3FFFFFDF;

// Callers pass a std::u16string, whose data() is not null even when it is empty, so an empty
// result is an empty string and not null.
String* Copy(std::u16string_view text)
{
    return String::New(text.data(), static_cast<int32_t>(text.size()));
}

// A null or empty separator list means that any white space separates.
bool IsSeparator(char16_t c, ArrayOf<char16_t>* separators)
{
    if (separators == nullptr || separators->get_Length() == 0)
        return IsWhiteSpace(c);
    for (char16_t separator : *separators)
    {
        if (separator == c)
            return true;
    }
    return false;
}

void CheckRange(int32_t startIndex, int32_t length, int32_t total)
{
    if (startIndex < 0 || startIndex > total)
        ro2ded::RaiseArgumentOutOfRangeException("startIndex");
    // Subtracting avoids the overflow that startIndex + length could hit: with total 5 and
    // startIndex 3, a length of INT32_MAX is simply compared with 2. The check on startIndex has
    // to come first to keep the difference from going negative.
    if (length < 0 || length > total - startIndex)
        ro2ded::RaiseArgumentOutOfRangeException("length");
}

// Whether [begin, end) is the start of a well-formed sequence that the text
// cuts off (rather than malformed bytes).
bool IsTruncatedSequence(const char* begin, const char* end)
{
    // The lead byte tells how long the sequence should be. E2 82 at the end of the text has two of
    // three bytes and counts as cut off; C0, C1 and F5 upward can start no valid sequence and give
    // 0.
    unsigned char lead = static_cast<unsigned char>(*begin);
    int needed =
        lead >= 0xC2 && lead <= 0xDF ? 2 : (lead >= 0xE0 && lead <= 0xEF ? 3 : (lead >= 0xF0 && lead <= 0xF4 ? 4 : 0));
    if (needed == 0 || end - begin >= needed)
        return false;
    for (const char* p = begin + 1; p < end; ++p)
    {
        if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80)
            return false;
    }
    return true;
}

// Negative lengths are argument errors; lengths past what a string can hold
// overflow.
[[noreturn]] void RaiseBadLength(int64_t length)
{
    if (length < 0)
        ro2ded::RaiseArgumentOutOfRangeException("length");
    ro2ded::RaiseOverflowException();
}

[[noreturn]] void RaiseBadFormat()
{
    ro2ded::RaiseFormatException("Input string was not in a correct format.");
}
} // namespace

char16_t String::get_Chars(int32_t index) const
{
    // The unsigned comparison covers both ends, since -1 becomes 4294967295 and fails like any
    // index past the end.
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_length))
        ro2ded::RaiseIndexOutOfRangeException(nullptr);
    return GetChars()[index];
}

std::string String::ToUtf8() const
{
    // Four bytes per unit is more than UTF-8 can need: a single unit takes up to three, and a
    // surrogate pair four for its two units. The string is then cut to the count actually written.
    std::string text(static_cast<size_t>(m_length) * 4, '\0');
    size_t count = 0;
    UTF16ToUTF8(GetChars(), static_cast<size_t>(m_length), text.data(), count);
    text.resize(count);
    return text;
}

// Every new string passes through here, so the limit is checked in one place. The size includes
// one unit beyond the text, and the caller has to fill in the characters.
String* String::Allocate(int32_t length)
{
    if (length < 0 || static_cast<size_t>(length) > kMaxStringLength)
        RaiseBadLength(length);
    size_t size = ro2ded::kStringCharsOffset + (static_cast<size_t>(length) + 1) * sizeof(char16_t);
    String* result = static_cast<String*>(ro2ded::AllocObjectOfSize(ro2ded::ClassOf<String>(), size));
    result->m_length = length;
    return result;
}

// Null units give a null string, while a length of 0 with a valid pointer gives an empty one. A
// negative length raises in Allocate, before the copy could use it as a huge size.
String* String::New(const char16_t* units, int32_t length)
{
    if (units == nullptr)
        return nullptr;
    String* result = Allocate(length);
    memcpy(result->GetChars(), units, static_cast<size_t>(length) * sizeof(char16_t));
    return result;
}

String* String::New(const char* utf8)
{
    return utf8 != nullptr ? New(utf8, strlen(utf8)) : nullptr;
}

String* String::New(const char* utf8, size_t byteCount)
{
    if (utf8 == nullptr)
        return nullptr;
    // ASCII, the common case, widens straight into the new string.
    size_t ascii = 0;
    while (ascii < byteCount && static_cast<unsigned char>(utf8[ascii]) < 0x80)
        ++ascii;
    // Empty input also takes this path and yields an empty string.
    if (ascii == byteCount && byteCount <= kMaxStringLength)
    {
        String* result = Allocate(static_cast<int32_t>(byteCount));
        char16_t* out = result->GetChars();
        for (size_t i = 0; i < byteCount; ++i)
            out[i] = static_cast<unsigned char>(utf8[i]);
        return result;
    }
    // Malformed bytes become U+FFFD one by one; a sequence cut off at the end
    // becomes one U+FFFD.
    std::u16string units(byteCount, u'\0');
    char16_t* target = units.data();
    const char* source = utf8;
    const char* end = utf8 + byteCount;
    while (source < end)
    {
        // The converter advances both pointers past what it could convert, so each round of the
        // loop resumes at the sequence it refused.
        UTFConversionResult result = ConvertUTF8ToUTF16(&source, end, &target, true);
        if (result == kUTFConversionOK)
            break;
        *target++ = u'\uFFFD';
        // A cut-off sequence is covered by the single U+FFFD just written, and stopping here keeps
        // its remaining bytes from adding more.
        if (result == kUTFSourceExhausted && IsTruncatedSequence(source, end))
            break;
        // Skips one byte and tries again. The bytes 41 FF 42 therefore become "A", U+FFFD, "B".
        ++source;
    }
    return New(units.data(), static_cast<int32_t>(target - units.data()));
}

String* String::Empty()
{
    return ""_s;
}

// Two nulls are equal through the pointer test. Comparing the lengths first lets memcmp read both
// texts over the same size.
bool String::Equals(String* a, String* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr || a->m_length != b->m_length)
        return false;
    return memcmp(a->GetChars(), b->GetChars(), static_cast<size_t>(a->m_length) * sizeof(char16_t)) == 0;
}

bool String::EqualsImpl(Object* other)
{
    // The class must match exactly, which is what makes the cast to String valid.
    return other != nullptr && other->klass == klass && Equals(this, static_cast<String*>(other));
}

// Each step multiplies the hash by 33 and mixes in one unit by exclusive or, using unsigned
// arithmetic so that overflow wraps. For "a" that is 5381 * 33 = 177573, and with 97 mixed in,
// 177604. Equal texts give equal hashes, as EqualsImpl requires.
int32_t String::GetHashCodeImpl()
{
    uint32_t hash = 5381;
    for (int32_t i = 0; i < m_length; ++i)
        hash = ((hash << 5) + hash) ^ GetChars()[i];
    return static_cast<int32_t>(hash);
}

// Only the sign of the result has a fixed meaning: "a" against "c" gives -2, and "ab" against
// "abcd" also gives -2, from the lengths. Null sorts before any string, the empty one included.
int32_t String::CompareOrdinal(String* a, String* b)
{
    if (a == b)
        return 0;
    if (a == nullptr)
        return -1;
    if (b == nullptr)
        return 1;
    int32_t count = a->m_length < b->m_length ? a->m_length : b->m_length;
    for (int32_t i = 0; i < count; ++i)
    {
        if (a->GetChars()[i] != b->GetChars()[i])
            return static_cast<int32_t>(a->GetChars()[i]) - static_cast<int32_t>(b->GetChars()[i]);
    }
    return a->m_length - b->m_length;
}

// Unlike CompareOrdinal, this returns exactly -1, 0 or 1. Ignoring case compares the upper-case
// form of one unit at a time without building new strings, and a text that is a prefix of the
// other sorts first.
int32_t String::Compare(String* a, String* b, bool ignoreCase)
{
    if (!ignoreCase)
    {
        int32_t difference = CompareOrdinal(a, b);
        return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
    }
    if (a == b)
        return 0;
    if (a == nullptr)
        return -1;
    if (b == nullptr)
        return 1;
    int32_t count = a->m_length < b->m_length ? a->m_length : b->m_length;
    for (int32_t i = 0; i < count; ++i)
    {
        char16_t x = System::ToUpperInvariant(a->GetChars()[i]);
        char16_t y = System::ToUpperInvariant(b->GetChars()[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a->m_length < b->m_length ? -1 : (a->m_length > b->m_length ? 1 : 0);
}

String* String::Concat(String* a, String* b)
{
    return Concat(a, b, nullptr, nullptr);
}

String* String::Concat(String* a, String* b, String* c)
{
    return Concat(a, b, c, nullptr);
}

// The other string overloads with fixed parts come here with nulls in the unused places. Null
// parts count as empty, so four nulls give an empty string and not null.
String* String::Concat(String* a, String* b, String* c, String* d)
{
    String* parts[4] = {a, b, c, d};
    // Summed as size_t, because four lengths that are each valid can exceed int32_t; the limit is
    // checked before narrowing.
    size_t total = 0;
    for (String* part : parts)
        total += part != nullptr ? static_cast<size_t>(part->m_length) : 0;
    if (total > kMaxStringLength)
        RaiseBadLength(static_cast<int64_t>(total));
    String* result = Allocate(static_cast<int32_t>(total));
    char16_t* out = result->GetChars();
    for (String* part : parts)
    {
        if (part == nullptr)
            continue;
        memcpy(out, part->GetChars(), static_cast<size_t>(part->m_length) * sizeof(char16_t));
        out += part->m_length;
    }
    return result;
}

String* String::Concat(Object* a, Object* b)
{
    // Null objects are kept away from the virtual call and add nothing to the text.
    return Concat(a != nullptr ? a->ToString() : nullptr, b != nullptr ? b->ToString() : nullptr);
}

String* String::Concat(ArrayOf<String*>* values)
{
    // Checked here although Join checks too, so that the exception names this method's own
    // parameter.
    if (values == nullptr)
        ro2ded::RaiseArgumentNullException("values");
    return Join(nullptr, values);
}

String* String::Join(String* separator, ArrayOf<String*>* values)
{
    if (values == nullptr)
        ro2ded::RaiseArgumentNullException("value");
    std::u16string text;
    for (int32_t i = 0; i < values->get_Length(); ++i)
    {
        // The separator goes before each element but the first. A null element adds no text yet
        // keeps its separators: "a", null, "b" joined with "-" gives "a--b".
        if (i != 0 && separator != nullptr)
            text += separator->View();
        if (String* value = values->Data()[i])
            text += value->View();
    }
    return Copy(text);
}

// Copies literal text and replaces each {index,alignment:format} item in one pass from left to
// right. Doubled braces stand for a single one. Syntax errors and an index without an argument
// raise FormatException, and the text gathered up to then is discarded.
String* String::Format(String* format, ArrayOf<Object*>* args)
{
    if (format == nullptr)
        ro2ded::RaiseArgumentNullException("format");
    if (args == nullptr)
        ro2ded::RaiseArgumentNullException("args");
    std::u16string_view text = format->View();
    std::u16string out;
    size_t i = 0;
    while (i < text.size())
    {
        char16_t c = text[i];
        // Items consume their own closing brace further down, so one met here is either half of an
        // escaped pair or an error.
        if (c == u'}')
        {
            if (i + 1 < text.size() && text[i + 1] == u'}')
            {
                out.push_back(u'}');
                i += 2;
                continue;
            }
            RaiseBadFormat();
        }
        if (c != u'{')
        {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == u'{')
        {
            out.push_back(u'{');
            i += 2;
            continue;
        }
        // {index[,alignment][:format]}
        ++i;
        size_t digits = 0;
        int64_t index = 0;
        // The bound keeps the number from overflowing: reading stops once the value reaches a
        // million. A digit left over after that is not a closing brace and ends in the format
        // error below.
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9' && index < 1000000)
        {
            index = index * 10 + (text[i++] - u'0');
            ++digits;
        }
        if (digits == 0)
            RaiseBadFormat();
        while (i < text.size() && text[i] == u' ')
            ++i;
        int64_t alignment = 0;
        if (i < text.size() && text[i] == u',')
        {
            ++i;
            while (i < text.size() && text[i] == u' ')
                ++i;
            bool negative = i < text.size() && text[i] == u'-';
            if (negative)
                ++i;
            size_t alignmentDigits = 0;
            while (i < text.size() && text[i] >= u'0' && text[i] <= u'9' && alignment < 1000000)
            {
                alignment = alignment * 10 + (text[i++] - u'0');
                ++alignmentDigits;
            }
            if (alignmentDigits == 0)
                RaiseBadFormat();
            // A negative width means left alignment; the digits were read without their sign.
            if (negative)
                alignment = -alignment;
            while (i < text.size() && text[i] == u' ')
                ++i;
        }
        std::u16string itemFormat;
        if (i < text.size() && text[i] == u':')
        {
            ++i;
            // The format runs to the first closing brace and has no escapes, so a brace cannot be
            // part of it. An empty one, as in "{0:}", is treated below as no format at all.
            while (i < text.size() && text[i] != u'}')
            {
                if (text[i] == u'{')
                    RaiseBadFormat();
                itemFormat.push_back(text[i++]);
            }
        }
        if (i >= text.size() || text[i] != u'}')
            RaiseBadFormat();
        ++i;
        // Tested only once the whole item has been read, so a malformed item reports its syntax
        // before its index.
        if (index >= args->get_Length())
            ro2ded::RaiseFormatException("Index (zero based) must be greater than or equal to zero and less than the "
                                         "size of the argument list.");
        Object* value = args->Data()[index];
        String* valueText = nullptr;
        if (value != nullptr)
        {
            // Only primitives receive the item's format; other objects give their plain ToString
            // text. A null argument leaves valueText null and becomes empty text, which is still
            // padded.
            if (value->klass->IsValueType() && (value->klass->flags & ro2ded::kClassPrimitive) != 0)
                valueText = FormatNumber(value, itemFormat.empty() ? nullptr : Copy(itemFormat));
            else
                valueText = value->ToString();
        }
        std::u16string_view valueView = valueText != nullptr ? valueText->View() : std::u16string_view();
        // The width is a minimum and never cuts the text. With 42, "{0,5}" puts three spaces
        // before it and "{0,-5}" puts them after it.
        size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
        size_t padding = width > valueView.size() ? width - valueView.size() : 0;
        if (alignment > 0)
            out.append(padding, u' ');
        out += valueView;
        if (alignment < 0)
            out.append(padding, u' ');
    }
    return Copy(out);
}

// The overloads with fixed arguments pack them into an array and leave the checks to the main
// version. A null argument is therefore an element that formats as empty text, not an error.
String* String::Format(String* format, Object* arg0)
{
    ArrayOf<Object*>* args = ArrayOf<Object*>::New(1);
    args->Data()[0] = arg0;
    return Format(format, args);
}

String* String::Format(String* format, Object* arg0, Object* arg1)
{
    ArrayOf<Object*>* args = ArrayOf<Object*>::New(2);
    args->Data()[0] = arg0;
    args->Data()[1] = arg1;
    return Format(format, args);
}

String* String::Format(String* format, Object* arg0, Object* arg1, Object* arg2)
{
    ArrayOf<Object*>* args = ArrayOf<Object*>::New(3);
    args->Data()[0] = arg0;
    args->Data()[1] = arg1;
    args->Data()[2] = arg2;
    return Format(format, args);
}

ArrayOf<String*>* String::Split(ArrayOf<char16_t>* separators, StringSplitOptions options)
{
    // The new strings are held only by this vector until the result array is filled, and it takes
    // its storage from ro2ded::GcAllocator.
    std::vector<String*, ro2ded::GcAllocator<String*>> parts;
    int32_t start = 0;
    // The index runs one past the last unit so that the end of the text closes the final part.
    // "a,,b" gives "a", "", "b", or just "a", "b" when empty entries are removed. An empty string
    // gives one empty part, or an empty array with that option.
    for (int32_t i = 0; i <= m_length; ++i)
    {
        if (i < m_length && !IsSeparator(GetChars()[i], separators))
            continue;
        if (i > start || options != StringSplitOptions::RemoveEmptyEntries)
            parts.push_back(New(GetChars() + start, i - start));
        start = i + 1;
    }
    ArrayOf<String*>* result = ArrayOf<String*>::New(static_cast<int32_t>(parts.size()));
    for (size_t i = 0; i < parts.size(); ++i)
        result->Data()[i] = parts[i];
    return result;
}

ArrayOf<String*>* String::Split(char16_t separator, StringSplitOptions options)
{
    ArrayOf<char16_t>* separators = ArrayOf<char16_t>::New(1);
    separators->Data()[0] = separator;
    return Split(separators, options);
}

String* String::Replace(String* oldValue, String* newValue)
{
    if (oldValue == nullptr)
        ro2ded::RaiseArgumentNullException("oldValue");
    // An empty pattern would be found again at the same position forever, so the loop below
    // depends on this check.
    if (oldValue->m_length == 0)
        ro2ded::RaiseArgumentException("String cannot be of zero length.", "oldValue");
    std::u16string_view text = View();
    std::u16string_view from = oldValue->View();
    std::u16string_view to = newValue != nullptr ? newValue->View() : std::u16string_view();
    size_t found = text.find(from);
    // With no match the same object is returned and nothing is allocated.
    if (found == std::u16string_view::npos)
        return this;
    std::u16string out;
    size_t position = 0;
    while (found != std::u16string_view::npos)
    {
        out.append(text.substr(position, found - position));
        out.append(to);
        // The search resumes behind the match in the original text, so matches do not overlap and
        // inserted text is not searched again: "aaa" with "aa" replaced by "b" gives "ba".
        position = found + from.size();
        found = text.find(from, position);
    }
    out.append(text.substr(position));
    return Copy(out);
}

String* String::Replace(char16_t oldChar, char16_t newChar)
{
    // The replacement is done in a fresh copy, since this string may be shared. The result is a
    // new object even when oldChar does not occur.
    String* result = New(GetChars(), m_length);
    for (int32_t i = 0; i < m_length; ++i)
    {
        if (result->GetChars()[i] == oldChar)
            result->GetChars()[i] = newChar;
    }
    return result;
}

int32_t String::IndexOf(char16_t value, int32_t startIndex)
{
    // A start equal to the length is allowed and finds nothing.
    if (startIndex < 0 || startIndex > m_length)
        ro2ded::RaiseArgumentOutOfRangeException("startIndex");
    size_t found = View().find(value, static_cast<size_t>(startIndex));
    return found == std::u16string_view::npos ? -1 : static_cast<int32_t>(found);
}

int32_t String::IndexOf(String* value, int32_t startIndex)
{
    if (value == nullptr)
        ro2ded::RaiseArgumentNullException("value");
    if (startIndex < 0 || startIndex > m_length)
        ro2ded::RaiseArgumentOutOfRangeException("startIndex");
    // An empty value is found at startIndex itself, even at the end of the text.
    size_t found = View().find(value->View(), static_cast<size_t>(startIndex));
    return found == std::u16string_view::npos ? -1 : static_cast<int32_t>(found);
}

int32_t String::LastIndexOf(char16_t value)
{
    size_t found = View().rfind(value);
    return found == std::u16string_view::npos ? -1 : static_cast<int32_t>(found);
}

bool String::StartsWith(String* value)
{
    if (value == nullptr)
        ro2ded::RaiseArgumentNullException("value");
    // substr shortens the count to the text that exists, so a longer value compares unequal
    // without reading past the end.
    return View().substr(0, static_cast<size_t>(value->m_length)) == value->View() && value->m_length <= m_length;
}

bool String::EndsWith(String* value)
{
    if (value == nullptr)
        ro2ded::RaiseArgumentNullException("value");
    // The length test must come first: with a longer value the start position would be negative
    // and turn into a huge size_t.
    return value->m_length <= m_length &&
           View().substr(static_cast<size_t>(m_length - value->m_length)) == value->View();
}

String* String::Substring(int32_t startIndex)
{
    // Checked before the subtraction, so the length passed on is never negative and errors name
    // startIndex.
    if (startIndex < 0 || startIndex > m_length)
        ro2ded::RaiseArgumentOutOfRangeException("startIndex");
    return Substring(startIndex, m_length - startIndex);
}

String* String::Substring(int32_t startIndex, int32_t length)
{
    CheckRange(startIndex, length, m_length);
    // A request for the whole string returns the same object, which also lets Trim avoid a copy
    // when there is nothing to trim.
    if (startIndex == 0 && length == m_length)
        return this;
    return New(GetChars() + startIndex, length);
}

// Maps unit by unit in a copy, so the length never changes and surrogate pairs stay as they are.
String* String::ToUpperInvariant()
{
    String* result = New(GetChars(), m_length);
    for (int32_t i = 0; i < m_length; ++i)
        result->GetChars()[i] = System::ToUpperInvariant(result->GetChars()[i]);
    return result;
}

String* String::ToLowerInvariant()
{
    String* result = New(GetChars(), m_length);
    for (int32_t i = 0; i < m_length; ++i)
        result->GetChars()[i] = System::ToLowerInvariant(result->GetChars()[i]);
    return result;
}

String* String::Trim()
{
    int32_t start = 0, end = m_length;
    // Text made only of blanks moves start up to end, the second loop then has nothing to do, and
    // the result is empty.
    while (start < end && IsWhiteSpace(GetChars()[start]))
        ++start;
    while (end > start && IsWhiteSpace(GetChars()[end - 1]))
        --end;
    return Substring(start, end - start);
}

String* String::Insert(int32_t startIndex, String* value)
{
    if (value == nullptr)
        ro2ded::RaiseArgumentNullException("value");
    // An index equal to the length is valid and appends the value.
    if (startIndex < 0 || startIndex > m_length)
        ro2ded::RaiseArgumentOutOfRangeException("startIndex");
    std::u16string out(View().substr(0, static_cast<size_t>(startIndex)));
    out += value->View();
    out += View().substr(static_cast<size_t>(startIndex));
    return Copy(out);
}

String* String::Remove(int32_t startIndex, int32_t count)
{
    if (startIndex < 0)
        ro2ded::RaiseArgumentOutOfRangeException("startIndex");
    // This also catches a start beyond the end: with length 3 and startIndex 4 the difference is
    // -1, so even a count of 0 raises, naming count.
    if (count < 0 || count > m_length - startIndex)
        ro2ded::RaiseArgumentOutOfRangeException("count");
    std::u16string out(View().substr(0, static_cast<size_t>(startIndex)));
    out += View().substr(static_cast<size_t>(startIndex + count));
    return Copy(out);
}

// The array is an independent copy holding exactly m_length units, so callers may change it
// freely.
ArrayOf<char16_t>* String::ToCharArray()
{
    ArrayOf<char16_t>* result = ArrayOf<char16_t>::New(m_length);
    memcpy(result->Data(), GetChars(), static_cast<size_t>(m_length) * sizeof(char16_t));
    return result;
}

void String::DefineClass(ro2ded::ClassBuilder<String>& c)
{
    c.Name("mscorlib.dll", "System", "String");
    c.AddFlags(ro2ded::kClassString | ro2ded::kClassSealed);
    // The casts choose among overloaded methods, and only the versions listed are registered:
    // Format appears with an array and with one argument, but not with two.
    c.Field("m_stringLength", &String::m_length, ro2ded::kFieldPrivate)
        .Field("m_firstChar", &String::m_firstChar, ro2ded::kFieldPrivate)
        .Method("get_Length", &String::get_Length)
        .Method("get_Chars", &String::get_Chars)
        .Method("IsNullOrEmpty", &String::IsNullOrEmpty)
        .Method("Equals", static_cast<bool (*)(String*, String*)>(&String::Equals))
        .Method("CompareOrdinal", &String::CompareOrdinal)
        .Method("Compare", &String::Compare)
        .Method("Concat", static_cast<String* (*)(String*, String*)>(&String::Concat))
        .Method("Concat", static_cast<String* (*)(String*, String*, String*)>(&String::Concat))
        .Method("Concat", static_cast<String* (*)(Object*, Object*)>(&String::Concat))
        .Method("Join", &String::Join)
        .Method("Format", static_cast<String* (*)(String*, ArrayOf<Object*>*)>(&String::Format))
        .Method("Format", static_cast<String* (*)(String*, Object*)>(&String::Format))
        .Method("Split",
                static_cast<ArrayOf<String*>* (String::*)(ArrayOf<char16_t>*, StringSplitOptions)>(&String::Split))
        .Method("Replace", static_cast<String* (String::*)(String*, String*)>(&String::Replace))
        .Method("Replace", static_cast<String* (String::*)(char16_t, char16_t)>(&String::Replace))
        .Method("IndexOf", static_cast<int32_t (String::*)(char16_t, int32_t)>(&String::IndexOf))
        .Method("IndexOf", static_cast<int32_t (String::*)(String*, int32_t)>(&String::IndexOf))
        .Method("Contains", &String::Contains)
        .Method("StartsWith", &String::StartsWith)
        .Method("EndsWith", &String::EndsWith)
        .Method("Substring", static_cast<String* (String::*)(int32_t, int32_t)>(&String::Substring))
        .Method("ToUpperInvariant", &String::ToUpperInvariant)
        .Method("ToLowerInvariant", &String::ToLowerInvariant)
        .Method("Trim", &String::Trim)
        .Method("ToCharArray", &String::ToCharArray)
        .Override(Object::ToStringSlot, &String::ToStringImpl)
        .Override(Object::EqualsSlot, &String::EqualsImpl)
        .Override(Object::GetHashCodeSlot, &String::GetHashCodeImpl);
}

void DefineClass(ro2ded::ClassBuilder<StringSplitOptions>& c)
{
    c.Name("mscorlib.dll", "System", "StringSplitOptions")
        .Value("None", StringSplitOptions::None)
        .Value("RemoveEmptyEntries", StringSplitOptions::RemoveEmptyEntries);
}

// A fixed table of ranges that does not depend on the locale. Units outside them come back
// unchanged, and the result is always a single unit.
char16_t ToUpperInvariant(char16_t c)
{
    if (c < 0x80)
        return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
    // Upper and lower Latin-1 letters lie 32 apart, so 0xE9 becomes 0xC9. 0xF7 is the division
    // sign and is left out.
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return static_cast<char16_t>(c - 32);
    // These two have their capitals outside Latin-1, so the offset of 32 does not apply.
    if (c == 0xFF)
        return 0x178;
    if (c == 0xB5)
        return 0x39C;
    // Latin Extended-A: pairs, even upper (0x100-0x137, 0x14A-0x177),
    // odd upper (0x139-0x148, 0x179-0x17E).
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return (c & 1) != 0 ? static_cast<char16_t>(c - 1) : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c & 1) == 0 ? static_cast<char16_t>(c - 1) : c;
    // Greek letters are 32 apart too, except final sigma: 0x3C2 less 32 is unassigned, so it
    // shares the capital 0x3A3 with the ordinary sigma.
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2)
        return static_cast<char16_t>(c - 32);
    if (c == 0x3C2)
        return 0x3A3;
    if (c >= 0x430 && c <= 0x44F)
        return static_cast<char16_t>(c - 32);
    // This Cyrillic row lies 80 from its capitals: 0x451 becomes 0x401.
    if (c >= 0x450 && c <= 0x45F)
        return static_cast<char16_t>(c - 80);
    if (c >= 0xFF41 && c <= 0xFF5A)
        return static_cast<char16_t>(c - 32);
    return c;
}

// Mirrors ToUpperInvariant range by range, but is not its full inverse: 0x3C2 goes up to 0x3A3 and
// comes back as 0x3C3. A range changed in one function usually needs the same change in the other.
char16_t ToLowerInvariant(char16_t c)
{
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<char16_t>(c + 32);
    if (c == 0x178)
        return 0xFF;
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return (c & 1) == 0 ? static_cast<char16_t>(c + 1) : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c & 1) != 0 ? static_cast<char16_t>(c + 1) : c;
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2)
        return static_cast<char16_t>(c + 32);
    if (c >= 0x410 && c <= 0x42F)
        return static_cast<char16_t>(c + 32);
    if (c >= 0x400 && c <= 0x40F)
        return static_cast<char16_t>(c + 80);
    if (c >= 0xFF21 && c <= 0xFF3A)
        return static_cast<char16_t>(c + 32);
    return c;
}

// Used by Trim and by Split without separators. The range ending at 0x200A leaves out the
// zero-width space 0x200B.
bool IsWhiteSpace(char16_t c)
{
    return c == u' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}
} // namespace System

namespace ro2ded
{
// The length comes from the caller, so a literal may contain zero characters.
System::String* InternLiteral(const char* utf8, size_t length)
{
    return System::String::New(utf8, length);
}

// Null becomes empty text, so callers that must tell null from empty have to test before calling.
std::string ToUtf8(System::String* value)
{
    return value != nullptr ? value->ToUtf8() : std::string();
}
} // namespace ro2ded
