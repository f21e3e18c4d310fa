/*
 * Builds list values from spans of index records: the list functions differ only in the lambda
 * that picks an item's text, and list_of_texts does the rest. text_or_instant stands apart and
 * tries the date parser before it settles for text.
 */
#include "src/arbor/index_values.hpp"

#include "druvo/temporal/parse_instant.hpp"

namespace kiv {

namespace {

// Keeps order and duplicates; an empty range gives an empty list, not an absent value.
template <typename Range, typename TextOf>
druvo::Value list_of_texts(const Range& range, TextOf text_of) {
  druvo::Value::List items;
  items.reserve(range.size());
  for (const auto& item : range) items.push_back(druvo::Value::text(text_of(item)));
  return druvo::Value::list(std::move(items));
}

}  // namespace

druvo::Value text_or_instant(std::string_view text) {
  if (const auto instant = druvo::parse_instant(text)) return druvo::Value::instant(*instant);
  return druvo::Value::text(std::string(text));
}

druvo::Value urls_to_list(std::span<const UrlBody> urls) {
  return list_of_texts(urls, [](const UrlBody& url) { return url.url; });
}

druvo::Value todos_to_list(std::span<const TodoBody> todos) {
  return list_of_texts(todos, [](const TodoBody& todo) { return todo.raw; });
}

druvo::Value texts_to_list(std::span<const std::string> texts) {
  return list_of_texts(texts, [](const std::string& text) { return text; });
}

druvo::Value texts_to_list(std::span<const std::string_view> texts) {
  // The view is copied into a string of its own for the item.
  return list_of_texts(texts, [](std::string_view text) { return std::string(text); });
}

}  // namespace kiv
