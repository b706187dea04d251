// The labellings of the seats a boy/girl pattern allows, drawn uniformly. A labelling
// says of each free seat whether a boy, a girl or neither (a student of no recorded sex,
// or nobody) sits there; the pattern forbids two boys or two girls on the seats of one of
// its pairs (side by side, in front or behind, at one desk). Seats already held keep the
// label of whoever holds them.
//
// How: a labelling is drawn seat by seat from the front left, each seat's label chosen
// with the weight of the ways to label the seats after it (a count over the labels of the
// last few seats, the only ones a later seat's pairs reach back to). Each boy's seat
// weighs boyWeight and each girl's girlWeight, so a labelling's chance depends only on
// how many boys' and girls' seats it has: kept only when those are exactly the boys and
// girls to seat, the labellings kept are all equally likely. The weights are chosen so
// that the labellings drawn have those numbers on average (they decide only how often a
// labelling is kept, never which).
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "services/fair_random.h"

namespace mixdesk {

struct LabellingRoom {
  std::vector<std::pair<int, int>> pairs;  // seat pairs of the pattern (seats 0..55)
  std::uint64_t freeSeats = 0;             // the seats to label
  std::uint64_t heldBoys = 0;              // seats (not free) a boy holds
  std::uint64_t heldGirls = 0;             // seats (not free) a girl holds
  int boys = 0;                            // boys' seats wanted among the free seats
  int girls = 0;                           // girls' seats wanted among the free seats
};

struct SeatLabels {
  std::uint64_t boys = 0;
  std::uint64_t girls = 0;
};

class PatternLabelling {
 public:
  explicit PatternLabelling(const LabellingRoom& room);

  // False when no labelling with the wanted numbers can be drawn (none keeps the pattern
  // with the held seats, or the free seats cannot take that many boys or girls).
  bool possible() const { return possible_; }

  // One labelling drawn with the weights; true when it has exactly the wanted numbers.
  bool draw(FairRandom& random, SeatLabels& labels) const;

  // The log of the number of labellings with exactly the wanted numbers, less the log of
  // the chance that one drawn has them (so that, times the share of draws that do, it
  // gives that number).
  double logCountPerKept() const;

  // The average numbers of boys' and girls' seats among the labellings drawn.
  double meanBoys() const { return meanBoys_; }
  double meanGirls() const { return meanGirls_; }

 private:
  void weigh(double logBoy, double logGirl, bool marginals);

  int window_ = 1;  // how far back a seat's pairs reach
  int codes_ = 3;   // 3^window_ codes of the labels of the last window_ seats
  LabellingRoom room_;
  bool possible_ = false;
  // Per seat: the codes of the last seats that can come before it, and for each of
  // them and each label the index of the code after it (-1: not allowed).
  std::vector<std::vector<int>> reachable_;
  std::vector<std::vector<std::array<int, 3>>> next_;
  // The ways (weighted) to label the seats from each seat on, per code, scaled per seat.
  std::vector<std::vector<double>> after_;
  double logBoy_ = 0, logGirl_ = 0;
  bool noBoys_ = false, noGirls_ = false;
  double logTotal_ = 0;  // of every labelling's weight
  double meanBoys_ = 0, meanGirls_ = 0;
};

}  // namespace mixdesk
