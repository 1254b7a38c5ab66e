#pragma once

#include "Runtime/core/Types.h"

namespace ossira
{
enum
{
    kMuscleCurveNameCount = 161,
    // Curves from this index on drive the human body; below it motion and root.
    kFirstHumanoidCurveIndex = 14
};

// The root-motion and humanoid curve names with their CRC-32 ids, built at
// module start-up and read-only afterwards.
void MuscleCurveNamesBuild();
void MuscleCurveNamesRelease();
// Table index of the name with this id, -1 when none.
SInt32 MuscleCurveIndexFromID(SInt32 id);
// Avatars stored before two fields were renamed still load.
void RegisterAvatarConstantRenames();
} // namespace ossira
