#pragma once

#include <string>

// Whether the installed fonts can draw what the game shows. Missing faces make labels of
// boxes with no word said, so the start says which face is missing instead.
class FontCheck {
  public:
    // False, with a message on stderr, when no installed face can draw Latin text: nothing
    // on any screen could be read. A missing Roboto is only reported.
    static bool latinDrawable();
    // Reports on stderr the faces the language's texts want that are not installed, and
    // how many of its characters no face can draw.
    static void reportLanguage(int language);
};
