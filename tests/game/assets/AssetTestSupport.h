#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/assets/Image.h"
#include "engine/assets/PlistReader.h"
#include "engine/core/Math.h"

namespace asset_tests {

inline std::string assetPath(std::string_view name) {
    return std::string(QZ_ASSET_DIR) + "/" + std::string(name);
}

// The frame rectangles (pixels, origin top left) of an atlas property list, by name; empty
// when it does not parse.
inline std::map<std::string, engine::Rect> frameRects(const std::string& plist) {
    std::map<std::string, engine::Rect> rects;
    std::string error;
    auto root = engine::PlistReader::parse(plist, &error);
    const engine::PlistValue* frames = root ? root->find("frames") : nullptr;
    if (!frames) return rects;
    for (const auto& [name, f] : frames->entries) {
        const engine::PlistValue* r = f.find("frame");
        float x, y, w, h;
        if (r && std::sscanf(r->text.c_str(), "{{%f,%f},{%f,%f}}", &x, &y, &w, &h) == 4)
            rects[name] = engine::Rect(x, y, w, h);
    }
    return rects;
}

// One pixel's channels with the colour weighted by alpha, so that the colour of nearly
// transparent pixels (which no one sees) does not count.
inline int premultipliedDistance(const uint8_t* a, const uint8_t* b) {
    int d = std::abs(a[3] - b[3]);
    for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(a[c] * a[3] - b[c] * b[3]) / 255);
    return d;
}

// The share of pixels in `region` (pixels, origin top left) that differ by more than
// `tolerance` in some channel: antialiasing moves a few edge pixels a little, a change of
// the art moves many.
inline double mismatchShare(const engine::Image& a, const engine::Image& b,
                            const engine::Rect& region, int tolerance) {
    int x0 = static_cast<int>(region.minX()), y0 = static_cast<int>(region.minY());
    int x1 = static_cast<int>(region.maxX()), y1 = static_cast<int>(region.maxY());
    long off = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++all)
            if (premultipliedDistance(a.pixel(x, y), b.pixel(x, y)) > tolerance) ++off;
    return all ? static_cast<double>(off) / all : 0;
}

// What counts as "the same picture" for a fresh run against assets/.
constexpr int kPixelTolerance = 10;
constexpr double kMaxMismatchShare = 0.01;

}  // namespace asset_tests
