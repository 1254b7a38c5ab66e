/*
 * Checks the two-way mapping between key codes and key names, first against a table of chosen
 * codes and then by a round trip over the whole code range. StringToKey needs the map that
 * InputManager::InitializeClass sets up and CleanupClass removes, so the second test also walks
 * through that lifetime.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNameMap.h"

TEST(KeyNameMap, NamesOfTheCodeTable)
{
    struct Case
    {
        int code;
        const char* name;
    };
    // Most rows sit at the edge of a named range or just outside it. Code 90 is unnamed because
    // letters are named by their lower-case codes, 97 to 122.
    const Case cases[] = {
        {0, ""},
        {7, ""},
        {8, "backspace"},
        {9, "tab"},
        {12, "clear"},
        {13, "return"},
        {19, "pause"},
        {27, "escape"},
        {32, "space"},
        {33, "!"},
        {37, ""},
        {48, "0"},
        {57, "9"},
        {64, "@"},
        {65, ""},
        {90, ""},
        {91, "["},
        {96, "`"},
        {97, "a"},
        {122, "z"},
        {123, ""},
        {127, "delete"},
        {159, ""},
        {160, "world 0"},
        {255, "world 95"},
        {256, "[0]"},
        {265, "[9]"},
        {266, "[.]"},
        {267, "[/]"},
        {268, "[*]"},
        {269, "[-]"},
        {270, "[+]"},
        {271, "enter"},
        {272, "equals"},
        {273, "up"},
        {276, "left"},
        {280, "page up"},
        {281, "page down"},
        {282, "f1"},
        {296, "f15"},
        {297, ""},
        {299, ""},
        {300, "numlock"},
        {304, "left shift"},
        {306, "left ctrl"},
        {313, "alt gr"},
        {316, "print screen"},
        {322, "undo"},
        {323, "mouse 0"},
        {329, "mouse 6"},
        {330, "joystick button 0"},
        {349, "joystick button 19"},
        {350, "joystick 1 button 0"},
        {369, "joystick 1 button 19"},
        {370, "joystick 2 button 0"},
        {549, "joystick 10 button 19"},
        {569, "joystick 11 button 19"},
        {570, ""},
        {-1, ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.name, KeyToString(c.code)) << c.code;
}

TEST(KeyNameMap, NamesMapBackToTheirCodes)
{
    InputManager::InitializeClass();
    // A second set-up keeps the map.
    InputManager::InitializeClass();
    int named = 0;
    // Codes run from 0 to 569. Unnamed ones are skipped, because their empty name maps to 0 and
    // not back to the code.
    for (int code = 0; code < 570; ++code)
    {
        const char* name = KeyToString(code);
        if (name[0] == 0)
            continue;
        ++named;
        EXPECT_EQ(code, StringToKey(name)) << name;
    }
    // 7 named controls, 37 printable characters, 26 letters, delete, 96
    // world keys, 16 keypad and cursor keys, 10 keypad digits, 15 function
    // keys, 23 modifiers and others, 7 mouse buttons, 240 joystick buttons.
    EXPECT_EQ(7 + 37 + 26 + 1 + 96 + 16 + 10 + 15 + 23 + 7 + 240, named);
    // The joystick names fill 330 to 569: 20 buttons without a joystick number and 20 for each of
    // 11 joysticks, 240 in all.
    EXPECT_EQ(569, StringToKey("joystick 11 button 19"));
    // The character has code 37, which has no name, so it is treated like an unknown one. Lookup
    // is also case-sensitive.
    EXPECT_EQ(0, StringToKey("%"));
    EXPECT_EQ(0, StringToKey(""));
    EXPECT_EQ(0, StringToKey(nullptr));
    EXPECT_EQ(0, StringToKey("Space"));
    EXPECT_EQ(0, StringToKey("joystick 12 button 0"));

    // Outside the map's lifetime every name is unknown.
    InputManager::CleanupClass();
    EXPECT_EQ(0, StringToKey("space"));
    InputManager::InitializeClass();
    EXPECT_EQ(32, StringToKey("space"));
}
