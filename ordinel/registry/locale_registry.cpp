/*
 * Maps a locale code to its tailoring through a constant sorted table. registry_lookup tries the
 * full code, then drops subtags from the right until find_entry matches, and turns the entry's
 * file field into a root-order, unsupported or file result. A file result needs a second search,
 * by name, among the embedded files, so both lists must stay sorted. What it returns points into
 * static storage and does not depend on the caller's string.
 */
#include "ordinel/registry/locale_registry.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <stdexcept>
#include <vector>

#include "ordinel/data/embedded_tables.hpp"

namespace ordinel {

namespace {

// An empty file field means the root order, "!" means unsupported, and anything else must name an
// embedded file. Codes may share a file, as bs, hr, sh and sr-Latn do with sh.json.
constexpr auto kRegistry = std::to_array<LocaleRegistryEntry>({
    {"aa", "aa.txt"},
    {"af", "af.txt"},
    {"am", "am.txt"},
    {"ar", "ar.json"},
    {"as", "as.txt"},
    {"az", "az.json"},
    {"bal", "bal.json"},
    {"bal-Latn", "bal-Latn.json"},
    {"be", "be.txt"},
    {"bg", "bg.txt"},
    {"blo", "blo.json"},
    {"bn", "bn.txt"},
    {"bo", "!"},
    {"br", "br.json"},
    {"bs", "sh.json"},
    {"bs-Cyrl", "sr.txt"},
    {"ca", "ca.json"},
    {"ceb", "ceb.json"},
    {"chr", "chr.txt"},
    {"cs", "cs.json"},
    {"cu", "cu.json"},
    {"cy", "cy.json"},
    {"da", "da.json"},
    {"de", ""},
    {"de-AT", ""},
    {"dsb", "dsb.json"},
    {"dz", "!"},
    {"ee", "ee.json"},
    {"el", "el.txt"},
    {"en", ""},
    {"en-US", ""},
    {"en-US-POSIX", "!"},
    {"eo", "eo.txt"},
    {"es", "es.txt"},
    {"et", "et.json"},
    {"fa", "fa.json"},
    {"fa-AF", "fa-AF.json"},
    {"ff", ""},
    {"ff-Adlm", "!"},
    {"fi", "fi.json"},
    {"fil", "fil.json"},
    {"fo", "fo.json"},
    {"fr", ""},
    {"fr-CA", "fr-CA.txt"},
    {"fy", "fy.json"},
    {"ga", ""},
    {"gl", "gl.txt"},
    {"gu", "gu.json"},
    {"ha", "ha.json"},
    {"haw", "haw.json"},
    {"he", "he.txt"},
    {"hi", "hi.json"},
    {"hr", "sh.json"},
    {"hsb", "hsb.json"},
    {"hu", "hu.json"},
    {"hy", "hy.json"},
    {"id", ""},
    {"ig", "ig.json"},
    {"is", "is.json"},
    {"it", ""},
    {"ja", "!"},
    {"ka", "ka.txt"},
    {"kk", "kk.json"},
    {"kk-Arab", "kk-Arab.json"},
    {"kl", "kl.json"},
    {"km", "km.json"},
    {"kn", "kn.txt"},
    {"ko", "!"},
    {"kok", "kok.json"},
    {"ku", "ku.json"},
    {"ky", "ky.txt"},
    {"lb", ""},
    {"lij", ""},
    {"lkt", "lkt.json"},
    {"ln", "ln.json"},
    {"lo", "!"},
    {"lt", "lt.json"},
    {"lv", "lv.json"},
    {"mk", "mk.json"},
    {"ml", "ml.json"},
    {"mn", "mn.txt"},
    {"mr", "mr.json"},
    {"ms", ""},
    {"mt", "mt.json"},
    {"my", "!"},
    {"nb", "no.json"},
    {"ne", "ne.txt"},
    {"nl", ""},
    {"nn", "no.json"},
    {"no", "no.json"},
    {"nso", "nso.json"},
    {"om", "om.json"},
    {"or", "or.json"},
    {"pa", "pa.json"},
    {"pl", "pl.json"},
    {"ps", "ps.json"},
    {"pt", ""},
    {"ro", "ro.json"},
    {"ru", "ru.txt"},
    {"ru-x-icu", "ru-x-icu.txt"},
    {"sa", "sa.json"},
    {"se", "se.json"},
    {"sgs", "sgs.json"},
    {"sh", "sh.json"},
    {"si", "si.txt"},
    {"sk", "sk.json"},
    {"sl", "sl.json"},
    {"smn", "smn.json"},
    {"sq", "sq.json"},
    {"sr", "sr.txt"},
    {"sr-Latn", "sh.json"},
    {"ssy", "aa.txt"},
    {"st", ""},
    {"sv", "sv.json"},
    {"sw", ""},
    {"ta", "ta.txt"},
    {"te", "te.txt"},
    {"th", "!"},
    {"tk", "tk.json"},
    {"tn", "tn.json"},
    {"to", "to.json"},
    {"tr", "tr.json"},
    {"ug", "ug.json"},
    {"uk", "uk.txt"},
    {"ur", "ur.json"},
    {"uz", "uz.json"},
    {"vi", "vi.json"},
    {"vo", "vo.json"},
    {"wae", "wae.json"},
    {"wo", "wo.txt"},
    {"xh", ""},
    {"yi", "yi.json"},
    {"yo", "yo.json"},
    {"zh", "!"},
    {"zh-Hant", ""},
    {"zu", ""},
});

// Adding or removing an entry means changing this count too, so that a line lost by accident stops
// the build.
static_assert(kRegistry.size() == 136);
// The binary search in find_entry needs this order, which compares case-sensitively and puts a
// prefix such as "bal" before "bal-Latn".
static_assert(std::ranges::is_sorted(kRegistry, {}, &LocaleRegistryEntry::locale));

// Independent of the C locale, unlike std::tolower; bytes outside A to Z pass through unchanged.
constexpr char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::ranges::equal(a, b, [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

const LocaleRegistryEntry* find_entry(std::string_view code) {
  const auto exact = std::ranges::lower_bound(kRegistry, code, {}, &LocaleRegistryEntry::locale);
  if (exact != kRegistry.end() && exact->locale == code) return &*exact;
  // The table is sorted case-sensitively, so a code in another case, such as "EN-us" for "en-US",
  // cannot be found by the search above and needs a full scan.
  for (const LocaleRegistryEntry& entry : kRegistry) {
    if (equals_ignoring_ascii_case(entry.locale, code)) return &entry;
  }
  return nullptr;
}

std::vector<TailoringFile> make_tailoring_files() {
  std::vector<TailoringFile> files;
  for (const EmbeddedFile& file : embedded_tailoring_files()) {
    // The last field is true for .txt files and false for others, such as the .json ones. Name and
    // contents remain views of the embedded bytes.
    files.push_back({file.name, file.contents, file.name.ends_with(".txt")});
  }
  return files;
}

}  // namespace

std::span<const LocaleRegistryEntry> locale_registry() {
  return kRegistry;
}

std::span<const TailoringFile> tailoring_files() {
  // Built once and not changed afterwards, so pointers to its elements, which registry_lookup
  // returns, stay valid.
  static const std::vector<TailoringFile> files = make_tailoring_files();
  return files;
}

std::optional<RegistryMatch> registry_lookup(std::string_view locale) {
  std::string_view code = locale;
  const LocaleRegistryEntry* entry = find_entry(code);
  // The longest listed prefix wins: "zh-Hant-TW" stops at "zh-Hant" and gets the root order, while
  // "zh-TW" falls back to "zh" and is unsupported. Only '-' separates subtags, so "en_US" matches
  // nothing.
  while (entry == nullptr) {
    const std::size_t dash = code.rfind('-');
    if (dash == std::string_view::npos) return std::nullopt;
    code = code.substr(0, dash);
    entry = find_entry(code);
  }
  // Both markers are handled before the file search, where they would be taken for file names.
  if (entry->file.empty()) return RegistryMatch{RegistryMatch::Kind::RootOrder, nullptr};
  if (entry->file == "!") return RegistryMatch{RegistryMatch::Kind::Unsupported, nullptr};
  const std::span<const TailoringFile> files = tailoring_files();
  const auto file = std::ranges::lower_bound(files, entry->file, {}, &TailoringFile::name);
  // lower_bound gives the first name not less than the wanted one, so equality still has to be
  // checked. A mismatch means that the registry and the embedded files disagree, whatever locale
  // the caller passed, hence an exception and not an empty result.
  if (file == files.end() || file->name != entry->file) {
    throw std::logic_error("registry names an unembedded file");
  }
  return RegistryMatch{RegistryMatch::Kind::File, &*file};
}

}  // namespace ordinel
