#pragma once

#include <string>

namespace vexor {

// Whether the n groups of a UNIFAC structure, with the given valences (free attachment points, 1 to 10; the
// array is sorted in place into descending order), can be joined into one molecule: returns the smallest
// number of attachment points left unbonded that the search found (0 = a complete molecule), or -3 on
// failure. No groups gives -3; one group gives its valence. When error_key is given, it receives the message
// key of an error ("CompWithNoBond" for a valence outside 1..10, "StackOverflow" when the bond stack is full)
// and is cleared otherwise.
int CheckGroupBonding(int n, int* valences, std::string* error_key = nullptr);

}  // namespace vexor
