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

// The views: a panel over the frame with a title, the lines and a Close button.
constexpr Color kPanel{34, 36, 52}, kBorder{236, 236, 236}, kText{255, 255, 255};
constexpr Color kTitle{255, 209, 71}, kCloseColour{62, 110, 178};
constexpr int kEdge = 4, kLineStep = overlay::kGlyphH + 2, kButtonH = 11, kButtonW = 40;
constexpr int kTitleTop = 4, kLinesTop = 14;

// The services keep whole numbers; a value read from the file is range-checked before it
// gets here, one the game posts is a score, so the cast is always defined.
std::string whole(double v) {
  return std::isfinite(v) && std::fabs(v) < 1e18 ? std::to_string(static_cast<long long>(std::floor(v))) : "0";
}

// Splits a long id over several lines of at most `chars` letters.
void wrap_into(std::vector<std::string>& out, const std::string& text, int chars) {
  const size_t n = size_t(std::max(1, chars));
  for (size_t i = 0; i < text.size(); i += n) out.push_back(text.substr(i, n));
  if (text.empty()) out.emplace_back();
}

}  // namespace

DesktopGameServices::DesktopGameServices(DevLog& log, std::filesystem::path folder)
    : log_(log), file_(std::move(folder), kFile, log, "game_services") {}

void DesktopGameServices::load() {
  available_ = true;
  signed_in_ = false;
  player_ = kDefaultPlayer;
  scores_.clear();
  achievements_.clear();
  std::string text;
  StandinFile::Read got = file_.read(text);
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
    if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream ls(line);
    std::vector<std::string> words;
    for (std::string w; ls >> w;) words.push_back(w);
    if (!words.empty()) apply(words, n);
  }
  log_.write(std::string("game_services: player and scores read from ") + kFile);
}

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

void DesktopGameServices::save() const {
  std::ostringstream out;
  out << kHeader << "available " << (available_ ? 1 : 0) << "\nplayer " << player_ << "\nsigned_in "
      << (signed_in_ ? 1 : 0) << "\n";
  for (const auto& [board, best] : scores_) out << "score " << board << " " << whole(best) << "\n";
  for (const auto& [id, percent] : achievements_) out << "achievement " << id << " " << whole(percent) << "\n";
  file_.write(out.str());
}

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

void DesktopGameServices::sign_in() {
  if (!available_) {
    log_.write("game_services: sign in (unavailable)");
    return;
  }
  log_.write("game_services: sign in as " + player_);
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
}

void DesktopGameServices::show_achievements() {
  if (!signed_in()) return;
  log_.write("game_services: show achievements");
  view_ = View::achievements;
}

void DesktopGameServices::tick() {
  if (sign_in_delay_ == 0 || --sign_in_delay_ > 0) return;
  signed_in_ = true;
  log_.write("game_services: signed in as " + player_);
  save();
}

DesktopGameServices::Layout DesktopGameServices::layout(int fw, int fh) {
  Layout l;
  l.panel = {kEdge, 2 * kEdge, std::max(0, fw - 2 * kEdge), std::max(0, fh - 4 * kEdge)};
  l.close = {(fw - kButtonW) / 2, l.panel.y + l.panel.h - kEdge - kButtonH, kButtonW, kButtonH};
  return l;
}

void DesktopGameServices::click(int px, int py, int fw, int fh) {
  if (layout(fw, fh).close.contains(px, py)) view_ = View::none;
}

std::vector<std::string> DesktopGameServices::view_lines(int chars) const {
  std::vector<std::string> out;
  if (view_ == View::leaderboard) {
    if (scores_.empty()) out.emplace_back("No scores yet");
    for (const auto& [board, best] : scores_) {
      wrap_into(out, board, chars);
      out.push_back("1. " + player_ + " " + whole(best));
    }
  } else {
    out.push_back(std::to_string(achievements_.size()) + " earned by " + player_);
    for (const auto& [id, percent] : achievements_) {
      wrap_into(out, id, chars);
      out.push_back("   " + whole(percent) + "%");
    }
  }
  return out;
}

void DesktopGameServices::draw_over(Canvas& f) const {
  if (view_ == View::none) return;
  const Layout l = layout(f.w(), f.h());
  const Box& p = l.panel;
  overlay::fill(f, overlay::Box{p.x - 1, p.y - 1, p.w + 2, p.h + 2}, kBorder);
  overlay::fill(f, overlay::Box{p.x, p.y, p.w, p.h}, kPanel);
  overlay::draw_text(f, p.x + p.w / 2, p.y + kTitleTop,
                       view_ == View::leaderboard ? "Leaderboard" : "Achievements", kTitle);
  const int chars = (p.w - 2 * kEdge + 1) / overlay::kAdvance;
  int y = p.y + kLinesTop;
  for (const std::string& line : view_lines(chars)) {
    if (y + overlay::kGlyphH > l.close.y - 2) break;  // what does not fit stays off the panel
    overlay::draw_text_at(f, p.x + kEdge, y, line.substr(0, size_t(chars)), kText);
    y += kLineStep;
  }
  overlay::fill(f, overlay::Box{l.close.x, l.close.y, l.close.w, l.close.h}, kCloseColour);
  overlay::draw_text(f, l.close.x + l.close.w / 2, l.close.y + (kButtonH - overlay::kGlyphH) / 2, "Close", kText);
}

}  // namespace mc
