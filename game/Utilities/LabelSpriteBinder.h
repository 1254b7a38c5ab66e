#pragma once

#include <cstdint>

#include "managed/engine/Component.h"

struct UILabel;
struct UISprite;

// Binds an item view of a main label, a number label and an icon sprite,
// found by child name; the main label's letter spacing follows its length.
struct LabelSpriteBinder : DazazEngine::MonoBehaviour
{
    static constexpr const char* kMainLabelName = "Label";
    static constexpr const char* kNumberLabelName = "Number";
    static constexpr const char* kIconName = "Icon";
    // Removed from the main label's text on every refresh.
    static constexpr const char* kRemovedText = "[-]";

    UILabel* mainLabel = nullptr;
    UILabel* numberLabel = nullptr;
    UISprite* icon = nullptr;
    int32_t appliedLength = 0;
    int32_t currentLength = 0;
    bool autoRefresh = false;

    void Awake();
    void Update();
    System::String* GetText();
    void SetText(System::String* text);
    int32_t GetNumber();
    void SetNumber(int32_t number);
    System::String* GetNumberText();
    void SetNumberText(System::String* text);
    System::String* GetIcon();
    void SetIcon(System::String* name);
    void Refresh();
    void ApplySpacing();

    static void DefineClass(ro2ded::ClassBuilder<LabelSpriteBinder>& c);
};
