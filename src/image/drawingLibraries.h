// librsvg and poppler, loaded when the first drawing is read and not before: linked
// into the program, they and what they stand on (GLib, Pango, HarfBuzz) would take
// about 8 MB of every run, raster pictures' included.
#pragma once

#include <librsvg/rsvg.h>
#include <poppler.h>

// The calls the drawing reader makes, each the library's own.
struct SvgLibrary {
    decltype(&rsvg_handle_new_from_stream_sync) newFromStream;
    decltype(&rsvg_handle_set_stylesheet) setStylesheet;
    decltype(&rsvg_handle_set_dpi) setDpi;
    decltype(&rsvg_handle_get_intrinsic_dimensions) intrinsicDimensions;
    decltype(&rsvg_handle_get_intrinsic_size_in_pixels) intrinsicSizeInPixels;
    decltype(&rsvg_handle_render_document) renderDocument;
    decltype(&g_memory_input_stream_new_from_data) memoryInputStream;
};
struct PdfLibrary {
    decltype(&poppler_document_new_from_bytes) newFromBytes;
    decltype(&poppler_document_get_n_pages) pageCount;
    decltype(&poppler_document_get_page) page;
    decltype(&poppler_page_get_size) pageSize;
    decltype(&poppler_page_render) render;
    decltype(&g_bytes_new_static) bytesNewStatic;
    decltype(&g_bytes_unref) bytesUnref;
};
// What both stand on: GLib's objects and errors.
struct GlibCalls {
    decltype(&g_object_unref) objectUnref;
    decltype(&g_error_free) errorFree;
};

// Each loaded once, on first use, and kept to the process's end; nullptr when the
// library cannot be loaded.
const SvgLibrary* svgLibrary();
const PdfLibrary* pdfLibrary();
// Once either library is loaded.
const GlibCalls& glibCalls();
