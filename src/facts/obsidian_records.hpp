/*
 * Holds the records of an obsidian/index body and, for each, a RecordDescription that ties JSON
 * keys to members and their types. The elements of the lists, links and tasks, have only required
 * fields, while the index itself has only defaulted ones. A new member therefore needs an entry in
 * the description too, and a new collection also a term in has_content.
 */
#pragma once
// The index of a note written in the Obsidian dialect (obsidian/index). Only its tags,
// categories, links and embeds reach the effective index; the rest is type-checked and kept.

#include <string>
#include <tuple>
#include <vector>

#include "platform/json/value.hpp"
#include "src/facts/field_types.hpp"
#include "src/facts/record_description.hpp"

namespace kiv {

// A link or embed to a file of a space.
struct DialectLink {
  // With `path` it names a file in the same way as the (space, path) keys of Model::space_files.
  std::string space;
  std::string path;
  std::string as;

  bool operator==(const DialectLink&) const = default;
};

struct DialectTask {
  std::string raw;
  // The initializer gives a fresh record a definite value before anything is decoded into it.
  bool done = false;

  bool operator==(const DialectTask&) const = default;
};

// Resolved and unresolved targets are kept in separate lists, since only a resolved one has a
// space and a path to store.
struct ObsidianIndex {
  std::string dialect_version;
  std::vector<std::string> tags;
  std::vector<std::string> categories;
  std::vector<std::string> aliases;
  std::vector<DialectLink> links;
  // Bare texts; they count as content even though they do not reach the effective index.
  std::vector<std::string> unresolved_links;
  std::vector<DialectLink> embeds;
  std::vector<std::string> unresolved_embeds;
  // Free-form JSON, kept as an object without a record type of its own.
  platform::json::Object properties;
  std::vector<DialectTask> tasks;

  // Lists compare element by element, so the same tags in another order make two indexes unequal.
  bool operator==(const ObsidianIndex&) const = default;
  // Whether any collection holds something; `dialect_version` alone does not count.
  bool has_content() const {
    // An index with only `dialect_version` set gives false; one unresolved link is enough for
    // true. The model keeps only indexes with content, so a collection left out of this test could
    // not keep an index by itself.
    return !tags.empty() || !categories.empty() || !aliases.empty() || !links.empty() ||
           !unresolved_links.empty() || !embeds.empty() || !unresolved_embeds.empty() ||
           !properties.empty() || !tasks.empty();
  }
};

template <>
struct RecordDescription<DialectLink> {
  static constexpr std::string_view name = "DialectLink";
  // The quoted text is the key in the JSON and the pointer is the member it fills; renaming a
  // member leaves the stored form alone, but changing the text does not.
  static constexpr std::tuple fields{
      required<field::Text>("space", &DialectLink::space),
      required<field::Text>("path", &DialectLink::path),
      required<field::Text>("as", &DialectLink::as),
  };
};

template <>
struct RecordDescription<DialectTask> {
  static constexpr std::string_view name = "DialectTask";
  static constexpr std::tuple fields{
      required<field::Text>("raw", &DialectTask::raw),
      required<field::Boolean>("done", &DialectTask::done),
  };
};

template <>
struct RecordDescription<ObsidianIndex> {
  static constexpr std::string_view name = "ObsidianIndex";
  // Elements of `links`, `embeds` and `tasks` are decoded through their own descriptions above,
  // with their required fields.
  static constexpr std::tuple fields{
      defaulted<field::Text>("dialect_version", &ObsidianIndex::dialect_version),
      defaulted<field::TextList>("tags", &ObsidianIndex::tags),
      defaulted<field::TextList>("categories", &ObsidianIndex::categories),
      defaulted<field::TextList>("aliases", &ObsidianIndex::aliases),
      defaulted<field::RecordList<DialectLink>>("links", &ObsidianIndex::links),
      defaulted<field::TextList>("unresolved_links", &ObsidianIndex::unresolved_links),
      defaulted<field::RecordList<DialectLink>>("embeds", &ObsidianIndex::embeds),
      defaulted<field::TextList>("unresolved_embeds", &ObsidianIndex::unresolved_embeds),
      defaulted<field::JsonObject>("properties", &ObsidianIndex::properties),
      defaulted<field::RecordList<DialectTask>>("tasks", &ObsidianIndex::tasks),
  };
};

}  // namespace kiv
