// The leak sanitizer's check when the process ends: on everywhere but where the
// program says otherwise.
#include "app/leakCheck.h"

#include "image/leakSanitizer.h"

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
