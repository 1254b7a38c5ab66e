#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/String.h"

struct UIGrid;
struct UILabel;
struct TweenPosition;

// How a roll looks: the label whose font, size and object the digit
// columns copy, their line spacing and the roll's base time.
struct NumberRollerStyle : System::Object
{
    UILabel* templateLabel = nullptr;
    int32_t lineSpacing = 0;
    float rollTime = 0.0f;

    static void DefineClass(ro2ded::ClassBuilder<NumberRollerStyle>& c);
};

// Shows a change of a value as a slot-machine roll: one label per decimal
// digit in the columns of a grid; from the first changed digit on, each
// column scrolls a strip of digits from the old digit to the new one, the
// columns staggered. The tweens are collected disabled; Replay starts them.
struct NumberRoller : System::Object
{
    typedef System::Collections::Generic::List<TweenPosition*> TweenList;

    // One line of text, for the height of one digit.
    static constexpr const char* kSampleText = "0";
    // A padding zero at the end of a roll that covers a longer value shows
    // as a blank.
    static constexpr char16_t kPaddingDigit = u'0';
    static constexpr char16_t kBlankDigit = u' ';
    // A strip this short gets a full extra turn.
    static constexpr int32_t kShortStrip = 5;

    UIGrid* grid = nullptr;
    NumberRollerStyle* style = nullptr;
    int32_t oldValue = 0;
    int32_t newValue = 0;
    int32_t digitHeight = 0;
    System::String* oldDigits = nullptr;
    System::String* newDigits = nullptr;
    TweenList* tweens = nullptr;
    int32_t lengthChange = 0;

    explicit NumberRoller(UIGrid* grid_);

    void Play(NumberRollerStyle* style_, int32_t oldValue_, int32_t newValue_);
    void Rebuild();
    void Replay();
    void Prepare();
    void Layout();
    void Animate();
    // The digits from b stepping up by one (mod 10) to a, both included; a
    // full turn when they are equal.
    static System::String* DigitSequence(int32_t a, int32_t b);

    static void DefineClass(ro2ded::ClassBuilder<NumberRoller>& c);
};
