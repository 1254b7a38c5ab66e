/*
 * Builds the text of a text tween for each position and hands it to the writer as a new string.
 * ComputeDeltaImpl first stores the tag-free lengths in the options; the speed conversion and
 * ApplyImpl rely on them for rich text. ApplyImpl turns the eased fraction into a count of
 * revealed characters, lets AppendPart copy that much without splitting tags, and fills the
 * remainder with scramble characters or with what is left of the start text. The scramble tables,
 * the last start index and the list of open tags are static, so all text tweens share them.
 */
#include "plugins/Tweening/TextTweenPlugin.h"

#include <cmath>

#include "managed/engine/Random.h"
#include "plugins/Tweening/PluginSupport.h"

namespace Tweening
{
namespace text_plugin
{
// A target without text (null) reads as empty text.
inline std::u16string_view View(System::String* text)
{
    return text != nullptr ? text->View() : std::u16string_view();
}

// Where the tag starting at `at` ends ('>'), or npos when it has none: a
// '<' without a later '>' is plain text.
inline size_t TagEnd(std::u16string_view text, size_t at)
{
    if (at + 1 >= text.size())
        return std::u16string_view::npos;
    return text.find(u'>', at + 1);
}

// Copies the source afresh and then shuffles it by swapping each place with one drawn from itself
// or the places after it. Starting from the source keeps an earlier shuffle from influencing the
// new one.
inline void FillTable(char16_t* table, int32_t count, const char16_t* source)
{
    for (int32_t i = 0; i < count; ++i)
        table[i] = source[i];
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t j = DazazEngine::Random::RandomRangeInteger(i, count);
        const char16_t swap = table[i];
        table[i] = table[j];
        table[j] = swap;
    }
}
} // namespace text_plugin

// Scrambler.

void TextScrambler::EnsureTables()
{
    // The tables are shuffled one after another from the engine's shared generator, so changing
    // the order of the fills changes the outcome for a given seed.
    if (s_TablesMade)
        return;
    // Each case leaves out the letter most like a digit.
    static const char16_t kUpper[] = u"ABCDEFGHIJKLMNPQRSTUVWXYZ";
    static const char16_t kLower[] = u"abcdefghijkmnopqrstuvwxyz";
    static const char16_t kDigits[] = u"0123456789";
    static const char16_t kAll[] = u"ABCDEFGHIJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz0123456789";
    // The extra one is the terminating zero of the literal, which is not copied into the table.
    static_assert(sizeof(kUpper) / sizeof(char16_t) == kCaseCount + 1, "25 upper-case letters");
    static_assert(sizeof(kLower) / sizeof(char16_t) == kCaseCount + 1, "25 lower-case letters");
    static_assert(sizeof(kAll) / sizeof(char16_t) == kAllCount + 1, "60 characters");
    text_plugin::FillTable(s_All, kAllCount, kAll);
    text_plugin::FillTable(s_Upper, kCaseCount, kUpper);
    text_plugin::FillTable(s_Lower, kCaseCount, kLower);
    text_plugin::FillTable(s_Digits, kDigitCount, kDigits);
    s_TablesMade = true;
}

std::u16string_view TextScrambler::Table(ScrambleSet set)
{
    EnsureTables();
    switch (set)
    {
    case ScrambleSet::Uppercase:
        return std::u16string_view(s_Upper, kCaseCount);
    case ScrambleSet::Lowercase:
        return std::u16string_view(s_Lower, kCaseCount);
    case ScrambleSet::Digits:
        return std::u16string_view(s_Digits, kDigitCount);
    // None and Custom end up here as well, so a custom set that cannot be used falls back to all
    // characters.
    default:
        return std::u16string_view(s_All, kAllCount);
    }
}

void TextScrambler::Append(std::u16string& output, int32_t count, ScrambleSet set,
                           System::ArrayOf<char16_t>* customChars)
{
    // Returning before any draw means a fully revealed text neither advances the generator nor
    // changes lastStart.
    if (count <= 0)
        return;
    // This call also makes the tables when a custom set replaces the result, so the first run
    // draws from the generator in either case.
    std::u16string_view chars = Table(set);
    // A custom set needs two characters for the start to differ from the
    // last run's; a smaller one scrambles with every character.
    if (set == ScrambleSet::Custom && customChars != nullptr && customChars->get_Length() >= 2)
        chars = std::u16string_view(customChars->Data(), static_cast<size_t>(customChars->get_Length()));
    const int32_t size = static_cast<int32_t>(chars.size());
    int32_t start = lastStart;
    // Ends only because the set has at least two characters. lastStart may come from a larger set,
    // say 45 before a set of 10; then the first draw is accepted.
    while (start == lastStart)
        start = DazazEngine::Random::RandomRangeInteger(0, size);
    lastStart = start;
    // With 10 characters, start 8 and count 4, the indices are 8, 9, 0, 1.
    for (int32_t i = 0; i < count; ++i)
        output.push_back(chars[static_cast<size_t>((start + i) % size)]);
}

void TextScrambler::Forget()
{
    s_TablesMade = false;
    // With lastStart at 0, the next run cannot start at index 0.
    lastStart = 0;
}

void TextScrambler::DefineClass(ro2ded::ClassBuilder<TextScrambler>& c)
{
    c.Name(kAssembly, kNamespace, "TextScrambler").StaticField("lastStart", &lastStart);
}

// Plug-in.

std::u16string TextTweenPlugin::StripTags(std::u16string_view text)
{
    std::u16string plain;
    plain.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        // Jumping to the '>' lets the loop's increment step past it: "a<b>c</b>" gives "ac", while
        // the '<' in "1 < 2" is kept as text.
        const size_t end = text[i] == u'<' ? text_plugin::TagEnd(text, i) : std::u16string_view::npos;
        if (end == std::u16string_view::npos)
            plain.push_back(text[i]);
        else
            i = end;
    }
    return plain;
}

void TextTweenPlugin::AppendPart(std::u16string& output, std::u16string_view text, int32_t start, int32_t limit,
                                 bool richText)
{
    const int32_t length = static_cast<int32_t>(text.size());
    if (!richText)
    {
        if (start < 0 || start >= length || limit <= 0)
            return;
        output.append(text.substr(static_cast<size_t>(start), static_cast<size_t>(limit)));
        return;
    }
    // The list is shared by all calls, so it must be emptied before each rich-text append.
    s_OpenTags.clear();
    int32_t i = 0;
    // In "<b>abc</b>" with start 0 and limit 2, the tag is copied whole and moves i to 3 and limit
    // to 5; then "ab" follows and the loop stops at index 5.
    while (i < limit && i < length)
    {
        const size_t end =
            text[i] == u'<' ? text_plugin::TagEnd(text, static_cast<size_t>(i)) : std::u16string_view::npos;
        if (end == std::u16string_view::npos)
        {
            if (i >= start)
                output.push_back(text[i]);
            ++i;
            continue;
        }
        // Reading i + 1 is within bounds, since a tag end was found after it. A closing tag
        // removes the latest open letter without comparing the two.
        if (text[i + 1] == u'/')
        {
            if (!s_OpenTags.empty())
                s_OpenTags.pop_back();
        }
        else
            s_OpenTags.push_back(text[i + 1] == u'#' ? u'c' : text[i + 1]);
        // Tags are never counted as visible characters.
        const int32_t tagLength = static_cast<int32_t>(end) - i + 1;
        output.append(text.substr(static_cast<size_t>(i), static_cast<size_t>(tagLength)));
        i += tagLength;
        start += tagLength;
        limit += tagLength;
    }
    // Close what the cut left open, with the closing tags found further on.
    while (!s_OpenTags.empty() && i < length - 1)
    {
        const size_t open = text.find(u"</", static_cast<size_t>(i));
        const size_t end = open == std::u16string_view::npos ? open : text.find(u'>', open + 2);
        if (end == std::u16string_view::npos)
            break;
        if (open + 2 < end && text[open + 2] == s_OpenTags.back())
        {
            output.append(text.substr(open, end - open + 1));
            s_OpenTags.pop_back();
        }
        i = static_cast<int32_t>(end) + 1;
    }
}

void TextTweenPlugin::ResetImpl(Tween* t)
{
    t->beginValue = nullptr;
    t->finalValue = nullptr;
    t->deltaValue = nullptr;
}

// Swaps the roles: the text now on the target becomes the end and the given text becomes the
// start, which is written at once.
void TextTweenPlugin::ApplyFromImpl(Tween* t, bool)
{
    String* old = t->finalValue;
    t->finalValue = ro2ded::NullCheck(t->readValue)->Invoke();
    t->beginValue = old;
    ro2ded::NullCheck(t->writeValue)->Invoke(t->beginValue);
}

void TextTweenPlugin::ComputeDeltaImpl(Tween* t)
{
    t->deltaValue = t->finalValue;
    t->options.beginPlainLength = static_cast<int32_t>(StripTags(text_plugin::View(t->beginValue)).size());
    t->options.deltaPlainLength = static_cast<int32_t>(StripTags(text_plugin::View(t->deltaValue)).size());
}

// Counts characters per second: 20 characters at 10 per second take 2 seconds. For rich text the
// length comes from ComputeDeltaImpl, which must have run before.
float TextTweenPlugin::SpeedToDurationImpl(TextOptions options, float unitsPerSecond, String* delta)
{
    const int32_t length =
        options.richText ? options.deltaPlainLength : static_cast<int32_t>(text_plugin::View(delta).size());
    return std::fabs(static_cast<float>(length) / unitsPerSecond);
}

void TextTweenPlugin::ApplyImpl(TextOptions options, Tween* t, bool isRelative, ValueReader<String*>*,
                                ValueWriter<String*>* writer, float elapsed, String* begin, String* delta,
                                float duration, bool, StepNotice)
{
    std::u16string output;
    std::u16string beginText(text_plugin::View(begin));
    const std::u16string_view deltaText = text_plugin::View(delta);
    if (isRelative && t->loopMode == LoopMode::Cumulative)
    {
        // Once completed, the last loop is already counted but is still revealed below. With 3
        // loops done and the tween completed, two copies go in front and the third is appended in
        // full.
        const int32_t k = t->loopsDone - (t->completed ? 1 : 0);
        for (int32_t i = 0; i < k; ++i)
            beginText.append(deltaText);
    }
    const int32_t B = options.richText ? options.beginPlainLength : static_cast<int32_t>(beginText.size());
    const int32_t C = options.richText ? options.deltaPlainLength : static_cast<int32_t>(deltaText.size());
    const float e = EasedFraction(t, elapsed, duration);
    int32_t n = SaturateTo<int32_t>(RoundHalfEven(static_cast<double>(e * static_cast<float>(C))));
    // An ease may overshoot, so the count is held within 0 and C. Halves round to even: fraction
    // 0.5 of 5 characters reveals 2.
    n = n < 0 ? 0 : (n > C ? C : n);

    if (isRelative)
    {
        output = beginText;
        AppendPart(output, deltaText, 0, n, options.richText);
        if (options.scrambleMode != ScrambleSet::None)
            TextScrambler::Append(output, C - n, options.scrambleMode, options.scrambleChars);
    }
    else if (options.scrambleMode != ScrambleSet::None)
    {
        AppendPart(output, deltaText, 0, n, options.richText);
        TextScrambler::Append(output, C - n, options.scrambleMode, options.scrambleChars);
    }
    else
    {
        int32_t removed = n;
        // A longer start text shrinks evenly to the end length. With B = 8 and C = 4, n = 1
        // removes 2, and one new plus six old characters give 7; n = 2 gives 6, n = 3 gives 5 and
        // n = 4 only the new text. An empty end text clears the target straight away.
        if (B > C)
            removed = C == 0 ? 0
                             : SaturateTo<int32_t>(std::trunc(static_cast<double>(
                                   static_cast<float>(n) / static_cast<float>(C) * static_cast<float>(B))));
        AppendPart(output, deltaText, 0, n, options.richText);
        if (n < C && n < B)
        {
            // AppendPart takes an end index for rich text but a character count for plain text,
            // hence the added n in the first call.
            if (options.richText)
                AppendPart(output, beginText, n, n + B - removed, true);
            else
                AppendPart(output, beginText, n, B - removed, false);
        }
    }
    ro2ded::NullCheck(writer)->Invoke(String::New(std::u16string_view(output)));
}

void TextTweenPlugin::DefineClass(ro2ded::ClassBuilder<TextTweenPlugin>& c)
{
    DefinePluginClass(c, "TextTweenPlugin");
}
} // namespace Tweening
