#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "platform/ro2ded/System/Array.h"

namespace DazazEngine
{
struct GameObject;
}
namespace System
{
struct String;
}
struct UIWidget;
struct UILabel;
struct UITexture;

// The references to the loading screen prefab's parts, each found on the
// child at a fixed path under the view's transform.
struct LoadingScreenView : DazazEngine::MonoBehaviour
{
    static constexpr const char* kFramePath = "Frame";
    static constexpr const char* kStatusPath = "Frame/Status";
    static constexpr const char* kPanelAPath = "PanelA";
    static constexpr const char* kPicture1Path = "PanelA/Picture";
    static constexpr const char* kPicture2Path = "Background";
    static constexpr const char* kPanelBPath = "PanelB";
    static constexpr const char* kBuildPath = "PanelB/Build";

    UIWidget* frame = nullptr;
    UILabel* statusLabel = nullptr;
    UIWidget* panelA = nullptr;
    UITexture* picture1 = nullptr;
    UITexture* picture2 = nullptr;
    UIWidget* panelB = nullptr;
    UILabel* buildLabel = nullptr;

    void Bind();

    static void DefineClass(ro2ded::ClassBuilder<LoadingScreenView>& c);
};

// The start-up's loading screen: a background picture chosen at random, the
// build text and one status line that starts hidden. One screen at a time,
// under the UI root; the scripts take it over through the bootstrap.
struct LoadingScreen : DazazEngine::MonoBehaviour
{
    static constexpr const char* kPrefabPath = "UI/LoadingScreen";
    static constexpr const char* kPictureFormat = "Textures/{0}.jpg";
    static constexpr const char* kAnchorTimer = "LoadingScreenAnchors";
    // The landscape screen of one phone model, whose background widens.
    static constexpr int32_t kWideScreenWidth = 2436;
    static constexpr int32_t kWideScreenHeight = 1125;

    LoadingScreenView* view = nullptr;
    System::ArrayOf<System::String*>* pictureNames = nullptr;

    static inline LoadingScreen* s_Instance = nullptr;

    LoadingScreen();

    static LoadingScreen* Show(System::String* buildText);
    static void Hide();
    static void SetText(System::String* text);
    static void Attach(DazazEngine::GameObject* parent);
    static void ReleaseTexture(UITexture* widget);
    // The background's aspect value on a screen of the given size.
    static void FitPictureToScreen(UITexture* picture, int32_t width, int32_t height);

    void SetStatusText(System::String* text);
    void OnDestroy();

    static void DefineClass(ro2ded::ClassBuilder<LoadingScreen>& c);

private:
    void Initialise(System::String* buildText);
    void ClearAnchors();
};
