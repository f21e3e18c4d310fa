#pragma once
// A duration read through a unit resolver: an optional plain decimal number (1 when absent)
// and a unit text that the resolver brings to exactly "s" ("2.5 h" under a resolver that
// knows h). The built-in resolution leaves pure time units to parse_duration and answers
// none for them, so with it no text reads here. Negative, non-finite and out-of-range
// results are absent.

#include <optional>
#include <string_view>

#include "druvo/quantity/unit_resolver.hpp"
#include "druvo/temporal/duration.hpp"

namespace druvo {

std::optional<Duration> parse_unit_duration(std::string_view text, UnitResolver resolve);

}  // namespace druvo
