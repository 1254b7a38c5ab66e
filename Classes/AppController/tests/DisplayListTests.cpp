/*
 * Feeds lists of screens to the engine's display list and checks which entry each screen gets.
 * Updates keep a listed screen at its index, free the entries of screens that are gone and hand
 * those to new ones. Looking an entry up also activates it, which reads the screen's size through
 * a replaceable function. The list and that function are program-wide, so the fixture clears the
 * list around each test and resets the function afterwards.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "Classes/AppController/DisplayList.h"
#include "Runtime/Shell/DeferredShellEvents.h"
#include "platform/ios/UIScreen.h"

namespace
{
// Screens are opaque to the list: any distinct addresses serve.
int gScreens[10];
void* Screen(int i)
{
    return &gScreens[i];
}

class DisplayListTest : public ::testing::Test
{
protected:
    void SetUp() override { ClearDisplayList(); }
    void TearDown() override
    {
        ClearDisplayList();
        SetDisplayRenderingResolution(nullptr);
        // Processing the queue here keeps an event raised by this test from being handled during a
        // later one.
        ProcessDeferredShellEvents(); // drop the raised event
    }
    void Update(std::initializer_list<void*> screens)
    {
        std::vector<void*> list(screens);
        UpdateDisplayListInEngine(list.data(), int(list.size()));
    }
    void* At(int index)
    {
        // The lookup is not passive: it activates the entry, so calling At can read the screen's
        // size.
        DisplayEntry* entry = GetDisplayEntry(index);
        return entry ? entry->screen : nullptr;
    }
};
} // namespace

TEST_F(DisplayListTest, ListedScreensKeepTheirEntriesAndNewOnesReuseFreedEntries)
{
    Update({Screen(0), Screen(1), Screen(2)});
    EXPECT_EQ(3, GetDisplayEntryCount());
    // The same screens in another order change no index.
    Update({Screen(2), Screen(0), Screen(1)});
    EXPECT_EQ(Screen(0), At(0));
    EXPECT_EQ(Screen(1), At(1));
    EXPECT_EQ(Screen(2), At(2));

    Update({Screen(0), Screen(2)});
    // The gap stays in place, so screen 2 keeps index 2 and the count remains 3 instead of closing
    // up.
    EXPECT_EQ(nullptr, At(1));
    EXPECT_EQ(3, GetDisplayEntryCount());
    Update({Screen(0), Screen(2), Screen(3)});
    EXPECT_EQ(Screen(3), At(1));
    EXPECT_EQ(3, GetDisplayEntryCount());
}

TEST_F(DisplayListTest, ANinthScreenIsNotAdded)
{
    Update({Screen(0), Screen(1), Screen(2), Screen(3), Screen(4), Screen(5), Screen(6), Screen(7), Screen(8)});
    EXPECT_EQ(8, GetDisplayEntryCount());
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Screen(i), At(i));
    EXPECT_EQ(nullptr, GetDisplayEntry(8));
}

TEST_F(DisplayListTest, EntriesAreActivatedOnFirstUseAndAfterBeingMarkedStale)
{
    // Static, so that the lambda without captures can count in it, and zeroed on each run.
    static int reads = 0;
    reads = 0;
    SetDisplayRenderingResolution(
        [](void*, int* width, int* height)
        {
            ++reads;
            *width = 640;
            *height = 480;
        });
    Update({Screen(0)});
    DisplayEntry* entry = GetDisplayEntry(0);
    ASSERT_NE(nullptr, entry);
    EXPECT_TRUE(entry->activated);
    EXPECT_EQ(640, entry->width);
    GetDisplayEntry(0);
    // The first lookup read the size, the second found the entry activated and did not.
    EXPECT_EQ(1, reads);
    MarkDisplayStale(Screen(0));
    // Checked through the pointer held from before, because a new lookup would activate the entry
    // again.
    EXPECT_FALSE(entry->activated);
    GetDisplayEntry(0);
    EXPECT_EQ(2, reads);
    // An update deactivates every entry.
    Update({Screen(0)});
    GetDisplayEntry(0);
    EXPECT_EQ(3, reads);
}

TEST_F(DisplayListTest, IndexesOutsideTheListAnswerNull)
{
    Update({Screen(0)});
    EXPECT_EQ(nullptr, GetDisplayEntry(-1));
    EXPECT_EQ(nullptr, GetDisplayEntry(1));
    EXPECT_NE(nullptr, GetDisplayEntry(0));
    ClearDisplayList();
    EXPECT_EQ(nullptr, GetDisplayEntry(0));
    EXPECT_EQ(0, GetDisplayEntryCount());
}

TEST_F(DisplayListTest, TheMainScreenActivatesWithItsPixelSize)
{
    // A real screen is needed here: no resolution function is set, so the activation reads the
    // size from the screen itself.
    Update({&UIScreen::mainScreen()});
    DisplayEntry* entry = GetDisplayEntry(0);
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(int(UIScreen::mainScreen().pixelSize().width), entry->width);
    EXPECT_EQ(int(UIScreen::mainScreen().pixelSize().height), entry->height);
    EXPECT_TRUE(IsDisplayRenderedByPlayer(0));
    EXPECT_FALSE(IsDisplayRenderedByPlayer(1));
}
