#pragma once

#include "platform/ro2ded/System/Object.h"

namespace DazazEngine
{
struct GameObject;
}
namespace System
{
struct String;
}

// The start-up's loading screen: the build text and one status line that
// starts hidden. One screen at a time; the scripts take it over through the
// bootstrap. The state is kept here; the picture, label and panel widgets of
// its prefab join when the toolkit's label and texture widgets exist.
struct LoadingScreen : System::Object
{
    static inline bool s_Shown = false;
    static inline System::String* s_BuildText = nullptr;
    static inline System::String* s_StatusText = nullptr;
    static inline bool s_StatusVisible = false;
    static inline DazazEngine::GameObject* s_Parent = nullptr;

    static void Show(System::String* buildText);
    static void Hide();
    static void SetText(System::String* text);
    static void Attach(DazazEngine::GameObject* parent);

    static void DefineClass(ro2ded::ClassBuilder<LoadingScreen>& c);
};
