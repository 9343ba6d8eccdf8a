// Loading the drawing libraries by their Debian sonames and taking each call by
// name; GLib's calls come with them, from the libraries they load.
#include "image/drawingLibraries.h"

#include <dlfcn.h>

namespace {

// One table for both loaders; its pointers are null until one of them gets as far as takeGlib.
GlibCalls glib{};

template <typename Call>
bool take(void* library, const char* name, Call& call) {
    // dlsym gives an untyped address, so the member's declared type must match the C function's
    // signature: nothing checks it here.
    call = reinterpret_cast<Call>(dlsym(library, name));
    return call != nullptr;
}

// dlsym on a handle also searches the libraries loaded as its dependencies, so either drawing
// library's handle finds these names.
bool takeGlib(void* library) {
    return take(library, "g_object_unref", glib.objectUnref) &&
           take(library, "g_error_free", glib.errorFree);
}

// Not closed again: GLib keeps types and threads of its own alive.
void* open(const char* soname) {
    // RTLD_NOW resolves undefined functions at once, so an unmet one fails here and not in the
    // middle of a drawing.
    return dlopen(soname, RTLD_NOW | RTLD_LOCAL);
}

const SvgLibrary* loadSvg() {
    static SvgLibrary calls{};
    void* library = open("librsvg-2.so.2");
    if (library == nullptr) return nullptr;
    // The chain stops at the first name not found, and one missing name gives up the whole
    // library: callers get a full table or null.
    const bool all =
        take(library, "rsvg_handle_new_from_stream_sync", calls.newFromStream) &&
        take(library, "rsvg_handle_set_stylesheet", calls.setStylesheet) &&
        take(library, "rsvg_handle_set_dpi", calls.setDpi) &&
        take(library, "rsvg_handle_get_intrinsic_dimensions", calls.intrinsicDimensions) &&
        take(library, "rsvg_handle_get_intrinsic_size_in_pixels", calls.intrinsicSizeInPixels) &&
        take(library, "rsvg_handle_render_document", calls.renderDocument) &&
        take(library, "g_memory_input_stream_new_from_data", calls.memoryInputStream) &&
        takeGlib(library);
    return all ? &calls : nullptr;
}

const PdfLibrary* loadPdf() {
    static PdfLibrary calls{};
    void* library = open("libpoppler-glib.so.8");
    if (library == nullptr) return nullptr;
    const bool all = take(library, "poppler_document_new_from_bytes", calls.newFromBytes) &&
                     take(library, "poppler_document_get_n_pages", calls.pageCount) &&
                     take(library, "poppler_document_get_page", calls.page) &&
                     take(library, "poppler_page_get_size", calls.pageSize) &&
                     take(library, "poppler_page_render", calls.render) &&
                     take(library, "g_bytes_new_static", calls.bytesNewStatic) &&
                     take(library, "g_bytes_unref", calls.bytesUnref) && takeGlib(library);
    return all ? &calls : nullptr;
}

}  // namespace

const SvgLibrary* svgLibrary() {
    // Loaded on the first call only, even with several threads calling; a failure is kept too, so
    // null stays null until the program ends.
    static const SvgLibrary* loaded = loadSvg();
    return loaded;
}

const PdfLibrary* pdfLibrary() {
    static const PdfLibrary* loaded = loadPdf();
    return loaded;
}

// Call this only after svgLibrary or pdfLibrary has returned a table, since it loads nothing
// itself.
const GlibCalls& glibCalls() {
    return glib;
}
