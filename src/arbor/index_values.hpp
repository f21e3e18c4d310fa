#pragma once
// Index records as query values: lists of texts in the source's order, and todo dates as
// instants when they read as one.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "druvo/value/value.hpp"
#include "src/facts/index_records.hpp"

namespace kiv {

// An instant (keeping the offset written) when parse_instant accepts the text, else the text.
druvo::Value text_or_instant(std::string_view text);

druvo::Value urls_to_list(std::span<const UrlBody> urls);     // the `url` texts
druvo::Value todos_to_list(std::span<const TodoBody> todos);  // the `raw` texts
druvo::Value texts_to_list(std::span<const std::string> texts);
druvo::Value texts_to_list(std::span<const std::string_view> texts);

}  // namespace kiv
