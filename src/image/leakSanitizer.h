// Whether this build runs the leak sanitizer (clang's and gcc's address sanitizer
// builds): TESSELMAR_LEAK_CHECK is defined then, and its interface included.
#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSELMAR_LEAK_CHECK 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TESSELMAR_LEAK_CHECK 1
#endif
#ifdef TESSELMAR_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif
