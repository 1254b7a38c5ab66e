/*
 * Fills the resource table and writes the file that holds it, and builds the built-in GUI skin
 * that the table can list. For the table, each resource entry yields a lower-case path and a
 * dependency record, and both are in place before the writing starts. The skin is built in one
 * call to AddTo: the script comes first, then the skin object, then its styles, whose backgrounds
 * are textures made as states ask for them. The resulting objects go into the caller's list but
 * stay owned by the SampleGameSkin, so it has to outlive every use of that list.
 */
#include "tools/SampleDataBuilder/builder/SampleResourceFile.h"

#include <map>
#include <utility>
#include <vector>

#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Misc/MonoScript.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/core/strings/StringUtility.h"
#include "managed/engine/GUI.h"
#include "managed/engine/GUIStyleState.h"
#include "tools/SampleDataBuilder/builder/SampleDataWriter.h"
#include "tools/SampleDataBuilder/builder/SampleSceneAssets.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

// The table is filled before the write because it is itself meant to be among the objects, and its
// contents are stored as they stand at that moment. The result is that of the write alone.
bool WriteSampleObjectsFile(const std::string& path, const std::vector<std::pair<SInt64, Object*>>& objects,
                            const SampleResourceFile& resources, ResourceManager& table, SampleSceneAssets& assets)
{
    // One record is made per entry, so an object listed under two paths gets two table entries and
    // two records.
    for (const auto& [resourcePath, object] : resources.entries)
    {
        // The resource table keeps its paths in lower case, as the build
        // writes them.
        table.AddResource(ToLower(core::string(resourcePath.c_str())), PPtr<Object>(object));
        // The record names its object and then every other object of the resource file, whether or
        // not the object refers to it.
        ResourceManager_Dependency record;
        record.m_Object = PPtr<Object>(object);
        // Two passes over the same list put the scripts first and keep the list's order within
        // each group. With a script, two textures and a skin in the file, the skin's record lists
        // the script and then the two textures.
        for (bool scripts : {true, false})
            for (const auto& entry : resources.objects)
                if (entry.second != object && entry.second->Is<MonoScript>() == scripts)
                    record.m_Dependencies.push_back(PPtr<Object>(entry.second));
        table.GetDependentAssets().push_back(record);
    }
    // Sorted once, after the last record is in.
    table.SortDependencies();
    return WriteSampleObjectsFileWithStoredShaders(path, objects,
                                                   {{core::string(resources.path.c_str()), resources.objects}}, assets);
}

namespace
{
// A panel of one colour with a one-pixel rim of another.
Texture2D* MakePanelTexture(const char* name, ColorRGBA32 fill, ColorRGBA32 rim)
{
    // At 16 pixels a side the rim takes rows and columns 0 and 15: 60 pixels of rim around 14 x 14
    // = 196 of fill.
    constexpr int kSize = 16;
    Texture2D* texture = CreateSampleObject<Texture2D>();
    texture->Reset();
    texture->SetName(name);
    // On failure the named texture is still returned, without pixels, so callers get an object in
    // every case.
    if (!texture->InitTexture(kSize, kSize, kTexFormatRGBA32, 0, 1))
        return texture;
    std::vector<ColorRGBA32> pixels(size_t(kSize) * kSize, fill);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (x == 0 || y == 0 || x == kSize - 1 || y == kSize - 1)
                pixels[size_t(y) * kSize + x] = rim;
    texture->SetAllPixels32(0, pixels.data(), int(pixels.size()));
    return texture;
}

::GUIStyle& RecordOf(DazazEngine::GUIStyle* style)
{
    // The reference reaches the record behind the managed style, so changes through it need no
    // copying back. There is no null check: the style must already have its record, which is why
    // AddTo calls Apply before using this.
    return *static_cast<::GUIStyle*>(style->m_Ptr.m_value);
}
} // namespace

// Deletes what AddTo made, with the skin going before the script it was given. The pointers left
// in the caller's object list are invalid from here on.
SampleGameSkin::~SampleGameSkin()
{
    for (Texture2D* texture : m_Textures)
        Object::Delete(texture);
    if (m_Skin != nullptr)
        Object::Delete(m_Skin);
    if (m_Script != nullptr)
        Object::Delete(m_Script);
}

namespace
{
// The text anchors the control styles take (upper left 0 .. lower right 8).
constexpr SInt32 kMiddleLeft = 3;
// Anchors count along rows of three: the middle row starts at 3, and its centre column is 3 + 1 =
// 4.
constexpr SInt32 kMiddleCenter = 4;

// A control's look in one state: its built-in texture and its text colour.
struct ControlState
{
    // The key under which AddTo shares textures. States with the same identifier must agree on
    // name, fill and rim, because only the first one asked for is drawn.
    SInt64 identifier;
    const char* name;
    ColorRGBA32 fill, rim;
    // Applied for each state separately, even where the texture is shared.
    ColorRGBA text;
};

// The controls' shared colours: a slate face with a light rim, lighter under
// the pointer, darker and gold-rimmed while pressed, blue when on.
const ColorRGBA32 kFace(58, 66, 80, 235), kFaceRim(150, 160, 172, 255);
const ColorRGBA32 kHoverFace(76, 86, 104, 240), kHoverRim(190, 198, 208, 255);
const ColorRGBA32 kPressedFace(30, 34, 42, 245), kPressedRim(222, 186, 96, 255);
const ColorRGBA32 kOnFace(48, 92, 140, 240), kOnRim(170, 200, 230, 255);
const ColorRGBA kLightText(0.93f, 0.94f, 0.96f, 1.0f), kPressedText(1.0f, 0.86f, 0.55f, 1.0f);
} // namespace

// Call it once per instance: the members hold one script and one skin, and the destructor deletes
// only those. The list receives the script, then the textures in the order of their first use,
// then the skin.
void SampleGameSkin::AddTo(std::vector<std::pair<SInt64, Object*>>& objects)
{
    // The built-in resource table's identifiers of the skin and its script.
    constexpr SInt64 kSkinIdentifier = 11000;
    constexpr SInt64 kScriptIdentifier = 12001;
    // The script has to exist and be initialised before the skin takes it in SetScript, since the
    // skin's managed instance is of the class the script names.
    m_Script = CreateSampleObject<MonoScript>();
    m_Script->Init("GUISkin", "DazazEngine", "DazazEngine.dll", false);
    m_Script->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    m_Skin = CreateSampleObject<MonoBehaviour>();
    m_Skin->SetName("GameSkin");
    m_Skin->SetScript(PPtr<MonoScript>(m_Script));
    auto* skin = static_cast<DazazEngine::GUISkin*>(m_Skin->GetInstance());
    // Nothing has been appended yet, so the caller's list is unchanged; the script and skin made
    // so far are left to the destructor.
    if (skin == nullptr)
        return;
    objects.push_back({kScriptIdentifier, m_Script});
    // The twenty styles made; the panels and controls then get their looks.
    skin->Apply();
    // Textures made during this call, by identifier. It keeps an identifier from entering the
    // object list twice.
    std::map<SInt64, Texture2D*> made;
    auto texture = [&](const ControlState& state)
    {
        // A new key starts as null, which marks a texture still to be made. The reference lets the
        // new texture be stored without a second lookup.
        Texture2D*& slot = made[state.identifier];
        if (slot == nullptr)
        {
            slot = MakePanelTexture(state.name, state.fill, state.rim);
            // Recorded for deletion as well as for writing; the object list itself owns nothing.
            m_Textures.push_back(slot);
            objects.push_back({state.identifier, slot});
        }
        return PPtr<Texture2D>(slot);
    };
    auto set = [&](::GUIStyleState& target, const ControlState& state)
    {
        target.m_Background = texture(state);
        target.m_TextColor = state.text;
    };
    // Boxes go behind light text, windows behind the styles' dark text; the
    // rim stays one pixel wide however large the panel.
    for (auto [style, state] :
         {std::pair(skin->m_Box, ControlState{11001, "box", ColorRGBA32(20, 24, 32, 150), ColorRGBA32(70, 80, 92, 200),
                                              ColorRGBA(0, 0, 0, 1)}),
          std::pair(skin->m_Window, ControlState{11023, "window", ColorRGBA32(214, 220, 226, 235),
                                                 ColorRGBA32(120, 130, 140, 255), ColorRGBA(0, 0, 0, 1)})})
    {
        // The background is assigned directly instead of through set, so the text colour that
        // Apply gave the style stays.
        RecordOf(style).m_Normal.m_Background = texture(state);
        RecordOf(style).m_Border = ::RectOffset{1, 1, 1, 1};
    }
    // Buttons and toggles: a face per state, a three-pixel border that
    // keeps its corners, and the caption in the middle.
    struct Control
    {
        // The rows below are filled by position, so the order of these members decides which look
        // goes to which state.
        DazazEngine::GUIStyle* style;
        ControlState normal, hover, active, on, onHover, onActive;
    };
    // Both button rows for the pressed state use identifier 11002, so one texture serves m_Active
    // and m_OnActive. The toggle has 11013 and 11017 instead, and its pressed look keeps the blue
    // rim while it is on.
    const Control buttons[] = {
        {skin->m_Button,
         {11006, "button", kFace, kFaceRim, kLightText},
         {11003, "button hover", kHoverFace, kHoverRim, kLightText},
         {11002, "button active", kPressedFace, kPressedRim, kPressedText},
         {11005, "button on", kOnFace, kOnRim, kLightText},
         {11004, "button on hover", kHoverFace, kOnRim, kLightText},
         {11002, "button active", kPressedFace, kPressedRim, kPressedText}},
        {skin->m_Toggle,
         {11018, "toggle", kFace, kFaceRim, kLightText},
         {11014, "toggle hover", kHoverFace, kHoverRim, kLightText},
         {11013, "toggle active", kPressedFace, kPressedRim, kPressedText},
         {11016, "toggle on", kOnFace, kOnRim, kLightText},
         {11015, "toggle on hover", kHoverFace, kOnRim, kLightText},
         {11017, "toggle on active", kPressedFace, kOnRim, kPressedText}},
    };
    for (const Control& control : buttons)
    {
        ::GUIStyle& record = RecordOf(control.style);
        set(record.m_Normal, control.normal);
        set(record.m_Hover, control.hover);
        set(record.m_Active, control.active);
        set(record.m_OnNormal, control.on);
        set(record.m_OnHover, control.onHover);
        set(record.m_OnActive, control.onActive);
        // Matches the 16-pixel texture: 3 pixels on each side stay as they are, and the 10 in
        // between stretch.
        record.m_Border = ::RectOffset{3, 3, 3, 3};
        record.m_Padding = ::RectOffset{6, 6, 3, 3};
        record.m_Margin = ::RectOffset{4, 4, 4, 4};
        record.m_Alignment = kMiddleCenter;
    }
    // A text field: its face, lighter under the pointer, rimmed in blue
    // while it has the keyboard; its text starts at the left, where typing
    // does.
    {
        ::GUIStyle& record = RecordOf(skin->m_TextField);
        const ControlState field{11024, "textfield", ColorRGBA32(236, 238, 242, 245), kFaceRim,
                                 ColorRGBA(0.08f, 0.09f, 0.12f, 1.0f)};
        const ControlState hover{11026, "textfield hover", ColorRGBA32(248, 249, 251, 250), kHoverRim, field.text};
        // Same fill as the hover state, so only the rim tells them apart. The identifiers differ,
        // and each therefore gets its own texture.
        const ControlState focused{11025, "textfield on", ColorRGBA32(248, 249, 251, 250), kOnFace, field.text};
        set(record.m_Normal, field);
        set(record.m_Hover, hover);
        set(record.m_Active, focused);
        set(record.m_Focused, focused);
        set(record.m_OnNormal, focused);
        set(record.m_OnFocused, focused);
        record.m_Border = ::RectOffset{3, 3, 3, 3};
        record.m_Padding = ::RectOffset{4, 4, 3, 3};
        record.m_Margin = ::RectOffset{4, 4, 4, 4};
        // Replaces the centring that buttons and toggles use.
        record.m_Alignment = kMiddleLeft;
    }
    // Sliders and scroll bars: a track and a thumb of a fixed thickness,
    // the thumb lighter under the pointer and gold-rimmed while dragged.
    const ControlState sliderThumb{11011, "slider thumb", ColorRGBA32(200, 206, 214, 255), kFace, kLightText};
    const ControlState sliderThumbHover{11012, "slidert humb hover", ColorRGBA32(228, 232, 238, 255), kFace,
                                        kLightText};
    const ControlState sliderThumbActive{11010, "slider thumb active", ColorRGBA32(228, 232, 238, 255), kPressedRim,
                                         kLightText};
    const ControlState track{11009, "horizontalslider", ColorRGBA32(24, 28, 36, 200), kFaceRim, kLightText};
    // Takes its colours from the horizontal track, so a change there reaches both directions.
    const ControlState verticalTrack{11021, "verticalslider", track.fill, track.rim, kLightText};
    const ControlState scrollTrack{11008, "horizontal scrollbar", ColorRGBA32(24, 28, 36, 180), kFace, kLightText};
    const ControlState verticalScrollTrack{11020, "vertical scrollbar", scrollTrack.fill, scrollTrack.rim, kLightText};
    const ControlState scrollThumb{11007, "horizontal scrollbar thumb", kHoverFace, kHoverRim, kLightText};
    const ControlState verticalScrollThumb{11019, "vertical scrollbar thumb", kHoverFace, kHoverRim, kLightText};
    constexpr float kSliderThickness = 12.0f, kScrollbarThickness = 15.0f;
    // Gives a style its normal look and fixes its size across the direction of travel: height for
    // a horizontal bar, width for a vertical one. The record is returned so that a thumb can be
    // given more.
    auto bar = [&](DazazEngine::GUIStyle* style, const ControlState& normal, bool horizontal, float thickness)
    {
        ::GUIStyle& record = RecordOf(style);
        set(record.m_Normal, normal);
        record.m_Border = ::RectOffset{3, 3, 3, 3};
        (horizontal ? record.m_FixedHeight : record.m_FixedWidth) = thickness;
        return &record;
    };
    for (bool horizontal : {true, false})
    {
        bar(horizontal ? skin->m_HorizontalSlider : skin->m_VerticalSlider, horizontal ? track : verticalTrack,
            horizontal, kSliderThickness);
        ::GUIStyle* thumb = bar(horizontal ? skin->m_HorizontalSliderThumb : skin->m_VerticalSliderThumb, sliderThumb,
                                horizontal, kSliderThickness);
        // The slider thumb is fixed both ways, as a 12 x 12 square. The scroll bar thumbs below
        // keep only their thickness of 15 fixed, which leaves their length free.
        thumb->m_FixedWidth = thumb->m_FixedHeight = kSliderThickness;
        set(thumb->m_Hover, sliderThumbHover);
        set(thumb->m_Active, sliderThumbActive);
        bar(horizontal ? skin->m_HorizontalScrollbar : skin->m_VerticalScrollbar,
            horizontal ? scrollTrack : verticalScrollTrack, horizontal, kScrollbarThickness);
        bar(horizontal ? skin->m_HorizontalScrollbarThumb : skin->m_VerticalScrollbarThumb,
            horizontal ? scrollThumb : verticalScrollThumb, horizontal, kScrollbarThickness);
    }
    // Appended last, when all its styles are set and the textures they refer to are in the list.
    objects.push_back({kSkinIdentifier, m_Skin});
}
