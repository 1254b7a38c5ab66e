#pragma once

namespace Tweening
{
namespace tweening_assembly
{
// The library's cleanup at runtime shut-down: its static state back to what
// static initialisation gives, holding no managed reference.
void ForgetRuntimeState(void*);
} // namespace tweening_assembly
} // namespace Tweening
