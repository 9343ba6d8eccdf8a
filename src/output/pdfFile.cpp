// A one-page PDF of filled polygons, streamed: the page's content is made one polygon
// at a time and deflated as it goes, its length written after it as an object of its
// own, and the cross-reference table made from the byte counts of what was written.
#include "output/pdfFile.h"

#include <zlib.h>

#include <algorithm>

#include <array>
#include <cmath>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "threads/workers.h"

namespace {

// ---- Numbers

// A thousandth of a point is finer than any device a page is printed or shown on, and
// finer than a colour byte's step (1/255), so a colour byte comes back unchanged.
// Beyond this a value is no coordinate of a page but a caller's fault.
constexpr double largestNumber = 1e12;

using Thousandths = int64_t;

bool toThousandths(double value, Thousandths& result) {
    if (!(std::fabs(value) <= largestNumber)) return false;  // NaN fails too
    result = std::llround(value * 1000.0);
    return true;
}

// Digits written by hand rather than by printf, which would follow the locale's
// decimal mark; trailing zeros of the fraction dropped.
void appendThousandths(std::string& out, Thousandths value) {
    if (value < 0) out += '-';
    uint64_t magnitude = value < 0 ? -static_cast<uint64_t>(value) : value;
    out += std::to_string(magnitude / 1000);
    unsigned fraction = magnitude % 1000;
    if (fraction == 0) return;
    out += '.';
    for (unsigned digit = 100; fraction != 0; digit /= 10) {
        out += static_cast<char>('0' + fraction / digit);
        fraction %= digit;
    }
}

// ---- The file, with the byte counts the cross-reference table needs

struct FileOutput {
    std::FILE* file;
    long position = 0;
    bool ok = true;

    void write(const void* data, std::size_t length) {
        if (!ok || length == 0) return;
        ok = std::fwrite(data, 1, length, file) == length;
        position += static_cast<long>(length);
    }
    void write(std::string_view text) { write(text.data(), text.size()); }
};

// ---- The content stream, deflated on its way to the file

// The content is deflated in pieces of this many bytes, several at once on the
// threads: one zlib stream made of raw deflate pieces, each ending on a byte (a sync
// flush) and each primed with the last 32 KB of the piece before, so that it
// compresses as one stream would. The pieces are cut by the content alone, so the
// bytes are the same at every thread count.
constexpr std::size_t pieceBytes = 1 << 18;
constexpr std::size_t windowBytes = 1 << 15;  // what deflate looks back over
constexpr int piecesAtOnce = 8;
// The page's text is handed on in runs of about this many bytes.
constexpr std::size_t textChunk = 16384;

// One piece: its text, the window before it, and what deflate made of it.
struct Piece {
    std::string text;
    std::string window;
    std::vector<Bytef> deflated;
    uLong adler = 1;
    bool last = false, ok = true;
    bool outOfMemory = false;  // zlib had no memory for its state
};

void deflatePiece(Piece& piece) {
    z_stream zlib{};
    // Raw deflate (negative window bits), as zlib's own stream would be inside.
    const int started =
        deflateInit2(&zlib, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    if (started != Z_OK) {
        piece.ok = false;
        piece.outOfMemory = started == Z_MEM_ERROR;
        return;
    }
    if (!piece.window.empty())
        deflateSetDictionary(&zlib, reinterpret_cast<const Bytef*>(piece.window.data()),
                             static_cast<uInt>(piece.window.size()));
    // Room for the worst case, and the few bytes of the flush.
    piece.deflated.resize(deflateBound(&zlib, static_cast<uLong>(piece.text.size())) + 16);
    zlib.next_in = reinterpret_cast<Bytef*>(piece.text.data());
    zlib.avail_in = static_cast<uInt>(piece.text.size());
    zlib.next_out = piece.deflated.data();
    zlib.avail_out = static_cast<uInt>(piece.deflated.size());
    const int status = deflate(&zlib, piece.last ? Z_FINISH : Z_SYNC_FLUSH);
    piece.ok = piece.last ? status == Z_STREAM_END : (status == Z_OK && zlib.avail_in == 0);
    piece.deflated.resize(piece.deflated.size() - zlib.avail_out);
    deflateEnd(&zlib);
    piece.adler = adler32(1L, reinterpret_cast<const Bytef*>(piece.text.data()),
                          static_cast<uInt>(piece.text.size()));
}

class Deflater {
public:
    explicit Deflater(FileOutput& output) : output_(output) {}
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    void write(std::string_view text) {
        while (!text.empty() && output_.ok) {
            if (pieces_.empty() || pieces_.back().text.size() == pieceBytes) startPiece();
            std::string& piece = pieces_.back().text;
            const std::size_t taken = std::min(text.size(), pieceBytes - piece.size());
            piece.append(text.substr(0, taken));
            text.remove_prefix(taken);
            if (piece.size() == pieceBytes && pieces_.size() == piecesAtOnce) flush(false);
        }
    }
    void finish() {
        if (pieces_.empty()) startPiece();
        flush(true);
        // The zlib stream's checksum of the whole content, most significant byte first.
        const std::array<unsigned char, 4> sum{
            static_cast<unsigned char>(adler_ >> 24), static_cast<unsigned char>(adler_ >> 16),
            static_cast<unsigned char>(adler_ >> 8), static_cast<unsigned char>(adler_)};
        output_.write(sum.data(), sum.size());
    }

private:
    void startPiece() {
        Piece piece;
        piece.text.reserve(pieceBytes);
        if (!pieces_.empty()) {
            const std::string& before = pieces_.back().text;
            piece.window = before.substr(before.size() - std::min(before.size(), windowBytes));
        } else {
            piece.window = window_;
        }
        pieces_.push_back(std::move(piece));
    }

    // Deflates the pieces held, on the threads, and writes them out in order; with
    // last, the final one ends the stream.
    void flush(bool last) {
        if (!output_.ok) return;
        pieces_.back().last = last;
        parallelFor(static_cast<int64_t>(pieces_.size()), 1,
                    [&](int64_t k) { deflatePiece(pieces_[static_cast<std::size_t>(k)]); });
        // Memory that ran out is told as such, not as a file that could not be written.
        for (const Piece& piece : pieces_)
            if (piece.outOfMemory) throw std::bad_alloc();
        // zlib's header: deflate, a 32 KB window, the default level.
        if (!started_) output_.write("\x78\x9c", 2);
        started_ = true;
        for (const Piece& piece : pieces_) {
            output_.ok = output_.ok && piece.ok;
            output_.write(piece.deflated.data(), piece.deflated.size());
            adler_ = adler32_combine(adler_, piece.adler, static_cast<z_off_t>(piece.text.size()));
        }
        const std::string& end = pieces_.back().text;
        window_ = end.substr(end.size() - std::min(end.size(), windowBytes));
        pieces_.clear();
    }

    FileOutput& output_;
    std::vector<Piece> pieces_;
    std::string window_;  // the end of the last piece written
    uLong adler_ = 1;
    bool started_ = false;
};

// The file's objects by number. The stream's length is an object of its own, written
// after the stream: only then is it known, and the stream is never held whole.
enum Object { catalogue = 1, pages, page, content, contentLength, info, objectCount };

using Corner = std::array<Thousandths, 2>;

// Whether all corners lie on one line: the polygon then encloses nothing, though a
// renderer may still paint the pixels along it. Judged on the coordinates written.
bool onOneLine(const std::vector<Corner>& p) {
    std::size_t k = 1;
    while (k < p.size() && p[k] == p[0]) ++k;
    if (k == p.size()) return true;
    // Differences reach 2e15, so their products need more than 64 bits.
    __int128 dx = p[k][0] - p[0][0], dy = p[k][1] - p[0][1];
    for (std::size_t j = k + 1; j < p.size(); ++j)
        if (dx * (p[j][1] - p[0][1]) != dy * (p[j][0] - p[0][0])) return false;
    return true;
}

}  // namespace

struct PdfPageWriter::State {
    FileOutput output;
    Deflater deflater{output};
    PdfPage page;
    std::array<long, objectCount> offsets{};
    long streamStart = 0;
    std::string text;             // content not yet deflated
    std::string colour;           // the colour operator in force
    std::vector<Corner> corners;  // the polygon being filled
    bool finished = false;

    State(std::FILE* file, const PdfPage& p) : output{file}, page(p) {}

    // A number followed by a space; one that no page can hold fails the file.
    void number(std::string& out, double value) {
        Thousandths t = 0;
        if (!toThousandths(value, t)) output.ok = false;
        appendThousandths(out, t);
        out += ' ';
    }

    void beginObject(Object id) {
        offsets[id] = output.position;
        output.write(std::to_string(id) + " 0 obj\n");
    }

    void setColour(const PdfColour& c) {
        std::string chosen;
        number(chosen, c.red);
        number(chosen, c.green);
        number(chosen, c.blue);
        chosen += "rg\n";
        if (chosen == colour) return;
        text += chosen;
        colour = std::move(chosen);
    }

    // Picture coordinates (y up) to the page's (y down) as PdfPage says, and on to
    // PDF's own, whose y runs up from the page's foot.
    bool place(std::span<const Point2> points) {
        corners.clear();
        for (Point2 point : points) {
            double x = page.scaleX * static_cast<double>(point.x);
            double y =
                page.height - page.scaleY * (page.pictureHeight - static_cast<double>(point.y));
            Corner corner;
            if (!toThousandths(x, corner[0]) || !toThousandths(y, corner[1])) return false;
            corners.push_back(corner);
        }
        return true;
    }

    void writeTrailer();
};

PdfPageWriter::PdfPageWriter(std::FILE* file, const PdfPage& page)
    : state_(std::make_unique<State>(file, page)) {
    State& s = *state_;
    // Bytes above 127 in the comment tell file transfers that the file is binary.
    s.output.write("%PDF-1.4\n%\xb5\xed\xae\xfb\n");
    s.beginObject(catalogue);
    s.output.write("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    s.beginObject(pages);
    s.output.write("<< /Type /Pages /Kids [ 3 0 R ] /Count 1 >>\nendobj\n");
    std::string size;
    s.number(size, page.width);
    s.number(size, page.height);
    s.beginObject(Object::page);
    s.output.write("<< /Type /Page /Parent 2 0 R /MediaBox [ 0 0 " + size +
                   "] /Resources << >> /Contents 4 0 R >>\nendobj\n");
    s.beginObject(content);
    s.output.write("<< /Length 5 0 R /Filter /FlateDecode >>\nstream\n");
    s.streamStart = s.output.position;

    s.setColour(page.ground);
    s.text += "0 0 " + size + "re f\n";
}

PdfPageWriter::~PdfPageWriter() = default;

void PdfPageWriter::fill(std::span<const Point2> corners, const PdfColour& colour) {
    State& s = *state_;
    if (corners.size() < 3 || !s.output.ok || s.finished) return;
    if (!s.place(corners)) {
        s.output.ok = false;
        return;
    }
    if (onOneLine(s.corners)) return;
    s.setColour(colour);
    for (std::size_t k = 0; k < s.corners.size(); ++k) {
        appendThousandths(s.text, s.corners[k][0]);
        s.text += ' ';
        appendThousandths(s.text, s.corners[k][1]);
        s.text += k == 0 ? " m " : " l ";
    }
    s.text += "f\n";  // f: the non-zero winding rule, the polygon closed by itself
    if (s.text.size() >= textChunk) {
        s.deflater.write(s.text);
        s.text.clear();
    }
}

void PdfPageWriter::fillRounded(std::span<const RoundCorner> corners, const PdfColour& colour) {
    State& s = *state_;
    if (corners.size() < 3 || !s.output.ok || s.finished) return;
    std::vector<Point2> points;
    points.reserve(4 * corners.size());
    for (const RoundCorner& c : corners)
        points.insert(points.end(), {c.from, c.control1, c.control2, c.to});
    if (!s.place(points)) {
        s.output.ok = false;
        return;
    }
    s.setColour(colour);
    const auto point = [&s](std::size_t k) {
        appendThousandths(s.text, s.corners[k][0]);
        s.text += ' ';
        appendThousandths(s.text, s.corners[k][1]);
        s.text += ' ';
    };
    point(s.corners.size() - 1);
    s.text += "m ";
    for (std::size_t k = 0; k < s.corners.size(); k += 4) {
        point(k);
        s.text += "l ";
        for (std::size_t j = k + 1; j < k + 4; ++j) point(j);
        s.text += "c ";
    }
    s.text += "f\n";
    if (s.text.size() >= textChunk) {
        s.deflater.write(s.text);
        s.text.clear();
    }
}

void PdfPageWriter::State::writeTrailer() {
    long length = output.position - streamStart;
    output.write("\nendstream\nendobj\n");
    beginObject(contentLength);
    output.write(std::to_string(length) + "\nendobj\n");
    beginObject(info);
    output.write("<< /Producer (Tesselmar " TESSELMAR_VERSION ") >>\nendobj\n");

    long xref = output.position;
    std::string table = "xref\n0 " + std::to_string(objectCount) + "\n0000000000 65535 f \n";
    for (int id = 1; id < objectCount; ++id) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010ld 00000 n \n", offsets[id]);
        table += entry;
    }
    table += "trailer\n<< /Size " + std::to_string(objectCount) +
             " /Root 1 0 R /Info 6 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    output.write(table);
}

bool PdfPageWriter::finish() {
    State& s = *state_;
    if (!s.finished) {
        s.finished = true;
        s.deflater.write(s.text);
        s.text.clear();
        s.deflater.finish();
        s.writeTrailer();
        // A full disk shows only when the last buffered bytes go out.
        s.output.ok = s.output.ok && std::fflush(s.output.file) == 0 && !std::ferror(s.output.file);
    }
    return s.output.ok;
}
