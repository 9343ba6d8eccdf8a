// fontconfig and cairo's fonts set up once, with what fontconfig prints kept apart
// until it is known to be about the configuration.
#include "output/templateFonts.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

#include "output/templateDrawing.h"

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

// The font files fontconfig chose, opened by FreeType once and kept as cairo faces
// for the process: the pages then set these faces, and drawing never asks fontconfig
// again, which under memory that runs out crashed or quietly took another font.
struct TemplateFaces {
    FT_Library library = nullptr;
    cairo_font_face_t* faces[2] = {nullptr, nullptr};  // regular, bold
};
TemplateFaces templateFaces;

// The file of the font fontconfig matches for the family in that weight ("" when
// none), and its family as the file names it.
struct MatchedFont {
    std::string file;
    int index = 0;
    std::string family;
};

MatchedFont matchFont(bool bold) {
    MatchedFont font;
    FcPattern* pattern = FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, templateFont, FC_WEIGHT,
                                        FcTypeInteger, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR,
                                        FC_SLANT, FcTypeInteger, FC_SLANT_ROMAN, nullptr);
    if (pattern == nullptr) return font;
    FcResult result = FcResultNoMatch;
    if (FcConfigSubstitute(nullptr, pattern, FcMatchPattern)) {
        FcDefaultSubstitute(pattern);
        if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
            FcChar8* file = nullptr;
            FcChar8* family = nullptr;
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
                font.file = reinterpret_cast<char*>(file);
            if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch)
                font.family = reinterpret_cast<char*>(family);
            FcPatternGetInteger(match, FC_INDEX, 0, &font.index);
            FcPatternDestroy(match);
        }
    }
    FcPatternDestroy(pattern);
    return font;
}

// A match that fails, or falls on another family, may be fontconfig short of memory
// rather than the machine short of the font: asked once more, the answer stands.
MatchedFont chooseFont(bool bold) {
    MatchedFont font = matchFont(bold);
    if (font.file.empty() || font.family != templateFont) font = matchFont(bold);
    return font;
}

// Where Debian's fonts-dejavu-core puts the font, which the project's set-up installs:
// opened straight from there, fontconfig's configuration (the part of it that crashed
// or deadlocked when memory ran out) is not read at all.
MatchedFont packagedFont(bool bold) {
    const char* file = bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                            : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (access(file, R_OK) != 0) return {};
    return {file, 0, templateFont};
}

// The face from its file, when the file holds the family named and, if one is asked
// for, the weight.
cairo_font_face_t* openFace(const MatchedFont& font, std::optional<bool> bold) {
    FT_Face face = nullptr;
    if (font.file.empty() ||
        FT_New_Face(templateFaces.library, font.file.c_str(), font.index, &face) != 0)
        return nullptr;
    const bool isBold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    if (face->family_name == nullptr || std::string(face->family_name) != font.family ||
        (bold && isBold != *bold)) {
        FT_Done_Face(face);
        return nullptr;
    }
    cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(face, 0);
    if (cairo_font_face_status(cairoFace) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(cairoFace);
        FT_Done_Face(face);
        return nullptr;
    }
    return cairoFace;
}

// The face measured on a scrap surface, so that cairo's own set-up of it is done now.
bool measured(cairo_font_face_t* face) {
    cairo_surface_t* scrap = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(scrap);
    cairo_set_font_face(cr, face);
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

// Both weights, from their files where the package put them, else as fontconfig
// matches them (its configuration read first).
bool openFaces() {
    bool configured = false;
    for (bool bold : {false, true}) {
        cairo_font_face_t*& face = templateFaces.faces[bold ? 1 : 0];
        if (face == nullptr) face = openFace(packagedFont(bold), bold);
        if (face == nullptr) {
            if (!configured && !makeConfigurationCurrent()) return false;
            configured = true;
            // Another family stands in where the machine lacks the font, as it would
            // for any program, in whatever weight it offers.
            const MatchedFont font = chooseFont(bold);
            face = openFace(font, font.family == templateFont ? std::optional(bold) : std::nullopt);
        }
        if (face == nullptr || !measured(face)) return false;
    }
    return true;
}

}  // namespace

bool startTemplateFonts() {
    if (templateFaces.faces[0] != nullptr && templateFaces.faces[1] != nullptr) return true;
    if (templateFaces.library == nullptr && FT_Init_FreeType(&templateFaces.library) != 0) {
        templateFaces.library = nullptr;
        return false;
    }
    return openFaces();
}

cairo_font_face_t* templateFace(bool bold) {
    return templateFaces.faces[bold ? 1 : 0];
}
