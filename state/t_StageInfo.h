#pragma once

// One row of the stage table: what a freshly drawn board of that stage holds.
struct t_StageInfo {
    int normalBlocks = 0;
    int blockHP = 0;
    int ballItems = 0;
    int grayBlocks = 0;
    int glueBlocks = 0;
    bool rowOnDescent = false;
};
