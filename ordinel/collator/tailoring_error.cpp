/*
 * Renders a TailoringError as debug text, appended to a string that the caller owns. The variant
 * is visited and each alternative picks its form: a FieldWriter chain for named fields,
 * append_tuple_text for a single text in parentheses, or the bare name when there is no payload.
 * Fields come out in the order in which the chain calls them.
 */
#include "ordinel/collator/tailoring_error.hpp"

#include <string_view>
#include <type_traits>

#include "ordinel/collator/debug_text.hpp"

namespace ordinel {

namespace {

// Writes "Name { field: value, ... }", one field at a time.
class FieldWriter {
 public:
  FieldWriter(std::string& out, std::string_view name) : out_(out) { out_ += name; }

  // Takes 64 bits so that line numbers, counts and 16-bit anchors all go through one method.
  // Returning the writer lets calls be chained on a temporary, which lives to the end of the full
  // expression.
  FieldWriter& number(std::string_view name, std::uint64_t value) {
    start(name);
    out_ += std::to_string(value);
    return *this;
  }
  FieldWriter& code_point(std::string_view name, char32_t value) {
    start(name);
    append_debug_char(out_, value);
    return *this;
  }
  FieldWriter& text(std::string_view name, std::string_view value) {
    start(name);
    append_debug_string(out_, value);
    return *this;
  }
  // Must end each chain that has fields, since no destructor closes the brace. Without fields no
  // brace was opened, so only the name stays.
  void finish() {
    if (!first_) out_ += " }";
  }

 private:
  // The first field opens the brace and later ones follow a comma, as in Duplicate { line: 7,
  // entry: 'a', first: 2 }.
  void start(std::string_view name) {
    out_ += first_ ? " { " : ", ";
    first_ = false;
    out_ += name;
    out_ += ": ";
  }

  std::string& out_;
  bool first_ = true;
};

void append_tuple_text(std::string& out, std::string_view name, std::string_view text) {
  out += name;
  out += '(';
  append_debug_string(out, text);
  out += ')';
}

}  // namespace

// Adds to whatever out already holds, which lets debug_collator_error write the error between its
// own parentheses.
void append_debug_tailoring_error(std::string& out, const TailoringError& error) {
  using E = TailoringError;
  std::visit(
      [&out](const auto& e) {
        using T = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<T, E::Io>) {
          append_tuple_text(out, "Io", e.message);
        } else if constexpr (std::is_same_v<T, E::EmptyBucket>) {
          FieldWriter(out, "EmptyBucket").number("line", e.line).finish();
        } else if constexpr (std::is_same_v<T, E::Duplicate>) {
          FieldWriter(out, "Duplicate")
              .number("line", e.line)
              .code_point("entry", e.entry)
              .number("first", e.first)
              .finish();
        } else if constexpr (std::is_same_v<T, E::UnknownDirective>) {
          FieldWriter(out, "UnknownDirective").number("line", e.line).text("name", e.name).finish();
        } else if constexpr (std::is_same_v<T, E::UnknownReorderGroup>) {
          FieldWriter(out, "UnknownReorderGroup").text("name", e.name).finish();
        } else if constexpr (std::is_same_v<T, E::UnsupportedReorderGroup>) {
          FieldWriter(out, "UnsupportedReorderGroup").text("name", e.name).finish();
        } else if constexpr (std::is_same_v<T, E::UnanchoredInsertion>) {
          out += "UnanchoredInsertion";
        } else if constexpr (std::is_same_v<T, E::PrimaryGapExhausted>) {
          FieldWriter(out, "PrimaryGapExhausted").number("count", e.count).finish();
        } else if constexpr (std::is_same_v<T, E::AnchorTooDeep>) {
          FieldWriter(out, "AnchorTooDeep").number("bucket", e.bucket).finish();
        } else if constexpr (std::is_same_v<T, E::SecondaryGapExhausted>) {
          FieldWriter(out, "SecondaryGapExhausted").number("anchor", e.anchor).finish();
        } else if constexpr (std::is_same_v<T, E::AmbiguousDigraphs>) {
          FieldWriter(out, "AmbiguousDigraphs").code_point("cp", e.cp).finish();
        } else {
          // Malformed is what remains, so a new alternative without its own branch fails to
          // compile instead of printing as Malformed.
          static_assert(std::is_same_v<T, E::Malformed>);
          append_tuple_text(out, "Malformed", e.text);
        }
      },
      error.error);
}

std::string debug_tailoring_error(const TailoringError& error) {
  std::string out;
  append_debug_tailoring_error(out, error);
  return out;
}

}  // namespace ordinel
