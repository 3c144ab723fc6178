#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

// One atlas frame: its name, its size in design points and how to draw it. `draw` works in
// points with the origin at the frame's top-left corner, y down; child positions that the
// game gives from the bottom-left corner are converted where they are used.
struct FrameRecipe {
    std::string name;
    int width = 0;
    int height = 0;
    std::function<void(cairo_t*)> draw;
};

// Every frame of the atlas, in no particular order. Each topic adds its own.
std::vector<FrameRecipe> frameBook();

void addPitchArt(std::vector<FrameRecipe>& book);
void addBallArt(std::vector<FrameRecipe>& book);
void addBlockArt(std::vector<FrameRecipe>& book);
void addButtonArt(std::vector<FrameRecipe>& book);
void addIconArt(std::vector<FrameRecipe>& book);
void addBoardArt(std::vector<FrameRecipe>& book);
