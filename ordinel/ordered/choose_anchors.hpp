#pragma once
// The anchor choice shared by the bucket applier and the weighted builder: the positions that
// keep their base primary form a longest run of strictly rising primaries, so that as many
// letters as possible keep their base weights.

#include <cstdint>
#include <span>
#include <vector>

namespace ordinel {

struct AnchorCandidate {
  bool present = false;
  std::uint32_t primary = 0;  // read only when present
};

// One flag per position, true for the chosen anchors. Among runs of equal length the one that
// ends earliest wins, and each position follows its earliest best predecessor. Quadratic in
// the number of positions (a few hundred at most).
std::vector<bool> choose_anchors(std::span<const AnchorCandidate> candidates);

}  // namespace ordinel
