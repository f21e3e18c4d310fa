/*
 * Converts a tree from the top down with a stack of pairs, a source node and the value it fills,
 * instead of recursion. convert_shallow makes the value of a single node, and is_container tells
 * whether its children are still to be converted. The two must agree on date-time markers: a
 * marker already turned into an instant or text must not be put on the stack, where it would be
 * filled as a record.
 */
#include "druvo/encoding/interchange_to_value.hpp"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "druvo/temporal/parse_instant.hpp"
#include "platform/toml/date_time_marker.hpp"

namespace druvo {

namespace {

namespace json = platform::json;

bool is_container(const json::Value& node, bool toml_mode) {
  if (node.is_array()) return true;
  if (!node.is_object()) return false;
  return !(toml_mode && platform::toml::date_time_text(node) != nullptr);
}

// A node that holds no children to convert: scalars, and date-time markers in TOML mode.
// Containers come back empty, to be filled by the caller.
Value convert_shallow(const json::Value& node, bool toml_mode) {
  switch (node.kind()) {
    case json::Kind::Null:
      return Value::null();
    case json::Kind::Bool:
      return Value::boolean(node.as_bool());
    case json::Kind::Unsigned: {
      const std::uint64_t number = node.as_unsigned();
      // The largest signed value, 2^63 - 1, stays an integer; 2^63 is the first to become a float.
      // Casting it to signed instead would give a negative number.
      if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return Value::floating(static_cast<double>(number));
      }
      return Value::integer(static_cast<std::int64_t>(number));
    }
    case json::Kind::Signed:
      return Value::integer(node.as_signed());
    case json::Kind::Float:
      return Value::floating(node.as_float());
    case json::Kind::String:
      return Value::text(node.as_string());
    case json::Kind::Array:
      return Value::list({});
    case json::Kind::Object:
      if (toml_mode) {
        if (const std::string* stamp = platform::toml::date_time_text(node)) {
          // The text is kept when it does not parse, so a failed reading loses nothing.
          if (auto instant = parse_instant(*stamp)) return Value::instant(*instant);
          return Value::text(*stamp);
        }
      }
      return Value::record({});
  }
  return Value::null();
}

}  // namespace

Value interchange_to_value(const json::Value& node, bool toml_mode) {
  struct Work {
    const json::Value* source;
    Value* target;
  };
  Value root = convert_shallow(node, toml_mode);
  if (!is_container(node, toml_mode)) return root;
  // Each container gets all its children at once (containers among them still empty); only then
  // are those filled, so the addresses on the stack stay valid.
  std::vector<Work> work{{&node, &root}};
  // The last container pushed is filled first. The order of the result does not depend on that,
  // since each item writes to its own target.
  while (!work.empty()) {
    // A copy, because the pop ends the element and later pushes may move the stack's storage.
    const Work item = work.back();
    work.pop_back();
    if (const json::Array* items = item.source->if_array()) {
      Value::List& list = item.target->as_list();
      list.reserve(items->size());
      for (const json::Value& child : *items) list.push_back(convert_shallow(child, toml_mode));
      // Child i of the source stands at index i of the list, as the loop above appended one value
      // per child, scalars included.
      for (std::size_t i = 0; i < items->size(); ++i) {
        if (is_container((*items)[i], toml_mode)) work.push_back({&(*items)[i], &list[i]});
      }
    } else if (const json::Object* members = item.source->if_object()) {
      Value::Record& record = item.target->as_record();
      record.reserve(members->size());
      for (const json::Member& member : *members) {
        // Appended without a look at earlier keys, so a key that occurs twice in the source occurs
        // twice in the record.
        record.push_back(RecordEntry{member.key, convert_shallow(member.value, toml_mode)});
      }
      for (std::size_t i = 0; i < members->size(); ++i) {
        const json::Value& child = members->at(i).value;
        if (is_container(child, toml_mode)) work.push_back({&child, &record[i].value});
      }
    }
  }
  return root;
}

}  // namespace druvo
