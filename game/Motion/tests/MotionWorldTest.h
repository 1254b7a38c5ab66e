#pragma once

#include "tests/support/ScriptWorldTest.h"

inline constexpr char kMotionTestsRuntime[] = "gamemotion_tests";

// A script world per test that leaves no game object behind.
using MotionWorldTest = ScriptWorldTest<kMotionTestsRuntime>;
