#pragma once

#include <string>
#include <vector>

// Places rectangles on a sheet of fixed width, bottom-left first along a skyline, without
// rotation. Every rectangle keeps `padding` clear pixels on each side, so frames are at
// least twice that apart. The result depends only on the input.
class AtlasPacker {
  public:
    struct Item {
        std::string name;
        int width = 0;
        int height = 0;
        int x = 0;  // filled in by pack(), pixels from the top left
        int y = 0;
    };

    AtlasPacker(int sheetWidth, int padding) : sheetWidth_(sheetWidth), padding_(padding) {}

    // Places every item; false when one is wider than the sheet.
    bool pack(std::vector<Item>& items);
    int sheetHeight() const { return sheetHeight_; }

  private:
    struct Segment {
        int x, y, width;
    };
    int sheetWidth_;
    int padding_;
    int sheetHeight_ = 0;
};
