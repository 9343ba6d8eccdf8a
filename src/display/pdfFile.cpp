// A one-page PDF of filled polygons, streamed: the content text is made one polygon
// at a time and deflated as it goes. To keep the files the program always wrote, it
// follows cairo 1.16's PDF surface step for step: coordinates rounded to its 24.8
// fixed point and simplified as its path builder does, its number formats and line
// wrapping, its filters (empty fills dropped, a page-covering rectangle turned into
// a paint that hides everything before it), its object layout and its zlib settings.
#include "display/pdfFile.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// ---- Numbers as cairo writes them

// The shortest of "%.<digits>f" cut of trailing zeros and a trailing point.
void appendTrimmed(std::string& out, const char* text) {
    std::string number = text;
    std::size_t point = number.find('.');
    if (point != std::string::npos) {
        number.erase(number.find_last_not_of('0') + 1);
        if (number.back() == '.') number.pop_back();
    }
    out += number;
}

// Coordinates: three decimals, enough for a 24.8 fixed-point value.
void appendCoordinate(std::string& out, double value) {
    if (value == 0.0) value = 0.0;  // no minus sign on zero
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    appendTrimmed(out, text);
}

// Other numbers: six decimals, or six significant ones below 0.1.
void appendNumber(std::string& out, double value) {
    if (value == 0.0) value = 0.0;
    char text[64];
    if (std::fabs(value) >= 0.1) {
        std::snprintf(text, sizeof text, "%f", value);
    } else {
        std::snprintf(text, sizeof text, "%.18f", value);
        const char* p = text;
        if (*p == '+' || *p == '-') ++p;
        while (*p >= '0' && *p <= '9') ++p;
        if (*p == '.') ++p;
        int zeros = 0;
        while (*p++ == '0') ++zeros;
        if (zeros + 6 < 18) std::snprintf(text, sizeof text, "%.*f", zeros + 6, value);
    }
    appendTrimmed(out, text);
}

// ---- Fixed point and the path builder

using Fixed = int32_t;

struct FixedPoint {
    Fixed x = 0, y = 0;
    bool operator==(const FixedPoint&) const = default;
};

// Round to 1/256 the way cairo does: add 1.5 x 2^44 and keep the low 32 bits.
Fixed toFixed(double value) {
    double sum = value + 26388279066624.0;
    uint64_t bits;
    std::memcpy(&bits, &sum, sizeof bits);
    return static_cast<Fixed>(static_cast<uint32_t>(bits));
}

double fromFixed(Fixed value) {
    return value / 256.0;
}
int floorToInt(Fixed value) {
    return value >> 8;
}
int ceilToInt(Fixed value) {
    return -((-static_cast<int64_t>(value)) >> 8);
}

enum class Op : uint8_t { move, line, close };

// One polygon's path as cairo keeps it: a degenerate segment skipped, a segment that
// carries on in the same direction merged into the one before, the closing segment
// implied by the close; and the facts about it that decide how it is drawn.
struct Path {
    std::vector<Op> ops;
    std::vector<FixedPoint> points;  // one per op; a close's is unused
    bool hasCurrent = false, needsMoveTo = true, hasExtents = false;
    bool strokeRectilinear = true, fillRectilinear = true, fillEmpty = true;
    FixedPoint current, lastMove, low, high;

    void clear() {
        ops.clear();
        points.clear();
        hasCurrent = hasExtents = false;
        needsMoveTo = strokeRectilinear = fillRectilinear = fillEmpty = true;
        current = lastMove = low = high = {};
    }

    void add(Op op, FixedPoint point) {
        ops.push_back(op);
        points.push_back(point);
    }
    void dropLine() {
        ops.pop_back();
        points.pop_back();
    }
    void extend(FixedPoint p) {
        if (p.x < low.x)
            low.x = p.x;
        else if (p.x > high.x)
            high.x = p.x;
        if (p.y < low.y)
            low.y = p.y;
        else if (p.y > high.y)
            high.y = p.y;
    }

    void moveTo(FixedPoint p) {
        if (!needsMoveTo) {
            if (fillRectilinear)
                fillRectilinear = current.x == lastMove.x || current.y == lastMove.y;
            needsMoveTo = true;
        }
        hasCurrent = true;
        current = lastMove = p;
    }

    void applyMoveTo() {
        if (!needsMoveTo) return;
        needsMoveTo = false;
        if (hasExtents) {
            extend(current);
        } else {
            low = high = current;
            hasExtents = true;
        }
        lastMove = current;
        add(Op::move, current);
    }

    void lineTo(FixedPoint p) {
        if (!hasCurrent) return moveTo(p);
        applyMoveTo();
        if (ops.back() != Op::move && p == current) return;
        if (ops.back() == Op::line) {
            FixedPoint before = points[points.size() - 2];
            if (before == current) {
                dropLine();
            } else {
                int64_t dx1 = current.x - before.x, dy1 = current.y - before.y;
                int64_t dx2 = p.x - current.x, dy2 = p.y - current.y;
                if (dy1 * dx2 == dy2 * dx1 && dx1 * dx2 + dy1 * dy2 >= 0) dropLine();
            }
        }
        if (strokeRectilinear) {
            strokeRectilinear = current.x == p.x || current.y == p.y;
            fillRectilinear = fillRectilinear && strokeRectilinear;
            if (fillEmpty) fillEmpty = current == p;
        }
        current = p;
        extend(p);
        add(Op::line, p);
    }

    void close() {
        if (!hasCurrent) return;
        lineTo(lastMove);
        if (ops.back() == Op::line) dropLine();
        needsMoveTo = true;
        add(Op::close, {});
    }

    // An axis-aligned rectangle of four corners: its two extreme corners.
    bool isBox(FixedPoint& p1, FixedPoint& p2) const {
        std::size_t n = ops.size();
        if (!fillRectilinear || n < 4 || n > 6) return false;
        if (ops[0] != Op::move || ops[1] != Op::line || ops[2] != Op::line || ops[3] != Op::line)
            return false;
        if (n > 4) {
            if (ops[4] == Op::line) {
                if (!(points[4] == points[0])) return false;
            } else if (ops[4] != Op::close) {
                return false;
            }
            if (n == 6 && ops[5] != Op::move && ops[5] != Op::close) return false;
        }
        const FixedPoint* q = points.data();
        bool rect =
            (q[0].y == q[1].y && q[1].x == q[2].x && q[2].y == q[3].y && q[3].x == q[0].x) ||
            (q[0].x == q[1].x && q[1].y == q[2].y && q[2].x == q[3].x && q[3].y == q[0].y);
        if (!rect) return false;
        p1 = {std::min(q[0].x, q[2].x), std::min(q[0].y, q[2].y)};
        p2 = {std::max(q[0].x, q[2].x), std::max(q[0].y, q[2].y)};
        return true;
    }
};

// ---- Line wrapping of a path's text at 72 columns

struct WordWrap {
    std::string& out;
    int column = 0;
    bool inWord = false;

    void put(const std::string& text) {
        for (char c : text) {
            bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
            if (inWord && !space) {
                ++column;
                out += c;
                continue;
            }
            inWord = false;
            ++column;
            if (c == '\n' || column >= 72) {
                out += '\n';
                column = 0;
            }
            if (!space) inWord = true;
            if (c != '\n') out += c;
        }
    }
};

// ---- The compressed stream, fed as cairo feeds zlib: 16 KB at a time

constexpr std::size_t deflateChunk = 16384;

struct FileOutput {
    std::FILE* file;
    long position = 0;
    bool ok = true;

    void write(const void* data, std::size_t length) {
        if (!ok || length == 0) return;
        ok = std::fwrite(data, 1, length, file) == length;
        position += static_cast<long>(length);
    }
    void write(const std::string& text) { write(text.data(), text.size()); }
};

struct Deflater {
    FileOutput& output;
    z_stream zlib{};
    std::vector<unsigned char> in = std::vector<unsigned char>(deflateChunk);
    std::vector<unsigned char> out = std::vector<unsigned char>(deflateChunk);
    bool started = false;

    explicit Deflater(FileOutput& o) : output(o) {
        started = deflateInit(&zlib, Z_DEFAULT_COMPRESSION) == Z_OK;
        output.ok = output.ok && started;
        zlib.next_in = in.data();
        zlib.next_out = out.data();
        zlib.avail_out = deflateChunk;
    }
    ~Deflater() {
        if (started) deflateEnd(&zlib);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    void run(bool finish) {
        bool done = false;
        while (!done) {
            int status = deflate(&zlib, finish ? Z_FINISH : Z_NO_FLUSH);
            if (status == Z_STREAM_ERROR) {
                output.ok = false;
                return;
            }
            if (finish || zlib.avail_out == 0) {
                output.write(out.data(), deflateChunk - zlib.avail_out);
                zlib.next_out = out.data();
                zlib.avail_out = deflateChunk;
            }
            done = zlib.avail_in == 0 && (!finish || status == Z_STREAM_END);
        }
        zlib.next_in = in.data();
    }

    void write(const std::string& text) {
        std::size_t at = 0;
        while (at < text.size() && output.ok) {
            std::size_t count = std::min(text.size() - at, deflateChunk - zlib.avail_in);
            std::memcpy(in.data() + zlib.avail_in, text.data() + at, count);
            zlib.avail_in += static_cast<uInt>(count);
            at += count;
            if (zlib.avail_in == deflateChunk) run(false);
        }
    }
    void finish() {
        if (output.ok) run(true);
    }
};

// ---- The page's content

struct Content {
    const PdfPage& page;
    int width, height;  // the page rounded up to whole points: what a paint covers
    std::string text;
    Path path;
    bool colourChosen = false;
    PdfColour colour;

    explicit Content(const PdfPage& p)
        : page(p),
          width(static_cast<int>(std::ceil(p.width))),
          height(static_cast<int>(std::ceil(p.height))) {}

    void chooseColour(const PdfColour& c) {
        if (!colourChosen || c.red != colour.red || c.green != colour.green ||
            c.blue != colour.blue) {
            appendNumber(text, c.red);
            text += ' ';
            appendNumber(text, c.green);
            text += ' ';
            appendNumber(text, c.blue);
            text += " rg ";
            colour = c;
        }
        if (!colourChosen) text += "/a0 gs\n";
        colourChosen = true;
    }

    void paint(const PdfColour& c) {
        chooseColour(c);
        text += "0 0 " + std::to_string(width) + ' ' + std::to_string(height) + " re f\n";
    }

    // The polygon's path in page units, y down, as cairo's transformation gives it.
    void trace(const PdfPolygon& polygon) {
        path.clear();
        double yOffset = page.pictureHeight * page.scaleY;
        for (Point2 corner : polygon.corners) {
            double x = page.scaleX * static_cast<double>(corner.x);
            double y = -page.scaleY * static_cast<double>(corner.y) + yOffset;
            path.lineTo({toFixed(x), toFixed(y)});
        }
        path.close();
    }

    bool coversPage() const {
        FixedPoint p1, p2;
        return path.isBox(p1, p2) && p1.x <= 0 && p1.y <= 0 && p2.x >= (width << 8) &&
               p2.y >= (height << 8);
    }

    // Whether the fill marks the page at all: some area, some of it on the page.
    bool marksPage() const {
        if (path.fillEmpty || !path.hasExtents) return false;
        if (!(path.low.x < path.high.x && path.low.y < path.high.y)) return false;
        int x1 = std::max(floorToInt(path.low.x), 0), y1 = std::max(floorToInt(path.low.y), 0);
        int x2 = std::min(ceilToInt(path.high.x), width);
        int y2 = std::min(ceilToInt(path.high.y), height);
        return x1 < x2 && y1 < y2;
    }

    void point(WordWrap& wrap, FixedPoint p, const char* op) {
        std::string words;
        appendCoordinate(words, fromFixed(p.x));
        words += ' ';
        appendCoordinate(words, fromFixed(p.y));
        words += op;
        wrap.put(words);
    }

    void fill(const PdfColour& c) {
        chooseColour(c);
        WordWrap wrap{text};
        FixedPoint p1, p2;
        if (path.isBox(p1, p2) && path.ops.size() > 4) {
            std::string words;
            double x1 = fromFixed(p1.x), y1 = fromFixed(p1.y);
            appendCoordinate(words, x1);
            words += ' ';
            appendCoordinate(words, y1);
            words += ' ';
            appendCoordinate(words, fromFixed(p2.x) - x1);
            words += ' ';
            appendCoordinate(words, fromFixed(p2.y) - y1);
            words += " re ";
            wrap.put(words);
        } else {
            for (std::size_t k = 0; k < path.ops.size(); ++k) {
                if (path.ops[k] == Op::move) point(wrap, path.points[k], " m ");
                if (path.ops[k] == Op::line) point(wrap, path.points[k], " l ");
                if (path.ops[k] == Op::close) wrap.put("h\n");
            }
            if (path.needsMoveTo && path.hasCurrent) point(wrap, path.current, " m ");
        }
        text += "f\n";
    }
};

std::string pdfNumber(double value) {
    std::string text;
    appendNumber(text, value);
    return text;
}

// The page's content stream: a paint of the ground, then the polygons, after the
// last one that covers the whole page (which hides all before it) if there is one.
bool writeContent(FileOutput& output, const PdfPage& page, int64_t count,
                  const PdfPolygonSource& polygonAt) {
    Content content(page);
    int64_t first = 0;
    PdfColour firstPaint = page.ground;
    for (int64_t i = 0; i < count; ++i) {
        PdfPolygon polygon = polygonAt(i);
        if (polygon.corners.empty()) continue;
        content.trace(polygon);
        if (!content.path.fillEmpty && content.coversPage()) {
            first = i + 1;
            firstPaint = polygon.colour;
        }
    }

    Deflater deflater(output);
    content.text = "1 0 0 -1 0 " + pdfNumber(page.height) + " cm\nq\n";
    content.paint(firstPaint);
    for (int64_t i = first; i < count && output.ok; ++i) {
        PdfPolygon polygon = polygonAt(i);
        if (polygon.corners.empty()) continue;
        content.trace(polygon);
        if (content.marksPage()) content.fill(polygon.colour);
        if (content.text.size() >= deflateChunk) {
            deflater.write(content.text);
            content.text.clear();
        }
    }
    content.text += "Q\n";
    deflater.write(content.text);
    deflater.finish();
    return output.ok;
}

}  // namespace

bool writePdfPage(std::FILE* file, const PdfPage& page, int64_t polygonCount,
                  const PdfPolygonSource& polygonAt) {
    FileOutput output{file};
    std::array<long, 8> offsets{};
    output.write(std::string("%PDF-1.5\n%\xb5\xed\xae\xfb\n"));

    offsets[4] = output.position;
    output.write(std::string("4 0 obj\n<< /Length 5 0 R\n   /Filter /FlateDecode\n>>\nstream\n"));
    long start = output.position;
    if (!writeContent(output, page, polygonCount, polygonAt)) return false;
    long length = output.position - start;
    output.write(std::string("\nendstream\nendobj\n"));

    offsets[5] = output.position;
    output.write("5 0 obj\n   " + std::to_string(length) + "\nendobj\n");
    offsets[3] = output.position;
    output.write(
        std::string("3 0 obj\n<<\n   /ExtGState <<\n      /a0 << /CA 1 /ca 1 >>\n"
                    "   >>\n>>\nendobj\n"));
    offsets[2] = output.position;
    output.write("2 0 obj\n<< /Type /Page % 1\n   /Parent 1 0 R\n   /MediaBox [ 0 0 " +
                 pdfNumber(page.width) + ' ' + pdfNumber(page.height) +
                 " ]\n   /Contents 4 0 R\n   /Group <<\n      /Type /Group\n"
                 "      /S /Transparency\n      /I true\n      /CS /DeviceRGB\n   >>\n"
                 "   /Resources 3 0 R\n>>\nendobj\n");
    offsets[1] = output.position;
    output.write(
        std::string("1 0 obj\n<< /Type /Pages\n   /Kids [ 2 0 R ]\n   /Count 1\n>>\n"
                    "endobj\n"));
    // The producer cairo names: these bytes are the ones the program wrote through it.
    offsets[6] = output.position;
    output.write(
        std::string("6 0 obj\n<< /Producer (cairo 1.16.0 (https://cairographics.org))\n"
                    ">>\nendobj\n"));
    offsets[7] = output.position;
    output.write(std::string("7 0 obj\n<< /Type /Catalog\n   /Pages 1 0 R\n>>\nendobj\n"));

    long xref = output.position;
    std::string table = "xref\n0 8\n0000000000 65535 f \n";
    for (int id = 1; id < 8; ++id) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010ld 00000 n \n", offsets[id]);
        table += entry;
    }
    table += "trailer\n<< /Size 8\n   /Root 7 0 R\n   /Info 6 0 R\n>>\nstartxref\n" +
             std::to_string(xref) + "\n%%EOF\n";
    output.write(table);
    return output.ok;
}
