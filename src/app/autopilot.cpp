#include "app/autopilot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <vector>

#include "ui/curtains.h"
#include "course/cat_coin.h"
#include "course/tree.h"
#include "core/game.h"
#include "results/score_display.h"
#include "run/drag.h"
#include "run/player.h"

namespace mc {

namespace {

// --- reading the course ---
// Solid pieces whose box tops lie within this of each other form one row.
constexpr double kRowJoin = 30;
// Drift and sink are read from one frame to the next; a bigger jump is a drag or a new
// piece, not motion.
constexpr double kMaxSeenSpeed = 4;
constexpr int64_t kForgetEvery = 120;  // frames
// While no set of pieces wants a drag, the course is looked at again this many frames
// later (at once after a bounce).
constexpr int kIdleFrames = 4;

// --- foreseeing the cat ---
constexpr int kHorizon = 240;       // frames looked ahead: two bounces ...
constexpr int kStarsHorizon = 120;  // ... or three rows of the stars phase's climb
constexpr int kBouncesAhead = 2;
// The cat is taken to come down on the highest row whose top stays at least this far below
// its feet at the top of the jump: that row can be dragged while the cat hangs above it.
constexpr double kApexClearance = 6;
// The cat's box counts as level with a piece this many pixels early.
constexpr double kLevelMargin = 3;
// How the cat moves (run/player.h's cat_motion; gravity and the jump speed are read from
// the cat itself, which the generator may change): gravity is added while the fall speed is
// below the cap; in the stars phase the climb slows from the stars bounce to the cruise
// speed, then speeds up a little every frame.
using cat_motion::kFallSpeedCap;
using cat_motion::kStarsCruise;
using cat_motion::kStarsSlowdown;
using cat_motion::kStarsSpeedup;

// --- choosing a shift ---
// A shift only reaches the pieces on the frame after the finger goes down.
constexpr int kFirstMovedFrame = 2;
// Two stretches of time in which the cat is level with a set of pieces count as one when
// less than this lies between them: too short for another drag.
constexpr int kMinDragGap = 12;
// Margins, from generous to tight: how far a piece stays off the cat's box sideways, and
// how far the cat lands inside a piece (negative: it may hang over the edge by that much).
struct Margins {
  double clear;
  double inside;
};
constexpr std::array<Margins, 3> kMarginLevels = {{{24, 30}, {10, 6}, {3, -20}}};
// A set of pieces already within this of where it should be is left alone.
constexpr double kAimTolerance = 3;

// --- the finger ---
constexpr double kFingerInset = 6;     // from the view's edges
constexpr double kBandEdgeRoom = 8;    // the course scrolls up to 6 a frame under the finger
constexpr double kSolidTakenCost = 10; // per solid piece taken besides the ones aimed at
constexpr double kCoinTakenCost = 1;   // a coin dragged off its place is only untidy

// --- the game-over screen ---
constexpr int kTapPause = 12;  // frames between taps
// Where the finger goes for "play again": right of the strip's centre, low in the strip.
constexpr double kPlayAgainRightOfCentre = 100;
constexpr double kPlayAgainAboveBottom = 60;

struct Span {
  double lo, hi;
};
using Spans = std::vector<Span>;

// A solid piece as the pilot sees it.
struct Piece {
  Box box;
  double vx = 0, vy = 0;  // drift and sink, pixels a frame
  int row = -1;
  Box at(int t) const { return {box.l + vx * t, box.t + vy * t, box.r + vx * t, box.b + vy * t}; }
};

// A stretch [begin, end) of one of the scene's index lists.
struct Range {
  int begin = 0, end = 0;
  int size() const { return end - begin; }
};

// Solid pieces at one height: a stretch of the pieces ordered by box top.
struct Row {
  double top = 0, vy = 0;
  Range pieces;  // into Scene::by_top
  double top_at(int t) const { return top + vy * t; }
};

// A touch strictly between top and bottom takes these pieces (none for a coin).
struct Handle {
  double top = 0, bottom = 0;
  Range pieces;  // into Scene::handle_pieces
  bool coin = false;
};

struct Scene {
  std::vector<Piece> pieces;
  std::vector<Row> rows;  // highest first
  std::vector<Handle> handles;
  std::vector<std::pair<double, int>> by_top;  // (box top, piece), sorted
  std::vector<int> handle_pieces;
  std::vector<int> branches;
  std::span<const int> of(Range r, const std::vector<int>& list) const {
    return {list.data() + r.begin, size_t(r.size())};
  }
  std::span<const int> taken_by(const Handle& h) const { return of(h.pieces, handle_pieces); }
};

// The cat's next bounces, frame by frame (t = 0 is now).
struct CatPath {
  static constexpr int kMostFrames = std::max(kHorizon, kStarsHorizon) + 1;
  std::array<double, kMostFrames> top, bottom;
  // The row the cat is coming down on (or standing on) at t, -1 while rising.
  std::array<int, kMostFrames> floor;
  // When that descent lands (kHorizon + 1 if not within the horizon).
  std::array<int, kMostFrames> lands_at;
  std::array<char, kMostFrames> landing;  // the cat lands at t
  int frames = 0;
  double highest_top = 0, lowest_bottom = 0;  // over the whole path
  int length() const { return frames; }
  void start() { frames = 0; }
  void add(double t, double b, int on, bool lands) {
    if (frames == 0 || t < highest_top) highest_top = t;
    if (frames == 0 || lowest_bottom < b) lowest_bottom = b;
    top[size_t(frames)] = t;
    bottom[size_t(frames)] = b;
    floor[size_t(frames)] = on;
    landing[size_t(frames)] = lands;
    ++frames;
  }
};

// How a touch takes the solid pieces: each by the row band around its own y, except the
// branches, which never take the touch themselves: a branch stands beside the tree, and the
// tree is dragged by a touch anywhere on its height, so all branches move together.
bool follows_the_tree(const Instance& p) { return branch_kind_of(p).has_value(); }

// Fills `s` from the course; `motion(id)` gives a piece's drift and sink (null: none seen).
template <class Motion>
void look(World& w, Motion&& motion, Scene& s) {
  s.pieces.clear();
  s.rows.clear();
  s.handles.clear();
  s.by_top.clear();
  s.handle_pieces.clear();
  s.branches.clear();
  w.for_each_in(group_wall, [&](Instance& p) {
    if (!p.has_mask) return;
    Piece piece;
    piece.box = p.box();
    if (const auto* track = motion(p.id())) {
      piece.vx = track->vx;
      piece.vy = track->vy;
    }
    const int i = int(s.pieces.size());
    s.pieces.push_back(piece);
    s.by_top.push_back({piece.box.t, i});
    if (follows_the_tree(p)) {
      s.branches.push_back(i);
    } else {
      const int at = int(s.handle_pieces.size());
      s.handle_pieces.push_back(i);
      s.handles.push_back({p.y - kRowBand.above, p.y + kRowBand.below, {at, at + 1}, false});
    }
  });
  if (const tree* t = w.find_first<tree>(); t && !s.branches.empty()) {
    const int at = int(s.handle_pieces.size());
    s.handle_pieces.insert(s.handle_pieces.end(), s.branches.begin(), s.branches.end());
    s.handles.push_back({t->y - tree::kBand.above, t->y + tree::kBand.below,
                         {at, int(s.handle_pieces.size())}, false});
  }
  std::sort(s.by_top.begin(), s.by_top.end());
  for (int k = 0; k < int(s.by_top.size()); ++k) {
    const auto [top, i] = s.by_top[size_t(k)];
    if (s.rows.empty() || top - s.rows.back().top > kRowJoin) s.rows.push_back({top, 0, {k, k}});
    s.rows.back().pieces.end = k + 1;
    s.pieces[size_t(i)].row = int(s.rows.size()) - 1;
  }
  for (Row& r : s.rows) {
    double sum = 0;
    for (int k = r.pieces.begin; k < r.pieces.end; ++k) sum += s.pieces[size_t(s.by_top[size_t(k)].second)].vy;
    r.vy = sum / double(r.pieces.size());
  }
  w.for_each_in(group_coin, [&](Instance& c) {
    if (c.kind() == &cat_coin_tree::kName) return;  // it follows the tree, takes no touch
    s.handles.push_back({c.y - kCoinBand.above, c.y + kCoinBand.below, {}, true});
  });
}

// The row the cat stands on now (its feet on or in a piece), or -1.
int standing_row(const Scene& s, const Box& cat) {
  const Box feet{cat.l, cat.t + 1, cat.r, cat.b + 1};
  for (const Piece& p : s.pieces) {
    if (feet.overlaps(p.box)) return p.row;
  }
  return -1;
}

// The highest row the falling cat meets whose top is clear of its feet.
int floor_below(const Scene& s, double feet, int t) {
  for (size_t r = 0; r < s.rows.size(); ++r) {
    if (s.rows[r].top_at(t) >= feet + kApexClearance) return int(r);
  }
  return -1;
}

// Follows the cat's own rules of motion: the stars phase shaping, gravity, a bounce on
// landing, assuming it comes down on the row it is falling towards.
void foresee(const player& cat, const Scene& s, CatPath& path) {
  path.start();
  const Box box = cat.box();
  double top = box.t, bottom = box.b, v = cat.vsp;
  const bool stars = cat.climb_100 == 1;
  bool slowed = cat.increase_speed == 1;
  int floor = v >= 0 && !stars ? standing_row(s, box) : -1;
  bool landed = floor >= 0;
  int landings = 0;
  path.add(top, bottom, floor, landed);
  const int horizon = stars ? kStarsHorizon : kHorizon;
  for (int t = 1; t <= horizon && landings < kBouncesAhead; ++t) {
    if (stars) {
      if (!slowed) {
        if (v < kStarsCruise) v += kStarsSlowdown;
        else slowed = true;
      } else {
        v -= kStarsSpeedup;
      }
    }
    if (v < kFallSpeedCap) v += cat.grav;
    if (landed && v >= 0) {
      v = -cat.jumpspeed;
      landed = false;
    }
    if (!stars && v >= 0 && floor < 0) floor = floor_below(s, bottom, t);
    bool lands = false;
    if (v >= 0 && floor >= 0 && !landed) {
      const double floor_top = s.rows[size_t(floor)].top_at(t);
      if (bottom + v >= floor_top) {
        top += floor_top - bottom;
        bottom = floor_top;
        landed = lands = true;
        ++landings;
      }
    }
    if (v < 0) floor = -1;
    top += v;
    bottom += v;
    path.add(top, bottom, floor, lands);
  }
  // Each descent's landing frame, for the frames leading up to it.
  int next_landing = kHorizon + 1;
  for (int t = path.length() - 1; t >= 0; --t) {
    if (path.floor[size_t(t)] < 0) next_landing = kHorizon + 1;
    if (path.landing[size_t(t)]) next_landing = t;
    path.lands_at[size_t(t)] = next_landing;
  }
}

// --- sets of shifts ---
void intersect(const Spans& a, const Spans& b, Spans& out) {
  out.clear();
  for (const Span& x : a) {
    for (const Span& y : b) {
      const double lo = std::max(x.lo, y.lo), hi = std::min(x.hi, y.hi);
      if (lo <= hi) out.push_back({lo, hi});
    }
  }
}

void remove(const Spans& a, Span cut, Spans& out) {
  out.clear();
  for (const Span& x : a) {
    if (cut.hi <= x.lo || cut.lo >= x.hi) {
      out.push_back(x);
      continue;
    }
    if (x.lo < cut.lo) out.push_back({x.lo, cut.lo});
    if (cut.hi < x.hi) out.push_back({cut.hi, x.hi});
  }
}

std::optional<double> nearest_to_zero(const Spans& a) {
  std::optional<double> best;
  for (const Span& x : a) {
    const double v = std::clamp(0.0, x.lo, x.hi);
    if (!best || std::fabs(v) < std::fabs(*best)) best = v;
  }
  return best;
}

// Frames of a piece worked out at a time: the searches read a few dozen frames from the
// first meeting on, seldom the whole path.
constexpr int kLevelChunk = 16;

// For each piece, the frames at which the cat is level with it. Whether and when the cat
// first meets a piece is worked out for every piece; the rest of a piece's frames only
// when a shift search asks for them (most pieces never get that far).
struct Levels {
  const Scene* scene = nullptr;
  const CatPath* path = nullptr;
  int length = 0;          // frames on the path
  std::vector<char> met;   // the cat is level with the piece at some frame of the path
  std::vector<int> first;  // the first such frame after now (0: none)
  mutable std::vector<char> at;     // piece * length + t, worked out up to filled[piece]
  mutable std::vector<int> filled;

  bool level_at(int piece, int t) const {
    if (!met[size_t(piece)]) return false;
    if (t >= filled[size_t(piece)]) fill(piece, std::min(t + kLevelChunk, length));
    return at[size_t(piece) * size_t(length) + size_t(t)];
  }

  // Works out the piece's frames up to `to`: the cat is level with the piece when their
  // spans of height overlap, kLevelMargin early. Both halves of the test are always worked
  // out, without branches: the outcome flips unpredictably along the path. The piece's
  // numbers are copied out first, since the char row could alias them.
  void fill(int piece, int to) const {
    const Piece& p = scene->pieces[size_t(piece)];
    char* row = at.data() + size_t(piece) * size_t(length);
    const double* top = path->top.data();
    const double* bottom = path->bottom.data();
    const double piece_top = p.box.t, piece_bottom = p.box.b, sinks = p.vy;
    for (int t = filled[size_t(piece)]; t < to; ++t) {
      const double dy = sinks * t;
      row[t] = char((top[t] < (piece_bottom + dy) + kLevelMargin) & ((piece_top + dy) < bottom[t] + kLevelMargin));
    }
    filled[size_t(piece)] = std::max(filled[size_t(piece)], to);
  }
};

// The first frame from `from` on at which the cat is level, or `end`.
const char* first_level(const char* from, const char* end) {
  const void* at = std::memchr(from, 1, size_t(end - from));
  return at ? static_cast<const char*>(at) : end;
}

void levels_on(const Scene& s, const CatPath& path, Levels& out) {
  const double reach_top = path.highest_top - kLevelMargin;
  const double reach_bottom = path.lowest_bottom + kLevelMargin;
  const int last = path.length() - 1;
  out.scene = &s;
  out.path = &path;
  out.length = path.length();
  out.at.resize(s.pieces.size() * size_t(out.length));
  out.met.assign(s.pieces.size(), 0);
  out.first.assign(s.pieces.size(), 0);
  out.filled.assign(s.pieces.size(), 0);
  for (size_t i = 0; i < s.pieces.size(); ++i) {
    const Piece& p = s.pieces[i];
    const double sink = p.vy * last;
    if (p.box.b + std::max(0.0, sink) < reach_top || p.box.t + std::min(0.0, sink) > reach_bottom) {
      continue;
    }
    const char* row = out.at.data() + i * size_t(out.length);
    int first = 0;
    while (first == 0 && out.filled[i] < out.length) {
      const int from = out.filled[i];
      out.fill(int(i), std::min(from + kLevelChunk, out.length));
      const char* end = row + out.filled[i];
      const char* ahead = first_level(row + std::max(from, 1), end);
      if (ahead != end) first = int(ahead - row);
    }
    out.met[i] = first > 0 || (out.length > 0 && row[0] != 0);
    out.first[i] = first;
  }
}

// What a set of pieces that one touch moves needs before the cat next meets it.
struct Need {
  int meets_at = 0;  // the first frame the cat is level with one of them
  double shift = 0;  // the sideways move wanted (0: none)
};

// The working buffers of one shift search.
struct ShiftWork {
  struct Clear {
    int piece, from, to;
  };
  std::vector<Clear> clears;
  std::vector<std::pair<int, int>> landings;  // (landing frame, piece), sorted
  Spans allowed, under, next;
};

std::optional<double> shift_for(const Scene& s, const CatPath& path, const Levels& levels,
                                const Box& cat, std::span<const int> set, int first, int last,
                                double max_shift, ShiftWork& work);

// The shifts that keep every piece of the set that the cat rises or falls past out of its
// box, and put one under it where it lands, during the first stretch of time in which the
// cat is level with the set. Empty when the set needs nothing or cannot be helped now, or
// when the cat meets it no earlier than `meets_before` (a set met earlier is chosen anyway).
std::optional<Need> need_of(const Scene& s, const CatPath& path, const Levels& levels,
                            const Box& cat, std::span<const int> set, double max_shift,
                            int meets_before, ShiftWork& work) {
  int first = 0;
  for (int i : set) {
    const int f = levels.first[size_t(i)];
    if (f > 0 && (first == 0 || f < first)) first = f;
  }
  if (first < kFirstMovedFrame) return std::nullopt;  // not met ahead, or level with it now
  if (first >= meets_before) return std::nullopt;
  auto set_level = [&](int t) {
    return std::any_of(set.begin(), set.end(), [&](int i) { return levels.level_at(i, t); });
  };
  // First with the next meeting too when it follows closely (no time for another drag in
  // between), then, if no shift serves both, with the first meeting alone.
  for (int gap : {kMinDragGap, 1}) {
    int last = first;
    for (int t = first + 1; t < path.length() && t - last <= gap; ++t) {
      if (set_level(t)) last = t;
    }
    if (std::optional<double> shift = shift_for(s, path, levels, cat, set, first, last, max_shift, work)) {
      return Need{first, std::fabs(*shift) <= kAimTolerance ? 0 : *shift};
    }
  }
  return std::nullopt;
}

// The shift nearest to none that serves every meeting from frame `first` to `last`, with
// the most generous margins that allow one.
std::optional<double> shift_for(const Scene& s, const CatPath& path, const Levels& levels,
                                const Box& cat, std::span<const int> set, int first, int last,
                                double max_shift, ShiftWork& work) {
  // Per piece: the frames it must stay clear; per landing: the frame and the pieces it
  // may land on.
  work.clears.clear();
  work.landings.clear();
  for (int i : set) {
    int from = -1, to = -1;
    for (int t = first; t <= last; ++t) {
      if (!levels.level_at(i, t)) continue;
      const int floor = path.floor[size_t(t)];
      if (floor >= 0 && floor == s.pieces[size_t(i)].row) {
        const int at = path.lands_at[size_t(t)];
        if (at < path.length()) work.landings.push_back({at, i});
        continue;
      }
      if (from < 0) from = t;
      to = t;
    }
    if (from >= 0) work.clears.push_back({i, from, to});
  }
  std::sort(work.landings.begin(), work.landings.end());
  work.landings.erase(std::unique(work.landings.begin(), work.landings.end()), work.landings.end());

  Spans& allowed = work.allowed;
  for (const Margins& m : kMarginLevels) {
    allowed.assign(1, {-max_shift, max_shift});
    for (size_t k = 0; k < work.landings.size();) {
      const int at = work.landings[k].first;
      work.under.clear();
      for (; k < work.landings.size() && work.landings[k].first == at; ++k) {
        const Box b = s.pieces[size_t(work.landings[k].second)].at(at);
        const double lo = cat.r + m.inside - b.r, hi = cat.l - m.inside - b.l;
        if (lo <= hi) work.under.push_back({lo, hi});
      }
      intersect(allowed, work.under, work.next);
      allowed.swap(work.next);
    }
    for (const ShiftWork::Clear& c : work.clears) {
      const Box a = s.pieces[size_t(c.piece)].at(c.from), b = s.pieces[size_t(c.piece)].at(c.to);
      const double lo = std::min(cat.l - a.r, cat.l - b.r) - m.clear;
      const double hi = std::max(cat.r - a.l, cat.r - b.l) + m.clear;
      remove(allowed, {lo, hi}, work.next);
      allowed.swap(work.next);
    }
    if (std::optional<double> shift = nearest_to_zero(allowed)) return shift;
  }
  return std::nullopt;
}

// A finger height that takes the pieces of `aim` and as little else as it can.
struct Finger {
  double y = 0;
  std::vector<int> taken;  // solid pieces, sorted
};

// The working buffers of the finger search; `best` holds its answer.
struct FingerWork {
  std::vector<double> edges;
  Finger trial, best;
};

bool finger_for(const Scene& s, const Handle& aim, double view_top, double view_bottom, FingerWork& work) {
  const double lo = std::max(aim.top, view_top + kFingerInset);
  const double hi = std::min(aim.bottom, view_bottom - kFingerInset);
  if (lo >= hi) return false;
  // The band edges inside the aimed band split it into pieces that take the same things;
  // the middle of each piece is tried.
  std::vector<double>& edges = work.edges;
  edges.assign({lo, hi});
  for (const Handle& h : s.handles) {
    for (double e : {h.top, h.bottom}) {
      if (lo < e && e < hi) edges.push_back(e);
    }
  }
  std::sort(edges.begin(), edges.end());
  bool found = false;
  double best_cost = 0;
  for (size_t k = 0; k + 1 < edges.size(); ++k) {
    if (edges[k + 1] - edges[k] < 1) continue;
    const double y = (edges[k] + edges[k + 1]) / 2;
    Finger& f = work.trial;
    f.y = y;
    f.taken.clear();
    double cost = std::fabs(y - (aim.top + aim.bottom) / 2) / 1000;
    for (const Handle& h : s.handles) {
      if (!(h.top < y && y < h.bottom)) continue;
      if (y - h.top < kBandEdgeRoom || h.bottom - y < kBandEdgeRoom) cost += kSolidTakenCost / 2;
      if (h.coin) cost += kCoinTakenCost;
      const std::span<const int> pieces = s.taken_by(h);
      f.taken.insert(f.taken.end(), pieces.begin(), pieces.end());
    }
    std::sort(f.taken.begin(), f.taken.end());
    f.taken.erase(std::unique(f.taken.begin(), f.taken.end()), f.taken.end());
    cost += kSolidTakenCost * double(f.taken.size() - size_t(aim.pieces.size()));
    if (!found || cost < best_cost) {
      std::swap(work.best, work.trial);
      found = true;
      best_cost = cost;
    }
  }
  return found;
}

// What every planning frame asks of the course, found in one walk over it.
struct Glance {
  bool game_over = false;  // the game-over screen is up (or switched off while it waits)
  player* cat = nullptr;
};

Glance glance(World& w) {
  Glance g;
  for (const auto& p : w.instances()) {
    if (!p->alive()) continue;
    if (p->kind() == &score_display::kName) g.game_over = true;
    else if (!g.cat && p->active() && p->kind() == &player::kName) g.cat = static_cast<player*>(p.get());
  }
  return g;
}

}  // namespace

struct Autopilot::Scratch {
  Scene scene;
  CatPath path;
  Levels levels;
  ShiftWork shift;
  FingerWork finger;
  std::vector<std::pair<double, double>> bands_tried;
  std::vector<int> tried_pieces;  // the sets of pieces tried, one after another ...
  std::vector<Range> tried;       // ... each a stretch of tried_pieces
};

Autopilot::Autopilot() : scratch_(std::make_unique<Scratch>()) {}
Autopilot::~Autopilot() = default;
Autopilot::Autopilot(Autopilot&&) noexcept = default;
Autopilot& Autopilot::operator=(Autopilot&&) noexcept = default;

void Autopilot::tap(World& w, double view_x, double view_y) {
  w.input.push({InputEvent::touch_down, view_x, view_y});
  finger_down_ = true;
}

void Autopilot::release(World& w) {
  w.input.push({InputEvent::touch_up, w.input.touch_view_x(), w.input.touch_view_y()});
  finger_down_ = false;
}

void Autopilot::plan(World& w) {
  if (gone_idle_) {
    if (finger_down_) release(w);
    return;
  }
  if (finger_down_ && !drag_) {
    release(w);
    wait_ = std::max(wait_, 1);
    return;
  }
  if (wait_ > 0) {
    --wait_;
    return;
  }
  if (w.room() != "room_game" || !w.shared) {
    drag_.reset();
    tracks_.clear();
    run_counted_ = false;
    return;
  }
  const Glance seen = glance(w);
  if (seen.game_over) {
    drag_.reset();
    plan_game_over(w);
    return;
  }
  if (game_of(w).g.paused == 1) {
    run_counted_ = false;
    // The first held touch starts the run (the tap is ignored while an ad is due).
    tap(w, w.view.w / 2.0, w.view.h * 0.9);
    return;
  }
  if (idle_at_ && game_of(w).g.climb_count >= *idle_at_) {
    gone_idle_ = true;
    drag_.reset();
    if (finger_down_) release(w);
    return;
  }
  if (!run_counted_) {
    run_counted_ = true;
    ++runs_started_;
  }
  if (giving_up(w)) {
    drag_.reset();
    return;
  }
  plan_run(w, seen.cat);
}

bool Autopilot::giving_up(const World& w) const {
  if (give_up_at_ <= 0) return false;
  const int step = 1 + (runs_started_ - 1) % kGiveUpSteps;
  return game_of(w).g.climb_count >= give_up_at_ * step;
}

void Autopilot::plan_game_over(World& w) {
  if (w.exists<goto_room>()) return;
  score_display* sd = w.find_first<score_display>();
  if (!sd || sd->start_displace != 1 || sd->displace > 0) return;
  tap(w, w.view.w / 2.0 + kPlayAgainRightOfCentre, w.view.h - kPlayAgainAboveBottom);
  wait_ = kTapPause;
}

Autopilot::Track* Autopilot::seek(size_t& cursor, int64_t id) {
  while (cursor < tracks_.size() && tracks_[cursor].id < id) ++cursor;
  return cursor < tracks_.size() && tracks_[cursor].id == id ? &tracks_[cursor] : nullptr;
}

void Autopilot::watch_motion(World& w) {
  const int64_t now = w.frame();
  // One walk finds (or starts) every piece's track and reads the scrolls off the gap
  // markers, which move by nothing else; the tracks are brought up to date after it, when
  // the scroll is known.
  double scroll = 0;
  seen_.clear();
  size_t cursor = 0;
  w.for_each_in(group_wall | group_marker, [&](Instance& p) {
    const Track* t = seek(cursor, p.id());
    if (!t) {
      tracks_.insert(tracks_.begin() + std::ptrdiff_t(cursor), Track{p.id(), p.x, p.y, 0, 0, now});
      return;
    }
    if ((p.groups & group_marker) && t->frame == now - 1) scroll = p.y - t->y;
    seen_.push_back({&p, cursor});
  });
  for (const auto& [p, index] : seen_) {
    Track& t = tracks_[index];
    if (t.frame == now - 1 && moved_on_frame_ != now) {
      const double dx = p->x - t.x, dy = p->y - t.y - scroll;
      if (std::fabs(dx) < kMaxSeenSpeed) t.vx = dx;
      if (std::fabs(dy) < kMaxSeenSpeed) t.vy = dy;
    }
    t.x = p->x;
    t.y = p->y;
    t.frame = now;
  }
  // Pieces gone from the course are forgotten now and then.
  if (now % kForgetEvery == 0) std::erase_if(tracks_, [&](const Track& t) { return t.frame != now; });
}

void Autopilot::plan_run(World& w, player* cat) {
  watch_motion(w);
  if (drag_) {
    Drag& d = *drag_;
    if (d.step == 1) {
      w.input.push({InputEvent::touch_move, d.x + d.shift / 2, d.y});
      moved_on_frame_ = w.frame() + 1;
      d.step = 2;
    } else {
      release(w);
      drag_.reset();
    }
    return;
  }
  if (!cat || cat->death == 1) return;

  // Nothing wanted a drag a moment ago: look again after a few frames, or at once when
  // the cat has just bounced.
  const bool bounced = cat->vsp < 0 && last_vsp_ >= 0;
  last_vsp_ = cat->vsp;
  if (idle_ > 0 && !bounced) {
    --idle_;
    return;
  }
  idle_ = 0;
  if (!scratch_) scratch_ = std::make_unique<Scratch>();  // a pilot moved from starts afresh
  Scratch& k = *scratch_;
  const Scene& scene = k.scene;
  size_t cursor = 0;
  look(w, [&](int64_t id) { return seek(cursor, id); }, k.scene);
  foresee(*cat, scene, k.path);
  const CatPath& path = k.path;
  const Box cat_box = cat->box();
  const double max_shift = 2 * (w.view.w - 2 * kFingerInset);

  levels_on(scene, path, k.levels);
  const Levels& levels = k.levels;
  std::optional<Need> best;
  double best_y = 0;
  k.tried.clear();
  k.tried_pieces.clear();
  k.bands_tried.clear();
  for (const Handle& h : scene.handles) {
    if (h.coin) continue;
    // Only sets the cat meets on its way are worth a look.
    const std::span<const int> aimed = scene.taken_by(h);
    if (std::none_of(aimed.begin(), aimed.end(), [&](int i) { return levels.met[size_t(i)]; })) continue;
    const std::pair<double, double> band{h.top, h.bottom};
    if (std::find(k.bands_tried.begin(), k.bands_tried.end(), band) != k.bands_tried.end()) continue;
    k.bands_tried.push_back(band);
    if (!finger_for(scene, h, w.view.y, w.view.y + w.view.h, k.finger)) continue;
    const Finger& f = k.finger.best;
    if (f.taken.empty()) continue;
    auto same_set = [&](Range r) {
      return std::equal(f.taken.begin(), f.taken.end(), k.tried_pieces.begin() + r.begin,
                        k.tried_pieces.begin() + r.end);
    };
    if (std::any_of(k.tried.begin(), k.tried.end(), same_set)) continue;
    const int at = int(k.tried_pieces.size());
    k.tried_pieces.insert(k.tried_pieces.end(), f.taken.begin(), f.taken.end());
    k.tried.push_back({at, int(k.tried_pieces.size())});
    // Only a set the cat meets sooner than the best one so far can take its place.
    const int meets_before = best ? best->meets_at : std::numeric_limits<int>::max();
    std::optional<Need> need = need_of(scene, path, levels, cat_box, f.taken, max_shift, meets_before, k.shift);
    if (!need || need->shift == 0) continue;
    if (!best || need->meets_at < best->meets_at) {
      best = need;
      best_y = f.y;
    }
  }
  if (best) start_drag(w, best_y - w.view.y, best->shift);
  else idle_ = kIdleFrames;
}

void Autopilot::start_drag(World& w, double finger_y, double shift) {
  // The finger starts so that it ends as far from the view's edge as it began.
  const double finger = std::clamp(w.view.w / 2.0 - shift / 4, kFingerInset, w.view.w - kFingerInset);
  drag_ = Drag{finger, finger_y, shift, 1};
  tap(w, drag_->x, drag_->y);
}

}  // namespace mc
