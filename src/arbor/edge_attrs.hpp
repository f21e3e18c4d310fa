#pragma once
// What one labelled edge of the vault arbor carries beyond its ends: the reference's `as` text
// and the annotation of the index element it came from, looked up by (label, source, target).

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "druvo/exec/arbor.hpp"
#include "src/facts/reference_records.hpp"

namespace kiv {

struct EdgeAttrs {
  std::optional<std::string> as;  // reference edges only
  EdgeAnnot annot;

  bool operator==(const EdgeAttrs&) const = default;
};

struct EdgeKey {
  std::string label;
  druvo::NodeId from = 0;
  druvo::NodeId to = 0;

  bool operator==(const EdgeKey&) const = default;
};

struct EdgeKeyHash {
  std::size_t operator()(const EdgeKey& key) const {
    std::size_t seed = std::hash<std::string>{}(key.label);
    const auto mix = [&seed](std::size_t value) {
      seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    };
    mix(std::hash<druvo::NodeId>{}(key.from));
    mix(std::hash<druvo::NodeId>{}(key.to));
    return seed;
  }
};

}  // namespace kiv
