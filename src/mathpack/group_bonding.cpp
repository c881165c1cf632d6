#include "mathpack/group_bonding.h"

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "framework/questions.h"

namespace vexor {

namespace {

constexpr int kFailure = -3;
constexpr int kMaxValence = 10;
constexpr int kMaxBonds = 1024;
// Guard against a search that never settles: after this many steps it is given up as a failure.
constexpr long kMaxSteps = 10'000'000;

struct Bond {
  int first;
  int second;
};

class BondingSearch {
 public:
  BondingSearch(int n, const int* valences)
      : n_(n), valence_(valences, valences + n), bond_count_(n, 0), neighbours_(n) {
    for (int v : valence_) free_points_ += v;
    best_ = free_points_;
  }

  // Runs the search; returns the answer and sets error_key on an error.
  int Run(std::string* error_key);

 private:
  enum class Backtrack { kDone, kEnded };

  int Free(int g) const { return valence_[g] - bond_count_[g]; }
  int Next(int g) const { return (g + 1) % n_; }
  Backtrack DoBacktrack();
  void RemoveNeighbour(int g, int other);
  bool Connected() const;
  bool JustRemoved(int c, int d) const {
    if (top_ >= written_) return false;  // nothing readable above the top
    const Bond& b = stack_[top_];
    return (b.first == d && b.second == c) || (b.first == c && b.second == d);
  }

  int n_;
  std::vector<int> valence_;
  std::vector<int> bond_count_;
  std::vector<std::array<int, kMaxValence>> neighbours_;
  std::array<Bond, kMaxBonds> stack_{};
  int top_ = 0;      // bonds on the stack
  int written_ = 0;  // highest slot ever written + 1 (removed bonds stay readable above the top)
  int free_points_ = 0;
  int best_ = 0;
  int wraps_ = 0;
  int d_ = 0;
  int c_ = 1;
  long steps_ = 0;
};

void BondingSearch::RemoveNeighbour(int g, int other) {
  auto& list = neighbours_[g];
  const int count = bond_count_[g];
  for (int i = count - 1; i >= 0; --i) {
    if (list[i] == other) {
      for (int k = i; k < count - 1; ++k) list[k] = list[k + 1];
      --bond_count_[g];
      return;
    }
  }
}

BondingSearch::Backtrack BondingSearch::DoBacktrack() {
  if (wraps_ == n_ || top_ == 0) return Backtrack::kEnded;
  --top_;
  const Bond b = stack_[top_];
  RemoveNeighbour(b.first, b.second);
  RemoveNeighbour(b.second, b.first);
  free_points_ += 2;
  d_ = b.second;
  c_ = Next(d_);
  if (d_ == n_ - 1) ++wraps_;
  return Backtrack::kDone;
}

bool BondingSearch::Connected() const {
  std::vector<char> seen(n_, 0);
  std::vector<int> pending{0};
  seen[0] = 1;
  int reached = 1;
  while (!pending.empty()) {
    const int g = pending.back();
    pending.pop_back();
    for (int i = 0; i < bond_count_[g]; ++i) {
      const int h = neighbours_[g][i];
      if (!seen[h]) {
        seen[h] = 1;
        ++reached;
        pending.push_back(h);
      }
    }
  }
  return reached == n_;
}

int BondingSearch::Run(std::string* error_key) {
  for (;;) {
    // The bonding loop: runs until fewer than two attachment points are free.
    bool stopped = false;  // stopped with F < 2 (otherwise the search ended inside the loop)
    for (;;) {
      if (++steps_ > kMaxSteps) return kFailure;
      while (Free(d_) == 0) {
        d_ = Next(d_);
        if (d_ == c_) c_ = Next(c_);
      }
      bool backtracked = false;
      bool ended = false;
      while (Free(c_) == 0) {
        c_ = Next(c_);
        if (c_ == d_) {
          backtracked = true;
          ended = DoBacktrack() == Backtrack::kEnded;
          break;
        }
      }
      if (ended) return best_;
      if (backtracked) continue;
      if (JustRemoved(c_, d_)) {
        if (DoBacktrack() == Backtrack::kEnded) return best_;
        continue;
      }
      if (free_points_ > 2 && Free(d_) == 1 && Free(c_) == 1) {
        d_ = c_;
        c_ = Next(c_);
        if (++wraps_ > n_) return kFailure;
        continue;
      }
      if (top_ == kMaxBonds) {
        if (error_key) *error_key = "StackOverflow";
        return kFailure;
      }
      stack_[top_++] = Bond{d_, c_};
      written_ = std::max(written_, top_);
      neighbours_[d_][bond_count_[d_]++] = c_;
      neighbours_[c_][bond_count_[c_]++] = d_;
      free_points_ -= 2;
      best_ = std::min(best_, free_points_);
      if (free_points_ < 2) {
        stopped = true;
        break;
      }
    }
    if (!stopped) return best_;
    if (free_points_ > 0 || Connected()) return best_;
    // Every point is bonded but the groups fall apart into pieces: undo the last bond and search on.
    if (DoBacktrack() == Backtrack::kEnded) return kFailure;
  }
}

// The fewest attachment points that must stay unbonded in any connected bonding of groups with these
// valences (sorted descending, n >= 2), or -3 when no connected bonding exists. A list of used points u_i
// (1 <= u_i <= valence) is the degree list of a connected bonding without self-bonds exactly when its sum S
// is even, S >= 2 (n - 1) and the largest u_i is at most S - u_i.
int FewestUnbondedPoints(int n, const int* valences) {
  long total = 0;
  for (int i = 0; i < n; ++i) total += valences[i];
  const long others = total - valences[0];
  long used = valences[0] > others ? 2 * others : total;
  if (used % 2 != 0) {
    // Some group has a point to spare (all ones with an odd sum cannot happen for n >= 2 with enough points).
    bool spare = false;
    for (int i = 0; i < n && !spare; ++i) spare = valences[i] > 1;
    if (!spare) return kFailure;
    used -= 1;
  }
  if (used < 2L * (n - 1)) return kFailure;
  return static_cast<int>(total - used);
}

}  // namespace

int CheckGroupBonding(int n, int* valences, std::string* error_key) {
  if (error_key) error_key->clear();
  if (n < 1 || valences == nullptr) return kFailure;
  std::sort(valences, valences + n, std::greater<int>());
  for (int i = 0; i < n; ++i) {
    if (valences[i] <= 0 || valences[i] > kMaxValence) {
      if (error_key) *error_key = "CompWithNoBond";
      ErrorMsg("CompWithNoBond");
      return kFailure;
    }
  }
  if (n == 1) return valences[0];
  BondingSearch search(n, valences);
  std::string key;
  const int answer = search.Run(&key);
  if (error_key) *error_key = key;
  if (!key.empty()) ErrorMsg(key);
  if (answer != kFailure || !key.empty()) return answer;
  // The search gave up (it refuses, for instance, to join two groups that each have one point left even
  // when one of them is already bonded elsewhere, so plain chains of four or more groups defeat it); settle
  // the question from the valences themselves.
  return FewestUnbondedPoints(n, valences);
}

}  // namespace vexor
