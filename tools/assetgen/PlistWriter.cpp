/*
 * Builds an XML property list in memory as one string and returns it, leaving any file writing to
 * the caller. The frames arrive by value, so they can be sorted here without touching the caller's
 * list. Each then becomes a dictionary keyed by its name, and a metadata dictionary about the
 * sheet follows. Frame names and the texture name pass through escape, and coordinates and sizes
 * through pair.
 */
#include "tools/assetgen/PlistWriter.h"

#include <algorithm>

namespace {

// Reads the input and appends to a separate string, so the ampersand that starts an entity is not
// escaped a second time. Quotes pass through unchanged: the result suits text between tags, not an
// attribute value.
std::string escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on "{" + std::string.
std::string pair(int a, int b) {
    std::string s = "{";
    s += std::to_string(a);
    s += ',';
    s += std::to_string(b);
    s += '}';
    return s;
}

}  // namespace

std::string PlistWriter::write(std::vector<AtlasPacker::Item> frames, int sheetWidth,
                               int sheetHeight, int pixelsPerPoint, const std::string& texture) {
    // Names compare character by character, not by number, so "b10" comes before "b2".
    std::sort(frames.begin(), frames.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n"
        "    <dict>\n"
        "        <key>frames</key>\n"
        "        <dict>\n";
    for (const auto& f : frames) {
        // One size serves the frame, sourceColorRect and sourceSize entries; with the zero offset
        // this describes an untrimmed, unrotated image. A 30 x 40 frame at (10, 20) gives
        // {{10,20},{30,40}} as its frame.
        std::string size = pair(f.width, f.height);
        out += "            <key>" + escape(f.name) + "</key>\n";
        out += "            <dict>\n";
        out += "                <key>frame</key>\n";
        out += "                <string>{";
        out += pair(f.x, f.y);
        out += ',';
        out += size;
        out += "}</string>\n";
        out += "                <key>offset</key>\n";
        out += "                <string>{0,0}</string>\n";
        out += "                <key>rotated</key>\n";
        out += "                <false/>\n";
        out += "                <key>sourceColorRect</key>\n";
        out += "                <string>{{0,0}," + size + "}</string>\n";
        out += "                <key>sourceSize</key>\n";
        out += "                <string>" + size + "</string>\n";
        out += "            </dict>\n";
    }
    out += "        </dict>\n";
    out += "        <key>metadata</key>\n";
    out += "        <dict>\n";
    out += "            <key>format</key>\n";
    out += "            <integer>2</integer>\n";
    out += "            <key>scale</key>\n";
    out += "            <real>" + std::to_string(pixelsPerPoint) + "</real>\n";
    out += "            <key>size</key>\n";
    out += "            <string>" + pair(sheetWidth, sheetHeight) + "</string>\n";
    out += "            <key>textureFileName</key>\n";
    out += "            <string>" + escape(texture) + "</string>\n";
    out += "        </dict>\n";
    out += "    </dict>\n";
    out += "</plist>\n";
    return out;
}
