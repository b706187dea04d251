/*
 * Labels seats neutral, boy or girl at random so that no pair holds two boys or two girls; a draw
 * counts only when the free seats hold exactly the wanted numbers. The constructor walks the seats
 * in order, building a graph of label codes, then tunes one weight for boys and one for girls
 * until the average numbers come close to the wanted ones. weigh sums over the graph for given
 * weights, draw walks it using those sums, and logCountPerKept turns the total into a count. The
 * last two rely on the tables left by the constructor's final weigh.
 */
#include "rules/pattern_labelling.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace mixdesk {
namespace {

constexpr int kSeats = 56;
// These are base-3 digits and also indexes into weight, share and next_. Neutral must stay 0: a
// forgotten digit is set to 0 and then conflicts with nothing.
constexpr int kNeutral = 0, kBoy = 1, kGirl = 2;

std::uint64_t bitOf(int seat) {
  return std::uint64_t{1} << seat;
}

// Newton's steps on the weights, at most, and the step used for the slopes.
constexpr int kMostSteps = 24;
constexpr double kSlopeStep = 0.01;

}  // namespace

PatternLabelling::PatternLabelling(const LabellingRoom& room) : room_(room) {
  const std::uint64_t labelled = room.freeSeats | room.heldBoys | room.heldGirls;
  // Only pairs whose seats can both hold a boy or a girl matter.
  std::vector<std::pair<int, int>> pairs;
  for (auto [a, b] : room.pairs) {
    if (a == b || (labelled & bitOf(a)) == 0 || (labelled & bitOf(b)) == 0) continue;
    // With the smaller seat first, the walk checks each pair once, at b; window_ becomes the
    // farthest such a check looks back.
    if (a > b) std::swap(a, b);
    pairs.emplace_back(a, b);
    window_ = std::max(window_, b - a);
  }
  codes_ = 1;
  for (int i = 0; i < window_; ++i) codes_ *= 3;
  std::vector<int> power(window_ + 1, 1);
  for (int i = 1; i <= window_; ++i) power[i] = power[i - 1] * 3;
  // back[p]: how far back the seats paired with p lie; lastPartner[q]: the last seat
  // after q paired with it (-1: none), so q's label is forgotten once that is labelled.
  std::vector<std::vector<int>> back(kSeats);
  std::vector<int> lastPartner(kSeats, -1);
  for (auto [a, b] : pairs) {
    back[b].push_back(b - a);
    lastPartner[a] = std::max(lastPartner[a], b);
  }
  auto options = [&](int seat) {
    std::vector<int> labels;
    if ((room.heldBoys & bitOf(seat)) != 0) return std::vector<int>{kBoy};
    if ((room.heldGirls & bitOf(seat)) != 0) return std::vector<int>{kGirl};
    if ((room.freeSeats & bitOf(seat)) == 0) return std::vector<int>{kNeutral};
    labels.push_back(kNeutral);
    if (room.boys > 0) labels.push_back(kBoy);
    if (room.girls > 0) labels.push_back(kGirl);
    return labels;
  };
  // The codes of the labels of the last window_ seats (digit i: seat p-1-i) that can come
  // before each seat, each label's code after it, and which numbers of boys' and girls'
  // seats can have been placed with each code (per girls' count, a set of boys' counts).
  reachable_.assign(kSeats + 1, {});
  next_.assign(kSeats, {});
  reachable_[0] = {0};
  // Maps a code to its place in the row being built, -1 if it is not there yet.
  std::vector<int> indexOf(codes_, -1);
  using Counts = std::vector<std::uint64_t>;  // per girls' count: the boys' counts, as bits
  const int girls = std::max(room.girls, 0), boys = std::max(room.boys, 0);
  // The mask bitOf(boys + 1) below needs a shift under 64.
  if (boys >= 63) return;
  std::vector<Counts> counts = {Counts(girls + 1, 0)};
  counts[0][0] = 1;
  for (int p = 0; p < kSeats; ++p) {
    const std::vector<int> labels = options(p);
    const bool free = (room.freeSeats & bitOf(p)) != 0;
    std::vector<int>& after = reachable_[p + 1];
    std::vector<Counts> nextCounts;
    next_[p].assign(reachable_[p].size(), {-1, -1, -1});
    for (std::size_t i = 0; i < reachable_[p].size(); ++i) {
      const int code = reachable_[p][i];
      for (int label : labels) {
        bool allowed = true;
        for (int distance : back[p]) {
          // Digit distance - 1 is the label of seat p - distance: code % 3 is the seat just
          // before, code / 729 % 3 the one seven back.
          allowed = allowed && (label == kNeutral || code / power[distance - 1] % 3 != label);
        }
        if (!allowed) continue;
        // The new label becomes digit 0 and the oldest drops out. With window_ 2, code 5 (girl at
        // p-1, boy at p-2) and label 1 give 16 % 9 = 7: boy at p, girl at p-1.
        int shifted = (code * 3 + label) % codes_;
        // Forget the labels no later seat's pair reaches back to.
        for (int digit = 0; digit < window_; ++digit) {
          const int seat = p - digit;
          // Clearing labels that no later check reads lets codes merge, which keeps the graph
          // small.
          if (seat >= 0 && lastPartner[seat] > p) continue;
          shifted -= shifted / power[digit] % 3 * power[digit];
        }
        if (indexOf[shifted] < 0) {
          indexOf[shifted] = static_cast<int>(after.size());
          after.push_back(shifted);
          nextCounts.emplace_back(girls + 1, 0);
        }
        const int to = indexOf[shifted];
        next_[p][i][label] = to;
        const Counts& from = counts[i];
        Counts& into = nextCounts[to];
        for (int g = 0; g <= girls; ++g) {
          // Only free seats count towards the wanted numbers; held boys and girls just restrict
          // their neighbours.
          if (!free || label == kNeutral) {
            into[g] |= from[g];
          } else if (label == kBoy) {
            // The shift adds one boy to every count in the set, and the mask drops counts above
            // the wanted one: for 3 boys it is 15, keeping counts 0 to 3.
            into[g] |= (from[g] << 1) & (bitOf(boys + 1) - 1);
          } else if (g + 1 <= girls) {
            into[g + 1] |= from[g];
          }
        }
      }
    }
    for (int code : after) indexOf[code] = -1;
    counts = std::move(nextCounts);
  }
  // Every seat's label is forgotten at the end: one code, 0.
  possible_ = counts.size() == 1 && (counts[0][girls] & bitOf(boys)) != 0;
  if (!possible_) return;
  noBoys_ = boys == 0;
  noGirls_ = girls == 0;
  // Newton's method on the logs of the weights, for average numbers equal to the wanted.
  double logBoy = 0, logGirl = 0;
  for (int step = 0; step < kMostSteps; ++step) {
    weigh(logBoy, logGirl, true);
    const double missB = meanBoys_ - boys, missG = meanGirls_ - girls;
    if (std::abs(missB) < 0.02 && std::abs(missG) < 0.02) break;
    weigh(logBoy + kSlopeStep, logGirl, true);
    // missB + boys is the average before the nudge, so this is a forward difference: 15.2 rising
    // to 15.23 gives a slope of 3.
    const double bb = (meanBoys_ - missB - boys) / kSlopeStep;
    const double gb = (meanGirls_ - missG - girls) / kSlopeStep;
    weigh(logBoy, logGirl + kSlopeStep, true);
    const double bg = (meanBoys_ - missB - boys) / kSlopeStep;
    const double gg = (meanGirls_ - missG - girls) / kSlopeStep;
    double stepB = 0, stepG = 0;
    if (noGirls_) {
      stepB = bb > 1e-9 ? -missB / bb : 1;
    } else if (noBoys_) {
      stepG = gg > 1e-9 ? -missG / gg : 1;
    } else {
      const double det = bb * gg - bg * gb;
      if (det > 1e-12) {
        stepB = (-missB * gg + missG * bg) / det;
        stepG = (-missG * bb + missB * gb) / det;
      } else {
        // Where the slopes cannot be solved for, each weight moves by the ratio of wanted to
        // average: 10 wanted and 20 on average give log(10.5 / 20.5), about -0.67.
        stepB = std::log((boys + 0.5) / (missB + boys + 0.5));
        stepG = std::log((girls + 0.5) / (missG + girls + 0.5));
      }
    }
    // One step changes a weight at most by a factor of e squared, about 7.4.
    logBoy += std::clamp(stepB, -2.0, 2.0);
    logGirl += std::clamp(stepG, -2.0, 2.0);
  }
  // If the steps run out, the tables still belong to a nudged weight from before the last step, so
  // they are made again for the final weights.
  weigh(logBoy, logGirl, true);
}

// Sums the weights of the labellings the graph allows, whatever their numbers of boys and girls.
// after_[p][i] covers seats p to 55 starting from code i and is filled from the back. Each row is
// scaled to a largest value of 1 to stay within a double's range, and the logs of the factors add
// up to logTotal_. A second pass from the front gives the chance of each label at each free seat,
// and these chances add up to the average numbers.
void PatternLabelling::weigh(double logBoy, double logGirl, bool marginals) {
  logBoy_ = noBoys_ ? 0 : logBoy;
  logGirl_ = noGirls_ ? 0 : logGirl;
  const double weight[3] = {1, noBoys_ ? 0 : std::exp(logBoy_), noGirls_ ? 0 : std::exp(logGirl_)};
  auto weightOf = [&](int p, int label) {
    return (room_.freeSeats & bitOf(p)) != 0 ? weight[label] : 1.0;
  };
  after_.assign(kSeats + 1, {});
  after_[kSeats] = {1};
  logTotal_ = 0;
  for (int p = kSeats - 1; p >= 0; --p) {
    std::vector<double>& here = after_[p];
    here.assign(reachable_[p].size(), 0);
    double most = 0;
    for (std::size_t i = 0; i < here.size(); ++i) {
      for (int label = 0; label < 3; ++label) {
        const int to = next_[p][i][label];
        if (to >= 0) here[i] += weightOf(p, label) * after_[p + 1][to];
      }
      most = std::max(most, here[i]);
    }
    if (most <= 0) break;
    for (double& value : here) value /= most;
    logTotal_ += std::log(most);
  }
  if (!marginals) return;
  meanBoys_ = meanGirls_ = 0;
  std::vector<double> before = {1};
  for (int p = 0; p < kSeats; ++p) {
    double share[3] = {0, 0, 0};
    std::vector<double> later(reachable_[p + 1].size(), 0);
    double most = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
      for (int label = 0; label < 3; ++label) {
        const int to = next_[p][i][label];
        if (to < 0) continue;
        const double w = before[i] * weightOf(p, label);
        share[label] += w * after_[p + 1][to];
        later[to] += w;
        most = std::max(most, later[to]);
      }
    }
    const double total = share[0] + share[1] + share[2];
    if ((room_.freeSeats & bitOf(p)) != 0 && total > 0) {
      meanBoys_ += share[kBoy] / total;
      meanGirls_ += share[kGirl] / total;
    }
    if (most > 0) {
      // This factor cancels out in share / total, so it need not be remembered.
      for (double& value : later) value /= most;
    }
    before = std::move(later);
  }
}

// Picks each label in proportion to its weight times the sum of all that can follow. Labellings
// with the wanted numbers all have the same weight, so those kept are equally likely. On false the
// caller must discard labels and may draw again.
bool PatternLabelling::draw(FairRandom& random, SeatLabels& labels) const {
  labels = {};
  if (!possible_) return false;
  const double weight[3] = {1, noBoys_ ? 0 : std::exp(logBoy_), noGirls_ ? 0 : std::exp(logGirl_)};
  int boys = 0, girls = 0;
  std::size_t at = 0;
  for (int p = 0; p < kSeats; ++p) {
    const bool free = (room_.freeSeats & bitOf(p)) != 0;
    double chance[3] = {0, 0, 0};
    int options = 0, only = -1;
    for (int label = 0; label < 3; ++label) {
      const int to = next_[p][at][label];
      if (to < 0) continue;
      chance[label] = (free ? weight[label] : 1.0) * after_[p + 1][to];
      if (chance[label] > 0) ++options, only = label;
    }
    if (options == 0) return false;
    int label = only;
    // A seat with a single possible label uses up no random number.
    if (options > 1) {
      const double total = chance[0] + chance[1] + chance[2];
      // Of a 64-bit number the top 53 bits remain, giving a fraction from 0 up to but not
      // including 1.
      const double u = static_cast<double>(random.next() >> 11) * 0x1.0p-53 * total;
      label = u < chance[0] ? 0 : u < chance[0] + chance[1] ? 1 : 2;
      // Rounding can push u past the last label that has a chance; that label is then taken.
      if (chance[label] <= 0) label = only;
    }
    at = static_cast<std::size_t>(next_[p][at][label]);
    if (!free) continue;
    if (label == kBoy) labels.boys |= bitOf(p), ++boys;
    if (label == kGirl) labels.girls |= bitOf(p), ++girls;
  }
  return boys == room_.boys && girls == room_.girls;
}

// Adding the log of the share of draws kept gives the log of the number of labellings. Two
// unpaired free seats and one boy: weight 1, total 4, half the draws kept, so 2 labellings.
double PatternLabelling::logCountPerKept() const {
  return logTotal_ - room_.boys * logBoy_ - room_.girls * logGirl_;
}

}  // namespace mixdesk
