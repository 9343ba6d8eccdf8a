// Hostile drawings, written by hand as text (and one gzip'd), each small enough to
// check in: what they ask of the renderers is in their names.
#include "hostileDrawings.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

void save(const std::string& folder, const std::string& name, const std::string& bytes) {
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

const std::string svgOpen =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
    "width=\"64\" height=\"48\">";
// A black disc and bar on white, so that a file read without its references still
// gives a few stones.
const std::string figure =
    "<rect width=\"64\" height=\"48\" fill=\"white\"/><circle cx=\"20\" cy=\"24\" r=\"10\"/>"
    "<rect x=\"40\" y=\"8\" width=\"16\" height=\"32\"/>";

std::string externalReferences() {
    return "<?xml version=\"1.0\"?>\n" + svgOpen +
           "<style>@import url(\"file:///etc/passwd\"); @import url(\"http://127.0.0.1:9/a.css\");"
           "@font-face { font-family: far; src: url(\"http://127.0.0.1:9/f.ttf\"); }</style>" +
           figure +
           "<image xlink:href=\"file:///etc/passwd\" width=\"64\" height=\"48\"/>"
           "<image href=\"/etc/hostname\" width=\"64\" height=\"48\"/>"
           "<image href=\"http://127.0.0.1:9/x.png\" width=\"64\" height=\"48\"/>"
           "<image href=\"../../../../etc/passwd\" width=\"64\" height=\"48\"/>"
           "<use href=\"other.svg#part\"/><use xlink:href=\"file:///etc/x.svg#p\"/>"
           "<rect width=\"8\" height=\"8\" fill=\"url(file:///tmp/p.svg#paint)\"/>"
           "<rect width=\"8\" height=\"8\" filter=\"url(http://127.0.0.1:9/f.svg#blur)\"/>"
           "<xi:include xmlns:xi=\"http://www.w3.org/2001/XInclude\" href=\"file:///etc/passwd\" "
           "parse=\"text\"/>"
           "<text x=\"2\" y=\"46\" font-family=\"far\" font-size=\"8\">Tesselmar</text></svg>\n";
}

std::string externalEntity() {
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [ <!ENTITY secret SYSTEM "
           "\"file:///etc/passwd\"> ]>\n" +
           svgOpen + figure + "<text x=\"2\" y=\"46\">&secret;</text></svg>\n";
}

// Ten levels of ten: 10^10 copies of "lol" once expanded.
std::string billionLaughs() {
    std::string doctype = "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n <!ENTITY lol0 \"lol\">\n";
    for (int level = 1; level <= 10; ++level) {
        doctype += " <!ENTITY lol" + std::to_string(level) + " \"";
        for (int k = 0; k < 10; ++k) doctype += "&lol" + std::to_string(level - 1) + ";";
        doctype += "\">\n";
    }
    return doctype + "]>\n" + svgOpen + figure + "<text x=\"2\" y=\"46\">&lol10;</text></svg>\n";
}

// The same doubling through use elements: each level draws the one below ten times.
std::string useBomb() {
    std::string svg = "<?xml version=\"1.0\"?>\n" + svgOpen + figure +
                      "<defs><rect id=\"u0\" width=\"1\" height=\"1\"/>";
    for (int level = 1; level <= 10; ++level) {
        svg += "<g id=\"u" + std::to_string(level) + "\">";
        for (int k = 0; k < 10; ++k) svg += "<use href=\"#u" + std::to_string(level - 1) + "\"/>";
        svg += "</g>";
    }
    return svg + "</defs><use href=\"#u10\"/></svg>\n";
}

std::string deepNesting() {
    std::string svg = "<?xml version=\"1.0\"?>\n" + svgOpen + figure;
    for (int k = 0; k < 5000; ++k) svg += "<g>";
    for (int k = 0; k < 5000; ++k) svg += "</g>";
    return svg + "</svg>\n";
}

std::string hugeSvg() {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2000000\" height=\"1500000\">" +
           figure + "</svg>\n";
}

// An SVG whose text, once unpacked, is 40 MB of comment, past what is unpacked.
std::string svgzBomb() {
    std::string body = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"48\"><!--";
    body += std::string(40u << 20, ' ');
    body += "-->" + figure + "</svg>\n";
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    std::string packed(deflateBound(&stream, body.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(body.data());
    stream.avail_in = static_cast<uInt>(body.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return packed;
}

// A PNG chunk: length, type, data, CRC.
std::string pngChunk(const std::string& type, const std::string& data) {
    std::string chunk;
    for (int k = 3; k >= 0; --k) chunk += static_cast<char>((data.size() >> (8 * k)) & 0xff);
    const std::string typed = type + data;
    chunk += typed;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size());
    for (int k = 3; k >= 0; --k) chunk += static_cast<char>((crc >> (8 * k)) & 0xff);
    return chunk;
}

std::string base64(const std::string& bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t n = static_cast<uint8_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) n |= static_cast<uint8_t>(bytes[i + 2]);
        out += digits[n >> 18];
        out += digits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? digits[n & 63] : '=';
    }
    return out;
}

// Pictures inside the drawing: a PNG whose header claims 60000 x 80000 pixels, as an
// image element and as a filter's feImage, both from data: URLs.
std::string embeddedPictures() {
    std::string header = std::string("\0\0\xea\x60\0\x01\x38\x80\x08\x02\0\0\0", 13);
    const std::string png = "\x89PNG\r\n\x1a\n" + pngChunk("IHDR", header) +
                            pngChunk("IDAT", std::string("\x78\x9c\x63\0\0\0\x01\0\x01", 9)) +
                            pngChunk("IEND", "");
    const std::string url = "data:image/png;base64," + base64(png);
    return "<?xml version=\"1.0\"?>\n" + svgOpen + figure +
           "<defs><filter id=\"picture\"><feImage href=\"" + url +
           "\"/></filter></defs><image width=\"64\" height=\"48\" href=\"" + url +
           "\"/><rect width=\"32\" height=\"24\" filter=\"url(#picture)\"/></svg>\n";
}

// A PDF of the given objects (numbered from 1, the first the catalog), with a sound
// cross-reference table.
std::string pdf(const std::vector<std::string>& objects) {
    std::string out = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = out.size();
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        out += line;
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return out;
}

std::string stream(const std::string& dictionary, const std::string& data) {
    return "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
           "\nendstream";
}

const std::string pdfFigure = "0 0 0 rg 10 14 m 30 14 l 30 34 l 10 34 l h f 40 8 16 32 re f";

std::string pdfWithPage(const std::string& page, const std::vector<std::string>& more) {
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>",
                                        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", page};
    objects.insert(objects.end(), more.begin(), more.end());
    return pdf(objects);
}

std::string pdfExternal() {
    // A content stream kept in an outside file (/F), a font program from one, a
    // launch action and a link to a URL: rendering the page needs none of them.
    return pdfWithPage(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 48 36] /Contents [4 0 R 5 0 R] "
        "/Resources << /Font << /F1 6 0 R >> >> /Annots [7 0 R] /AA << /O 8 0 R >> >>",
        {stream("", pdfFigure),
         "<< /Length 0 /F (/etc/passwd) /FFilter /FlateDecode >>\nstream\n\nendstream",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Far /FontDescriptor 9 0 R >>",
         "<< /Type /Annot /Subtype /Link /Rect [0 0 48 36] /A << /S /URI /URI "
         "(http://127.0.0.1:9/) >> >>",
         "<< /S /Launch /F (/bin/sh) >>",
         "<< /Type /FontDescriptor /FontName /Far /Flags 32 /FontFile 10 0 R >>",
         "<< /Length 0 /F << /FS /URL /F (http://127.0.0.1:9/font) >> >>\nstream\n\nendstream"});
}

std::string pdfHugePage() {
    return pdfWithPage(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 1400000 1000000] "
        "/Contents 4 0 R >>",
        {stream("", pdfFigure)});
}

std::string pdfDeepNesting() {
    std::string nested(5000, '[');
    nested += std::string(5000, ']');
    return pdfWithPage(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 48 36] /Contents 4 0 R "
        "/Deep " +
            nested + " >>",
        {stream("", pdfFigure)});
}

std::string pdfBrokenStream() {
    return pdfWithPage("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 48 36] /Contents 4 0 R >>",
                       {stream("/Filter /FlateDecode", "x\x9c not deflate at all")});
}

// An image of 60000 x 80000 pixels from a few bytes of deflate, drawn on the page.
std::string pdfHugeImage() {
    std::string zeros(100000, '\0');
    std::string packed(compressBound(zeros.size()), '\0');
    uLongf length = packed.size();
    compress(reinterpret_cast<Bytef*>(packed.data()), &length,
             reinterpret_cast<const Bytef*>(zeros.data()), zeros.size());
    packed.resize(length);
    return pdfWithPage(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 48 36] /Contents 4 0 R "
        "/Resources << /XObject << /Im1 5 0 R >> >> >>",
        {stream("", "q 48 0 0 36 0 0 cm /Im1 Do Q " + pdfFigure),
         stream("/Type /XObject /Subtype /Image /Width 60000 /Height 80000 "
                "/ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode",
                packed)});
}

std::string pdfNoPages() {
    return pdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"});
}

}  // namespace

void saveHostileDrawings(const std::string& folder) {
    save(folder, "svg-external-references.svg", externalReferences());
    save(folder, "svg-external-entity.svg", externalEntity());
    save(folder, "svg-billion-laughs.svg", billionLaughs());
    save(folder, "svg-use-bomb.svg", useBomb());
    save(folder, "svg-deep-nesting.svg", deepNesting());
    save(folder, "svg-huge.svg", hugeSvg());
    save(folder, "svgz-bomb.svgz", svgzBomb());
    save(folder, "svg-truncated.svg", externalReferences().substr(0, 300));
    save(folder, "svg-embedded-pictures.svg", embeddedPictures());
    save(folder, "pdf-external-references.pdf", pdfExternal());
    save(folder, "pdf-huge-page.pdf", pdfHugePage());
    save(folder, "pdf-deep-nesting.pdf", pdfDeepNesting());
    save(folder, "pdf-broken-stream.pdf", pdfBrokenStream());
    save(folder, "pdf-no-pages.pdf", pdfNoPages());
    save(folder, "pdf-huge-image.pdf", pdfHugeImage());
    const std::string sound = pdfExternal();
    save(folder, "pdf-truncated.pdf", sound.substr(0, sound.size() / 3));
}
