#pragma once
// The questions the evaluator and the query driver ask of a parsed query before or while they
// run it. Each walks the tree with an explicit stack and never fails.

#include "druvo/exec/condition_mentions_unbound_join.hpp"
#include "druvo/exec/query_uses_sh.hpp"
#include "druvo/exec/split_join_conditions.hpp"
#include "druvo/exec/stage_uses_capsae.hpp"
