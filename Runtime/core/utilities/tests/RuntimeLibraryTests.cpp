/*
 * Loads shared libraries by name through RuntimeLibrary and checks what it reports when the
 * library is absent, lacks a function or is complete. A table of cases drives one loop: open,
 * resolve two functions into typed slots, compare the state and the texts, then call the functions
 * or close the library.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Runtime/core/utilities/RuntimeLibrary.h"

namespace runtime_library_tests
{
namespace
{
// Must match the C signature of cos and sin, because the resolved addresses are called through it.
typedef double (*UnaryFunction)(double);

struct Case
{
    const char* soname;
    const char* functions[2];
    bool opened;
    bool ready;
    // Null when no function is to be reported, which includes the library that never opened.
    const char* missing;
};

// A library that does not open, one that lacks a function (the first missing
// one is named, later ones are not looked for in its place), and one that has
// them all, whose functions are the library's own.
TEST(RuntimeLibrary, SaysWhetherItOpenedAndWhichFunctionIsMissing)
{
    const Case cases[] = {
        {"libdoes-not-exist.so.7", {"cos", "sin"}, false, false, nullptr},
        {"libm.so.6", {"no_such_function_a", "no_such_function_b"}, true, false, "no_such_function_a"},
        {"libm.so.6", {"cos", "no_such_function_b"}, true, false, "no_such_function_b"},
        {"libm.so.6", {"cos", "sin"}, true, true, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.soname) + " " + c.functions[0] + " " + c.functions[1]);
        RuntimeLibrary library(c.soname);
        UnaryFunction slots[2] = {nullptr, nullptr};
        library.Resolve(slots[0], c.functions[0]);
        library.Resolve(slots[1], c.functions[1]);
        EXPECT_EQ(library.Opened(), c.opened);
        EXPECT_EQ(library.Ready(), c.ready);
        EXPECT_STREQ(library.Name(), c.soname);
        if (c.missing != nullptr)
        {
            EXPECT_STREQ(library.Missing(), c.missing);
            EXPECT_EQ(library.Reason(), std::string(c.missing) + " is missing");
        }
        else
        {
            // With no library there is no missing function to name; the reason is then the open
            // failure itself.
            EXPECT_EQ(library.Missing(), nullptr);
        }
        if (c.ready)
        {
            EXPECT_EQ(library.Reason(), "");
        }
        if (!c.opened)
        {
            EXPECT_NE(std::string(library.OpenFailure()).find("libdoes-not-exist.so.7"), std::string::npos);
            EXPECT_EQ(library.Reason(), library.OpenFailure());
            // A failed resolve leaves the slot null, so callers can test it.
            EXPECT_EQ(slots[0], nullptr);
        }
        else
        {
            EXPECT_STREQ(library.OpenFailure(), "");
        }
        if (c.ready)
        {
            // Comparing with the directly linked functions shows that the slots hold the right
            // addresses in the right order.
            EXPECT_EQ(slots[0](0.0), std::cos(0.0));
            EXPECT_EQ(slots[1](0.5), std::sin(0.5));
        }
        if (!c.ready)
        {
            // Close must work both after a failed open and on an opened library that lacks a
            // function.
            library.Close();
            EXPECT_FALSE(library.Opened());
        }
    }
}
} // namespace
} // namespace runtime_library_tests
