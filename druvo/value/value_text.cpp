/*
 * Writes values as text by appending to a caller's string, in a display form and a JSON form. The
 * two share append_scalar_display for the scalars that look the same in both. Containers are
 * walked with an explicit stack of frames, so deep nesting takes heap and not call stack. The
 * display form hands a record over to the JSON writer, and everything below that record stays
 * JSON. The frames point into the value being written, which must stay unchanged until the call
 * returns.
 */
#include "druvo/value/value_text.hpp"

#include <vector>

#include "druvo/quantity/quantity.hpp"
#include "druvo/temporal/format_duration.hpp"
#include "druvo/temporal/format_instant.hpp"
#include "druvo/value/float_text.hpp"

namespace druvo {
namespace {

void append_int(std::string& out, std::int64_t value) {
  out += std::to_string(value);
}

void append_quantity(std::string& out, const Quantity& quantity) {
  // The written number and unit win over magnitude and unit, so the text can show another number
  // than the one the quantity sorts by.
  if (quantity.written) {
    append_float_text(out, quantity.written->number);
    out += ' ';
    out += quantity.written->unit;
  } else {
    append_float_text(out, quantity.magnitude);
    out += ' ';
    out += quantity.unit;
  }
}

// Scalars display the same in both text forms, except texts (and the three kinds JSON quotes).
void append_scalar_display(std::string& out, const Value& value) {
  switch (value.kind()) {
    case ValueKind::Null:
      break;
    case ValueKind::Bool:
      out += value.as_bool() ? "true" : "false";
      break;
    case ValueKind::Int:
      append_int(out, value.as_int());
      break;
    case ValueKind::Float:
      append_float_text(out, value.as_float());
      break;
    case ValueKind::Text:
      out += value.as_text();
      break;
    case ValueKind::Instant:
      out += format_instant(value.as_instant_payload());
      break;
    case ValueKind::Duration:
      out += format_duration(value.as_duration());
      break;
    case ValueKind::Quantity:
      append_quantity(out, value.as_quantity());
      break;
    case ValueKind::List:
    case ValueKind::Record:
      break;  // containers are walked by the callers
  }
}

}  // namespace

// Goes byte by byte, yet multi-byte UTF-8 passes through unchanged: its bytes are 0x80 or above
// and match no escape.
void append_quoted_text(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char c : text) {
    // Where char is signed, bytes from 0x80 up would be negative and pass the test for controls
    // below.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (byte < 0x20) {
          out += "\\u00";
          out += kHex[byte >> 4];
          out += kHex[byte & 15];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

std::string quote_text(std::string_view text) {
  std::string out;
  append_quoted_text(out, text);
  return out;
}

void append_value_json(std::string& out, const Value& root) {
  // Each frame is a container being written and the index of its next child.
  struct Frame {
    const Value* container;
    std::size_t next;
  };
  std::vector<Frame> stack;
  auto write = [&](const Value& value) {
    switch (value.kind()) {
      case ValueKind::Null:
        out += "null";
        break;
      case ValueKind::Text:
        append_quoted_text(out, value.as_text());
        break;
      case ValueKind::Instant:
      case ValueKind::Duration:
      case ValueKind::Quantity: {
        // Built apart first, since the display has to go through the quoting as a whole.
        std::string shown;
        append_scalar_display(shown, value);
        append_quoted_text(out, shown);
        break;
      }
      case ValueKind::List:
        out += '[';
        // Only the opening bracket is written here; the loop below writes the children and the
        // closing one, so an empty list comes out as [].
        stack.push_back({&value, 0});
        break;
      case ValueKind::Record:
        out += '{';
        stack.push_back({&value, 0});
        break;
      default:
        append_scalar_display(out, value);
    }
  };
  write(root);
  while (!stack.empty()) {
    Frame& frame = stack.back();
    const Value& container = *frame.container;
    if (container.is_list()) {
      const auto& items = container.as_list();
      if (frame.next == items.size()) {
        out += ']';
        stack.pop_back();
        continue;
      }
      if (frame.next > 0) out += ", ";
      // The index moves on before the write, because a nested container may reallocate the stack
      // and the frame cannot be touched afterwards. The item itself lives in the value tree and
      // stays valid.
      const Value& item = items[frame.next++];
      write(item);  // may push, invalidating `frame`
    } else {
      const auto& entries = container.as_record();
      if (frame.next == entries.size()) {
        out += '}';
        stack.pop_back();
        continue;
      }
      if (frame.next > 0) out += ", ";
      // Repeated names are written as they come, each with its own value.
      const RecordEntry& entry = entries[frame.next++];
      append_quoted_text(out, entry.name);
      out += ": ";
      write(entry.value);
    }
  }
}

std::string value_to_json(const Value& value) {
  std::string out;
  append_value_json(out, value);
  return out;
}

void append_display_value(std::string& out, const Value& root) {
  if (root.is_record()) {
    append_value_json(out, root);
    return;
  }
  if (!root.is_list()) {
    append_scalar_display(out, root);
    return;
  }
  // The display of each item joined by ", ": a nested list contributes its own joined display,
  // so nested lists flatten into one run (and an empty one is an empty piece).
  struct Frame {
    const Value::List* items;
    std::size_t next;
  };
  std::vector<Frame> stack{{&root.as_list(), 0}};
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next == frame.items->size()) {
      stack.pop_back();
      continue;
    }
    // The separator depends on the position alone, not on whether a piece is empty: [1, [], [2,
    // 3]] gives "1, , 2, 3".
    if (frame.next > 0) out += ", ";
    const Value& item = (*frame.items)[frame.next++];
    if (item.is_list()) {
      stack.push_back({&item.as_list(), 0});  // invalidates `frame`
    } else if (item.is_record()) {
      append_value_json(out, item);
    } else {
      append_scalar_display(out, item);
    }
  }
}

std::string display_value(const Value& value) {
  std::string out;
  append_display_value(out, value);
  return out;
}

}  // namespace druvo
