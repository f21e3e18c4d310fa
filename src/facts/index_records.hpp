#pragma once
// The index of an entry: the parsed index of a jot/index fact and the applied overlay of a
// kiv/applied fact, with the element records only they use.

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "src/facts/field_types.hpp"
#include "src/facts/record_description.hpp"
#include "src/facts/reference_records.hpp"

namespace kiv {

struct UrlBody {
  std::string url;
  std::optional<std::string> label;

  bool operator==(const UrlBody&) const = default;
};

// Two todos are the same todo when their `raw` texts are equal.
struct TodoBody {
  std::string raw;
  std::optional<std::string> action;
  std::string description;
  std::uint8_t importance = 0;
  std::optional<std::string> due;
  bool done = false;
  std::optional<std::string> completed;

  bool operator==(const TodoBody&) const = default;
};

// jot/index
struct ParsedIndex {
  std::string jots_version;
  std::vector<std::string> tags;
  std::vector<std::string> categories;  // levels separated by "::"
  std::vector<EdgeBody> references;
  std::vector<std::string> unresolved_references;
  std::vector<FileRefObj> file_references;  // each written as a string or an object
  std::vector<XFileRefBody> cross_file_references;
  std::vector<ResourceObj> resources;  // each written as a string or an object
  std::vector<InterJotResourceBody> inter_jot_resources;
  std::vector<UrlBody> urls;
  std::vector<std::string> bookmarks;
  std::vector<TodoBody> todos;
  std::uint64_t diagnostics_count = 0;

  bool operator==(const ParsedIndex&) const = default;
};

// kiv/applied: added to the parsed index, replacing references and todos with equal keys.
struct AppliedOverlay {
  std::vector<std::string> tags;
  std::vector<std::string> categories;
  std::vector<EdgeBody> references;
  std::vector<TodoBody> todos;

  bool operator==(const AppliedOverlay&) const = default;
};

template <>
struct RecordDescription<UrlBody> {
  static constexpr std::string_view name = "UrlBody";
  static constexpr std::tuple fields{
      required<field::Text>("url", &UrlBody::url),
      optional<field::OptionalText>("label", &UrlBody::label),
  };
};

template <>
struct RecordDescription<TodoBody> {
  static constexpr std::string_view name = "TodoBody";
  static constexpr std::tuple fields{
      required<field::Text>("raw", &TodoBody::raw),
      optional<field::OptionalText>("action", &TodoBody::action),
      required<field::Text>("description", &TodoBody::description),
      required<field::UInt8>("importance", &TodoBody::importance),
      optional<field::OptionalText>("due", &TodoBody::due),
      required<field::Boolean>("done", &TodoBody::done),
      // The one optional text with a default: an array form may leave it out.
      defaulted<field::OptionalText>("completed", &TodoBody::completed),
  };
};

template <>
struct RecordDescription<ParsedIndex> {
  static constexpr std::string_view name = "ParsedIndex";
  static constexpr std::tuple fields{
      required<field::Text>("jots_version", &ParsedIndex::jots_version),
      required<field::TextList>("tags", &ParsedIndex::tags),
      required<field::TextList>("categories", &ParsedIndex::categories),
      required<field::RecordList<EdgeBody>>("references", &ParsedIndex::references),
      required<field::TextList>("unresolved_references", &ParsedIndex::unresolved_references),
      required<field::StrOrList<FileRefObj, &FileRefObj::path>>("file_references",
                                                                &ParsedIndex::file_references),
      required<field::RecordList<XFileRefBody>>("cross_file_references",
                                                &ParsedIndex::cross_file_references),
      required<field::StrOrList<ResourceObj, &ResourceObj::name>>("resources",
                                                                  &ParsedIndex::resources),
      required<field::RecordList<InterJotResourceBody>>("inter_jot_resources",
                                                        &ParsedIndex::inter_jot_resources),
      required<field::RecordList<UrlBody>>("urls", &ParsedIndex::urls),
      required<field::TextList>("bookmarks", &ParsedIndex::bookmarks),
      required<field::RecordList<TodoBody>>("todos", &ParsedIndex::todos),
      required<field::UInt64>("diagnostics_count", &ParsedIndex::diagnostics_count),
  };
};

template <>
struct RecordDescription<AppliedOverlay> {
  static constexpr std::string_view name = "AppliedOverlay";
  static constexpr std::tuple fields{
      defaulted<field::TextList>("tags", &AppliedOverlay::tags),
      defaulted<field::TextList>("categories", &AppliedOverlay::categories),
      defaulted<field::RecordList<EdgeBody>>("references", &AppliedOverlay::references),
      defaulted<field::RecordList<TodoBody>>("todos", &AppliedOverlay::todos),
  };
};

}  // namespace kiv
