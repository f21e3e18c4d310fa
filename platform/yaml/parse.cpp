#include "platform/yaml/parse.hpp"

#include <libfyaml.h>

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/expected/propagate.hpp"
#include "platform/yaml/core_schema.hpp"

namespace platform::yaml {

namespace {

constexpr std::string_view kTagPrefix = "tag:yaml.org,2002:";

// A position in the text, 1-based.
struct Position {
  std::size_t line = 1;
  std::size_t column = 1;
};

ParseError error_at(Position where, std::string message) {
  return ParseError{std::move(message), where.line, where.column};
}

// The 1-based line and column (in characters) of a byte offset of a text of valid UTF-8.
Position position_at(std::string_view text, std::size_t offset) {
  Position where;
  for (std::size_t i = 0; i < offset; ++i) {
    const char c = text[i];
    if (c == '\n' || (c == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
      ++where.line;
      where.column = 1;
    } else if (c != '\r' && (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      ++where.column;
    }
  }
  return where;
}

// YAML texts are UTF-8 of printable characters (tab, line breaks, and no other C0 control, DEL,
// C1 control other than NEL, surrogate, U+FFFE or U+FFFF). The library lets some of these
// through and stops short at others as if the text ended there, so they are refused first.
std::optional<ParseError> check_characters(std::string_view text) {
  Position where;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    std::size_t length = 1;
    char32_t code = lead;
    if (lead >= 0x80) {
      char32_t minimum = 0;
      if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F, minimum = 0x80;
      } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F, minimum = 0x800;
      } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07, minimum = 0x10000;
      } else {
        return error_at(where, "invalid UTF-8");
      }
      if (text.size() - i < length) return error_at(where, "invalid UTF-8");
      for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return error_at(where, "invalid UTF-8");
        code = (code << 6) | (byte(i + k) & 0x3F);
      }
      if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return error_at(where, "invalid UTF-8");
      }
    }
    const bool printable = code == '\t' || code == '\n' || code == '\r' ||
                           (code >= 0x20 && code <= 0x7E) || code == 0x85 ||
                           (code >= 0xA0 && code <= 0xFFFD) || code >= 0x10000;
    if (!printable) return error_at(where, "control characters are not allowed");
    i += length;
    if (code == '\n' || (code == '\r' && (i == text.size() || text[i] != '\n'))) {
      ++where.line;
      where.column = 1;
    } else if (code != '\r') {
      ++where.column;
    }
  }
  return std::nullopt;
}

// Lines empty or of blanks only, at most kMaxBlankLines of them in a row.
std::optional<ParseError> check_blank_lines(std::string_view text) {
  std::size_t line = 1;
  std::size_t blank_run = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = start;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
    const bool blank = text.find_first_not_of(" \t", start) >= end;
    const bool broken = end < text.size();
    if (blank && broken) {
      if (++blank_run > kMaxBlankLines) {
        return error_at(Position{line, 1},
                        "more than " + std::to_string(kMaxBlankLines) + " blank lines in a row");
      }
    } else {
      blank_run = 0;
    }
    if (!broken) break;
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    ++line;
  }
  return std::nullopt;
}

// libfyaml 0.7.12 frees a simple key twice, and later crashes, when a key inside an explicit
// key ("? a:") is followed by blanks holding a tab and then a block indicator ("?", ":", "|",
// ">" or "- "). It would refuse such a text anyway (a tab may not indent a block node there),
// so every ":" followed so after some "?" is refused before the library sees it. This also
// refuses a few valid texts, such as a later "key:<tab>|" once the explicit key is closed.
std::optional<ParseError> check_tab_after_explicit_key(std::string_view text) {
  const std::size_t question = text.find('?');
  if (question == std::string_view::npos) return std::nullopt;
  for (std::size_t colon = text.find(':', question); colon != std::string_view::npos;
       colon = text.find(':', colon + 1)) {
    std::size_t i = colon + 1;
    std::size_t tab = std::string_view::npos;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
      if (text[i] == '\t' && tab == std::string_view::npos) tab = i;
      ++i;
    }
    if (tab == std::string_view::npos || i == text.size()) continue;
    const char next = text[i];
    const bool dash_entry =
        next == '-' && (i + 1 == text.size() || text[i + 1] == ' ' || text[i + 1] == '\t' ||
                        text[i + 1] == '\n' || text[i + 1] == '\r');
    if (next == '?' || next == ':' || next == '|' || next == '>' || dash_entry) {
      return error_at(position_at(text, tab),
                      "a tab before a block indicator after an explicit key");
    }
  }
  return std::nullopt;
}

std::string_view text_of(fy_token* token) {
  if (token == nullptr) return {};
  std::size_t length = 0;
  const char* text = fy_token_get_text(token, &length);
  return text == nullptr ? std::string_view() : std::string_view(text, length);
}

void append_utf8(std::string& out, int code) {
  const auto unit = [&](int bits) { out.push_back(static_cast<char>(bits)); };
  if (code < 0x80) {
    unit(code);
  } else if (code < 0x800) {
    unit(0xC0 | (code >> 6)), unit(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    unit(0xE0 | (code >> 12)), unit(0x80 | ((code >> 6) & 0x3F)), unit(0x80 | (code & 0x3F));
  } else {
    unit(0xF0 | (code >> 18)), unit(0x80 | ((code >> 12) & 0x3F));
    unit(0x80 | ((code >> 6) & 0x3F)), unit(0x80 | (code & 0x3F));
  }
}

// The library reports through a diagnostic object; this one writes nothing anywhere and keeps
// the errors for us to read back.
void discard_output(fy_diag*, void*, const char*, size_t) {}

// Destroying (not just releasing) the diagnostic object frees the errors it collected; the
// parser, destroyed first, gives up its own reference to it.
struct DiagDestroy {
  void operator()(fy_diag* diag) const { fy_diag_destroy(diag); }
};
struct ParserDestroy {
  void operator()(fy_parser* parser) const { fy_parser_destroy(parser); }
};
struct IterDestroy {
  void operator()(fy_token_iter* iter) const { fy_token_iter_destroy(iter); }
};

class Parser {
 public:
  explicit Parser(std::string_view text) {
    fy_diag_cfg diag_cfg;
    fy_diag_cfg_default(&diag_cfg);
    diag_cfg.fp = nullptr;
    diag_cfg.output_fn = discard_output;
    diag_cfg.user = nullptr;
    diag_cfg.level = FYET_ERROR;
    diag_cfg.colorize = false;
    diag_.reset(fy_diag_create(&diag_cfg));
    if (!diag_) throw std::bad_alloc();
    fy_diag_set_collect_errors(diag_.get(), true);

    // Our own tree builder bounds the nesting (and stops reading at its limit), so the library's
    // own limit, which depends on the platform, is off. The text is never a file: no JSON mode.
    fy_parse_cfg cfg{};
    cfg.flags = static_cast<fy_parse_cfg_flags>(FYPCF_QUIET | FYPCF_COLLECT_DIAG |
                                                FYPCF_DISABLE_MMAP_OPT | FYPCF_DISABLE_DEPTH_LIMIT |
                                                FYPCF_DEFAULT_VERSION_1_2 | FYPCF_JSON_NONE);
    cfg.diag = diag_.get();
    parser_.reset(fy_parser_create(&cfg));
    if (!parser_) throw std::bad_alloc();
    static constexpr char kEmpty[] = "";
    if (fy_parser_set_string(parser_.get(), text.empty() ? kEmpty : text.data(), text.size()) !=
        0) {
      throw std::bad_alloc();
    }
    iter_.reset(fy_token_iter_create(nullptr));
    if (!iter_) throw std::bad_alloc();
  }

  fy_parser* get() { return parser_.get(); }

  // A scalar's value, escapes and folding applied, in `buffer`. It is read chunk by chunk: the
  // library's one-piece text of a block scalar at indentation 0 with more indented lines drops
  // its last characters. The chunks of a block scalar whose only line is blank end in an error
  // (and its one-piece text is a NUL); character by character it reads right.
  std::string_view value_of(fy_token* token, std::string& buffer) {
    buffer.clear();
    if (token == nullptr) return buffer;
    fy_token_iter_start(token, iter_.get());
    const fy_iter_chunk* chunk = nullptr;
    int error = 0;
    while ((chunk = fy_token_iter_chunk_next(iter_.get(), chunk, &error)) != nullptr) {
      buffer.append(chunk->str, chunk->len);
    }
    fy_token_iter_finish(iter_.get());
    if (error != 0) {
      buffer.clear();
      fy_token_iter_start(token, iter_.get());
      for (int c; (c = fy_token_iter_utf8_get(iter_.get())) >= 0;) append_utf8(buffer, c);
      fy_token_iter_finish(iter_.get());
    }
    return buffer;
  }

  // The library's first error, at its place; `fallback` when it gave no place or no message.
  ParseError error(Position fallback) const {
    void* iterator = nullptr;
    while (const fy_diag_error* reported = fy_diag_errors_iterate(diag_.get(), &iterator)) {
      if (reported->type < FYET_ERROR || reported->msg == nullptr) continue;
      // These are already 1-based.
      Position where = fallback;
      if (reported->line > 0 && reported->column > 0) {
        where = Position{static_cast<std::size_t>(reported->line),
                         static_cast<std::size_t>(reported->column)};
      }
      return error_at(where, reported->msg);
    }
    return error_at(fallback, "invalid YAML");
  }

 private:
  std::unique_ptr<fy_diag, DiagDestroy> diag_;  // declared first: outlives the parser
  std::unique_ptr<fy_parser, ParserDestroy> parser_;
  std::unique_ptr<fy_token_iter, IterDestroy> iter_;
};

class Event {
 public:
  explicit Event(Parser& parser) : parser_(parser.get()) {}
  ~Event() { fy_parser_event_free(parser_, event_); }
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // False at an error; the stream's end is an event of its own.
  bool next() {
    fy_parser_event_free(parser_, event_);
    event_ = fy_parser_parse(parser_);
    return event_ != nullptr;
  }
  fy_event& operator*() const { return *event_; }
  fy_event* operator->() const { return event_; }

 private:
  fy_parser* parser_;
  fy_event* event_ = nullptr;
};

// A token's start, 0-based as the library gives it, moved back over an indicator the token
// leaves out (the "*" of an alias, the "&" of an anchor).
std::optional<std::pair<int, int>> start_of(fy_token* token, int indicator) {
  if (token == nullptr) return std::nullopt;
  const fy_mark* mark = fy_token_start_mark(token);
  if (mark == nullptr || mark->line < 0 || mark->column < indicator) return std::nullopt;
  return std::pair{mark->line, mark->column - indicator};
}

// Where a node starts, its anchor and tag included; an implicit event has no place of its own
// and takes the last one seen.
Position position_of(fy_event& event, Position last) {
  std::optional<std::pair<int, int>> start;
  const auto take = [&](std::optional<std::pair<int, int>> candidate) {
    if (candidate && (!start || *candidate < *start)) start = candidate;
  };
  if (event.type == FYET_ALIAS) {
    take(start_of(event.alias.anchor, 1));
  } else {
    if (const fy_mark* mark = fy_event_start_mark(&event);
        mark != nullptr && mark->line >= 0 && mark->column >= 0) {
      take(std::pair{mark->line, mark->column});
    }
    if (event.type == FYET_SCALAR || event.type == FYET_SEQUENCE_START ||
        event.type == FYET_MAPPING_START) {
      take(start_of(fy_event_get_anchor_token(&event), 1));
      take(start_of(fy_event_get_tag_token(&event), 0));
    }
  }
  if (!start) return last;
  return Position{static_cast<std::size_t>(start->first) + 1,
                  static_cast<std::size_t>(start->second) + 1};
}

// The place of the event at hand, worked out only when an error needs it.
class Locator {
 public:
  Locator(fy_event& event, Position last) : event_(event), last_(last) {}
  Position operator()() const { return position_of(event_, last_); }
  // An implicit node (an empty key or value) has no place in the text.
  bool implicit() const {
    return event_.type == FYET_SCALAR && event_.scalar.value == nullptr &&
           event_.scalar.tag == nullptr && event_.scalar.anchor == nullptr;
  }

 private:
  fy_event& event_;
  Position last_;
};

ParseError error_at(const Locator& where, std::string message) {
  return error_at(where(), std::move(message));
}

// A scalar as the builder needs it: its text as written, its tag and its style.
struct Scalar {
  std::string_view text;
  std::string_view tag;
  std::string_view anchor;
  bool plain = false;
};

Scalar scalar_of(fy_event& event, Parser& parser, std::string& buffer) {
  return Scalar{parser.value_of(event.scalar.value, buffer), text_of(event.scalar.tag),
                text_of(event.scalar.anchor),
                fy_token_scalar_style(event.scalar.value) == FYSS_PLAIN};
}

std::optional<CoreType> core_type_of_tag(std::string_view tag) {
  if (!tag.starts_with(kTagPrefix)) return std::nullopt;
  const std::string_view name = tag.substr(kTagPrefix.size());
  if (name == "null") return CoreType::Null;
  if (name == "bool") return CoreType::Bool;
  if (name == "int") return CoreType::Int;
  if (name == "float") return CoreType::Float;
  return std::nullopt;
}

std::expected<json::Value, ParseError> scalar_value(const Scalar& scalar, const Locator& where) {
  if (scalar.tag == "!" || scalar.tag == "tag:yaml.org,2002:str") return json::Value(scalar.text);
  if (const std::optional<CoreType> type = core_type_of_tag(scalar.tag)) {
    if (auto value = resolve_as(*type, scalar.text)) return std::move(*value);
    return std::unexpected(
        error_at(where, "scalar does not match its tag " + std::string(scalar.tag)));
  }
  if (scalar.plain) return resolve_plain_scalar(scalar.text);
  return json::Value(scalar.text);
}

// A key left empty (or tagged as null) has no text a JSON object could hold.
bool is_null_key(const Scalar& scalar) {
  if (core_type_of_tag(scalar.tag) == CoreType::Null) return true;
  return scalar.plain && scalar.text.empty() && scalar.tag != "!" &&
         scalar.tag != "tag:yaml.org,2002:str" && !core_type_of_tag(scalar.tag);
}

// A finished node on its way into its parent, with what an anchor on it must remember.
struct Node {
  json::Value value;
  std::size_t nodes = 1;           // nodes in its tree, itself included
  std::size_t height = 0;          // 0 for a scalar, else 1 + the height of its tallest child
  std::optional<std::string> key;  // a scalar's text as written, for use as a mapping key
  bool null_key = false;           // a scalar that as a key would be null
};

struct Frame {
  json::Value container;
  std::string anchor;
  std::optional<std::string> pending_key;
  std::size_t nodes = 1;
  std::size_t height = 1;
  bool null_key = false;  // the pending key is an implicit null, refused at its value
};

class TreeBuilder {
 public:
  // Places a finished node into the open container, or as the document's value.
  std::expected<void, ParseError> place(Node node, const Locator& where) {
    if (frames_.empty()) {
      result_ = std::move(node.value);
      return {};
    }
    Frame& parent = frames_.back();
    parent.nodes += node.nodes;
    parent.height = std::max(parent.height, node.height + 1);
    if (json::Array* items = parent.container.if_array()) {
      items->push_back(std::move(node.value));
      return {};
    }
    if (!parent.pending_key) {
      if (!node.key) return std::unexpected(error_at(where, "mapping key is not a scalar"));
      if (node.null_key && !where.implicit()) {
        return std::unexpected(error_at(where, "mapping key is null"));
      }
      parent.pending_key = std::move(node.key);
      parent.null_key = node.null_key;
      return {};
    }
    if (parent.null_key) return std::unexpected(error_at(where, "mapping key is null"));
    parent.container.as_object().insert_or_assign(std::move(*parent.pending_key),
                                                  std::move(node.value));
    parent.pending_key.reset();
    return {};
  }

  std::expected<void, ParseError> open(json::Value container, std::string_view anchor,
                                       const Locator& where) {
    if (expects_key()) return std::unexpected(error_at(where, "mapping key is not a scalar"));
    if (!frames_.empty() && frames_.back().null_key) {
      return std::unexpected(error_at(where, "mapping key is null"));
    }
    if (frames_.size() + 1 > kMaxNesting) return too_deep(where);
    frames_.push_back(Frame{std::move(container), std::string(anchor), std::nullopt, 1, 1, false});
    return {};
  }

  std::expected<void, ParseError> close(const Locator& where) {
    Frame frame = std::move(frames_.back());
    frames_.pop_back();
    Node node{std::move(frame.container), frame.nodes, frame.height, std::nullopt, false};
    if (!frame.anchor.empty()) remember(frame.anchor, node);
    return place(std::move(node), where);
  }

  std::expected<void, ParseError> scalar(const Scalar& scalar, const Locator& where) {
    auto value = KIV_TRY(scalar_value(scalar, where));
    Node node{std::move(value), 1, 0, std::string(scalar.text), is_null_key(scalar)};
    if (!scalar.anchor.empty()) remember(scalar.anchor, node);
    return place(std::move(node), where);
  }

  std::expected<void, ParseError> alias(std::string_view anchor, const Locator& where) {
    const auto found = anchors_.find(std::string(anchor));
    if (found == anchors_.end()) return std::unexpected(error_at(where, "unknown anchor"));
    const Node& anchored = found->second;
    if (anchored.nodes > kMaxAliasNodes - alias_nodes_) {
      return std::unexpected(error_at(where, "aliases expand to too many nodes"));
    }
    alias_nodes_ += anchored.nodes;
    if (anchored.height > 0 && expects_key()) {
      return std::unexpected(error_at(where, "mapping key is not a scalar"));
    }
    if (frames_.size() + anchored.height > kMaxNesting) return too_deep(where);
    return place(anchored, where);
  }

  json::Value take_result() { return std::move(result_); }

 private:
  bool expects_key() const {
    return !frames_.empty() && frames_.back().container.is_object() && !frames_.back().pending_key;
  }

  // A later anchor of the same name replaces the earlier one from there on.
  void remember(std::string_view anchor, const Node& node) {
    anchors_.insert_or_assign(std::string(anchor), node);
  }

  static std::unexpected<ParseError> too_deep(const Locator& where) {
    return std::unexpected(error_at(
        where, "sequences and mappings nested deeper than " + std::to_string(kMaxNesting)));
  }

  std::vector<Frame> frames_;
  std::unordered_map<std::string, Node> anchors_;
  std::size_t alias_nodes_ = 0;
  json::Value result_;
};

}  // namespace

std::expected<json::Value, ParseError> parse(std::string_view text) {
  if (auto refused = check_characters(text)) return std::unexpected(std::move(*refused));
  if (auto refused = check_blank_lines(text)) return std::unexpected(std::move(*refused));
  if (auto refused = check_tab_after_explicit_key(text)) {
    return std::unexpected(std::move(*refused));
  }
  Parser parser(text);
  Event event(parser);
  TreeBuilder builder;
  std::string buffer;
  Position last;
  int documents = 0;
  while (true) {
    if (!event.next()) return std::unexpected(parser.error(last));
    const Locator where(*event, last);
    if (const fy_mark* mark = fy_event_start_mark(&*event);
        mark != nullptr && mark->line >= 0 && mark->column >= 0) {
      last = Position{static_cast<std::size_t>(mark->line) + 1,
                      static_cast<std::size_t>(mark->column) + 1};
    }
    std::expected<void, ParseError> step;
    switch (event->type) {
      case FYET_STREAM_END:
        return builder.take_result();
      case FYET_DOCUMENT_START:
        if (++documents > 1) {
          return std::unexpected(error_at(where, "a stream of several documents"));
        }
        break;
      case FYET_SCALAR:
        step = builder.scalar(scalar_of(*event, parser, buffer), where);
        break;
      case FYET_ALIAS:
        step = builder.alias(text_of(event->alias.anchor), where);
        break;
      case FYET_SEQUENCE_START:
        step =
            builder.open(json::Value(json::Array()), text_of(event->sequence_start.anchor), where);
        break;
      case FYET_MAPPING_START:
        step =
            builder.open(json::Value(json::Object()), text_of(event->mapping_start.anchor), where);
        break;
      case FYET_SEQUENCE_END:
      case FYET_MAPPING_END:
        step = builder.close(where);
        break;
      default:
        break;
    }
    if (!step) return std::unexpected(std::move(step.error()));
  }
}

}  // namespace platform::yaml
