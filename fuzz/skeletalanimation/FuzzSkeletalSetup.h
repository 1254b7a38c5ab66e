#pragma once

#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzManagedRuntime.h"
#include "platform/ro2ded/ManagedException.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/tests/SkeletonFileFixtures.h"

// The skeletal fuzzers: the runtime with the skeletal classes, and an
// attachment loader that needs no atlas. A managed exception is the clean
// refusal of damaged input; anything else is a finding.
namespace fuzz_skeletal_setup
{
inline void Start()
{
    fuzz_managed_runtime::Start();
    SkeletalAnimation::DefineSkeletalClasses();
}

inline SkeletalAnimation::AttachmentLoader* Loader()
{
    return ro2ded::New<skeletal_test_support::PlainAttachmentLoader>();
}
} // namespace fuzz_skeletal_setup
