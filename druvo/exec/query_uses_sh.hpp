#pragma once
// Whether a query holds the sh(...) stage anywhere. The query driver refuses such a query
// before evaluation, and macro expansion refuses such a body unless the dataset allows a
// shell: this walk stands alone in front of running an external command, so it looks into
// every place a stage can stand (joined queries, sub-queries, predicates, arguments, piped
// expressions, map pipes, interpolation holes, value matches and push bodies).

#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

// True when a function or aggregate stage named exactly "sh" occurs in the query. A
// backquoted text is such a stage too: the parser builds it as one.
bool query_uses_sh(const Query& query);

}  // namespace druvo
