#pragma once

#include "tests/support/ScriptWorldTest.h"

inline constexpr char kUtilityTestsRuntime[] = "gameutilities_tests";

// A script world per test that leaves no game object behind.
using UtilityWorldTest = ScriptWorldTest<kUtilityTestsRuntime>;
