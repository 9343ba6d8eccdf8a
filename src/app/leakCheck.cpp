// The leak sanitizer's check when the process ends: on everywhere but where the
// program says otherwise.
#include "app/leakCheck.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSELMAR_LEAK_CHECK 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TESSELMAR_LEAK_CHECK 1
#endif

namespace {

bool skipAtExit = false;

}  // namespace

void skipLeakCheckAtExit() {
    skipAtExit = true;
}

#ifdef TESSELMAR_LEAK_CHECK
// The sanitizer asks this when the process ends, before it looks for leaks.
extern "C" int __lsan_is_turned_off() {
    return skipAtExit ? 1 : 0;
}
#endif
