// Recognising drawings by content. The SVG test walks the prologue the way an XML
// parser would, far enough to find the root element's name, and no further.
#include "image/sniffDrawing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Past what ends the construct that starts at `at`: npos when it runs off the text.
std::size_t skipPast(std::string_view text, std::size_t at, std::string_view end) {
    std::size_t found = text.find(end, at);
    return found == std::string_view::npos ? found : found + end.size();
}

// A document type declaration, with an internal subset in brackets whose entity
// values may themselves hold '>' inside quotes.
std::size_t skipDoctype(std::string_view text, std::size_t at) {
    int depth = 0;
    char quote = 0;
    for (std::size_t i = at; i < text.size(); ++i) {
        char c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            ++depth;
        } else if (c == ']') {
            --depth;
        } else if (c == '>' && depth <= 0) {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

// Whether the root element is svg, plain or with a namespace prefix.
bool rootIsSvg(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::size_t at = 0;
    while (at < text.size()) {
        if (isXmlSpace(text[at])) {
            ++at;
        } else if (text.substr(at, 2) == "<?") {
            at = skipPast(text, at, "?>");
        } else if (text.substr(at, 4) == "<!--") {
            at = skipPast(text, at + 4, "-->");
        } else if (text.substr(at, 9) == "<!DOCTYPE") {
            at = skipDoctype(text, at + 9);
        } else if (text[at] == '<') {
            std::size_t end = at + 1;
            while (end < text.size() && !isXmlSpace(text[end]) && text[end] != '>' &&
                   text[end] != '/')
                ++end;
            std::string_view name = text.substr(at + 1, end - at - 1);
            if (std::size_t colon = name.find(':'); colon != std::string_view::npos)
                name.remove_prefix(colon + 1);
            return name == "svg" && end < text.size();
        } else {
            return false;
        }
        if (at == std::string_view::npos) return false;
    }
    return false;
}

// Up to limit bytes of the gzip stream unpacked; the stream's end, a fault, or the
// limit stop it. Returns Z_STREAM_END, Z_OK when the limit stopped it, or the fault.
int gunzip(const unsigned char* bytes, std::size_t size, std::size_t limit, std::string& out) {
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return Z_MEM_ERROR;
    stream.next_in = const_cast<unsigned char*>(bytes);
    stream.avail_in = static_cast<uInt>(size);
    out.clear();
    int result = Z_OK;
    while (result == Z_OK && out.size() < limit) {
        const std::size_t chunk = std::min<std::size_t>(limit - out.size(), 1 << 20);
        const std::size_t before = out.size();
        out.resize(before + chunk);
        stream.next_out = reinterpret_cast<unsigned char*>(out.data() + before);
        stream.avail_out = static_cast<uInt>(chunk);
        result = inflate(&stream, Z_NO_FLUSH);
        out.resize(before + chunk - stream.avail_out);
        if (result == Z_BUF_ERROR && stream.avail_in == 0) result = Z_DATA_ERROR;
    }
    inflateEnd(&stream);
    return result;
}

}  // namespace

DrawingFormat sniffDrawing(const unsigned char* bytes, std::size_t size) {
    if (size >= 5 && std::memcmp(bytes, "%PDF-", 5) == 0) return DrawingFormat::pdf;
    const std::size_t head = std::min(size, drawingSniffBytes);
    if (size >= 3 && bytes[0] == 0x1f && bytes[1] == 0x8b && bytes[2] == 8) {
        std::string start;
        gunzip(bytes, size, drawingSniffBytes, start);
        return rootIsSvg(start) ? DrawingFormat::svgz : DrawingFormat::none;
    }
    return rootIsSvg({reinterpret_cast<const char*>(bytes), head}) ? DrawingFormat::svg
                                                                   : DrawingFormat::none;
}

bool unpackSvgz(const unsigned char* bytes, std::size_t size, std::size_t limit, std::string& out,
                bool& tooLong) {
    const int result = gunzip(bytes, size, limit + 1, out);
    tooLong = result == Z_OK && out.size() > limit;
    return result == Z_STREAM_END;
}

DrawingFormat sniffDrawingFile(const std::string& path) {
    // Non-blocking, so that a FIFO is not waited on; the reader refuses it later.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return DrawingFormat::none;
    struct stat status;
    std::vector<unsigned char> head(drawingSniffBytes);
    ssize_t got = -1;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        got = pread(fd, head.data(), head.size(), 0);
    close(fd);
    return got > 0 ? sniffDrawing(head.data(), static_cast<std::size_t>(got)) : DrawingFormat::none;
}
