#include "Runtime/core/object/EngineClassTable.h"

// Constant-initialised placeholders: usable (by address) from any static
// constructor, filled by RegisterAllClasses.
TypeRecord gEngineClassRecords[kEngineClassCount];
TypeRecord gPlainTypeRecords[kPlainTypeCount];
