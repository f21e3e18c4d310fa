/*
 * Pairs plain value structs with compile-time tables that tell a decoder how to fill them from
 * JSON. Each struct has a RecordDescription specialisation, whose `fields` tuple ties a JSON key
 * to a member pointer, a strict reader from `kiv::field` and a rule for a missing key. The structs
 * do no checking of their own, so a new member needs an entry in its table as well, or decoding
 * has nothing to fill it from.
 */
#pragma once
// The bodies of the facts that describe entries and the vault's configuration objects: a jot's
// identity and birth, profiles, counters, attachments, spaces, templates, saved queries and text
// extractions. Entry ids held as text are compared byte for byte with the canonical form.

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/json/value.hpp"
#include "src/facts/field_types.hpp"
#include "src/facts/record_description.hpp"

namespace kiv {

// kiv/id
struct Ident {
  std::string profile;
  std::int64_t id = 0;  // the jot's number within its profile
  std::string ext;

  // Compares every member, so a member added later takes part in equality without a change here.
  bool operator==(const Ident&) const = default;
};

// kiv/jot
struct Birth {
  std::string profile;
  std::int64_t id = 0;
  std::string ext;
  std::int64_t created_at_ns = 0;

  bool operator==(const Birth&) const = default;
};

// kiv/profile
struct ProfileConfig {
  std::string name;
  // Empty in a ProfileConfig built in code; the "md" default belongs to the field table and
  // applies only on decoding.
  std::string default_ext;
  std::vector<std::string> exclusive;
  std::vector<std::string> required;
  bool jots_frozen = false;
  std::optional<std::string> default_space;  // where the jots' file references are looked up
  platform::json::Object parse;

  bool operator==(const ProfileConfig&) const = default;
};

// kiv/counter
struct CounterBody {
  std::int64_t value = 0;

  bool operator==(const CounterBody&) const = default;
};

// kiv/attachment
struct AttachmentBody {
  std::string jot;  // the owning jot's id text
  std::string filename;
  // Unsigned, unlike the other numbers in these records, so its reader is UInt64 and a negative
  // size does not decode.
  std::uint64_t size = 0;
  std::int64_t added_at_ns = 0;
  bool detached = false;

  bool operator==(const AttachmentBody&) const = default;
};

// kiv/space
struct SpaceBody {
  std::string name;
  // None and the empty text are two different values: null reads as none, while "" reads as a text
  // of length zero.
  std::optional<std::string> dialect;

  bool operator==(const SpaceBody&) const = default;
};

// kiv/template
struct TemplateBody {
  std::string profile;
  std::string name;
  // As with a profile's `default_ext`, the "md" default comes from the field table and not from
  // this member.
  std::string ext;

  bool operator==(const TemplateBody&) const = default;
};

// kiv/saved-query
struct SavedQueryBody {
  std::string profile;
  std::string name;
  std::vector<std::string> args;

  bool operator==(const SavedQueryBody&) const = default;
};

// kiv/extraction; the fact's own entry holds the extracted text.
struct ExtractionBody {
  std::string of;  // id text of the entry whose content was extracted
  std::string tool;
  std::string tool_version;

  bool operator==(const ExtractionBody&) const = default;
};

// A function and not a string constant, because the constexpr field tables can hold its address,
// and each call makes a fresh string for the record to own. Changing the text changes how every
// stored profile or template without an extension decodes.
inline std::string default_extension() {
  return "md";
}

// The extension is required here and in Birth: a jot's identity never falls back to "md", as a
// profile's or a template's extension does.
template <>
struct RecordDescription<Ident> {
  static constexpr std::string_view name = "Ident";
  static constexpr std::tuple fields{
      required<field::Text>("profile", &Ident::profile),
      required<field::Int64>("id", &Ident::id),
      required<field::Text>("ext", &Ident::ext),
  };
};

template <>
struct RecordDescription<Birth> {
  static constexpr std::string_view name = "Birth";
  static constexpr std::tuple fields{
      required<field::Text>("profile", &Birth::profile),
      required<field::Int64>("id", &Birth::id),
      required<field::Text>("ext", &Birth::ext),
      required<field::Int64>("created_at_ns", &Birth::created_at_ns),
  };
};

// Only the name must be given. A body of just {"name": "work"} decodes with "md" as `default_ext`
// and no `default_space`, while the other keys take their defaults.
template <>
struct RecordDescription<ProfileConfig> {
  static constexpr std::string_view name = "ProfileConfig";
  // Null is accepted for `default_space` alone. The defaulted keys may be left out, but a null
  // written for one of the two lists is still a type error, since TextList takes nothing but an
  // array.
  static constexpr std::tuple fields{
      required<field::Text>("name", &ProfileConfig::name),
      defaulted<field::Text>("default_ext", &ProfileConfig::default_ext, &default_extension),
      defaulted<field::TextList>("exclusive", &ProfileConfig::exclusive),
      defaulted<field::TextList>("required", &ProfileConfig::required),
      defaulted<field::Boolean>("jots_frozen", &ProfileConfig::jots_frozen),
      optional<field::OptionalText>("default_space", &ProfileConfig::default_space),
      defaulted<field::JsonObject>("parse", &ProfileConfig::parse),
  };
};

// The value is required although the member starts at 0, so an empty object is an error and not a
// counter at zero.
template <>
struct RecordDescription<CounterBody> {
  static constexpr std::string_view name = "CounterBody";
  static constexpr std::tuple fields{
      required<field::Int64>("value", &CounterBody::value),
  };
};

// `detached` must be written even when false; the member's initialiser serves only values built in
// code.
template <>
struct RecordDescription<AttachmentBody> {
  static constexpr std::string_view name = "AttachmentBody";
  static constexpr std::tuple fields{
      required<field::Text>("jot", &AttachmentBody::jot),
      required<field::Text>("filename", &AttachmentBody::filename),
      required<field::UInt64>("size", &AttachmentBody::size),
      required<field::Int64>("added_at_ns", &AttachmentBody::added_at_ns),
      required<field::Boolean>("detached", &AttachmentBody::detached),
  };
};

template <>
struct RecordDescription<SpaceBody> {
  static constexpr std::string_view name = "SpaceBody";
  static constexpr std::tuple fields{
      required<field::Text>("name", &SpaceBody::name),
      optional<field::OptionalText>("dialect", &SpaceBody::dialect),
  };
};

template <>
struct RecordDescription<TemplateBody> {
  static constexpr std::string_view name = "TemplateBody";
  static constexpr std::tuple fields{
      required<field::Text>("profile", &TemplateBody::profile),
      required<field::Text>("name", &TemplateBody::name),
      defaulted<field::Text>("ext", &TemplateBody::ext, &default_extension),
  };
};

// `args` has no default, so a query without arguments has to write an empty array.
template <>
struct RecordDescription<SavedQueryBody> {
  static constexpr std::string_view name = "SavedQueryBody";
  static constexpr std::tuple fields{
      required<field::Text>("profile", &SavedQueryBody::profile),
      required<field::Text>("name", &SavedQueryBody::name),
      required<field::TextList>("args", &SavedQueryBody::args),
  };
};

template <>
struct RecordDescription<ExtractionBody> {
  static constexpr std::string_view name = "ExtractionBody";
  static constexpr std::tuple fields{
      required<field::Text>("of", &ExtractionBody::of),
      required<field::Text>("tool", &ExtractionBody::tool),
      required<field::Text>("tool_version", &ExtractionBody::tool_version),
  };
};

}  // namespace kiv
