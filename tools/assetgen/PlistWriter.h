#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/AtlasPacker.h"

// The atlas description as an XML property list: one entry per frame, sorted by name, then
// the sheet's metadata. The same frames give the same bytes.
class PlistWriter {
  public:
    static std::string write(std::vector<AtlasPacker::Item> frames, int sheetWidth, int sheetHeight,
                             int pixelsPerPoint, const std::string& texture);
};
