/*
 * Builds the name of each key code into a constant table at compile time and answers lookups in
 * both directions from it. Code to name is a plain array read that works at any time. Name to code
 * goes through a heap map filled from the same table, so it finds names only between
 * CreateKeyNameMap and DestroyKeyNameMap.
 */
#include "Runtime/Input/KeyNameMap.h"

#include <functional>
#include <map>

#include "Runtime/core/memory/LabelAllocator.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/strings/CoreString.h"

namespace
{
// Long enough for "joystick 11 button 19".
constexpr int kKeyNameCapacity = 24;

struct KeyNameTable
{
    char names[kKeyCodeCount][kKeyNameCapacity];
};

// Writes at length and moves it on, so successive calls join their pieces; each call ends the text
// with a zero that the next one overwrites.
constexpr void Append(char* out, int& length, const char* text)
{
    for (; *text != 0; ++text)
        out[length++] = *text;
    out[length] = 0;
}

constexpr void AppendNumber(char* out, int& length, int number)
{
    // The higher digits go first: 19 recurses with 1, then writes 9. Number must not be negative.
    if (number >= 10)
        AppendNumber(out, length, number / 10);
    out[length++] = static_cast<char>('0' + number % 10);
    out[length] = 0;
}

constexpr void Put(KeyNameTable& table, int code, const char* text)
{
    int length = 0;
    Append(table.names[code], length, text);
}

constexpr void PutNumbered(KeyNameTable& table, int code, const char* prefix, int number, const char* suffix = "")
{
    int length = 0;
    Append(table.names[code], length, prefix);
    AppendNumber(table.names[code], length, number);
    Append(table.names[code], length, suffix);
}

constexpr KeyNameTable BuildKeyNames()
{
    // The zero fill matters: codes given no name below read as empty text, and the one-character
    // names get their terminator from it.
    KeyNameTable table{};
    Put(table, 8, "backspace");
    Put(table, 9, "tab");
    Put(table, 12, "clear");
    Put(table, 13, "return");
    Put(table, 19, "pause");
    Put(table, 27, "escape");
    Put(table, 32, "space");
    // Printable characters name themselves; '%' has no name.
    for (int code = 33; code <= 64; ++code)
    {
        if (code != 37)
            table.names[code][0] = static_cast<char>(code);
    }
    // Codes 65 to 90, the capitals, stay unnamed; letters are named by their lowercase codes, so
    // 97 is "a".
    for (int code = 91; code <= 122; ++code)
        table.names[code][0] = static_cast<char>(code);
    Put(table, 127, "delete");
    for (int i = 0; i < 96; ++i)
        PutNumbered(table, 160 + i, "world ", i);
    for (int i = 0; i < 10; ++i)
        PutNumbered(table, 256 + i, "[", i, "]");
    const char* const keypad[] = {"[.]",  "[/]",   "[*]",  "[-]",    "[+]",  "enter", "equals",  "up",
                                  "down", "right", "left", "insert", "home", "end",   "page up", "page down"};
    for (int i = 0; i < 16; ++i)
        Put(table, 266 + i, keypad[i]);
    // Counts from 1, so f1 is 282, right after "page down" at 281, and f15 is 296.
    for (int i = 1; i <= 15; ++i)
        PutNumbered(table, 281 + i, "f", i);
    const char* const modifiers[] = {"numlock",    "caps lock",    "scroll lock", "right shift", "left shift",
                                     "right ctrl", "left ctrl",    "right alt",   "left alt",    "right cmd",
                                     "left cmd",   "left super",   "right super", "alt gr",      "compose",
                                     "help",       "print screen", "sys req",     "break",       "menu",
                                     "power",      "euro",         "undo"};
    for (int i = 0; i < 23; ++i)
        Put(table, 300 + i, modifiers[i]);
    for (int b = 0; b < kMouseButtonCount; ++b)
        PutNumbered(table, kMouseButtonKey0 + b, "mouse ", b);
    for (int b = 0; b < kJoystickButtonsPerRow; ++b)
        PutNumbered(table, kJoystickAnyButton0 + b, "joystick button ", b);
    for (int j = 1; j <= 11; ++j)
    {
        for (int b = 0; b < kJoystickButtonsPerRow; ++b)
        {
            // Joystick 11, button 19 gives 350 + 20 * 10 + 19 = 569, the last valid code.
            const int code = kJoystick1Button0 + kJoystickButtonsPerRow * (j - 1) + b;
            int length = 0;
            PutNumbered(table, code, "joystick ", j, " button ");
            // PutNumbered keeps its length to itself, so the end of the text is found again before
            // the button number is added.
            while (table.names[code][length] != 0)
                ++length;
            AppendNumber(table.names[code], length, b);
        }
    }
    return table;
}

// Being constexpr, a name too long for its row stops the build instead of overwriting the next
// row.
constexpr KeyNameTable kKeyNames = BuildKeyNames();

// std::less<> lets find take a C string without first making a key of it.
typedef std::map<core::string, int, std::less<>, LabelAllocator<std::pair<const core::string, int>, kMemResource>>
    KeyNameMap;
KeyNameMap* gKeyNameMap = nullptr;
} // namespace

const char* KeyToString(int code)
{
    if (code < 0 || code >= kKeyCodeCount)
        return "";
    // Points into the constant table, so the text stays valid for the whole run and must not be
    // freed.
    return kKeyNames.names[code];
}

int StringToKey(const char* name)
{
    if (gKeyNameMap == nullptr || name == nullptr || name[0] == 0)
        return 0;
    auto found = gKeyNameMap->find(name);
    return found != gKeyNameMap->end() ? found->second : 0;
}

void CreateKeyNameMap()
{
    if (gKeyNameMap != nullptr)
        return;
    gKeyNameMap = RequireAllocation(NewWithLabel<KeyNameMap>(kMemResource), "the KeyNameMap");
    // Codes without a name all write to the one empty key, which ends up holding 299; StringToKey
    // turns the empty name away before the lookup, so that entry is not returned.
    for (int code = 0; code < kKeyCodeCount; ++code)
        (*gKeyNameMap)[core::string(kKeyNames.names[code], kMemResource)] = code;
}

void DestroyKeyNameMap()
{
    DeleteWithLabel(gKeyNameMap, kMemResource);
    // Null makes later lookups return 0 and lets CreateKeyNameMap build the map again.
    gKeyNameMap = nullptr;
}
