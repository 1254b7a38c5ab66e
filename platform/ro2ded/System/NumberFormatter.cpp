#include "platform/ro2ded/System/NumberFormatter.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace ro2ded
{
namespace
{
// A number as significant decimal digits: value = 0.d1d2d3... x 10^scale.
// No leading or trailing zeros; zero has no digits.
struct Digits
{
    bool negative = false;
    std::string digits;
    int scale = 0;
};

void TrimTrailingZeros(Digits& number)
{
    while (!number.digits.empty() && number.digits.back() == '0')
        number.digits.pop_back();
    if (number.digits.empty())
        number.scale = 0;
}

Digits FromMagnitude(bool negative, uint64_t magnitude)
{
    Digits number;
    if (magnitude == 0)
        return number;
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), magnitude);
    number.negative = negative;
    number.digits.assign(buffer, result.ptr);
    number.scale = static_cast<int>(number.digits.size());
    TrimTrailingZeros(number);
    return number;
}

Digits FromDouble(double value, int precision)
{
    Digits number;
    number.negative = std::signbit(value);
    if (value == 0.0)
    {
        number.negative = false;
        return number;
    }
    // to_chars, not printf: the process locale may use another decimal mark.
    char buffer[64];
    auto written = std::to_chars(buffer, buffer + sizeof(buffer) - 1, std::fabs(value), std::chars_format::scientific,
                                 precision - 1);
    *written.ptr = '\0';
    const char* e = strchr(buffer, 'e');
    for (const char* p = buffer; p < e; ++p)
    {
        if (*p != '.')
            number.digits.push_back(*p);
    }
    number.scale = atoi(e + 1) + 1;
    TrimTrailingZeros(number);
    return number;
}

// Keeps count significant digits, rounding half away from zero.
void RoundTo(Digits& number, int count)
{
    if (count >= static_cast<int>(number.digits.size()))
        return;
    if (count < 0)
    {
        number.digits.clear();
        number.scale = 0;
        return;
    }
    bool up = number.digits[count] >= '5';
    number.digits.resize(count);
    if (up)
    {
        int i = count - 1;
        while (i >= 0 && number.digits[i] == '9')
            number.digits[i--] = '0';
        if (i < 0)
        {
            number.digits.insert(number.digits.begin(), '1');
            ++number.scale;
        }
        else
            ++number.digits[i];
    }
    TrimTrailingZeros(number);
}

char DigitAt(const Digits& number, int position)
{
    return position >= 0 && position < static_cast<int>(number.digits.size()) ? number.digits[position] : '0';
}

void InsertGroups(std::string& integerPart)
{
    for (int i = static_cast<int>(integerPart.size()) - 3; i > 0; i -= 3)
        integerPart.insert(static_cast<size_t>(i), 1, ',');
}

// Fixed notation with a given number of decimals; the number is rounded first.
std::string Fixed(Digits number, int decimals, bool groups, bool withSign = true)
{
    RoundTo(number, number.scale + decimals);
    std::string integerPart;
    if (number.scale <= 0)
        integerPart = "0";
    else
    {
        for (int i = 0; i < number.scale; ++i)
            integerPart.push_back(DigitAt(number, i));
    }
    if (groups)
        InsertGroups(integerPart);
    std::string text;
    if (withSign && number.negative && !number.digits.empty())
        text.push_back('-');
    text += integerPart;
    if (decimals > 0)
    {
        text.push_back('.');
        for (int i = 0; i < decimals; ++i)
            text.push_back(DigitAt(number, number.scale + i));
    }
    return text;
}

std::string Exponent(int exponent, int minimumDigits, bool alwaysSign, char symbol)
{
    std::string text(1, symbol);
    if (exponent < 0)
        text.push_back('-');
    else if (alwaysSign)
        text.push_back('+');
    std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
    if (static_cast<int>(digits.size()) < minimumDigits)
        digits.insert(0, static_cast<size_t>(minimumDigits) - digits.size(), '0');
    return text + digits;
}

std::string Scientific(Digits number, int decimals, char symbol)
{
    RoundTo(number, decimals + 1);
    std::string text;
    if (number.negative && !number.digits.empty())
        text.push_back('-');
    text.push_back(DigitAt(number, 0));
    if (decimals > 0)
    {
        text.push_back('.');
        for (int i = 1; i <= decimals; ++i)
            text.push_back(DigitAt(number, i));
    }
    int exponent = number.digits.empty() ? 0 : number.scale - 1;
    return text + Exponent(exponent, 3, true, symbol);
}

// precision 0: all digits.
std::string General(Digits number, int precision, char symbol)
{
    if (precision > 0)
        RoundTo(number, precision);
    if (number.digits.empty())
        return "0";
    int exponent = number.scale - 1;
    int limit = precision > 0 ? precision : std::numeric_limits<int>::max();
    std::string text;
    if (number.negative)
        text.push_back('-');
    if (exponent > -5 && exponent < limit)
    {
        if (number.scale <= 0)
            text.push_back('0');
        for (int i = 0; i < number.scale; ++i)
            text.push_back(DigitAt(number, i));
        if (static_cast<int>(number.digits.size()) > number.scale)
        {
            text.push_back('.');
            for (int i = number.scale; i < static_cast<int>(number.digits.size()); ++i)
                text.push_back(DigitAt(number, i));
        }
        return text;
    }
    text.push_back(number.digits[0]);
    if (number.digits.size() > 1)
    {
        text.push_back('.');
        text.append(number.digits, 1, std::string::npos);
    }
    return text + Exponent(exponent, 2, true, symbol);
}

// Splits "F2" into its letter and precision; false for a custom pattern.
bool ParseStandard(std::string_view format, char& letter, int& precision)
{
    if (format.empty())
    {
        letter = 'G';
        precision = -1;
        return true;
    }
    if (!((format[0] >= 'A' && format[0] <= 'Z') || (format[0] >= 'a' && format[0] <= 'z')))
        return false;
    if (format.size() > 3)
        return false;
    precision = -1;
    if (format.size() > 1)
    {
        precision = 0;
        for (size_t i = 1; i < format.size(); ++i)
        {
            if (format[i] < '0' || format[i] > '9')
                return false;
            precision = precision * 10 + (format[i] - '0');
        }
    }
    letter = format[0];
    return true;
}

// The position of the first '.' outside quotes and escapes, or npos.
size_t FindDecimalPoint(std::string_view pattern)
{
    char quote = 0;
    for (size_t i = 0; i < pattern.size(); ++i)
    {
        if (quote != 0)
        {
            if (pattern[i] == quote)
                quote = 0;
            continue;
        }
        if (pattern[i] == '\'' || pattern[i] == '"')
            quote = pattern[i];
        else if (pattern[i] == '\\')
            ++i;
        else if (pattern[i] == '.')
            return i;
    }
    return std::string_view::npos;
}

// Custom numeric patterns ("0.00", "#,##0", "0%", "'x'0;(0)").
std::string FormatCustom(Digits number, std::string_view format)
{
    // Sections.
    std::string_view sections[3];
    int sectionCount = 0;
    size_t start = 0;
    char quote = 0;
    for (size_t i = 0; i <= format.size(); ++i)
    {
        char c = i < format.size() ? format[i] : ';';
        if (quote != 0)
        {
            if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '\\')
        {
            ++i;
            continue;
        }
        if (c == '\'' || c == '"')
        {
            quote = c;
            continue;
        }
        if (c == ';' && sectionCount < 3)
        {
            sections[sectionCount++] = format.substr(start, i - start);
            start = i + 1;
        }
    }
    bool isZero = number.digits.empty();
    std::string_view pattern = sections[0];
    bool signFromPattern = false;
    if (number.negative && sectionCount >= 2 && !sections[1].empty())
    {
        pattern = sections[1];
        signFromPattern = true;
    }

    // Pattern analysis.
    int integerPlaceholders = 0, minimumIntegerDigits = 0, minimumDecimals = 0, maximumDecimals = 0;
    bool seenPoint = false, groups = false, seenZero = false;
    int percent = 0, scaling = 0;
    quote = 0;
    for (size_t i = 0; i < pattern.size(); ++i)
    {
        char c = pattern[i];
        if (quote != 0)
        {
            if (c == quote)
                quote = 0;
            continue;
        }
        switch (c)
        {
        case '\'':
        case '"':
            quote = c;
            break;
        case '\\':
            ++i;
            break;
        case '0':
        case '#':
            if (seenPoint)
            {
                ++maximumDecimals;
                if (c == '0')
                    minimumDecimals = maximumDecimals;
            }
            else
            {
                ++integerPlaceholders;
                if (c == '0')
                    seenZero = true;
                if (seenZero)
                    ++minimumIntegerDigits;
                // Commas right after the integer placeholders scale.
                scaling = 0;
            }
            break;
        case '.':
            if (!seenPoint)
                seenPoint = true;
            break;
        case ',':
            if (!seenPoint && integerPlaceholders > 0)
            {
                size_t next = i + 1;
                if (next < pattern.size() && (pattern[next] == '0' || pattern[next] == '#'))
                    groups = true;
                else
                    ++scaling;
            }
            break;
        case '%':
            ++percent;
            break;
        default:
            break;
        }
    }
    number.scale += 2 * percent - 3 * scaling;
    if (number.digits.empty())
        number.scale = 0;
    RoundTo(number, number.scale + maximumDecimals);

    std::string integerDigits;
    for (int i = 0; i < number.scale; ++i)
        integerDigits.push_back(DigitAt(number, i));
    while (static_cast<int>(integerDigits.size()) < minimumIntegerDigits)
        integerDigits.insert(integerDigits.begin(), '0');
    std::string decimalDigits;
    for (int i = 0; i < maximumDecimals; ++i)
        decimalDigits.push_back(DigitAt(number, number.scale + i));
    while (static_cast<int>(decimalDigits.size()) > minimumDecimals && decimalDigits.back() == '0')
        decimalDigits.pop_back();
    if (isZero && sectionCount >= 3 && !sections[2].empty())
        return FormatCustom(Digits(), sections[2]);

    // Integer part: placeholders consume digits from the right; the leftmost
    // one takes all that remain.
    std::string integerText;
    {
        int placeholdersLeft = integerPlaceholders;
        int next = static_cast<int>(integerDigits.size()) - 1;
        int groupCount = 0;
        size_t pointPosition = FindDecimalPoint(pattern);
        if (pointPosition == std::string_view::npos)
            pointPosition = pattern.size();
        std::string reversed;
        auto emitDigit = [&](char digit)
        {
            if (groups && groupCount > 0 && groupCount % 3 == 0)
                reversed.push_back(',');
            reversed.push_back(digit);
            ++groupCount;
        };
        for (size_t k = pointPosition; k-- > 0;)
        {
            char c = pattern[k];
            bool escaped = k > 0 && pattern[k - 1] == '\\';
            if (!escaped && (c == '0' || c == '#'))
            {
                --placeholdersLeft;
                if (placeholdersLeft == 0)
                {
                    while (next >= 0)
                        emitDigit(integerDigits[next--]);
                }
                else if (next >= 0)
                    emitDigit(integerDigits[next--]);
            }
            else if (!escaped && (c == ',' || c == '%' || c == '\\'))
            {
                if (c == '%')
                    reversed.push_back('%');
            }
            else if (c != '\'' && c != '"')
                reversed.push_back(c);
        }
        integerText.assign(reversed.rbegin(), reversed.rend());
    }

    std::string text;
    if (number.negative && !signFromPattern && (!integerDigits.empty() || !decimalDigits.empty()) &&
        (integerDigits.find_first_not_of('0') != std::string::npos ||
         decimalDigits.find_first_not_of('0') != std::string::npos))
        text.push_back('-');
    text += integerText;
    // Decimal part and what follows it.
    size_t pointPosition = FindDecimalPoint(pattern);
    if (pointPosition != std::string_view::npos)
    {
        if (!decimalDigits.empty())
            text.push_back('.');
        size_t used = 0;
        quote = 0;
        for (size_t i = pointPosition + 1; i < pattern.size(); ++i)
        {
            char c = pattern[i];
            if (quote != 0)
            {
                if (c == quote)
                    quote = 0;
                else
                    text.push_back(c);
                continue;
            }
            if (c == '\'' || c == '"')
                quote = c;
            else if (c == '\\')
            {
                if (i + 1 < pattern.size())
                    text.push_back(pattern[++i]);
            }
            else if (c == '0' || c == '#')
            {
                if (used < decimalDigits.size())
                    text.push_back(decimalDigits[used++]);
            }
            else if (c != ',' && c != '.')
                text.push_back(c);
        }
    }
    return text;
}

std::string Hex(uint64_t value, int bits, bool upper, int minimumDigits)
{
    if (bits < 64)
        value &= (uint64_t(1) << bits) - 1;
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, 16);
    std::string text(buffer, result.ptr);
    if (upper)
    {
        for (char& c : text)
            c = static_cast<char>(c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c);
    }
    if (static_cast<int>(text.size()) < minimumDigits)
        text.insert(0, static_cast<size_t>(minimumDigits) - text.size(), '0');
    return text;
}

bool FormatDigits(const Digits& number, bool isInteger, uint64_t raw, int bits, int defaultPrecision,
                  std::string_view format, std::string& out)
{
    char letter;
    int precision;
    if (!ParseStandard(format, letter, precision))
    {
        out = FormatCustom(number, format);
        return true;
    }
    char upper = static_cast<char>(letter >= 'a' ? letter - 'a' + 'A' : letter);
    switch (upper)
    {
    case 'G':
        out = General(number, precision > 0 ? precision : defaultPrecision, letter == 'g' ? 'e' : 'E');
        return true;
    case 'F':
        out = Fixed(number, precision >= 0 ? precision : 2, false);
        return true;
    case 'N':
        out = Fixed(number, precision >= 0 ? precision : 2, true);
        return true;
    case 'E':
        out = Scientific(number, precision >= 0 ? precision : 6, letter);
        return true;
    case 'P':
    {
        Digits percent = number;
        if (!percent.digits.empty())
            percent.scale += 2;
        out = Fixed(percent, precision >= 0 ? precision : 2, true) + " %";
        return true;
    }
    case 'C':
    {
        std::string amount = Fixed(number, precision >= 0 ? precision : 2, true, false);
        bool negative = number.negative && amount.find_first_not_of("0.,") != std::string::npos;
        out = negative ? "(\xC2\xA4" + amount + ")" : "\xC2\xA4" + amount;
        return true;
    }
    case 'D':
        if (!isInteger)
            return false;
        out = Fixed(number, 0, false, false);
        if (precision > 0 && static_cast<int>(out.size()) < precision)
            out.insert(0, static_cast<size_t>(precision) - out.size(), '0');
        if (number.negative)
            out.insert(0, 1, '-');
        return true;
    case 'X':
        if (!isInteger)
            return false;
        out = Hex(raw, bits, letter == 'X', precision);
        return true;
    case 'R':
        out = General(number, defaultPrecision, 'E');
        return true;
    default:
        out = FormatCustom(number, format);
        return true;
    }
}

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

std::u16string_view Strip(std::u16string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}
} // namespace

bool FormatSigned(int64_t value, int bits, std::string_view format, std::string& out)
{
    uint64_t magnitude = value < 0 ? uint64_t(0) - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    return FormatDigits(FromMagnitude(value < 0, magnitude), true, static_cast<uint64_t>(value), bits, 0, format, out);
}

bool FormatUnsigned(uint64_t value, int bits, std::string_view format, std::string& out)
{
    return FormatDigits(FromMagnitude(false, value), true, value, bits, 0, format, out);
}

bool FormatFloatingPoint(double value, bool isSingle, std::string_view format, std::string& out)
{
    if (std::isnan(value))
    {
        out = "NaN";
        return true;
    }
    if (std::isinf(value))
    {
        out = value > 0 ? "Infinity" : "-Infinity";
        return true;
    }
    int precision = isSingle ? 7 : 15;
    char letter;
    int requested;
    if (ParseStandard(format, letter, requested) && (letter == 'R' || letter == 'r'))
    {
        // The shortest of the two precisions that reads back the same value.
        Digits shortDigits = FromDouble(value, precision);
        std::string text = General(shortDigits, precision, 'E');
        double back = 0;
        std::from_chars(text.data(), text.data() + text.size(), back);
        bool same = isSingle ? static_cast<float>(back) == static_cast<float>(value) : back == value;
        if (!same)
        {
            int longPrecision = isSingle ? 9 : 17;
            text = General(FromDouble(value, longPrecision), longPrecision, 'E');
        }
        out = text;
        return true;
    }
    // G with more digits than the default asks for them.
    if (ParseStandard(format, letter, requested) && (letter == 'G' || letter == 'g') && requested > precision)
        precision = requested > 17 ? 17 : requested;
    return FormatDigits(FromDouble(value, precision), false, 0, 64, isSingle ? 7 : 15, format, out);
}

NumberParseResult ParseUnsigned(std::u16string_view text, uint64_t maximum, uint64_t& value)
{
    text = Strip(text);
    // "-0" is zero; any other negative number is out of range.
    bool negative = false;
    if (!text.empty() && (text.front() == u'+' || text.front() == u'-'))
    {
        negative = text.front() == u'-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return NumberParseResult::Format;
    uint64_t result = 0;
    bool overflow = false;
    for (char16_t c : text)
    {
        if (c < u'0' || c > u'9')
            return NumberParseResult::Format;
        uint64_t digit = static_cast<uint64_t>(c - u'0');
        if (result > (std::numeric_limits<uint64_t>::max() - digit) / 10)
            overflow = true;
        else
            result = result * 10 + digit;
    }
    if (overflow || result > maximum || (negative && result != 0))
        return NumberParseResult::Overflow;
    value = result;
    return NumberParseResult::Ok;
}

NumberParseResult ParseSigned(std::u16string_view text, int64_t minimum, int64_t maximum, int64_t& value)
{
    text = Strip(text);
    bool negative = false;
    if (!text.empty() && (text.front() == u'-' || text.front() == u'+'))
    {
        negative = text.front() == u'-';
        text.remove_prefix(1);
    }
    uint64_t magnitude = 0;
    uint64_t limit = negative ? uint64_t(0) - static_cast<uint64_t>(minimum) : static_cast<uint64_t>(maximum);
    if (text.empty() || text.front() < u'0' || text.front() > u'9')
        return NumberParseResult::Format;
    NumberParseResult result = ParseUnsigned(text, std::numeric_limits<uint64_t>::max(), magnitude);
    if (result != NumberParseResult::Ok)
        return result;
    if (magnitude > limit)
        return NumberParseResult::Overflow;
    value = negative ? static_cast<int64_t>(uint64_t(0) - magnitude) : static_cast<int64_t>(magnitude);
    return NumberParseResult::Ok;
}

NumberParseResult ParseFloatingPoint(std::u16string_view text, bool isSingle, double& value)
{
    text = Strip(text);
    if (text == u"NaN")
    {
        value = std::numeric_limits<double>::quiet_NaN();
        return NumberParseResult::Ok;
    }
    if (text == u"Infinity" || text == u"+Infinity" || text == u"-Infinity")
    {
        value = text[0] == u'-' ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        return NumberParseResult::Ok;
    }
    // ASCII copy without group separators (allowed in the integer part only).
    std::string ascii;
    bool seenPoint = false, seenExponent = false, seenDigit = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        char16_t c = text[i];
        if (c >= u'0' && c <= u'9')
        {
            seenDigit = true;
            ascii.push_back(static_cast<char>(c));
        }
        else if (c == u',' && !seenPoint && !seenExponent && seenDigit)
            continue;
        else if (c == u'.' && !seenPoint && !seenExponent)
        {
            seenPoint = true;
            ascii.push_back('.');
        }
        else if ((c == u'e' || c == u'E') && seenDigit && !seenExponent)
        {
            seenExponent = true;
            ascii.push_back('e');
            if (i + 1 < text.size() && (text[i + 1] == u'+' || text[i + 1] == u'-'))
                ascii.push_back(static_cast<char>(text[++i]));
        }
        else if ((c == u'+' || c == u'-') && i == 0)
            ascii.push_back(static_cast<char>(c));
        else
            return NumberParseResult::Format;
    }
    if (!seenDigit)
        return NumberParseResult::Format;
    const char* begin = ascii.c_str();
    if (*begin == '+')
        ++begin;
    double result = 0;
    auto parsed = std::from_chars(begin, ascii.c_str() + ascii.size(), result);
    if (parsed.ptr != ascii.c_str() + ascii.size())
        return parsed.ec == std::errc::result_out_of_range ? NumberParseResult::Overflow : NumberParseResult::Format;
    if (parsed.ec == std::errc::result_out_of_range)
    {
        // Underflow reads as zero; overflow is an error. Which one it is
        // follows from the decimal magnitude of the text.
        size_t exponentAt = ascii.find('e');
        long exponent = exponentAt != std::string::npos ? strtol(ascii.c_str() + exponentAt + 1, nullptr, 10) : 0;
        std::string mantissa = ascii.substr(0, exponentAt);
        size_t point = mantissa.find('.');
        std::string integerDigits = mantissa.substr(0, point);
        size_t firstNonZero = integerDigits.find_first_not_of("+-0");
        long magnitude = firstNonZero != std::string::npos ? static_cast<long>(integerDigits.size() - firstNonZero) : 0;
        // Compared without adding: an exponent too long for a long reads as
        // its limit.
        if (exponent > -magnitude)
            return NumberParseResult::Overflow;
        result = 0.0;
    }
    if (isSingle && std::isfinite(result) && std::fabs(result) > std::numeric_limits<float>::max())
        return NumberParseResult::Overflow;
    value = result;
    return NumberParseResult::Ok;
}
} // namespace ro2ded
