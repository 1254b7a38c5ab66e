#pragma once

namespace uitoolkit_assembly
{
// The toolkit's clean-up at runtime shut-down: its static state back to what
// static initialisation gives, holding no managed reference.
void ForgetRuntimeState(void*);
} // namespace uitoolkit_assembly
