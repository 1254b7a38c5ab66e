#pragma once

// A physics record's read and write accessors of one field, named Record +
// Get/Set + Name, working on the record in place (joint and wheel records).
#define PHYSICS_RECORD_ACCESSORS(Record, Name, field, Type)                                                            \
    Type Record##Get##Name() const                                                                                     \
    {                                                                                                                  \
        return field;                                                                                                  \
    }                                                                                                                  \
    void Record##Set##Name(Type value)                                                                                 \
    {                                                                                                                  \
        field = value;                                                                                                 \
    }
