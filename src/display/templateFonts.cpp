// fontconfig and cairo's fonts set up once, with what fontconfig prints kept apart
// until it is known to be about the configuration.
#include "display/templateFonts.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

#include "display/templateDrawing.h"

namespace {

// fontconfig's messages go to standard error by fprintf; for one call they go to a
// file in memory instead, which holds whatever they say without a heap allocation.
struct HeldMessages {
    int held = -1;
    int saved = -1;

    HeldMessages() {
        std::fflush(stderr);
        held = memfd_create("fontconfig-messages", MFD_CLOEXEC);
        saved = held < 0 ? -1 : dup(STDERR_FILENO);
        if (saved < 0 || dup2(held, STDERR_FILENO) < 0) restore();
    }
    // Standard error back; true when anything was said meanwhile.
    bool restore() {
        std::fflush(stderr);
        if (saved >= 0) dup2(saved, STDERR_FILENO);
        bool said = held >= 0 && lseek(held, 0, SEEK_END) > 0;
        if (saved >= 0) close(saved);
        saved = -1;
        return said;
    }
    void replay() const {
        char buffer[4096];
        ssize_t got;
        lseek(held, 0, SEEK_SET);
        while ((got = read(held, buffer, sizeof buffer)) > 0)
            if (write(STDERR_FILENO, buffer, static_cast<std::size_t>(got)) != got) break;
    }
    ~HeldMessages() {
        restore();
        if (held >= 0) close(held);
    }
};

// Not FcInit: it tries again for ever while a configuration cannot be made.
FcConfig* loadConfiguration(bool& complained) {
    HeldMessages messages;
    FcConfig* config = FcInitLoadConfigAndFonts();
    complained = messages.restore();
    if (complained && config) messages.replay();
    return config;
}

bool makeConfigurationCurrent() {
    HeldMessages first;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (first.restore() && config) {
        FcConfigDestroy(config);
        bool complained = false;
        config = loadConfiguration(complained);
    }
    if (config == nullptr) return false;
    const bool current = FcConfigSetCurrent(config);
    FcConfigDestroy(config);
    return current;
}

// The font as the pages set it, measured on a scrap surface: cairo's font face and
// FreeType's are made now, and kept in cairo's caches for the pages.
bool resolveFont(bool bold) {
    cairo_surface_t* scrap = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(scrap);
    cairo_select_font_face(cr, templateFont, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 10.0);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, "0", &extents);
    const bool resolved =
        cairo_status(cr) == CAIRO_STATUS_SUCCESS &&
        cairo_scaled_font_status(cairo_get_scaled_font(cr)) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_destroy(scrap);
    return resolved;
}

}  // namespace

bool startTemplateFonts() {
    return makeConfigurationCurrent() && resolveFont(false) && resolveFont(true);
}
