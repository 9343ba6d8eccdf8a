// A preloadable allocator that fails the Nth allocation of a run, for the tests that
// make memory run out on purpose (sqlite's way): every allocation function of the C
// library is counted, and the chosen one returns null as if memory had run out.
//   TESSELMAR_FAIL_AT=N            the allocation to fail, counted from 1; unset: none
//   TESSELMAR_FAIL_MODE=once|on    that one only (the default), or it and every later one
//   TESSELMAR_ALLOCATION_REPORT=F  at exit, "allocations COUNT failed FAILED" in file F
// Counting starts at the program's first mallopt, which main makes first thing: what
// the dynamic loader and the libraries' constructors allocate before main is out of
// the program's hands, and differs from one machine's libraries to another's.
// A debugger's breakpoint on failedAllocation stops at every allocation made to fail.
// The C library's own entry points (__libc_malloc and its kin) do the work, so no
// symbol is looked up while an allocation is in flight.
#include <errno.h>
#include <fcntl.h>
#include <malloc.h>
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

// The settings, read once from the environment: getenv allocates nothing.
struct Settings {
    unsigned long failAt = 0;
    bool onward = false;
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

}  // namespace

extern "C" __attribute__((noinline)) void failedAllocation() {
    __atomic_add_fetch(&failed, 1, __ATOMIC_RELAXED);
    __asm__ volatile("");
}

namespace {

void* refused() {
    failedAllocation();
    errno = ENOMEM;
    return nullptr;
}

char* appendNumber(char* at, unsigned long value) {
    char digits[24];
    int length = 0;
    do digits[length++] = static_cast<char>('0' + value % 10);
    while ((value /= 10) != 0);
    while (length > 0) *at++ = digits[--length];
    return at;
}

void appendText(char*& at, const char* text) {
    while (*text) *at++ = *text++;
}

// Written when the library is unloaded, after the program's own exit handlers, so that
// what they allocate is counted too. A run ended by _exit or a signal writes nothing.
__attribute__((destructor)) void writeReport() {
    const char* path = getenv("TESSELMAR_ALLOCATION_REPORT");
    if (!path || !*path) return;
    char line[80];
    char* at = line;
    appendText(at, "allocations ");
    at = appendNumber(at, __atomic_load_n(&counted, __ATOMIC_RELAXED));
    appendText(at, " failed ");
    at = appendNumber(at, __atomic_load_n(&failed, __ATOMIC_RELAXED));
    *at++ = '\n';
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    ssize_t ignored = write(fd, line, static_cast<size_t>(at - line));
    (void)ignored;
    close(fd);
}

bool validAlignment(size_t alignment) {
    return alignment >= sizeof(void*) && (alignment & (alignment - 1)) == 0;
}

}  // namespace

extern "C" {

int mallopt(int parameter, int value) {
    settings();
    __atomic_store_n(&counting, true, __ATOMIC_RELAXED);
    return __libc_mallopt(parameter, value);
}

void* malloc(size_t size) {
    return failsNow() ? refused() : __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
    return failsNow() ? refused() : __libc_calloc(count, size);
}

// A realloc to size 0 frees, and cannot run out of anything.
void* realloc(void* old, size_t size) {
    if (size != 0 && failsNow()) return refused();
    return __libc_realloc(old, size);
}

void* memalign(size_t alignment, size_t size) {
    return failsNow() ? refused() : __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
    return failsNow() ? refused() : __libc_memalign(alignment, size);
}

int posix_memalign(void** result, size_t alignment, size_t size) {
    if (!validAlignment(alignment)) return EINVAL;
    if (failsNow()) {
        failedAllocation();
        return ENOMEM;
    }
    void* block = __libc_memalign(alignment, size);
    if (!block) return ENOMEM;
    *result = block;
    return 0;
}

void* valloc(size_t size) {
    return failsNow() ? refused() : __libc_valloc(size);
}

void* pvalloc(size_t size) {
    return failsNow() ? refused() : __libc_pvalloc(size);
}

}  // extern "C"
