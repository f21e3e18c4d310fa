/*
 * Joins the present parts of a provenance in a fixed order behind "?": text "a" and second text
 * "b" without an instant give "?a#b".
 */
#include "druvo/temporal/format_provenance.hpp"

#include "druvo/temporal/format_instant.hpp"

namespace druvo {

std::optional<std::string> format_provenance(const Provenance& provenance) {
  // Presence counts, not length: an empty text alone gives "?".
  if (!provenance.text && !provenance.instant && !provenance.second_text) return std::nullopt;
  std::string out = "?";
  if (provenance.text) out += *provenance.text;
  if (provenance.instant) {
    out += '@';
    out += format_instant(*provenance.instant);
  }
  if (provenance.second_text) {
    out += '#';
    out += *provenance.second_text;
  }
  return out;
}

}  // namespace druvo
