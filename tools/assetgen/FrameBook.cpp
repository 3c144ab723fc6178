/*
 * Collects the frame recipes by passing one list through each topic's adder.
 */
#include "tools/assetgen/FrameRecipe.h"

std::vector<FrameRecipe> frameBook() {
    std::vector<FrameRecipe> book;
    addPitchArt(book);
    addBallArt(book);
    addBlockArt(book);
    addButtonArt(book);
    addIconArt(book);
    addBoardArt(book);
    return book;
}
