#pragma once

#include <cstdint>

#include "managed/engine/Component.h"

struct UILabel;

// Keeps the first label of its object tidy: a fixed colour-end sequence is
// stripped from the text, and two-character texts get wider spacing and sit
// lower than others, reapplied whenever the text length changes.
struct LabelSpacingAdjuster : DazazEngine::MonoBehaviour
{
    static constexpr const char* kStrippedText = "[-]";
    static constexpr float kTwoCharacterY = -10.0f;
    static constexpr float kOtherY = 1.0f;

    UILabel* label = nullptr;
    int32_t lastLength = 0;
    bool stripEveryFrame = false;

    void Awake();
    void Start();
    void Update();
    void Strip();
    void Adjust();

    static void DefineClass(ro2ded::ClassBuilder<LabelSpacingAdjuster>& c);
};
