#pragma once
// Where a symbol may be: a cheap scan for the finder patterns at a symbol's corners (dark,
// light, three-wide dark, light, dark, across and down), in the local threshold of a picture.
// The reader runs its costly passes only on the areas around them.

#include <cstdint>
#include <vector>

#include "GreyPicture.h"

struct TFinderCandidate {
    int32_t X = 0, Y = 0;  // the centre
    double Module = 0;     // the module size it suggests, in pixels
    bool LightOnDark = false;
    int32_t Rows = 0;  // how many rows showed it: one is most often chance
};

// The candidates in the picture's local threshold (LocalThreshold with that radius and offset),
// found on the same rows merged into one.
std::vector<TFinderCandidate> FindFinderCandidates(const TGreyPicture& picture, int32_t radius,
                                                   int32_t offset);
