#pragma once
// The elements of a jot's index that point somewhere: another entry, a file of a space, a file of
// the profile's default space, a resource, an attachment of another entry. Each carries an
// EdgeAnnot read from the element's own object; equality is field by field, in declaration order,
// texts byte for byte and none equal only to none.

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "src/facts/field_types.hpp"
#include "src/facts/record_description.hpp"

namespace kiv {

struct BookmarkRangeAnnot {
  std::optional<std::string> start;
  std::optional<std::string> end;

  bool operator==(const BookmarkRangeAnnot&) const = default;
};

struct EdgeAnnot {
  std::optional<std::string> category;
  std::vector<std::string> tags;
  std::optional<std::string> bookmark;
  std::optional<std::string> fragment;
  // Present with both ends none is not the same as none.
  std::optional<BookmarkRangeAnnot> bookmark_range;

  bool operator==(const EdgeAnnot&) const = default;
  // No category, no tags, no bookmark, no fragment, no range.
  bool empty() const {
    return !category && tags.empty() && !bookmark && !fragment && !bookmark_range;
  }
};

// A reference to another entry; `entry` is the target's id text, unchecked.
struct EdgeBody {
  std::string entry;
  std::string as;
  EdgeAnnot annot;

  bool operator==(const EdgeBody&) const = default;
};

// A file of a named space.
struct XFileRefBody {
  std::string space;
  std::string path;
  EdgeAnnot annot;

  bool operator==(const XFileRefBody&) const = default;
};

// An attachment, named by file name, of another entry.
struct InterJotResourceBody {
  std::optional<std::string> id;
  std::optional<std::string> space;
  std::optional<std::string> entry;
  std::string name;
  EdgeAnnot annot;

  bool operator==(const InterJotResourceBody&) const = default;
};

// A file of the default space of the jot's profile.
struct FileRefObj {
  std::string path;
  EdgeAnnot annot;

  bool operator==(const FileRefObj&) const = default;
};

struct ResourceObj {
  std::string name;
  EdgeAnnot annot;

  bool operator==(const ResourceObj&) const = default;
};

template <>
struct RecordDescription<BookmarkRangeAnnot> {
  static constexpr std::string_view name = "BookmarkRangeAnnot";
  static constexpr std::tuple fields{
      defaulted<field::OptionalText>("start", &BookmarkRangeAnnot::start),
      defaulted<field::OptionalText>("end", &BookmarkRangeAnnot::end),
  };
};

template <>
struct RecordDescription<EdgeAnnot> {
  static constexpr std::string_view name = "EdgeAnnot";
  static constexpr std::tuple fields{
      optional<field::OptionalText>("category", &EdgeAnnot::category),
      defaulted<field::TextList>("tags", &EdgeAnnot::tags),
      optional<field::OptionalText>("bookmark", &EdgeAnnot::bookmark),
      optional<field::OptionalText>("fragment", &EdgeAnnot::fragment),
      optional<field::OptionalRecord<BookmarkRangeAnnot>>("bookmark_range",
                                                          &EdgeAnnot::bookmark_range),
  };
};

template <>
struct RecordDescription<EdgeBody> {
  static constexpr std::string_view name = "EdgeBody";
  static constexpr std::tuple fields{
      required<field::Text>("entry", &EdgeBody::entry),
      required<field::Text>("as", &EdgeBody::as),
  };
  static constexpr auto embedded = &EdgeBody::annot;
};

template <>
struct RecordDescription<XFileRefBody> {
  static constexpr std::string_view name = "XFileRefBody";
  static constexpr std::tuple fields{
      required<field::Text>("space", &XFileRefBody::space),
      required<field::Text>("path", &XFileRefBody::path),
  };
  static constexpr auto embedded = &XFileRefBody::annot;
};

template <>
struct RecordDescription<InterJotResourceBody> {
  static constexpr std::string_view name = "InterJotResourceBody";
  static constexpr std::tuple fields{
      optional<field::OptionalText>("id", &InterJotResourceBody::id),
      optional<field::OptionalText>("space", &InterJotResourceBody::space),
      optional<field::OptionalText>("entry", &InterJotResourceBody::entry),
      required<field::Text>("name", &InterJotResourceBody::name),
  };
  static constexpr auto embedded = &InterJotResourceBody::annot;
};

template <>
struct RecordDescription<FileRefObj> {
  static constexpr std::string_view name = "Obj";
  static constexpr std::tuple fields{
      required<field::Text>("path", &FileRefObj::path),
  };
  static constexpr auto embedded = &FileRefObj::annot;
};

template <>
struct RecordDescription<ResourceObj> {
  static constexpr std::string_view name = "Obj";
  static constexpr std::tuple fields{
      required<field::Text>("name", &ResourceObj::name),
  };
  static constexpr auto embedded = &ResourceObj::annot;
};

}  // namespace kiv
