#pragma once

// Base of classes whose instances have an identity and must not be copied.
// It holds no data, so it adds nothing to the layout of a derived class.
class NonCopyable
{
public:
    NonCopyable() = default;
    NonCopyable(const NonCopyable&) = delete;
    NonCopyable& operator=(const NonCopyable&) = delete;
};
