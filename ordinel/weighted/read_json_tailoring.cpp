/*
 * Parses the text of a tailoring spec and copies its members, one after another, into a
 * TailoringSpec. The locale, tier and alphabet are required; the other members may be absent and
 * then leave their lists empty. Each reader checks the JSON shape before it stores a value, and
 * the first failure is passed straight up, so the order of the calls decides which error a spec
 * with several faults reports. Small helpers turn missing or ill-typed values into null or an
 * empty optional, which keeps the checks short.
 */
#include "ordinel/weighted/read_json_tailoring.hpp"

#include <optional>
#include <string>

#include "ordinel/collator/collator_tables.hpp"
#include "platform/expected/propagate.hpp"
#include "platform/json/parse.hpp"
#include "platform/unicode/utf8.hpp"

namespace ordinel {

namespace json = platform::json;

namespace {

// The unexpected value converts to any std::expected with this error type, so one helper serves
// the readers that return nothing, a list or the whole spec.
std::unexpected<TailoringError> malformed(std::string text) {
  return std::unexpected(TailoringError{TailoringError::Malformed{std::move(text)}});
}

// The code point of a text made of exactly one Unicode scalar value.
std::optional<char32_t> one_code_point(std::string_view text) {
  // Decoding is strict here, so ill-formed UTF-8 gives nothing. An é written as e plus a combining
  // acute is two code points and is refused as well.
  const auto decoded = platform::unicode::decode_utf8(text);
  if (!decoded || decoded->size() != 1) return std::nullopt;
  return decoded->front();
}

// A null pointer, a value that is not a string and a string of the wrong length all give nothing.
// Callers that report these cases with different texts test for a string first.
std::optional<char32_t> one_code_point(const json::Value* value) {
  const std::string* text = value != nullptr ? value->if_string() : nullptr;
  return text != nullptr ? one_code_point(*text) : std::nullopt;
}

// A null result for an index past the end lets short arrays run into the same checks as parts of
// the wrong type.
const json::Value* element(const json::Array& array, std::size_t i) {
  return i < array.size() ? &array[i] : nullptr;
}

// "ll|Ul|UU" and the like: the OR of the parts' bits, or nothing for invalid patterns.
std::optional<std::uint8_t> case_mask(std::string_view patterns) {
  std::uint8_t mask = 0;
  while (true) {
    const std::size_t bar = patterns.find('|');
    // With no bar left, bar is npos and the part is the whole rest. For "ll|UU" the first round
    // sets kBothLower, the second adds kNeitherLower and returns.
    const std::string_view part = patterns.substr(0, bar);
    if (part == "ll") {
      mask |= kBothLower;
    } else if (part == "lU") {
      mask |= kFirstLowerOnly;
    } else if (part == "Ul") {
      mask |= kSecondLowerOnly;
    } else if (part == "UU") {
      mask |= kNeitherLower;
    } else {
      // Parts must match exactly, without spaces. An empty part also ends here, so "", "ll|" and
      // "ll||UU" are invalid.
      return std::nullopt;
    }
    if (bar == std::string_view::npos) return mask;
    patterns.remove_prefix(bar + 1);
  }
}

// The match is exact, case included; for any other word the caller reports an invalid tier.
std::optional<Tier> tier_from_word(std::string_view word) {
  if (word == "perfect") return Tier::Perfect;
  if (word == "deliberate") return Tier::Deliberate;
  if (word == "approximate") return Tier::Approximate;
  if (word == "unsupported") return Tier::Unsupported;
  return std::nullopt;
}

// The texts of a member that must be an array of strings; absent gives no texts.
std::expected<std::vector<std::string>, TailoringError> string_list(const json::Object& top,
                                                                    std::string_view name,
                                                                    std::string not_array,
                                                                    std::string_view item) {
  std::vector<std::string> out;
  const json::Value* value = top.find(name);
  if (value == nullptr) return out;
  const json::Array* array = value->if_array();
  // The caller passes this text complete, while item is only the start of a message: "alias"
  // becomes "alias is not a string".
  if (array == nullptr) return malformed(std::move(not_array));
  for (const json::Value& entry : *array) {
    const std::string* text = entry.if_string();
    if (text == nullptr) return malformed(std::string(item) + " is not a string");
    out.push_back(*text);
  }
  return out;
}

// Error texts for one use of borrowed(), in the order in which its checks can fail. The callers
// fill them by position, so the order of the fields matters.
struct BorrowedTexts {
  const char* not_object;
  const char* not_list;
  const char* not_string;
  const char* not_one;
};

// Each object member becomes one entry, with the member's name as the key and its array as the
// letters. The key's length is not tested here; the builder compares keys with the alphabet
// strings.
std::expected<std::vector<BorrowedWeights>, TailoringError> borrowed(const json::Object& top,
                                                                     std::string_view name,
                                                                     const BorrowedTexts& texts) {
  std::vector<BorrowedWeights> out;
  const json::Value* value = top.find(name);
  if (value == nullptr) return out;
  const json::Object* object = value->if_object();
  if (object == nullptr) return malformed(texts.not_object);
  for (const json::Member& member : *object) {
    const json::Array* list = member.value.if_array();
    if (list == nullptr) return malformed(texts.not_list);
    BorrowedWeights entry{member.key, {}};
    for (const json::Value& item : *list) {
      // Tested apart from the code-point count because the two failures have different texts.
      if (!item.is_string()) return malformed(texts.not_string);
      const std::optional<char32_t> cp = one_code_point(&item);
      if (!cp) return malformed(texts.not_one);
      entry.letters.push_back(*cp);
    }
    out.push_back(std::move(entry));
  }
  return out;
}

std::expected<void, TailoringError> read_alphabet(const json::Object& top, TailoringSpec& spec) {
  const json::Value* value = top.find("alphabet");
  const json::Array* alphabet = value != nullptr ? value->if_array() : nullptr;
  if (alphabet == nullptr) return malformed("missing alphabet");
  for (const json::Value& entry : *alphabet) {
    if (const std::string* text = entry.if_string()) {
      // A plain string becomes a group of one, so the builder can treat each entry as a list whose
      // first string is the head.
      spec.alphabet.push_back({*text});
      continue;
    }
    const json::Array* group = entry.if_array();
    if (group == nullptr) return malformed("alphabet entry is neither string nor array");
    // The builder takes the front of each entry without a test, so an empty group must not get
    // through.
    if (group->empty()) return malformed("empty tie group");
    std::vector<std::string> members;
    for (const json::Value& member : *group) {
      const std::string* text = member.if_string();
      if (text == nullptr) return malformed("tie-group member is not a string");
      members.push_back(*text);
    }
    spec.alphabet.push_back(std::move(members));
  }
  return {};
}

std::expected<void, TailoringError> read_digraphs(const json::Object& top, TailoringSpec& spec) {
  const json::Value* value = top.find("digraphs");
  if (value == nullptr) return {};
  const json::Array* digraphs = value->if_array();
  if (digraphs == nullptr) return malformed("digraphs not an array");
  for (const json::Value& entry : *digraphs) {
    const json::Array* pair = entry.if_array();
    if (pair == nullptr) return malformed("digraph not a pair");
    // Without a third element the digraph matches as "ll", "Ul" and "UU" but not as "lU": ch, Ch
    // and CH count, cH does not.
    DigraphSpec digraph{0, 0, kBothLower | kSecondLowerOnly | kNeitherLower};
    // The patterns are checked before the letters, so an entry wrong in both reports its patterns.
    // Elements after the third are ignored.
    if (pair->size() >= 3) {
      const std::string* patterns = (*pair)[2].if_string();
      const std::optional<std::uint8_t> mask =
          patterns != nullptr ? case_mask(*patterns) : std::nullopt;
      if (!mask) return malformed("digraph case patterns");
      digraph.case_mask = *mask;
    }
    char32_t* letters[] = {&digraph.first, &digraph.second};
    for (std::size_t i = 0; i < 2; ++i) {
      // A pair with fewer than two elements gives null here and fails like a letter that is not a
      // string.
      const json::Value* letter = element(*pair, i);
      if (letter == nullptr || !letter->is_string()) return malformed("digraph element");
      const std::optional<char32_t> cp = one_code_point(letter);
      if (!cp) return malformed("digraph element is not one codepoint");
      *letters[i] = *cp;
    }
    spec.digraphs.push_back(digraph);
  }
  return {};
}

std::expected<void, TailoringError> read_derived(const json::Object& top, TailoringSpec& spec) {
  const json::Value* value = top.find("derived");
  if (value == nullptr) return {};
  const json::Object* derived = value->if_object();
  if (derived == nullptr) return malformed("derived");
  for (const json::Member& member : *derived) {
    const std::optional<char32_t> letter = one_code_point(member.key);
    if (!letter) return malformed("derived key is not one codepoint");
    const json::Array* parts = member.value.if_array();
    if (parts == nullptr) return malformed("derived value");
    const json::Value* base = element(*parts, 0);
    // Only the type of the base is tested. Whether it is one code point with a weight is decided
    // by the builder, which looks it up among the letters already placed.
    if (base == nullptr || !base->is_string()) return malformed("derived member");
    const std::optional<char32_t> mark = one_code_point(element(*parts, 1));
    if (!mark) return malformed("derived mark");
    // The JSON has the letter as the name and base and mark in the array; the struct takes base,
    // letter, mark.
    spec.derived.push_back({base->as_string(), *letter, *mark});
  }
  return {};
}

std::expected<void, TailoringError> read_decompositions(const json::Object& top,
                                                        TailoringSpec& spec) {
  const json::Value* value = top.find("decompositions");
  if (value == nullptr) return {};
  const json::Object* decompositions = value->if_object();
  if (decompositions == nullptr) return malformed("decompositions");
  for (const json::Member& member : *decompositions) {
    const json::Array* parts = member.value.if_array();
    if (parts == nullptr) return malformed("decomposition value");
    // A missing or non-string part counts as the empty text, which is no code point.
    const std::optional<char32_t> base = one_code_point(element(*parts, 0));
    const std::optional<char32_t> mark = one_code_point(element(*parts, 1));
    const std::optional<char32_t> letter = one_code_point(member.key);
    // One text covers all three parts, so the message does not tell which one failed.
    if (!base || !mark || !letter) return malformed("decomposition element");
    // Stored as letter, base, mark, an order that differs from the one used for derived letters.
    spec.decompositions.push_back({*letter, *base, *mark});
  }
  return {};
}

}  // namespace

std::expected<TailoringSpec, TailoringError> read_json_tailoring(std::string_view contents) {
  std::expected<json::Value, json::ParseError> parsed = json::parse(contents);
  if (!parsed) return malformed(json::display_parse_error(parsed.error()));
  // The pointer refers into parsed, which therefore has to live until the last member is read.
  const json::Object* top = parsed->if_object();
  if (top == nullptr) return malformed("not an object");

  TailoringSpec spec;
  const json::Value* locale = top->find("locale");
  if (locale == nullptr) return malformed("missing locale");
  if (!locale->is_string()) return malformed("locale is not a string");
  spec.locale = locale->as_string();

  auto aliases = KIV_TRY(string_list(*top, "aliases", "aliases is not an array", "alias"));
  spec.aliases = std::move(aliases);

  const json::Value* tier_value = top->find("tier");
  const std::string* tier_word = tier_value != nullptr ? tier_value->if_string() : nullptr;
  const std::optional<Tier> tier = tier_word != nullptr ? tier_from_word(*tier_word) : std::nullopt;
  // An absent tier, one that is not a string and an unknown word all end in the same message.
  if (!tier) return malformed("missing or invalid tier");
  spec.tier = *tier;

  KIV_TRY_VOID(read_alphabet(*top, spec));
  KIV_TRY_VOID(read_digraphs(*top, spec));

  auto precomposed = KIV_TRY(borrowed(*top, "precomposed",
                                      {"precomposed", "precomposed list", "precomposed entry",
                                       "precomposed entry is not one codepoint"}));
  spec.precomposed = std::move(precomposed);
  auto equivalents = KIV_TRY(borrowed(*top, "equivalents",
                                      {"equivalents", "equivalents list", "equivalent entry",
                                       "equivalent entry is not one codepoint"}));
  spec.equivalents = std::move(equivalents);

  KIV_TRY_VOID(read_derived(*top, spec));
  KIV_TRY_VOID(read_decompositions(*top, spec));

  // Group names are only checked to be strings; the builder resolves them when it makes the
  // reorder table. An empty list means no reordering.
  auto reorder = KIV_TRY(string_list(*top, "reorder", "reorder not an array", "reorder group"));
  spec.reorder = std::move(reorder);
  return spec;
}

}  // namespace ordinel
