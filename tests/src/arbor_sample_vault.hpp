/*
 * Builds a fixed two-state vault description and pairs it with the node numbers the tests expect
 * from it. vault() collects facts and blobs in StateSpec values; LoadedArbor writes them out,
 * loads the model and builds the arbor. Tests then address nodes through the enum, so a fact that
 * adds, drops or reorders a node means changing the enum too. Entry number 1 is taken: LoadedArbor
 * uses it for its own kiv/vault fact.
 */
#pragma once
// One vault that exercises every node kind and edge kind of the arbor, with the NodeIds the
// build must hand out for it.
//
// Profiles "cats", "space" and "work" (frozen, default space "lab"); jots of work numbered -3
// (HTML, two attachments and a detached one), 5 (also the space file lab/notes/x.md), 7 (bytes
// that are not UTF-8) and 12 (the hub: references, file links, resources, todos, bookmarks,
// categories "x::y" and "::a"); a jot of a profile without configuration; space records
// "empty" and "lab" and files of the unrecorded spaces "other" and "zed".

#include <string>
#include <vector>

#include "tests/src/arbor_fixture.hpp"

namespace kiv::arbor_test {

namespace sample {

// Entries.
inline const std::string kJot12 = entry(10), kJotMinus3 = entry(11), kJot5 = entry(12),
                         kJot7 = entry(13), kGhost = entry(14);
inline const std::string kPdf = entry(20), kTxt = entry(21), kDetached = entry(22);
inline const std::string kOldExtract = entry(30), kNewExtract = entry(31);
inline const std::string kFileAB = entry(40), kReadme = entry(41), kTarGz = entry(42),
                         kDirD = entry(43);

// Nodes, in creation order.
enum : NodeId {
  // Values run on from 0, each parent before its children, so an inserted enumerator shifts all
  // later ones. Profiles go by name and jots by number, not by entry id: jot -3 precedes jot 12
  // although its id is higher.
  kRoot = 0,
  kProfileCats,
  kProfileSpace,
  kProfileWork,
  kJotMinus3Node,
  kPdfNode,
  kTxtNode,
  kJot5Node,
  kJot5Todo,
  kJot5Bookmark,
  kJot7Node,
  kJot12Node,
  kTodoCall,
  kTodoDone,
  kTodoOffset,
  kBookmarkIntro,
  kBookmarkEnd,
  kSpaces,
  kSpaceEmpty,
  kSpaceLab,
  kDirA,
  // The directory with the empty name between the two slashes of "a//b".
  kDirEmpty,
  kFileABNode,
  kDirNotes,
  kFileX,
  kFileXTodo,
  kFileXBookmark,
  kReadmeNode,
  kSpaceOther,
  kTarGzNode,
  kSpaceZed,
  kDirDotD,
  // The file named "file"; its directory "dir.d" is kDirDotD.
  kDirDNode,
  kCategories,
  kCategoryEmpty,
  // "::a" splits into an empty first part and "a", hence kCategoryEmpty as the parent.
  kCategoryColonA,
  kCategoryX,
  kCategoryXY,
  kTags,
  kTagB,
  kTagUrgent,
  // One past the last node, 41, which the tests also use as an id that has no node.
  kNodeCount,
};

// Changes only the hex letters, so digits and dashes stay: "01890a5d" becomes "01890A5D". It works
// on a copy, leaving the id constants as they were.
inline std::string upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

inline std::vector<StateSpec> vault() {
  StateSpec first;
  first.profile(entry(2), R"({"name":"work","default_space":"lab","jots_frozen":true})", "work");
  first.profile(entry(3), R"({"name":"cats"})", "cats");
  // Shares its name with the spaces container, so looking up "space" under the root finds two
  // nodes.
  first.profile(entry(4), R"({"name":"space"})", "space");
  first.add("kiv/space", entry(5), R"({"name":"lab"})");
  first.path(entry(5), "spaces/lab");
  first.add("kiv/space", entry(6), R"({"name":"empty"})");
  first.path(entry(6), "spaces/empty");

  first.jot(kJot12, "work", 12, "md", "jots/work/12.md");
  first.add("kiv/jot", kJot12, R"({"profile":"work","id":12,"ext":"md","created_at_ns":-1})");
  first.content(kJot12, R"("text":"# Title words\nsee !!intro here\nl3\nl4\n!!end\nl6\n")");
  first.add(
      "jot/index", kJot12,
      index_body({
          {"tags", R"(["urgent","b"])"},
          {"categories", R"(["x::y","::a"])"},
          {"references", "[" + std::string(R"({"entry":")") + upper(kJot7) + R"(","as":"u"},)" +
                             R"({"entry":")" + kJotMinus3 +
                             R"(","as":"see","category":"supports::strongly"},)" + R"({"entry":")" +
                             kJotMinus3 + R"(","as":"also","category":"supports::weakly"},)" +
                             R"({"entry":")" + kPdf + R"(","as":""},)" + R"({"entry":")" + kJot5 +
                             R"(","as":"x","category":"::x"},)" + R"({"entry":"nope","as":"n"}])"},
          {"file_references", R"(["readme"])"},
          {"cross_file_references",
           R"([{"space":"lab","path":"a//b","bookmark_range":{"start":"12"}},)"
           R"({"space":"lab","path":"missing"}])"},
          {"inter_jot_resources", R"([{"entry":")" + kJotMinus3 +
                                      R"(","name":"b.txt","tags":["t1","t2"],"fragment":"f"},)" +
                                      R"({"entry":")" + kJot5 + R"(","name":"a.pdf"}])"},
          {"urls", R"([{"url":"https://e.x","label":"E"}])"},
          {"bookmarks", R"(["intro","end"])"},
          {"todos", R"([{"raw":"- [ ] call bob","action":"call","description":"bob",)"
                    R"("importance":0,"due":"2025-03-01","done":false},)"
                    R"({"raw":"- [x] b","description":"b","importance":1,"due":"next week",)"
                    R"("done":true,"completed":"2025-01-02"},)"
                    R"({"raw":"- [ ] c","description":"c","importance":3,)"
                    R"("due":"2025-03-01T10:00+02:00","done":false}])"},
      }));

  first.jot(kJotMinus3, "work", -3, "html", "jots/work/-3.html");
  // Decoding entities once must give "&lt;"; a second pass would turn it into "<".
  first.content(kJotMinus3, R"("text":"<p>a &amp;lt; b</p>")");
  first.add("jot/index", kJotMinus3, index_body({{"tags", R"(["b"])"}}));

  first.jot(kJot5, "work", 5, "md", "space/lab/notes/x.md");
  first.add("jot/index", kJot5,
            index_body({{"tags", R"(["urgent"])"},
                        {"categories", R"(["x"])"},
                        {"bookmarks", R"(["only"])"},
                        {"todos", R"([{"raw":"- [x] done","description":"done",)"
                                  R"("importance":0,"done":true}])"}}));

  first.jot(kJot7, "work", 7, "md", "jots/work/7.md");
  first.content(kJot7, R"("base64":"b2v/")");  // "ok" and a stray 0xff
  first.jot(kGhost, "ghost", 1, "md", "jots/ghost/1.md");

  // size and added are spliced in as raw JSON numbers, so they can hold values such as
  // 18446744073709551615, the largest unsigned 64-bit integer.
  const auto attachment = [&](const std::string& id, const std::string& name,
                              const std::string& size, const std::string& added, bool detached) {
    first.add("kiv/attachment", id,
              R"({"jot":")" + kJotMinus3 + R"(","filename":")" + name + R"(","size":)" + size +
                  R"(,"added_at_ns":)" + added + R"(,"detached":)" + (detached ? "true" : "false") +
                  "}");
  };
  attachment(kPdf, "a.pdf", "2048", "-1", false);
  attachment(kTxt, "b.txt", "18446744073709551615", "5", false);
  // Detached, so the enum has no node for it.
  attachment(kDetached, "z.bin", "1", "0", true);
  first.add("kiv/extraction", kOldExtract,
            R"({"of":")" + kTxt + R"(","tool":"t","tool_version":"1"})");
  first.content(kOldExtract, R"("text":"old text")");
  first.path(kOldExtract, "extracts/1");

  first.path(kFileAB, "space/lab/a//b");
  first.path(kReadme, "space/lab/readme");
  first.content(kReadme, R"("text":"readme text")");
  first.path(kTarGz, "space/other/a.tar.gz");
  first.path(kDirD, "space/zed/dir.d/file");

  // A later state with a second extraction of the same attachment, differing in tool version and
  // text.
  StateSpec second;
  second.add("kiv/extraction", kNewExtract,
             R"({"of":")" + kTxt + R"(","tool":"t","tool_version":"2"})");
  second.content(kNewExtract, R"("text":"new text")");
  second.path(kNewExtract, "extracts/2");
  // Order matters: LoadedArbor adds the vault fact to the front state.
  return {first, second};
}

}  // namespace sample

}  // namespace kiv::arbor_test
