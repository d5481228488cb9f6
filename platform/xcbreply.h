#pragma once

#include <cstdlib>
#include <memory>

// Owns a reply or an event that xcb has handed over, which is the caller's
// to free.
struct XcbFree
{
    void operator()(void *pointer) const { std::free(pointer); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, XcbFree>;
