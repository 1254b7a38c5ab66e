#pragma once

// Seek origins; any other value counts as from the beginning.
enum FileOrigin
{
    kFileOriginBegin = 1,
    kFileOriginCurrent = 2,
    kFileOriginEnd = 3,
};
