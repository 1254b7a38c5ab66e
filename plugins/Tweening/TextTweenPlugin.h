#pragma once

#include <cstdint>
#include <string>

#include "platform/ro2ded/System/String.h"
#include "plugins/Tweening/PluginOptions.h"
#include "plugins/Tweening/TypedTween.h"

// Reveals the end text character by character over the start text,
// optionally filling the rest with scramble characters and keeping rich-text
// tags whole.
namespace Tweening
{
// The scramble character tables, each shuffled once by the engine's
// generator, and where the last scramble run started.
struct TextScrambler : System::Object
{
    static constexpr int32_t kAllCount = 60;
    static constexpr int32_t kCaseCount = 25;
    static constexpr int32_t kDigitCount = 10;

    static inline int32_t lastStart = 0;

    // Appends `count` characters of the set, starting at a drawn index other
    // than the last run's and wrapping at the end of the set.
    static void Append(std::u16string& output, int32_t count, ScrambleSet set, System::ArrayOf<char16_t>* customChars);
    // The table of a set (fills and shuffles the tables on first use).
    static std::u16string_view Table(ScrambleSet set);
    // Tables are made again, with the generator as it is then, on next use.
    static void Forget();

    static void DefineClass(ro2ded::ClassBuilder<TextScrambler>& c);

private:
    static void EnsureTables();
    static inline bool s_TablesMade = false;
    static inline char16_t s_All[kAllCount] = {};
    static inline char16_t s_Upper[kCaseCount] = {};
    static inline char16_t s_Lower[kCaseCount] = {};
    static inline char16_t s_Digits[kDigitCount] = {};
};

struct TextTweenPlugin : TweenPlugin<System::String*, System::String*, TextOptions>
{
    typedef TweenPlugin<System::String*, System::String*, TextOptions> Base;
    typedef Base::Tween Tween;
    typedef System::String String;

    void ResetImpl(Tween* t);
    void ApplyFromImpl(Tween* t, bool isRelative);
    String* ToStoreValueImpl(Tween*, String* value) { return value; }
    void MakeEndRelativeImpl(Tween*) {}
    void ComputeDeltaImpl(Tween* t);
    float SpeedToDurationImpl(TextOptions options, float unitsPerSecond, String* delta);
    void ApplyImpl(TextOptions options, Tween* t, bool isRelative, ValueReader<String*>*, ValueWriter<String*>* writer,
                   float elapsed, String* begin, String* delta, float duration, bool, StepNotice);

    // The text with every tag (a '<' up to the next '>') removed.
    static std::u16string StripTags(std::u16string_view text);
    // Appends part of `text` to `output`: without rich text `limit` characters
    // from `start`; with rich text the visible characters from `start` up to
    // the end index `limit`, every tag whole and opened tags closed again.
    static void AppendPart(std::u16string& output, std::u16string_view text, int32_t start, int32_t limit,
                           bool richText);

    static void DefineClass(ro2ded::ClassBuilder<TextTweenPlugin>& c);

private:
    // Letters of the tags opened during one rich-text append.
    static inline std::u16string s_OpenTags;
};
} // namespace Tweening
