#pragma once

#include <cstdint>

#include "game/Loader/MessageBoxSeam.h"
#include "managed/engine/Component.h"

struct UIButton;
struct UILabel;

// The UI's modal dialog: a message and one or two buttons, from a prefab of
// the resources placed under the first active UI event camera. At most one is
// open; showing again refills it in place. A button closes the dialog before
// its callback runs, so a callback may open a new one.
struct MessageBox : DazazEngine::MonoBehaviour
{
    static constexpr const char* kPrefabPath = "UI/MessageBox";
    static constexpr const char* kMessagePath = "Message";
    static constexpr const char* kFirstButtonPath = "FirstButton";
    static constexpr const char* kFirstLabelPath = "FirstButton/Label";
    static constexpr const char* kSecondButtonPath = "SecondButton";
    static constexpr const char* kSecondLabelPath = "SecondButton/Label";

    DialogAction* secondCallback = nullptr;
    DialogAction* firstCallback = nullptr;
    UIButton* secondButton = nullptr;
    UILabel* secondButtonLabel = nullptr;
    UILabel* messageLabel = nullptr;
    UIButton* firstButton = nullptr;
    UILabel* firstButtonLabel = nullptr;

    static inline MessageBox* instance = nullptr;

    static void Show(System::String* message, DialogAction* onFirst, DialogAction* onSecond, int32_t messagePivot,
                     System::String* firstText, System::String* secondText);
    static void Hide();
    void ClearCallbacks();
    // Horizontal spacing of a button caption: wide for short captions.
    static int32_t CaptionSpacing(System::String* text);

    void Init();
    void Present(System::String* message, DialogAction* onFirst, DialogAction* onSecond, int32_t messagePivot,
                 System::String* firstText, System::String* secondText);
    void OnFirstClicked();
    void OnSecondClicked();

    // Makes this the dialog the loader and the start-up show their messages in.
    static void InstallAsDialogSeam();

    static void DefineClass(ro2ded::ClassBuilder<MessageBox>& c);
};

// Spaces out a label that reads exactly two characters once the removal text
// is taken out, by putting the insertion text between them.
struct TwoCharLabelSpacer : DazazEngine::MonoBehaviour
{
    static constexpr const char* kRemovalText = " ";
    static constexpr const char* kInsertionText = " ";

    UILabel* label = nullptr;
    System::String* text = nullptr;
    bool everyFrame = false;

    TwoCharLabelSpacer();
    void Awake();
    void Start() { Refresh(); }
    void Update();
    void Refresh();

    static void DefineClass(ro2ded::ClassBuilder<TwoCharLabelSpacer>& c);
};
