#pragma once
// Whether a node's name, or an edge's label, passes a hop's name test.

#include <string_view>

#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

class EvalFailure;

// Any accepts at once; every other matcher asks name_matches.
bool matcher_accepts(const NameMatcher& matcher, std::string_view name,
                     EvalFailure* failure = nullptr);

// Name: byte-for-byte equality. Glob: the glob covers the whole name. Regex: a match anywhere
// in the name (a pattern that must cover the name writes its own anchors). Any, Dot: always.
// A regex search the engine gives up on is no match, and ends the evaluation through `failure`
// when one is given, since "no match" would be a guess.
bool name_matches(const NameMatcher& matcher, std::string_view name,
                  EvalFailure* failure = nullptr);

}  // namespace druvo
