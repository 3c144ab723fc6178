/*
 * Lays out every atlas frame and the splash in a captioned grid and writes it as a PNG for looking
 * over by eye. Frames are cut straight out of the packed sheet by their stored positions, so a
 * wrong position shows up here too. Each picture lies on a checkerboard that makes its transparent
 * parts visible.
 */
#include "tools/assetgen/ContactSheet.h"

#include <algorithm>
#include <vector>

#include "tools/assetgen/Cairo.h"

namespace {

constexpr int kCell = 330;
constexpr int kPicture = 300;
constexpr int kCaption = 30;
constexpr int kColumns = 5;

void checkerboard(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    // The last squares may run past the edge, and the clip cuts them off.
    for (int j = 0; j * 10 < h; ++j)
        for (int i = 0; i * 10 < w; ++i) {
            double v = (i + j) % 2 ? 0.55 : 0.7;
            cairo_set_source_rgb(cr, v, v, v);
            cairo_rectangle(cr, x + i * 10, y + j * 10, 10, 10);
            cairo_fill(cr);
        }
    cairo_restore(cr);
}

struct Entry {
    std::string caption;
    // Borrowed: the atlas and the caller keep the surfaces alive while the entries are in use.
    cairo_surface_t* source;
    int x, y, w, h;  // the part of the source to show
};

}  // namespace

bool ContactSheet::write(const AtlasBuilder::Atlas& atlas, cairo_surface_t* splash,
                         const std::string& path, std::string& error) {
    // Sorts a copy, since the atlas is const and its frames are in recipe order.
    std::vector<AtlasPacker::Item> frames = atlas.frames;
    std::sort(frames.begin(), frames.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    std::vector<Entry> entries;
    for (const auto& f : frames) {
        int ppp = AtlasBuilder::kPixelsPerPoint;
        // The caption gives points and the rectangle pixels: a frame of 160 x 100 pixels is
        // labelled 80x50.
        entries.push_back(
            {f.name + "  " + std::to_string(f.width / ppp) + "x" + std::to_string(f.height / ppp),
             atlas.sheet.get(), f.x, f.y, f.width, f.height});
    }
    entries.push_back({"splash 480x800", splash, 0, 0, cairo_image_surface_get_width(splash),
                       cairo_image_surface_get_height(splash)});

    // Rounds up, so 45 entries take 9 rows and 46 take 10.
    int rows = static_cast<int>((entries.size() + kColumns - 1) / kColumns);
    SurfacePtr sheet = makeSurface(CAIRO_FORMAT_RGB24, kColumns * kCell, rows * (kCell + kCaption));
    ContextPtr cr = makeContext(sheet.get());
    cairo_set_source_rgb(cr.get(), 0.16, 0.17, 0.19);
    cairo_paint(cr.get());
    cairo_select_font_face(cr.get(), "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr.get(), 14);

    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        double cellX = static_cast<double>(i % kColumns) * kCell;
        double cellY = static_cast<double>(i / kColumns) * (kCell + kCaption);
        // Shrinks to fit but never enlarges: 560 x 160 pixels is scaled by 0.536 to about 300 x
        // 86, while a 6 x 6 frame stays that size.
        double scale = std::min(1.0, static_cast<double>(kPicture) / std::max(e.w, e.h));
        double w = e.w * scale, h = e.h * scale;
        double x = cellX + (kCell - w) / 2, y = cellY + 15 + (kPicture - h) / 2;
        checkerboard(cr.get(), x, y, w, h);
        cairo_save(cr.get());
        // The source is the whole sheet, so without this clip the neighbouring frames would be
        // painted as well.
        cairo_rectangle(cr.get(), x, y, w, h);
        cairo_clip(cr.get());
        cairo_translate(cr.get(), x, y);
        cairo_scale(cr.get(), scale, scale);
        // Moves the frame's own corner to the origin. The offset is in source pixels because the
        // scale is already set.
        cairo_set_source_surface(cr.get(), e.source, -e.x, -e.y);
        // The filter belongs to the source pattern, which the call above has just replaced, so it
        // has to be set again for each entry.
        cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
        cairo_paint(cr.get());
        cairo_restore(cr.get());

        cairo_text_extents_t ext;
        cairo_text_extents(cr.get(), e.caption.c_str(), &ext);
        // The baseline is at 342 of a row 360 high, below the picture area, which ends at 315.
        cairo_move_to(cr.get(), cellX + (kCell - ext.width) / 2, cellY + kCell + 12);
        cairo_set_source_rgb(cr.get(), 0.92, 0.92, 0.92);
        cairo_show_text(cr.get(), e.caption.c_str());
    }
    cairo_surface_flush(sheet.get());
    cairo_status_t status = cairo_surface_write_to_png(sheet.get(), path.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + path + ": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}
