// The file-table headers stay in this unit of their own.
#include "tests/support/StoredObjectsFileImpl.h"
