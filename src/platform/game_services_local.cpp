/*
 * Plays the part of an online game service on the desktop: a text file holds the player, the best
 * scores and the achievement percentages, and a panel drawn over the frame shows them. load()
 * resets the state and parses the file through apply(); after that, accepted posts and a completed
 * sign-in write the state back with save(). Signing in takes effect only after a countdown run by
 * tick(). The panel shows either rows built from the stored entries or rows handed in by the
 * caller, a choice view_rows() makes for draw_over(). click() and draw_over() share layout(), so
 * both need the same frame size.
 */
#include "platform/game_services_local.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/outside_text.h"
#include "platform/overlay_text.h"

namespace mc {

namespace {

constexpr const char* kHeader =
    "# The desktop game services: the local player, the best score on each leaderboard and\n"
    "# the achievements reported. The game writes it; edit available or signed_in (read at\n"
    "# start) to try the other states.\n";

// The views, in the blues of the game's own rankings screen: a panel over the frame with a
// title band, one row per entry (a badge, the title, its state below) and a Close button.
constexpr Color kPanel{78, 98, 196}, kBand{44, 56, 128}, kBorder{236, 236, 236}, kText{255, 255, 255};
constexpr Color kTitle{255, 209, 71}, kCloseColour{62, 110, 178}, kOutline{34, 36, 52};
constexpr Color kEarned{255, 209, 71}, kEarnedText{170, 240, 150}, kLocked{150, 160, 205}, kLockedText{200, 206, 235};
constexpr int kEdge = 4, kButtonH = 11, kButtonW = 40;
constexpr int kBandH = 12, kTitleTop = 4, kRowsTop = kBandH + 4, kBadge = 7;
constexpr int kLineStep = overlay::kGlyphH + 1, kRowGap = 2;
constexpr size_t kMostStateLines = 3;  // a longer state (a refusal's reason) is cut there
constexpr const char* kNotEarned = "Not earned yet";

// The services keep whole numbers; a value read from the file is range-checked before it
// gets here, one the game posts is a score, so the cast is always defined.
std::string whole(double v) {
  // The bound of 1e18 stays well inside a long long, and a value that is not finite or is beyond
  // it becomes "0". Rounding down matters for percentages: 99.7 is shown and saved as 99, never as
  // a completed 100.
  return std::isfinite(v) && std::fabs(v) < 1e18 ? std::to_string(static_cast<long long>(std::floor(v))) : "0";
}

}  // namespace

DesktopGameServices::DesktopGameServices(DevLog& log, std::filesystem::path folder)
    : log_(log), file_(std::move(folder), kFile, log, "game_services") {}

// The defaults are set before the file is touched, so a read that fails leaves a usable state:
// available, signed out, default player, no entries.
void DesktopGameServices::load() {
  available_ = true;
  signed_in_ = false;
  player_ = kDefaultPlayer;
  scores_.clear();
  achievements_.clear();
  std::string text;
  StandinFile::Read got = file_.read(text);
  // A missing file is created from the defaults and then read back, so a first start goes through
  // the same parsing as later ones.
  if (got == StandinFile::Read::missing) {
    save();
    got = file_.read(text);
  }
  if (got != StandinFile::Read::ok) return;
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    // Everything from a '#' on is dropped, wherever it stands in the line. Lines left blank are
    // skipped but still counted in n, so a logged number matches the file.
    if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream ls(line);
    std::vector<std::string> words;
    for (std::string w; ls >> w;) words.push_back(w);
    if (!words.empty()) apply(words, n);
  }
  log_.write(std::string("game_services: player and scores read from ") + kFile);
}

// Takes one line's words; w must not be empty, since w[0] is read unchecked. A line with the wrong
// number of words or a value out of range falls through to the last branch, which logs it and
// leaves the state alone.
void DesktopGameServices::apply(const std::vector<std::string>& w, int line) {
  const bool switch_word = w.size() == 2 && (w[1] == "0" || w[1] == "1");
  double number = 0;
  const bool numbered = w.size() == 3 && (std::istringstream(w[2]) >> number) && std::isfinite(number) &&
                        number >= 0 && number <= (w[0] == "score" ? kMaxScore : kMaxPercent);
  if (w[0] == "available" && switch_word) {
    available_ = w[1] == "1";
  } else if (w[0] == "signed_in" && switch_word) {
    signed_in_ = w[1] == "1";
  } else if (w[0] == "player" && w.size() >= 2) {
    player_.clear();
    // The name is rejoined with single spaces, so "player Red   Fox" gives "Red Fox".
    for (size_t i = 1; i < w.size(); ++i) player_ += (i > 1 ? " " : "") + w[i];
    player_ = bounded_text(std::move(player_), "game_services: the player's name", &log_);
  } else if (w[0] == "score" && numbered) {
    scores_.emplace_back(bounded_text(w[1], "game_services: a leaderboard's id", &log_), number);
  } else if (w[0] == "achievement" && numbered) {
    achievements_.emplace_back(bounded_text(w[1], "game_services: an achievement's id", &log_), number);
  } else {
    log_.write(std::string("game_services: ") + kFile + ":" + std::to_string(line) + ": not understood, skipped");
  }
}

// The text is built wholly from memory in the form apply() reads. Remarks a user added to the file
// and lines that were skipped are therefore not carried over.
void DesktopGameServices::save() const {
  std::ostringstream out;
  out << kHeader << "available " << (available_ ? 1 : 0) << "\nplayer " << player_ << "\nsigned_in "
      << (signed_in_ ? 1 : 0) << "\n";
  for (const auto& [board, best] : scores_) out << "score " << board << " " << whole(best) << "\n";
  for (const auto& [id, percent] : achievements_) out << "achievement " << id << " " << whole(percent) << "\n";
  file_.write(out.str());
}

// The pointer leads into the vector itself, so it must be used before anything is added to the
// list. Null means the key has no entry yet.
double* DesktopGameServices::entry(Entries& list, const std::string& key) {
  for (auto& [k, v] : list)
    if (k == key) return &v;
  return nullptr;
}

double DesktopGameServices::best(const std::string& leaderboard) const {
  for (const auto& [k, v] : scores_)
    if (k == leaderboard) return v;
  return 0;
}

double DesktopGameServices::achievement(const std::string& id) const {
  for (const auto& [k, v] : achievements_)
    if (k == id) return v;
  return 0;
}

void DesktopGameServices::list_entries(std::vector<Listing> boards, std::vector<Listing> achievements) {
  boards_ = std::move(boards);
  achievement_list_ = std::move(achievements);
}

void DesktopGameServices::sign_in() {
  if (!available_) {
    log_.write("game_services: sign in (unavailable)");
    return;
  }
  log_.write("game_services: sign in as " + player_);
  // Asking again during the countdown does not restart it, and asking when already signed in
  // starts none.
  if (!signed_in_ && sign_in_delay_ == 0) sign_in_delay_ = kSignInDelayFrames;
}

// Like the real services, a board keeps the player's best and an achievement its best
// percentage; a post from a signed-out player goes nowhere.
void DesktopGameServices::post_score(const std::string& leaderboard, double score) {
  if (!signed_in()) {
    log_.write("game_services: not signed in, score " + whole(score) + " dropped");
    return;
  }
  log_.write("game_services: post score " + whole(score) + " to " + leaderboard);
  // A lower score leaves the stored best as it is; with 500 stored, a post of 300 keeps 500. The
  // file is written either way.
  if (double* best = entry(scores_, leaderboard)) *best = std::max(*best, score);
  else scores_.emplace_back(leaderboard, score);
  save();
}

void DesktopGameServices::report_achievement(const std::string& id, double percent) {
  if (!signed_in()) {
    log_.write("game_services: not signed in, achievement " + id + " dropped");
    return;
  }
  log_.write("game_services: achievement " + id + " " + whole(percent) + "%");
  if (double* got = entry(achievements_, id)) *got = std::max(*got, percent);
  else achievements_.emplace_back(id, percent);
  save();
}

void DesktopGameServices::show_leaderboard() {
  if (!signed_in()) return;
  log_.write("game_services: show leaderboard");
  view_ = View::leaderboard;
  // Turning given_ off makes view_rows() build from the stored entries again, even if rows handed
  // in earlier are still held.
  given_ = false;
}

void DesktopGameServices::show_achievements() {
  if (!signed_in()) return;
  log_.write("game_services: show achievements");
  view_ = View::achievements;
  given_ = false;
}

void DesktopGameServices::tick() {
  // Zero means no sign-in is under way. From a delay of 3, two ticks return here and the third
  // brings it to 0 and signs in.
  if (sign_in_delay_ == 0 || --sign_in_delay_ > 0) return;
  signed_in_ = true;
  log_.write("game_services: signed in as " + player_);
  save();
}

// Works in canvas pixels. A 100 x 150 frame gives a panel at (4, 8) of 92 x 134 and a Close button
// at (30, 127) of 40 x 11. The panel's size is held at zero or more for very small frames.
DesktopGameServices::Layout DesktopGameServices::layout(int fw, int fh) {
  Layout l;
  l.panel = {kEdge, 2 * kEdge, std::max(0, fw - 2 * kEdge), std::max(0, fh - 4 * kEdge)};
  l.close = {(fw - kButtonW) / 2, l.panel.y + l.panel.h - kEdge - kButtonH, kButtonW, kButtonH};
  return l;
}

void DesktopGameServices::click(int px, int py, int fw, int fh) {
  if (!layout(fw, fh).close.contains(px, py)) return;
  view_ = View::none;
  given_ = false;
  given_rows_.clear();
}

// Opens a view on the caller's rows in place of the stored entries; passing View::none closes
// whatever is open.
void DesktopGameServices::show_given(View view, std::vector<Row> rows) {
  view_ = view;
  given_ = view != View::none;
  given_rows_ = std::move(rows);
}

void DesktopGameServices::update_given(View view, std::vector<Row> rows) {
  // New rows are taken only while the same view is still open on given rows, so a late update
  // cannot reopen a closed view or replace another one.
  if (given_ && view_ == view) given_rows_ = std::move(rows);
}

std::vector<DesktopGameServices::Row> DesktopGameServices::view_rows() const {
  if (given_) return given_rows_;
  std::vector<Row> out;
  auto title_of = [](const std::vector<Listing>& list, const std::string& id) {
    for (const Listing& l : list)
      if (l.id == id) return l.title;
    return id;  // one the game never listed: shown by its id
  };
  if (view_ == View::leaderboard) {
    for (const Listing& b : boards_) {
      const double got = best(b.id);
      out.push_back({b.title, got > 0 ? "1. " + player_ + " " + whole(got) : "No scores yet", got > 0});
    }
    // Entries the game never listed follow the listed ones. title_of() hands back the id itself
    // when it finds no listing, which is what the comparison detects.
    for (const auto& [board, got] : scores_) {
      if (title_of(boards_, board) == board) out.push_back({board, "1. " + player_ + " " + whole(got), true});
    }
    if (out.empty()) out.push_back({"No scores yet", "", false});
    return out;
  }
  auto state_of = [](double percent) {
    return percent >= 100 ? std::string("Earned") : percent > 0 ? whole(percent) + "%" : std::string(kNotEarned);
  };
  for (const Listing& a : achievement_list_) {
    const double percent = achievement(a.id);
    out.push_back({a.title, state_of(percent), percent >= 100});
  }
  for (const auto& [id, percent] : achievements_) {
    if (title_of(achievement_list_, id) == id) out.push_back({id, state_of(percent), percent >= 100});
  }
  return out;
}

void DesktopGameServices::draw_over(Canvas& f) const {
  using overlay::Box;
  if (view_ == View::none) return;
  const Layout l = layout(f.w(), f.h());
  const Box p{l.panel.x, l.panel.y, l.panel.w, l.panel.h};
  overlay::fill(f, Box{p.x - 1, p.y - 1, p.w + 2, p.h + 2}, kBorder);
  overlay::fill(f, p, kPanel);
  overlay::fill(f, Box{p.x, p.y, p.w, kBandH}, kBand);
  const std::vector<Row> rows = view_rows();
  int earned = 0;
  // Counted over all rows before any is drawn, so the title's figure includes rows that do not fit
  // on the panel.
  for (const Row& r : rows) earned += r.earned ? 1 : 0;
  std::string title = view_ == View::leaderboard ? "Leaderboard" : "Achievements";
  if (view_ == View::achievements) title += " " + std::to_string(earned) + "/" + std::to_string(rows.size());
  overlay::draw_text(f, p.x + p.w / 2, p.y + kTitleTop, title, kTitle);
  const int text_x = p.x + kEdge + kBadge + 3;
  const int chars = overlay::chars_per_line(p.x + p.w - kEdge - text_x);
  const int text_right = p.x + p.w - kEdge;
  int y = p.y + kRowsTop;
  for (const Row& r : rows) {
    std::vector<std::string> title = overlay::wrap(r.title, size_t(chars));
    if (title.empty()) title.emplace_back();
    // The figure stands at the right of the title's last line, or below it when that is full.
    const bool figure_below =
        !r.figure.empty() && title.back().size() + 1 + r.figure.size() > size_t(chars);
    // The empty line added here becomes the title's last line and holds the figure. With 18
    // characters a line, a last line of 14 and a figure of 4 need 19 with the space between, so
    // the figure moves down.
    if (figure_below) title.emplace_back();
    std::vector<std::string> state = overlay::wrap(r.state, size_t(chars));
    if (state.size() > kMostStateLines) state.resize(kMostStateLines);
    const int step = int(title.size() + state.size()) * kLineStep + kRowGap;
    // The gap after a row is left out of the test, so the last row may end right at the button's
    // top. The first row that does not fit ends the list, even if a shorter one follows.
    if (y + step - kRowGap > l.close.y) break;  // what does not fit stays off the panel
    // A title alone heads the rows below it: no badge, in the title's colour.
    const bool heading = r.state.empty() && r.figure.empty();
    if (!heading) {
      const Color badge = r.earned ? kEarned : kLocked;
      overlay::fill(f, Box{p.x + kEdge, y, kBadge, kBadge}, kOutline);
      overlay::fill(f, Box{p.x + kEdge + 1, y + 1, kBadge - 2, kBadge - 2}, badge);
      if (r.earned) overlay::fill(f, Box{p.x + kEdge + 3, y + 2, 1, kBadge - 4}, kOutline);  // a medal's ribbon
    }
    int line_y = y;
    for (const std::string& line : title) {
      overlay::draw_text_at(f, heading ? p.x + kEdge : text_x, line_y, line, heading ? kTitle : kText);
      line_y += kLineStep;
    }
    // line_y has already moved past the title, so one step back is its last line. Subtracting the
    // text's width aligns the figure to the right edge.
    if (!r.figure.empty())
      overlay::draw_text_at(f, text_right - overlay::text_width(r.figure), line_y - kLineStep, r.figure, kTitle);
    for (const std::string& line : state) {
      overlay::draw_text_at(f, text_x, line_y, line, r.earned ? kEarnedText : kLockedText);
      line_y += kLineStep;
    }
    y += step;
  }
  overlay::fill(f, Box{l.close.x, l.close.y, l.close.w, l.close.h}, kCloseColour);
  overlay::draw_text(f, l.close.x + l.close.w / 2, l.close.y + (kButtonH - overlay::kGlyphH) / 2, "Close", kText);
}

}  // namespace mc
