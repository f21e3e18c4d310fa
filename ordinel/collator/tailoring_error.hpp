#pragma once
// The one error of everything that reads a tailoring and turns it into weights: the bucket-file
// and JSON readers, the reorder-table builder, the bucket applier and the weighted builder.

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

namespace ordinel {

struct TailoringError {
  // An input/output failure of the platform; nothing in this system reads tailorings from files.
  struct Io {
    std::string message;
    bool operator==(const Io&) const = default;
  };
  // A bucket line that lists no code point (1-based line number).
  struct EmptyBucket {
    std::size_t line = 0;
    bool operator==(const EmptyBucket&) const = default;
  };
  // A code point listed a second time: on `line`, first listed on `first`.
  struct Duplicate {
    std::size_t line = 0;
    char32_t entry = 0;
    std::size_t first = 0;
    bool operator==(const Duplicate&) const = default;
  };
  // A "#!" directive word that is not known, or "tier " followed by an unknown tier word.
  struct UnknownDirective {
    std::size_t line = 0;
    std::string name;
    bool operator==(const UnknownDirective&) const = default;
  };
  struct UnknownReorderGroup {
    std::string name;
    bool operator==(const UnknownReorderGroup&) const = default;
  };
  // A group that the reorder-table builder refuses to move (Hani, Hang).
  struct UnsupportedReorderGroup {
    std::string name;
    bool operator==(const UnsupportedReorderGroup&) const = default;
  };
  // Entries to place before the first anchor when no anchor was chosen at all.
  struct UnanchoredInsertion {
    bool operator==(const UnanchoredInsertion&) const = default;
  };
  // The run of unanchored entries reached `count`, whose weight byte 2·count + 2 exceeds 255.
  struct PrimaryGapExhausted {
    std::uint32_t count = 0;
    bool operator==(const PrimaryGapExhausted&) const = default;
  };
  // The anchor primary of the entry at 0-based position `bucket` leaves no room for a weight.
  struct AnchorTooDeep {
    std::size_t bucket = 0;
    bool operator==(const AnchorTooDeep&) const = default;
  };
  // The secondary weight of a tie group's head leaves no room for its members.
  struct SecondaryGapExhausted {
    std::uint16_t anchor = 0;
    bool operator==(const SecondaryGapExhausted&) const = default;
  };
  // `cp` begins one digraph and ends another (or the same) one.
  struct AmbiguousDigraphs {
    char32_t cp = 0;
    bool operator==(const AmbiguousDigraphs&) const = default;
  };
  // A malformed or inconsistent JSON tailoring; the text says which.
  struct Malformed {
    std::string text;
    bool operator==(const Malformed&) const = default;
  };

  using Variant = std::variant<Io, EmptyBucket, Duplicate, UnknownDirective, UnknownReorderGroup,
                               UnsupportedReorderGroup, UnanchoredInsertion, PrimaryGapExhausted,
                               AnchorTooDeep, SecondaryGapExhausted, AmbiguousDigraphs, Malformed>;

  Variant error;

  template <class Alternative>
  bool is() const {
    return std::holds_alternative<Alternative>(error);
  }
  template <class Alternative>
  const Alternative* get() const {
    return std::get_if<Alternative>(&error);
  }

  bool operator==(const TailoringError&) const = default;
};

// The variant name, then " { name: value, ... }" for named fields or "(value)" for Io and
// Malformed; code points in single quotes, texts in double quotes, numbers in decimal.
std::string debug_tailoring_error(const TailoringError& error);
void append_debug_tailoring_error(std::string& out, const TailoringError& error);

}  // namespace ordinel
