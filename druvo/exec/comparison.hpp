#pragma once
// The comparison operators of conditions: a loose equality and a partial order that read
// texts as numbers, instants, durations or quantities where the other side asks for it.
// Neither is the total value order of sorting.

#include "druvo/exec/regex_cache.hpp"
#include "druvo/quantity/unit_resolver.hpp"
#include "druvo/syntax/syntax_tree.hpp"
#include "druvo/value/value.hpp"

namespace druvo {

enum class Ordering { Less, Equal, Greater, Unordered };

// "=": instants, then durations, then quantities, then numbers decide when one side is of that
// kind (both sides must read so); otherwise null, booleans and texts equal only their like.
// Lists and records equal nothing, not even themselves.
bool operands_equal(const Value& left, const Value& right, UnitResolver resolve);

// The order of "<", "<=", ">" and ">=", with the same readings as operands_equal; two texts that
// are not both numbers compare by bytes. Everything else is unordered.
Ordering operands_order(const Value& left, const Value& right, UnitResolver resolve);

// One comparison operator applied. "!=" is true for values that cannot be compared at all;
// the ordering operators are false for an unordered pair.
bool apply_comparison(const Value& left, CmpOp op, const Value& right, UnitResolver resolve,
                      RegexCache* regexes = nullptr);

}  // namespace druvo
