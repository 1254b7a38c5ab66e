#pragma once

#include <cstdint>

#include "managed/engine/Component.h"

enum class UIPlaySoundTrigger : int32_t
{
    Click = 0,
    PointerEnter = 1,
    PointerExit = 2,
    Press = 3,
    Release = 4,
    Custom = 5,
    Enable = 6,
    Disable = 7,
};
void DefineClass(ro2ded::ClassBuilder<UIPlaySoundTrigger>& c);

// Plays one clip through the toolkit's sound player on a click, the pointer
// entering or leaving, enabling or disabling, or a controller selection.
struct UIPlaySound : DazazEngine::MonoBehaviour
{
    typedef UIPlaySoundTrigger Trigger;

    DazazEngine::Object* audioClip = nullptr;
    Trigger trigger = Trigger::Click;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool isOver = false;

    bool get_canPlay();
    void Play();
    void OnClick() { Play(); }
    void OnHover(bool over);
    void OnPress(bool isPressed);
    void OnSelect(bool isSelected);
    void OnEnable();
    void OnDisable();

    static void DefineClass(ro2ded::ClassBuilder<UIPlaySound>& c);
};
