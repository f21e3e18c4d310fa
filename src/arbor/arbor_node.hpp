#pragma once
// One node of the vault arbor. Todos and bookmarks name their owner and a position in the
// owner's effective index rather than copying the record; texts view the model's records (a
// category path is a prefix of a category text), so a node is trivially destroyed.

#include <cstdint>
#include <string_view>
#include <variant>

#include "src/facts/model.hpp"

namespace kiv {

// In the order of the payload alternatives.
enum class ArborNodeKind : std::uint8_t {
  Root,
  Profile,
  Jot,
  Spaces,
  Space,
  Directory,
  File,
  Attachment,
  Categories,
  Category,
  Tags,
  Tag,
  Todo,
  Bookmark,
};

struct ArborNode {
  struct Root {};
  struct Profile {
    std::string_view name;
  };
  struct Jot {
    EntryId entry;
  };
  struct Spaces {};
  struct Space {
    std::string_view name;
  };
  struct Directory {
    std::string_view segment;
  };
  struct File {
    EntryId entry;
  };
  struct Attachment {
    std::string_view filename;
    EntryId entry;  // the attachment's own entry
  };
  struct Categories {};
  struct Category {
    std::string_view path;  // from the top level, "a::b"
  };
  struct Tags {};
  struct Tag {
    std::string_view name;
  };
  struct Todo {
    EntryId owner;
    std::uint64_t ordinal = 0;
  };
  struct Bookmark {
    EntryId owner;
    std::uint64_t index = 0;
  };

  using Payload = std::variant<Root, Profile, Jot, Spaces, Space, Directory, File, Attachment,
                               Categories, Category, Tags, Tag, Todo, Bookmark>;
  Payload payload;

  ArborNodeKind kind() const { return static_cast<ArborNodeKind>(payload.index()); }
  template <typename Kind>
  const Kind* as() const {
    return std::get_if<Kind>(&payload);
  }
};

}  // namespace kiv
