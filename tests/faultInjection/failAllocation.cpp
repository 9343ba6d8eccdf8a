// A preloadable allocator that fails the Nth allocation of a run, for the tests that
// make memory run out on purpose (sqlite's way): every allocation function of the C
// library is counted, and the chosen one returns null as if memory had run out.
//   TESSELMAR_FAIL_AT=N            the allocation to fail, counted from 1; unset: none
//   TESSELMAR_FAIL_MODE=once|on    that one only (the default), or it and every later one
//   TESSELMAR_ALLOCATION_REPORT=F  the file F says "allocations COUNT failed FAILED in
//                                  LIBRARY": written at exit, and from the first failure
//                                  on, so that a run that crashes still says whose
//                                  allocation failed (the first file on the stack that is
//                                  neither the C nor the C++ library, such as
//                                  libcairo.so.2 or tesselmar; COUNT is then 0)
// Counting starts at the program's first mallopt, which main makes first thing: what
// the dynamic loader and the libraries' constructors allocate before main is out of
// the program's hands, and differs from one machine's libraries to another's.
// A debugger's breakpoint on failedAllocation stops at every allocation made to fail.
// The C library's own entry points (__libc_malloc and its kin) do the work, so no
// symbol is looked up while an allocation is in flight.
#include <dlfcn.h>
#include <errno.h>
#include <execinfo.h>
#include <fcntl.h>
#include <malloc.h>
#include <sched.h>
#include <stddef.h>
#include <stdlib.h>
#include <unistd.h>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* old, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);
void* __libc_pvalloc(size_t size);
int __libc_mallopt(int parameter, int value);
}

namespace {

bool counting = false;
unsigned long counted = 0;
unsigned long failed = 0;
char firstCaller[128] = "";

// The settings, read once from the environment: getenv allocates nothing.
struct Settings {
    unsigned long failAt = 0;
    bool onward = false;
    const char* report = nullptr;
};

unsigned long parseCount(const char* text) {
    unsigned long value = 0;
    for (; text && *text >= '0' && *text <= '9'; ++text) value = value * 10 + (*text - '0');
    return value;
}

const Settings& settings() {
    static const Settings read = [] {
        Settings s;
        s.failAt = parseCount(getenv("TESSELMAR_FAIL_AT"));
        const char* mode = getenv("TESSELMAR_FAIL_MODE");
        s.onward = mode && mode[0] == 'o' && mode[1] == 'n' && mode[2] == '\0';
        const char* report = getenv("TESSELMAR_ALLOCATION_REPORT");
        s.report = report && *report ? report : nullptr;
        return s;
    }();
    return read;
}

// Counts one allocation; true when it is to fail.
bool failsNow() {
    if (!__atomic_load_n(&counting, __ATOMIC_RELAXED)) return false;
    const unsigned long n = __atomic_add_fetch(&counted, 1, __ATOMIC_RELAXED);
    const Settings& s = settings();
    return s.failAt != 0 && (n == s.failAt || (s.onward && n > s.failAt));
}

void appendText(char*& at, const char* end, const char* text) {
    while (*text && at < end) *at++ = *text++;
}

void appendNumber(char*& at, const char* end, unsigned long value) {
    char digits[24];
    int length = 0;
    do digits[length++] = static_cast<char>('0' + value % 10);
    while ((value /= 10) != 0);
    while (length > 0 && at < end) *at++ = digits[--length];
}

// With plain system calls and a buffer on the stack: the heap is what fails.
void writeReport(unsigned long count) {
    const char* path = settings().report;
    if (path == nullptr) return;
    char line[256];
    char* at = line;
    const char* end = line + sizeof line - 1;
    appendText(at, end, "allocations ");
    appendNumber(at, end, count);
    appendText(at, end, " failed ");
    appendNumber(at, end, __atomic_load_n(&failed, __ATOMIC_RELAXED));
    if (firstCaller[0]) {
        appendText(at, end, " in ");
        appendText(at, end, firstCaller);
    }
    *at++ = '\n';
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    ssize_t ignored = write(fd, line, static_cast<size_t>(at - line));
    (void)ignored;
    close(fd);
}

const char* fileName(void* address) {
    Dl_info info{};
    const char* name = dladdr(address, &info) && info.dli_fname ? info.dli_fname : "?";
    for (const char* c = name; *c; ++c)
        if (*c == '/') name = c + 1;
    return name;
}

bool startsWith(const char* text, const char* prefix) {
    while (*prefix && *text == *prefix) ++text, ++prefix;
    return *prefix == '\0';
}

// Whose allocation it is: the C library's strdup and the C++ library's operator new
// allocate for their callers. caller made the call to the allocator.
void nameCaller(void* caller) {
    void* frames[16];
    const int depth = backtrace(frames, 16);
    const char* name = fileName(caller);
    const char* own = fileName(reinterpret_cast<void*>(&nameCaller));
    for (int i = 0; i < depth; ++i) {
        const char* file = fileName(frames[i]);
        if (startsWith(file, own) || startsWith(file, "libc.so") || startsWith(file, "libstdc++"))
            continue;
        name = file;
        break;
    }
    char* at = firstCaller;
    appendText(at, firstCaller + sizeof firstCaller - 1, name);
    *at = '\0';
}

}  // namespace

// Set once the first failure is in the report; the thread writing it may not wait.
static bool reported = false;
static __thread bool reporting = false;

extern "C" __attribute__((noinline)) void failedAllocation(void* caller) {
    if (__atomic_add_fetch(&failed, 1, __ATOMIC_RELAXED) != 1) {
        // Another thread's failure may crash the process at once: it waits until the
        // first one is written down, so that the report names whose failure came first.
        while (!reporting && !__atomic_load_n(&reported, __ATOMIC_ACQUIRE)) sched_yield();
        return;
    }
    reporting = true;
    nameCaller(caller);
    writeReport(0);
    reporting = false;
    __atomic_store_n(&reported, true, __ATOMIC_RELEASE);
}

namespace {

__attribute__((always_inline)) inline void* refused(void* caller) {
    failedAllocation(caller);
    errno = ENOMEM;
    return nullptr;
}

// When the library is unloaded, after the program's own exit handlers, so that what
// they allocate is counted too. A run ended by _exit or a signal keeps what the first
// failure wrote.
__attribute__((destructor)) void reportAtExit() {
    writeReport(__atomic_load_n(&counted, __ATOMIC_RELAXED));
}

bool validAlignment(size_t alignment) {
    return alignment >= sizeof(void*) && (alignment & (alignment - 1)) == 0;
}

}  // namespace

#define CALLER __builtin_return_address(0)

extern "C" {

int mallopt(int parameter, int value) {
    settings();
    // The first backtrace loads the unwinder, which allocates: done before any counts.
    void* frame[1];
    backtrace(frame, 1);
    __atomic_store_n(&counting, true, __ATOMIC_RELAXED);
    return __libc_mallopt(parameter, value);
}

void* malloc(size_t size) {
    return failsNow() ? refused(CALLER) : __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
    return failsNow() ? refused(CALLER) : __libc_calloc(count, size);
}

// A realloc to size 0 frees, and cannot run out of anything.
void* realloc(void* old, size_t size) {
    if (size != 0 && failsNow()) return refused(CALLER);
    return __libc_realloc(old, size);
}

void* memalign(size_t alignment, size_t size) {
    return failsNow() ? refused(CALLER) : __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
    return failsNow() ? refused(CALLER) : __libc_memalign(alignment, size);
}

int posix_memalign(void** result, size_t alignment, size_t size) {
    if (!validAlignment(alignment)) return EINVAL;
    if (failsNow()) {
        failedAllocation(CALLER);
        return ENOMEM;
    }
    void* block = __libc_memalign(alignment, size);
    if (!block) return ENOMEM;
    *result = block;
    return 0;
}

void* valloc(size_t size) {
    return failsNow() ? refused(CALLER) : __libc_valloc(size);
}

void* pvalloc(size_t size) {
    return failsNow() ? refused(CALLER) : __libc_pvalloc(size);
}

}  // extern "C"
