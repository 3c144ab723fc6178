#pragma once

// Switches what the screens show to one language: the texts of the table, and the fonts of
// the labels built from now on (Han characters differ between Japanese, Korean and the two
// Chinese forms). An index outside 0 to 13 leaves both as they were.
class DisplayLanguage {
  public:
    static void apply(int language);
};
