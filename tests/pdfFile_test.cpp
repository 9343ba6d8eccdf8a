// The streamed PDF against cairo's PDF surface, which wrote the pavement's PDF
// before: the same drawing must give the same bytes, for pavements the program
// makes and for polygons chosen to hit every simplification cairo makes.
#include "display/pdfFile.h"

#include <cairo-pdf.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "display/groundColour.h"
#include "display/writePavement.h"
#include "image/edgeDistance.h"
#include "image/loadImage.h"
#include "image/reduceColours.h"
#include "inProcessPavement.h"
#include "pavementFiles.h"

namespace {

cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// The drawing as the pavement's PDF was made with cairo: the ground painted, the
// picture's y turned down, each polygon filled by the winding rule.
std::string cairoPdf(const PdfPage& page, int64_t count, const PdfPolygonSource& polygonAt) {
    std::string bytes;
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(appendTo, &bytes, page.width, page.height);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, "");
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, page.ground.red, page.ground.green, page.ground.blue);
    cairo_paint(cr);
    cairo_scale(cr, page.scaleX, -page.scaleY);
    cairo_translate(cr, 0.0, -page.pictureHeight);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    for (int64_t i = 0; i < count; ++i) {
        PdfPolygon polygon = polygonAt(i);
        if (polygon.corners.empty()) continue;
        for (Point2 corner : polygon.corners) cairo_line_to(cr, corner.x, corner.y);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, polygon.colour.red, polygon.colour.green, polygon.colour.blue);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    EXPECT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);
    return bytes;
}

std::string streamedPdf(const PdfPage& page, int64_t count, const PdfPolygonSource& polygonAt) {
    std::FILE* file = std::tmpfile();
    EXPECT_TRUE(writePdfPage(file, page, count, polygonAt));
    std::string bytes(static_cast<std::size_t>(std::ftell(file)), '\0');
    std::rewind(file);
    EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
    return bytes;
}

struct PavementCase {
    const char* name;
    const char* picture;  // in examples/
    unsigned seed;
    double scale;
    int colours;  // 0: black and white
    float stoneSize = defaultStoneSize;
};

TEST(PdfFile, PavementsGiveCairosBytes) {
    const PavementCase cases[] = {
        {"plain", "border.png", 7, 1.0, 0},
        {"odd height, page of half points", "odd-height.png", 3, 2.5, 0},
        {"colour, scaled down", "colours.png", 11, 0.3, 4},
        {"small stones, a third", "border.png", 5, 1.0 / 3.0, 0, 2.0f},
        {"large scale", "tesselmar.png", 2, 16.0, 0},
    };
    ScratchFolder folder;
    for (const PavementCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoadResult picture = readImageFile(std::string(TESSELMAR_EXAMPLES) + "/" + c.picture);
        ASSERT_EQ(picture.failure, LoadFailure::none);
        std::optional<ColourRegions> regions;
        if (c.colours > 0) regions = reduceColours(picture.image, {c.colours, {}});
        FloatImage distance =
            regions ? makeEdgeDistance(*regions) : makeEdgeDistance(picture.image);
        Mosaic mosaic = cpuPavement(picture.image, distance, c.seed, c.stoneSize,
                                    regions ? &*regions : nullptr);

        std::string path = folder / "pavement.pdf";
        ASSERT_TRUE(writePavement(mosaic, path, c.scale));
        PdfPage page{mosaic.width * c.scale,
                     mosaic.height * c.scale,
                     c.scale,
                     c.scale,
                     static_cast<double>(mosaic.height),
                     {groundGrey, groundGrey, groundGrey}};
        std::string expected = cairoPdf(page, mosaic.stoneCount, [&](int64_t i) {
            auto stone = static_cast<int32_t>(i);
            std::span<const Point2> points = regionPoints(mosaic, stone);
            if (points.size() < 3) return PdfPolygon{};
            const StoneColour& colour = stoneColour(mosaic, stone);
            return PdfPolygon{points,
                              {colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0}};
        });
        EXPECT_TRUE(fileBytes(path) == expected);
    }
}

// Polygons that cairo simplifies, drops or turns into other operators: repeated and
// collinear corners, single points and lines, axis-aligned rectangles ("re"), some
// covering the whole page (a paint that hides all before it), some off the page,
// long ones whose text wraps, colours that repeat, equal the ground or are tiny.
struct RandomPage {
    PdfPage page;
    std::vector<std::vector<Point2>> corners;
    std::vector<PdfColour> colours;
};

RandomPage randomPage(std::mt19937& random, int trial) {
    auto uniform = [&random](double low, double high) {
        return static_cast<float>(std::uniform_real_distribution<double>(low, high)(random));
    };
    const double scales[] = {1.0, 2.5, 0.3, 1.5, 16.0, 0.7, 1.0 / 3.0};
    double scale = scales[trial % 7];
    int w = 1 + static_cast<int>(random() % 60), h = 1 + static_cast<int>(random() % 60);
    RandomPage result;
    result.page = {w * scale, h * scale, scale, scale, static_cast<double>(h), {0.7, 0.7, 0.7}};
    const PdfColour palette[] = {
        {0, 0, 0}, {1, 1, 1}, {0.7, 0.7, 0.7}, {1 / 255.0, 200 / 255.0, 0.05}, {0.5, 0.25, 0.125}};
    int count = static_cast<int>(random() % 300);
    for (int k = 0; k < count; ++k) {
        std::vector<Point2> points;
        float x = uniform(-2, w + 2), y = uniform(-2, h + 2);
        int kind = static_cast<int>(random() % 6), n = static_cast<int>(random() % 70);
        if (kind == 5) {  // a rectangle, perhaps over the whole page, perhaps closed twice
            float x0 = random() % 3 == 0 ? -1 : x, y0 = random() % 3 == 0 ? -1 : y;
            float x1 = random() % 2 ? w + 1 : x0 + random() % 5;
            float y1 = random() % 2 ? h + 1 : y0 + random() % 5;
            points = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
            if (random() % 2) points.push_back({x0, y0});
        }
        for (int j = 0; kind != 5 && j < n; ++j) {
            float step = j * 0.25f;
            switch (kind) {
                case 0:
                    points.push_back({uniform(-1, w + 1), uniform(-1, h + 1)});
                    break;
                case 1:
                    points.push_back({x + random() % 4 * 0.5f, y + random() % 4 * 0.5f});
                    break;
                case 2:
                    points.push_back({x + step, y + (random() % 2 ? step : 0)});
                    break;
                case 3:
                    points.push_back({x + uniform(0, 1), y + uniform(0, 1)});
                    break;
                default:
                    points.push_back({x, y + random() % 3});
                    break;
            }
        }
        if (points.size() < 3 && random() % 2) points.clear();
        result.corners.push_back(points);
        result.colours.push_back(palette[random() % 5]);
    }
    return result;
}

TEST(PdfFile, AwkwardPolygonsGiveCairosBytes) {
    std::mt19937 random(1);
    for (int trial = 0; trial < 400; ++trial) {
        RandomPage page = randomPage(random, trial);
        auto polygonAt = [&page](int64_t i) {
            return PdfPolygon{page.corners[i], page.colours[i]};
        };
        auto count = static_cast<int64_t>(page.corners.size());
        ASSERT_TRUE(streamedPdf(page.page, count, polygonAt) ==
                    cairoPdf(page.page, count, polygonAt))
            << "trial " << trial;
    }
}

TEST(PdfFile, PageWithNothingDrawnGivesCairosBytes) {
    PdfPage page{12.5, 7.0, 2.5, 2.5, 2.8, {groundGrey, groundGrey, groundGrey}};
    auto none = [](int64_t) { return PdfPolygon{}; };
    EXPECT_TRUE(streamedPdf(page, 3, none) == cairoPdf(page, 3, none));
}

}  // namespace
