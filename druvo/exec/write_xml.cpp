#include "druvo/exec/write_xml.hpp"

#include <vector>

#include "druvo/exec/escape_xml.hpp"
#include "druvo/exec/xml_element_name.hpp"
#include "druvo/value/value_text.hpp"

namespace druvo {
namespace {

// Work still to do, innermost last. Values nest without limit, so the walk keeps its own stack.
struct Pending {
  enum class Kind : unsigned char { Render, Text, Close };
  Kind kind;
  const Value* value;     // Render, Text
  std::string_view name;  // Render, Close: the element, borrowed from the caller or a record key
};

void append_escaped_display(std::string& out, const Value& value, std::string& scratch) {
  scratch.clear();
  append_display_value(scratch, value);
  append_escaped_xml(out, scratch);
}

}  // namespace

std::string write_xml(const Value& value, std::string_view element) {
  std::string out;
  std::string scratch;
  std::vector<Pending> pending{{Pending::Kind::Render, &value, element}};
  while (!pending.empty()) {
    const Pending next = pending.back();
    pending.pop_back();
    switch (next.kind) {
      case Pending::Kind::Text:
        append_escaped_display(out, *next.value, scratch);
        break;
      case Pending::Kind::Close:
        out += "</";
        out += next.name;
        out += '>';
        break;
      case Pending::Kind::Render: {
        const Value& current = *next.value;
        if (current.is_list()) {
          const Value::List& items = current.as_list();
          for (auto item = items.rbegin(); item != items.rend(); ++item) {
            pending.push_back({Pending::Kind::Render, &*item, next.name});
          }
          break;
        }
        out += '<';
        out += next.name;
        if (!current.is_record()) {
          out += '>';
          append_escaped_display(out, current, scratch);
          out += "</";
          out += next.name;
          out += '>';
          break;
        }
        // Attributes all go into the start tag; text and children follow in entry order.
        const Value::Record& entries = current.as_record();
        for (const RecordEntry& entry : entries) {
          if (!entry.name.starts_with('@')) continue;
          out += ' ';
          out += std::string_view(entry.name).substr(1);
          out += "=\"";
          append_escaped_display(out, entry.value, scratch);
          out += '"';
        }
        out += '>';
        pending.push_back({Pending::Kind::Close, nullptr, next.name});
        for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
          if (entry->name.starts_with('@')) continue;
          if (entry->name == "#text") {
            pending.push_back({Pending::Kind::Text, &entry->value, {}});
          } else {
            // A list value repeats the child element once per item, which is exactly how a list
            // renders under a name.
            pending.push_back(
                {Pending::Kind::Render, &entry->value, xml_element_name_view(entry->name)});
          }
        }
        break;
      }
    }
  }
  return out;
}

}  // namespace druvo
