#pragma once
// The text of a provenance: "?", the text, '@' and the instant, '#' and the second text, each
// part with its marker only when present. Absent when all three parts are.

#include <optional>
#include <string>

#include "druvo/temporal/provenance.hpp"

namespace druvo {

std::optional<std::string> format_provenance(const Provenance& provenance);

}  // namespace druvo
