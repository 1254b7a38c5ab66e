/*
 * Keeps a fixed table of screens whose positions serve as display indices, so a screen holds its
 * index for as long as it stays listed. An update frees and fills entries and leaves their sizes
 * unread; the first lookup of an entry then reads its size through a replaceable callback, and
 * marking it stale makes the next lookup read again. The managed side gets a compacted copy of the
 * used entries when asked. All of it works on the same unlocked globals.
 */
#include "Classes/AppController/DisplayList.h"

#include "Runtime/Shell/DeferredShellEvents.h"
#include "Runtime/scripting/ManagedInvocation.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "platform/ios/UIScreen.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"

namespace
{
DisplayEntry gEntries[kMaxDisplayEntries];
// One past the highest entry ever used, not the number of screens: freed entries below it stay
// counted until the list is cleared.
int gCount = 0;

void MainScreenResolution(void* screen, int* width, int* height)
{
    *width = *height = 0;
    if (screen == &UIScreen::mainScreen())
    {
        const CGSize pixels = UIScreen::mainScreen().pixelSize();
        *width = int(pixels.width);
        *height = int(pixels.height);
    }
}
DisplayRenderingResolution gResolution = &MainScreenResolution;

// A static method of the managed Display class; absent until the engine's
// managed assembly is loaded, and then the step is skipped.
ScriptingMethodPtr DisplayMethod(const char* name)
{
    return FindScriptingMethod("DazazEngine.dll", "DazazEngine", "Display", name);
}
} // namespace

void UpdateDisplayListInEngine(void* const* screens, int count)
{
    // A null array with a positive count is taken as an empty list, which frees every entry.
    if (count < 0 || (count > 0 && screens == nullptr))
        count = 0;
    // Freeing runs before adding so that a new screen can take a place given up in the same
    // update. With A, B, C held and A, C, D listed, B's entry 1 becomes D while C stays at 2.
    for (int i = 0; i < gCount; ++i)
    {
        bool listed = false;
        for (int s = 0; s < count && !listed; ++s)
            listed = gEntries[i].screen == screens[s];
        if (!listed)
            gEntries[i].screen = nullptr;
    }
    for (int s = 0; s < count; ++s)
    {
        void* screen = screens[s];
        if (screen == nullptr)
            continue;
        // The table is searched again for each screen, so one listed twice is found held the
        // second time and gets a single entry.
        bool held = false;
        int firstFree = -1;
        for (int i = 0; i < gCount; ++i)
        {
            held = held || gEntries[i].screen == screen;
            if (firstFree < 0 && gEntries[i].screen == nullptr)
                firstFree = i;
        }
        if (held)
            continue;
        // With all 8 entries taken, a further screen is dropped without a report.
        if (firstFree >= 0)
            gEntries[firstFree].screen = screen;
        else if (gCount < kMaxDisplayEntries)
            gEntries[gCount++].screen = screen;
    }
    for (int i = 0; i < gCount; ++i)
        gEntries[i].activated = false;
    RaiseDisplayListChanged();
}

void MarkDisplayStale(void* screen)
{
    for (int i = 0; i < gCount; ++i)
        if (gEntries[i].screen == screen && screen != nullptr)
            gEntries[i].activated = false;
}

DisplayEntry* GetDisplayEntry(int index)
{
    if (index < 0 || index >= gCount || gEntries[index].screen == nullptr)
        return nullptr;
    DisplayEntry& entry = gEntries[index];
    if (!entry.activated)
    {
        gResolution(entry.screen, &entry.width, &entry.height);
        entry.activated = true;
    }
    return &entry;
}

int GetDisplayEntryCount()
{
    return gCount;
}

void ClearDisplayList()
{
    gCount = 0;
    for (DisplayEntry& entry : gEntries)
        entry = DisplayEntry();
}

bool IsDisplayRenderedByPlayer(int index)
{
    return index == 0;
}

void SetDisplayRenderingResolution(DisplayRenderingResolution function)
{
    gResolution = function ? function : &MainScreenResolution;
}

void PassDisplayListToScripts()
{
    const ScriptingMethodPtr recreate = DisplayMethod("RecreateDisplayList");
    if (recreate.IsNull())
        return;
    int used = 0;
    for (int i = 0; i < gCount; ++i)
        used += gEntries[i].screen != nullptr;
    // Free entries are left out, so a position here can differ from the entry index: A, free, C
    // gives an array of 2 with C at 1, though its entry is 2.
    System::ArrayOf<System::IntPtr>* displays = System::ArrayOf<System::IntPtr>::New(used);
    System::IntPtr* element = displays->Data();
    for (int i = 0; i < gCount; ++i)
    {
        if (gEntries[i].screen != nullptr)
            (element++)->m_value = gEntries[i].screen;
    }
    ManagedInvocation call(recreate);
    call.AddArray(displays);
    call.Invoke(nullptr);
}

void NotifyDisplaysUpdated()
{
    PassDisplayListToScripts();
    const ScriptingMethodPtr fire = DisplayMethod("FireDisplaysUpdated");
    if (fire.IsNull())
        return;
    ManagedInvocation call(fire);
    call.Invoke(nullptr);
}
