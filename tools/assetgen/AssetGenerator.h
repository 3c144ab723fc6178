#pragma once

#include <string>

// Makes every file of assets/: the atlas picture and its property list, the splash and the
// sound effects, checked against the names the game asks for.
class AssetGenerator {
  public:
    // Both false with a message on stderr.
    static bool writeAssets(const std::string& dir);
    static bool writeContactSheet(const std::string& file);
};
