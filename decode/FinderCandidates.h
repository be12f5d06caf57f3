#pragma once
// Where a symbol may be: a cheap scan for the finder patterns at a symbol's corners (dark,
// light, three-wide dark, light, dark, across and down), in a picture already made black and
// white. The reader runs its costly passes only on the areas around them.

#include <cstdint>
#include <vector>

#include "GreyPicture.h"

struct TFinderCandidate {
    int32_t X = 0, Y = 0;  // the centre
    double Module = 0;     // the module size it suggests, in pixels
    bool LightOnDark = false;
    int32_t Rows = 0;  // how many rows showed it: one is most often chance
};

// The candidates in a picture of 0 and 255 only, found on the same rows merged into one.
std::vector<TFinderCandidate> FindFinderCandidates(const TGreyPicture& blackAndWhite);
