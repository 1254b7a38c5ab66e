#pragma once

#include <cstdint>
#include <string>

#include "Runtime/core/log/ValueContract.h"
#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"

struct UIAtlas;
struct UILabel;
struct UISprite;
namespace DazazEngine
{
struct Material;
struct Font;
struct GameObject;
} // namespace DazazEngine
namespace System
{
struct String;
}

// The game's screen: a toolkit root on its own object (the scene places it
// far from the harbour, on the interface layer), its orthographic camera
// with the event camera, one panel, the lamp counter "Lamps 0" over a backing
// sprite and the sliced button "Light the lamp". A press on the button tints
// and scales it (the toolkit's button effects), counts one more lamp on the
// label, which punches in scale, and calls the script's
// "lampButtonPressed(lamps)".
//
// Rectangles are (centre x, centre y, width, height) in interface pixels
// from the screen's centre; sprite rectangles are (x, y, width, height) in
// atlas pixels from its top-left corner, borders (left, bottom, right, top).
// Whether a rectangle, sprite cell or border of the scene's data converts to
// whole interface pixels: four finite values within kMaxInterfacePixels of 0,
// the third and fourth (a size, or a border's right and top) not negative.
// The bound is the engine's for a place or size on screen: a position plus a
// size still converts to a 32-bit pixel.
constexpr float kMaxInterfacePixels = float(ValueLimit::kPixels);
bool IsUsableInterfaceRect(const DazazEngine::Vector4& rect);

// The scene's interface values, checked together before the screen is
// built: what is wrong with the first value that cannot be used ("" when all
// can). Sprite cells lie inside the atlas texture (of atlasWidth x
// atlasHeight pixels; 0 when unknown), borders fit inside their cells, and
// the label and button are at least a pixel in each direction.
struct HarbourInterfaceValues
{
    DazazEngine::Vector4 buttonSprite, buttonBorder, backingSprite, labelRect, buttonRect;
};
std::string UnusableInterfaceValue(const HarbourInterfaceValues& values, int32_t atlasWidth, int32_t atlasHeight);

struct HarbourScreen : DazazEngine::MonoBehaviour
{
    // The interface layer: only the interface camera draws it.
    static constexpr int32_t kLayer = 5;
    static constexpr const char* kPressedFunction = "lampButtonPressed";

    DazazEngine::Material* atlasMaterial = nullptr;
    DazazEngine::Vector4 buttonSprite{};
    DazazEngine::Vector4 buttonBorder{};
    DazazEngine::Vector4 backingSprite{};
    // The atlas sprites the button and the backings draw (the atlas's own
    // names when the scene gives none).
    System::String* buttonSpriteName = nullptr;
    System::String* backingSpriteName = nullptr;
    DazazEngine::Vector4 labelRect{0.0f, 600.0f, 280.0f, 80.0f};
    DazazEngine::Vector4 buttonRect{0.0f, -600.0f, 360.0f, 100.0f};
    int32_t lamps = 0;
    bool built = false;
    UILabel* lampsLabel = nullptr;
    UISprite* button = nullptr;
    // The game server's notice below the lamp counter, made when the game
    // goes online.
    UILabel* noticeLabel = nullptr;
    UISprite* noticeBacking = nullptr;
    DazazEngine::GameObject* panelObject = nullptr;
    UIAtlas* atlas = nullptr;
    DazazEngine::Font* font = nullptr;

    void Awake();
    void OnDestroy();
    // The button's press (true) and release (false).
    void ButtonPressed(bool pressed);
    // Makes the notice's widgets, transparent; once, after the screen is
    // built.
    void PrepareNotice();
    // Shows the text in the top panel; null hides the notice.
    void ShowNotice(System::String* text);

    static void DefineClass(ro2ded::ClassBuilder<HarbourScreen>& c);

private:
    void Build();
    UIAtlas* MakeAtlas();
    // The sprite name the scene gives, or the atlas's own; a name the atlas
    // lacks is said once, and the widget goes undrawn.
    System::String* SpriteNamed(System::String* given, const char* atlasName, const char* field);
};
