#include "Runtime/SerializedFile/tests/SerializedFileTestSupport.h"

IMPLEMENT_OBJECT_SERIALIZE(SFTestAsset)
IMPLEMENT_OBJECT_SERIALIZE(SFTestOther)
