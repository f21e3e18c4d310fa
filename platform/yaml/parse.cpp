#include "platform/yaml/parse.hpp"

#include <yaml.h>

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/yaml/core_schema.hpp"

namespace platform::yaml {

namespace {

constexpr std::string_view kTagPrefix = "tag:yaml.org,2002:";

class Parser {
 public:
  explicit Parser(std::string_view text) {
    yaml_parser_initialize(&parser_);
    yaml_parser_set_input_string(&parser_, reinterpret_cast<const unsigned char*>(text.data()),
                                 text.size());
  }
  ~Parser() { yaml_parser_delete(&parser_); }
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  yaml_parser_t* get() { return &parser_; }

  ParseError error() const {
    std::string message = parser_.problem != nullptr ? parser_.problem : "invalid YAML";
    if (parser_.context != nullptr) {
      message += " ";
      message += parser_.context;
    }
    return ParseError{std::move(message), parser_.problem_mark.line + 1,
                      parser_.problem_mark.column + 1};
  }

 private:
  yaml_parser_t parser_;
};

class Event {
 public:
  Event() = default;
  ~Event() {
    if (filled_) yaml_event_delete(&event_);
  }
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  bool next(Parser& parser) {
    if (filled_) yaml_event_delete(&event_);
    filled_ = yaml_parser_parse(parser.get(), &event_) == 1;
    return filled_;
  }
  const yaml_event_t& operator*() const { return event_; }
  const yaml_event_t* operator->() const { return &event_; }

 private:
  yaml_event_t event_{};
  bool filled_ = false;
};

std::string_view text_of(const yaml_char_t* text) {
  return text == nullptr ? std::string_view() : reinterpret_cast<const char*>(text);
}

ParseError error_at(const yaml_event_t& event, std::string message) {
  return ParseError{std::move(message), event.start_mark.line + 1, event.start_mark.column + 1};
}

std::expected<json::Value, ParseError> scalar_value(const yaml_event_t& event) {
  const std::string_view text(reinterpret_cast<const char*>(event.data.scalar.value),
                              event.data.scalar.length);
  const std::string_view tag = text_of(event.data.scalar.tag);
  if (tag == "!" || tag == "tag:yaml.org,2002:str") return json::Value(text);
  if (tag.starts_with(kTagPrefix)) {
    const std::string_view name = tag.substr(kTagPrefix.size());
    std::optional<CoreType> type;
    if (name == "null") type = CoreType::Null;
    if (name == "bool") type = CoreType::Bool;
    if (name == "int") type = CoreType::Int;
    if (name == "float") type = CoreType::Float;
    if (type) {
      if (auto value = resolve_as(*type, text)) return std::move(*value);
      return std::unexpected(error_at(event, "scalar does not match its tag " + std::string(tag)));
    }
  }
  if (event.data.scalar.style == YAML_PLAIN_SCALAR_STYLE) return resolve_plain_scalar(text);
  return json::Value(text);
}

// A finished node on its way into its parent, with what an anchor on it must remember.
struct Node {
  json::Value value;
  std::size_t nodes = 1;           // nodes in its tree, itself included
  std::size_t height = 0;          // 0 for a scalar, else 1 + the height of its tallest child
  std::optional<std::string> key;  // a scalar's text as written, for use as a mapping key
};

struct Frame {
  json::Value container;
  std::string anchor;
  std::optional<std::string> pending_key;
  std::size_t nodes = 1;
  std::size_t height = 1;
};

class TreeBuilder {
 public:
  // Places a finished node into the open container, or as the document's value.
  std::expected<void, ParseError> place(Node node, const yaml_event_t& event) {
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
      if (!node.key) return std::unexpected(error_at(event, "mapping key is not a scalar"));
      parent.pending_key = std::move(node.key);
      return {};
    }
    parent.container.as_object().insert_or_assign(std::move(*parent.pending_key),
                                                  std::move(node.value));
    parent.pending_key.reset();
    return {};
  }

  std::expected<void, ParseError> open(json::Value container, std::string_view anchor,
                                       const yaml_event_t& event) {
    if (expects_key()) return std::unexpected(error_at(event, "mapping key is not a scalar"));
    if (frames_.size() + 1 > kMaxNesting) return too_deep(event);
    frames_.push_back(Frame{std::move(container), std::string(anchor), std::nullopt, 1, 1});
    return {};
  }

  std::expected<void, ParseError> close(const yaml_event_t& event) {
    Frame frame = std::move(frames_.back());
    frames_.pop_back();
    Node node{std::move(frame.container), frame.nodes, frame.height, std::nullopt};
    if (!frame.anchor.empty()) remember(frame.anchor, node);
    return place(std::move(node), event);
  }

  std::expected<void, ParseError> scalar(const yaml_event_t& event) {
    auto value = scalar_value(event);
    if (!value) return std::unexpected(std::move(value.error()));
    Node node{std::move(*value), 1, 0,
              std::string(reinterpret_cast<const char*>(event.data.scalar.value),
                          event.data.scalar.length)};
    const std::string_view anchor = text_of(event.data.scalar.anchor);
    if (!anchor.empty()) remember(anchor, node);
    return place(std::move(node), event);
  }

  std::expected<void, ParseError> alias(const yaml_event_t& event) {
    const auto found = anchors_.find(std::string(text_of(event.data.alias.anchor)));
    if (found == anchors_.end()) return std::unexpected(error_at(event, "unknown anchor"));
    const Node& anchored = found->second;
    if (anchored.nodes > kMaxAliasNodes - alias_nodes_) {
      return std::unexpected(error_at(event, "aliases expand to too many nodes"));
    }
    alias_nodes_ += anchored.nodes;
    if (anchored.height > 0 && expects_key()) {
      return std::unexpected(error_at(event, "mapping key is not a scalar"));
    }
    if (frames_.size() + anchored.height > kMaxNesting) return too_deep(event);
    return place(anchored, event);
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

  static std::unexpected<ParseError> too_deep(const yaml_event_t& event) {
    return std::unexpected(error_at(
        event, "sequences and mappings nested deeper than " + std::to_string(kMaxNesting)));
  }

  std::vector<Frame> frames_;
  std::unordered_map<std::string, Node> anchors_;
  std::size_t alias_nodes_ = 0;
  json::Value result_;
};

}  // namespace

std::expected<json::Value, ParseError> parse(std::string_view text) {
  Parser parser(text);
  Event event;
  TreeBuilder builder;
  int documents = 0;
  while (true) {
    if (!event.next(parser)) return std::unexpected(parser.error());
    std::expected<void, ParseError> step;
    switch (event->type) {
      case YAML_STREAM_END_EVENT:
        return builder.take_result();
      case YAML_DOCUMENT_START_EVENT:
        if (++documents > 1) {
          return std::unexpected(error_at(*event, "a stream of several documents"));
        }
        break;
      case YAML_SCALAR_EVENT:
        step = builder.scalar(*event);
        break;
      case YAML_ALIAS_EVENT:
        step = builder.alias(*event);
        break;
      case YAML_SEQUENCE_START_EVENT:
        step = builder.open(json::Value(json::Array()), text_of(event->data.sequence_start.anchor),
                            *event);
        break;
      case YAML_MAPPING_START_EVENT:
        step = builder.open(json::Value(json::Object()), text_of(event->data.mapping_start.anchor),
                            *event);
        break;
      case YAML_SEQUENCE_END_EVENT:
      case YAML_MAPPING_END_EVENT:
        step = builder.close(*event);
        break;
      default:
        break;
    }
    if (!step) return std::unexpected(std::move(step.error()));
  }
}

}  // namespace platform::yaml
