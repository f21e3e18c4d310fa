#pragma once
// The value test behind "=~" and "!~" and the regular-expression arms of a value match: the
// pattern's display text searched for anywhere in the subject's display text.

#include "druvo/exec/regex_cache.hpp"
#include "druvo/value/value.hpp"

namespace druvo {

// A null subject or pattern gives !positive. A pattern that does not compile gives false for
// both operators. With a cache, each distinct pattern is compiled once for the cache's life,
// and a search that reaches the engine's limits fails the cache's evaluation (the answer given
// then, false, is never seen); without one such a search counts as no match.
bool regex_test(const Value& subject, const Value& pattern, bool positive,
                RegexCache* cache = nullptr);

}  // namespace druvo
