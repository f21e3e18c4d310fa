#pragma once
// The text of an entry written in HTML, for its summary: tags dropped, the ends of block
// elements and <br> turned into line breaks, five entities decoded. A deliberately small scanner:
// it is what summaries have always been computed with, and a real HTML parser would answer
// differently.

#include <string>
#include <string_view>

#include "src/facts/model.hpp"

namespace kiv {

// The scanner itself, for any text.
std::string markup_to_text(std::string_view text);

// Converts only when the entry's Ident has the extension "html" exactly; any other entry's
// text comes back unchanged.
std::string html_to_text(const Model& model, const EntryId& entry, std::string_view text);

}  // namespace kiv
