/*
 * Packs rectangles by keeping a skyline: for each stretch of the sheet's width, the first free row
 * below what is already placed. Each item, largest first, goes where its padded bottom edge ends
 * highest up the sheet, and the skyline is then updated under it. The segments stay sorted by x
 * and cover the whole width without gaps, which both the search and the update rely on.
 */
#include "tools/assetgen/AtlasPacker.h"

#include <algorithm>
#include <climits>

bool AtlasPacker::pack(std::vector<Item>& items) {
    std::vector<Item*> order;
    for (Item& item : items) order.push_back(&item);
    // Tall and wide first; the name settles ties so the layout never depends on input order.
    std::sort(order.begin(), order.end(), [](const Item* a, const Item* b) {
        if (a->height != b->height) return a->height > b->height;
        if (a->width != b->width) return a->width > b->width;
        return a->name < b->name;
    });

    std::vector<Segment> skyline{{0, 0, sheetWidth_}};
    sheetHeight_ = 0;
    for (Item* item : order) {
        int w = item->width + 2 * padding_, h = item->height + 2 * padding_;
        if (w > sheetWidth_) return false;
        int bestTop = INT_MAX, bestX = 0, bestY = 0;
        for (size_t i = 0; i < skyline.size(); ++i) {
            int x = skyline[i].x;
            if (x + w > sheetWidth_) break;
            int y = 0;
            // The rectangle has to clear the lowest-reaching segment it spans: over segments with
            // y 40 and 68 it starts at 68.
            for (size_t j = i; j < skyline.size() && skyline[j].x < x + w; ++j)
                y = std::max(y, skyline[j].y);
            // Strictly less, so the leftmost of equal places wins.
            if (y + h < bestTop) {
                bestTop = y + h;
                bestX = x;
                bestY = y;
            }
        }
        item->x = bestX + padding_;
        item->y = bestY + padding_;
        sheetHeight_ = std::max(sheetHeight_, bestTop);

        // Raise the skyline under the new rectangle.
        std::vector<Segment> next;
        for (const Segment& s : skyline) {
            int end = s.x + s.width;
            if (end <= bestX || s.x >= bestX + w) {
                next.push_back(s);
                continue;
            }
            // Keeps what sticks out on either side: a rectangle 68 wide at x 0 cuts {0, 0, 2048}
            // down to {68, 0, 1980}.
            if (s.x < bestX) next.push_back({s.x, s.y, bestX - s.x});
            if (end > bestX + w) next.push_back({bestX + w, s.y, end - (bestX + w)});
        }
        next.push_back({bestX, bestTop, w});
        std::sort(next.begin(), next.end(),
                  [](const Segment& a, const Segment& b) { return a.x < b.x; });
        skyline.clear();
        for (const Segment& s : next) {
            if (!skyline.empty() && skyline.back().y == s.y)
                skyline.back().width += s.width;
            else
                skyline.push_back(s);
        }
    }
    return true;
}
