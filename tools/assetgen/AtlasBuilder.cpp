/*
 * Turns a list of frame recipes into one packed sheet. Sizes go from points to pixels, the packer
 * gives each frame a place, and each recipe is then drawn on its own surface and copied there. The
 * copying loop pairs recipes[i] with items[i], which holds because the packer sorts pointers and
 * leaves the vector's order alone.
 */
#include "tools/assetgen/AtlasBuilder.h"

#include <set>

std::optional<AtlasBuilder::Atlas> AtlasBuilder::build(const std::vector<FrameRecipe>& recipes,
                                                       std::string& error) {
    std::set<std::string> names;
    std::vector<AtlasPacker::Item> items;
    for (const FrameRecipe& r : recipes) {
        if (!names.insert(r.name).second) {
            error = "two frames are named " + r.name;
            return std::nullopt;
        }
        items.push_back({r.name, r.width * kPixelsPerPoint, r.height * kPixelsPerPoint});
    }
    AtlasPacker packer(kSheetWidth, kPadding);
    if (!packer.pack(items)) {
        error = "a frame is wider than the sheet";
        return std::nullopt;
    }

    Atlas atlas;
    atlas.width = kSheetWidth;
    // Rounds up to a multiple of 4: 1021 becomes 1024, and 1024 stays.
    atlas.height = (packer.sheetHeight() + 3) / 4 * 4;
    atlas.sheet = makeSurface(CAIRO_FORMAT_ARGB32, atlas.width, atlas.height);
    ContextPtr sheet = makeContext(atlas.sheet.get());
    // SOURCE copies colour and alpha as they are instead of blending them with the sheet.
    cairo_set_operator(sheet.get(), CAIRO_OPERATOR_SOURCE);
    for (size_t i = 0; i < recipes.size(); ++i) {
        const AtlasPacker::Item& item = items[i];
        SurfacePtr frame = makeSurface(CAIRO_FORMAT_ARGB32, item.width, item.height);
        {
            ContextPtr cr = makeContext(frame.get());
            cairo_scale(cr.get(), kPixelsPerPoint, kPixelsPerPoint);
            recipes[i].draw(cr.get());
            // A Cairo context keeps its first error, so one check after the drawing covers every
            // call made on it.
            if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
                error = "drawing " + item.name +
                        " failed: " + cairo_status_to_string(cairo_status(cr.get()));
                return std::nullopt;
            }
        }
        cairo_set_source_surface(sheet.get(), frame.get(), item.x, item.y);
        cairo_rectangle(sheet.get(), item.x, item.y, item.width, item.height);
        cairo_fill(sheet.get());
    }
    cairo_surface_flush(atlas.sheet.get());
    atlas.frames = std::move(items);
    return atlas;
}
