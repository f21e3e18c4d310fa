#include "platform/toml/parse.hpp"

// toml++ is compiled here, in this one translation unit, and no other file includes it. Its
// build without exceptions reports errors as values and lives in a namespace of its own, apart
// from the shared library's exception-throwing build; built as a static part of ours, none of
// its symbols leave the module.
#undef TOML_SHARED_LIB
#define TOML_SHARED_LIB 0
#define TOML_IMPLEMENTATION
#define TOML_EXCEPTIONS 0
#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/toml/date_time_marker.hpp"
#include "platform/toml/nesting_depth.hpp"

namespace platform::toml {

namespace {

void append_padded(std::string& out, unsigned value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) out.append(width - digits.size(), '0');
  out += digits;
}

void append_date(std::string& out, const ::toml::date& date) {
  append_padded(out, date.year, 4);
  out += '-';
  append_padded(out, date.month, 2);
  out += '-';
  append_padded(out, date.day, 2);
}

void append_time(std::string& out, const ::toml::time& time) {
  append_padded(out, time.hour, 2);
  out += ':';
  append_padded(out, time.minute, 2);
  out += ':';
  append_padded(out, time.second, 2);
  if (time.nanosecond != 0) {
    std::string fraction;
    append_padded(fraction, time.nanosecond, 9);
    fraction.erase(fraction.find_last_not_of('0') + 1);
    out += '.';
    out += fraction;
  }
}

void append_offset(std::string& out, const ::toml::time_offset& offset) {
  if (offset.minutes == 0) {
    out += 'Z';
    return;
  }
  const int minutes = offset.minutes < 0 ? -offset.minutes : offset.minutes;
  out += offset.minutes < 0 ? '-' : '+';
  append_padded(out, static_cast<unsigned>(minutes / 60), 2);
  out += ':';
  append_padded(out, static_cast<unsigned>(minutes % 60), 2);
}

// Every node that is neither a table nor an array.
json::Value convert_leaf(const ::toml::node& node) {
  switch (node.type()) {
    case ::toml::node_type::string:
      return json::Value(*node.value_exact<std::string>());
    case ::toml::node_type::integer:
      return json::Value(*node.value_exact<std::int64_t>());
    case ::toml::node_type::floating_point:
      return json::Value(*node.value_exact<double>());
    case ::toml::node_type::boolean:
      return json::Value(*node.value_exact<bool>());
    case ::toml::node_type::date: {
      std::string text;
      append_date(text, *node.value_exact<::toml::date>());
      return make_date_time_marker(std::move(text));
    }
    case ::toml::node_type::time: {
      std::string text;
      append_time(text, *node.value_exact<::toml::time>());
      return make_date_time_marker(std::move(text));
    }
    case ::toml::node_type::date_time: {
      const ::toml::date_time stamp = *node.value_exact<::toml::date_time>();
      std::string text;
      append_date(text, stamp.date);
      text += 'T';
      append_time(text, stamp.time);
      if (stamp.offset) append_offset(text, *stamp.offset);
      return make_date_time_marker(std::move(text));
    }
    default:
      return json::Value();
  }
}

// An empty container of the node's kind, or the converted leaf.
json::Value shell_of(const ::toml::node& node) {
  if (node.is_table()) return json::Value(json::Object());
  if (node.is_array()) return json::Value(json::Array());
  return convert_leaf(node);
}

bool before(const ::toml::source_position& left, const ::toml::source_position& right) {
  return left.line != right.line ? left.line < right.line : left.column < right.column;
}

ParseError error_of_node(const ::toml::node& node, std::string message) {
  const ::toml::source_position begin = node.source().begin;
  return ParseError{std::move(message), begin.line, begin.column};
}

// Fills the tree level by level with an explicit stack: each container is given all its
// members first (containers among them still empty), and only then are those filled, so that
// the addresses held on the stack stay valid.
std::expected<json::Value, ParseError> convert_document(const ::toml::table& document) {
  struct Work {
    const ::toml::node* source;
    json::Value* target;
    std::size_t level;
  };
  json::Value root(json::Object{});
  std::vector<Work> work{{&document, &root, 1}};
  std::vector<std::pair<const ::toml::key*, const ::toml::node*>> entries;
  while (!work.empty()) {
    const Work item = work.back();
    work.pop_back();
    const std::size_t child_level = item.level + 1;
    const auto check_child = [&](const ::toml::node& child) -> std::expected<void, ParseError> {
      if ((child.is_table() || child.is_array()) && child_level > kMaxNesting) {
        return std::unexpected(error_of_node(
            child, "tables and arrays nested deeper than " + std::to_string(kMaxNesting)));
      }
      return {};
    };
    if (const ::toml::table* table = item.source->as_table()) {
      // toml++ keeps keys sorted; the document's order is where each key first appears.
      entries.clear();
      for (auto&& [key, child] : *table) entries.emplace_back(&key, &child);
      std::stable_sort(entries.begin(), entries.end(), [](const auto& left, const auto& right) {
        return before(left.first->source().begin, right.first->source().begin);
      });
      json::Object& object = item.target->as_object();
      object.reserve(entries.size());
      for (const auto& [key, child] : entries) {
        if (auto checked = check_child(*child); !checked) return std::unexpected(checked.error());
        object.insert_or_assign(std::string(key->str()), shell_of(*child));
      }
      for (std::size_t i = 0; i < entries.size(); ++i) {
        const ::toml::node* child = entries[i].second;
        if (child->is_table() || child->is_array()) {
          work.push_back({child, &object.value_at(i), child_level});
        }
      }
    } else if (const ::toml::array* array = item.source->as_array()) {
      json::Array& items = item.target->as_array();
      items.reserve(array->size());
      for (const ::toml::node& child : *array) {
        if (auto checked = check_child(child); !checked) return std::unexpected(checked.error());
        items.push_back(shell_of(child));
      }
      for (std::size_t i = 0; i < array->size(); ++i) {
        const ::toml::node& child = *array->get(i);
        if (child.is_table() || child.is_array()) {
          work.push_back({&child, &items[i], child_level});
        }
      }
    }
  }
  return root;
}

}  // namespace

std::expected<json::Value, ParseError> parse(std::string_view text) {
  if (auto checked = check_nesting_depth(text, kMaxNesting); !checked) {
    return std::unexpected(std::move(checked.error()));
  }
  ::toml::parse_result result = ::toml::parse(text);
  if (!result) {
    const ::toml::parse_error& error = result.error();
    return std::unexpected(ParseError{std::string(error.description()), error.source().begin.line,
                                      error.source().begin.column});
  }
  return convert_document(result.table());
}

}  // namespace platform::toml
