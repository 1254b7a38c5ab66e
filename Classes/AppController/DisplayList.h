#pragma once

// The engine's copy of the screens: 8 entries, filled by the display code.
// Main thread.

struct DisplayEntry
{
    void* screen = nullptr; // the platform screen; null for a free entry
    int width = 0;          // rendering size, read on activation
    int height = 0;
    bool activated = false;
};

enum
{
    kMaxDisplayEntries = 8
};

// Frees the entries of screens no longer listed, keeps the entries of the
// listed ones, puts new screens into the first free entry (else appends,
// up to 8), marks every entry not activated and raises the display-list
// event.
void UpdateDisplayListInEngine(void* const* screens, int count);
// Clears the activated flag of the entry holding screen.
void MarkDisplayStale(void* screen);
// The entry at index, activated first when it is not (its rendering size
// read); null for an index outside the list or a free entry.
DisplayEntry* GetDisplayEntry(int index);
int GetDisplayEntryCount();
void ClearDisplayList();

// Only display 0 is rendered by the player.
bool IsDisplayRenderedByPlayer(int index);

// Reads a screen's rendering size on activation; the default answers the
// main screen's size in pixels and 0 x 0 for any other.
typedef void (*DisplayRenderingResolution)(void* screen, int* width, int* height);
void SetDisplayRenderingResolution(DisplayRenderingResolution function);

// Hands the screens of the used entries, in entry order, to the managed
// Display class's list; then, for NotifyDisplaysUpdated, tells scripts that
// the displays changed. Nothing happens before the engine's managed assembly
// is loaded.
void PassDisplayListToScripts();
void NotifyDisplaysUpdated();
