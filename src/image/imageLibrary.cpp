// Setting up GraphicsMagick so that a hostile picture cannot make it act outside
// its decoders. Its coders may still pick another format from a file's contents and
// hand it to an outside "delegate" program through temporary files; three locks
// keep that from ever happening:
// - the access hook, which the library consults before it runs a program
//   (MagickSpawnVP, SystemCommand), opens a file through a blob (OpenBlob,
//   FileToBlob) or fetches a URL, refuses every request;
// - the delegate table is never loaded: its configuration file is read through the
//   same refused path, so no decoder finds a program to hand data to;
// - the reader names the format, so the library does not guess one from contents.
#include "image/imageLibrary.h"

#include <Magick++.h>

#include <cstdlib>
#include <exception>
#include <mutex>
#include <new>

#include "image/loadImage.h"

namespace {

// The decoder's pixel cache holds 8 bytes a pixel in this build (16-bit samples, four
// channels); the largest picture we accept needs 512 MiB of it, and never a disk file.
constexpr int64_t maxCacheBytes = 768LL * 1024 * 1024;

// The library's hook is a plain C callback without user data: the choice made at
// set-up has to live at file scope.
LibraryAccess accessPolicy = LibraryAccess::refuse;

MagickPassFail confirmAccess(const MagickLib::ConfirmAccessMode, const char*,
                             MagickLib::ExceptionInfo*) {
    if (accessPolicy == LibraryAccess::abort) std::abort();
    return MagickFail;
}

// The delegate table is read from its configuration file on first look-up, unless
// it already holds an entry: one entry that names no format and runs nothing keeps
// that file from ever being read, so no format can be handed to an outside program.
void emptyDelegateTable() {
    char none[] = "tesselmar-none";
    MagickLib::DelegateInfo placeholder{};
    placeholder.decode = none;
    placeholder.encode = none;
    placeholder.stealth = MagickTrue;
    placeholder.signature = MagickSignature;
    // The library copies the entry but leaves the copy's path unset, and frees that
    // path at exit: the one entry of the table is ours to mend.
    MagickLib::DelegateInfo* table = MagickLib::SetDelegateInfo(&placeholder);
    if (table == nullptr) throw std::bad_alloc();
    table->path = nullptr;
    table->stealth = MagickTrue;
    table->signature = MagickSignature;
}

// The library would print its warnings and errors itself ("Magick: ..."); the
// reader already turns every failure into one of the program's own messages.
void silentHandler(const MagickLib::ExceptionType, const char*, const char*) {}

// Thrown where it may not leave (the function may not throw), so that it reaches
// std::terminate with the exception still active.
[[noreturn]] void throwOutOfMemory() noexcept {
    std::rethrow_exception(std::make_exception_ptr(std::bad_alloc()));
}

// The library's fatal errors are resources that ran out: memory above all, a lock or
// a thread. Its own handler prints an English line and exits with a status of its own
// from inside the library, its locks held. The exception thrown here cannot leave a
// function that may not throw: it reaches std::terminate, whose handler the program
// makes its memory message, with the unfinished files removed and status 1.
// The library's handler type carries noreturn in its type, which only the compilers'
// own attribute gives a function.
__attribute__((noreturn)) void onFatalError(const MagickLib::ExceptionType, const char*,
                                            const char*) {
    throwOutOfMemory();
}

}  // namespace

void initImageLibrary(LibraryAccess onRequest) {
    static std::once_flag once;
    std::call_once(once, [onRequest] {
        accessPolicy = onRequest;
        MagickLib::MagickSetConfirmAccessHandler(confirmAccess);
        // Without the library's own signal handlers: they would print its messages and
        // abort, where the program removes its unfinished files and ends as signalled.
        MagickLib::ExceptionInfo exception;
        MagickLib::GetExceptionInfo(&exception);
        const MagickPassFail started =
            MagickLib::InitializeMagickEx(nullptr, MAGICK_OPT_NO_SIGNAL_HANDER, &exception);
        MagickLib::DestroyExceptionInfo(&exception);
        // The handlers can only be set once the library's locks exist: what fails
        // during its start-up still ends as the library ends it.
        MagickLib::SetWarningHandler(silentHandler);
        MagickLib::SetErrorHandler(silentHandler);
        MagickLib::SetFatalErrorHandler(onFatalError);
        if (started != MagickPass) throw std::bad_alloc();
        emptyDelegateTable();
        // Limits come before the first read, so that a header lying about its size
        // is refused before any memory is taken for pixels.
        MagickLib::SetMagickResourceLimit(MagickLib::WidthResource, maxImageSide);
        MagickLib::SetMagickResourceLimit(MagickLib::HeightResource, maxImageSide);
        MagickLib::SetMagickResourceLimit(MagickLib::PixelsResource, maxImagePixels);
        MagickLib::SetMagickResourceLimit(MagickLib::MemoryResource, maxCacheBytes);
        MagickLib::SetMagickResourceLimit(MagickLib::MapResource, 0);
        MagickLib::SetMagickResourceLimit(MagickLib::DiskResource, 0);
        // One thread: the library's OpenMP runtime ends the process with a message of
        // its own when it cannot start a thread, as memory runs out under an
        // address-space limit, where the program's own message is due. Its share of
        // a run is small, and its results do not depend on the thread count.
        MagickLib::SetMagickResourceLimit(MagickLib::ThreadsResource, 1);
    });
}
