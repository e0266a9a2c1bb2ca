// The desktop's game services: a stand-in for Game Center and Google Play Games with a local
// player, kept in "game_services.txt" in the save folder (written with the defaults when
// missing, written again after every change):
//
//   available 0|1            the services answer at all
//   player NAME...           the local player's name
//   signed_in 0|1            the player is signed in (a sign-in is remembered, as on a phone)
//   score BOARD BEST         the player's best score on each leaderboard posted to
//   achievement ID PERCENT   each achievement reported, with the best percentage
//
// A sign-in completes between frames a little later, as a device's does (the game looks
// again 30 frames after asking). The leaderboard and achievement views are drawn over the
// frame image by this stand-in and closed by their Close button. As a real service knows
// the boards and achievements registered for the game, this one is told their ids and
// titles (`list_entries`): the leaderboard view names its board by its title and lists the
// player's best, the achievements view lists every achievement, earned or not.
#pragma once
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop_overlay.h"
#include "platform/devlog.h"
#include "platform/services.h"
#include "platform/standin_file.h"

namespace mc {

class DesktopGameServices : public GameServices, public DesktopOverlay {
 public:
  static constexpr const char* kFile = "game_services.txt";
  static constexpr int kSignInDelayFrames = 20;  // well inside the game's 30-frame check
  static constexpr const char* kDefaultPlayer = "Desktop Cat";

  enum class View { none, leaderboard, achievements };
  // An entry registered for the game: its id and the title the views show.
  struct Listing {
    std::string id, title;
  };

  // The boards and achievements the game has, in the order the views list them.
  void list_entries(std::vector<Listing> boards, std::vector<Listing> achievements);

  DesktopGameServices(DevLog& log, std::filesystem::path folder);

  // Reads the file (the state it holds replaces what this one had), writing the defaults
  // first when it is missing. A file that cannot be read is left as it is.
  void load();
  // Whether this instance may write the file (it holds the save folder).
  void set_may_write(std::function<bool()> may_write) { file_.set_may_write(std::move(may_write)); }
  // Scores and percentages beyond these are not the services' and are skipped at reading.
  static constexpr double kMaxScore = 1e15, kMaxPercent = 100;

  bool available() override { return available_; }
  bool signed_in() override { return available_ && signed_in_; }
  void sign_in() override;
  void post_score(const std::string& leaderboard, double score) override;
  void report_achievement(const std::string& id, double percent) override;
  void show_leaderboard() override;
  void show_achievements() override;

  void tick() override;
  bool showing() const override { return view_ != View::none; }
  void click(int px, int py, int fw, int fh) override;
  void draw_over(Canvas& frame) const override;

  View view() const { return view_; }
  // The open view's rows, as drawn: each listed entry by its title with its state (the
  // player's best, or earned / how far / not yet), then any entry posted that the game
  // never listed, by its id. Drawn as many lines as they take: the title's words wrapped,
  // the figure (a board entry's score) at the right of its last line, then the state's; a
  // title alone is a heading.
  struct Row {
    std::string title, state;
    bool earned = false;
    std::string figure = {};
  };
  std::vector<Row> view_rows() const;
  // Opens the panel as `view` with rows another service made (the online one), or puts
  // new rows in the panel it opened, while it is still open. Closing it forgets them.
  void show_given(View view, std::vector<Row> rows);
  void update_given(View view, std::vector<Row> rows);
  const std::vector<Listing>& listed_achievements() const { return achievement_list_; }
  const std::vector<Listing>& listed_boards() const { return boards_; }
  const std::string& player() const { return player_; }
  double best(const std::string& leaderboard) const;
  double achievement(const std::string& id) const;  // 0 when never reported

 private:
  using Entries = std::vector<std::pair<std::string, double>>;
  struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
  };
  struct Layout {
    Box panel, close;
  };
  static Layout layout(int fw, int fh);
  static double* entry(Entries& list, const std::string& key);
  void apply(const std::vector<std::string>& words, int line);
  void save() const;

  DevLog& log_;
  StandinFile file_;
  bool available_ = true;
  bool signed_in_ = false;
  std::string player_ = kDefaultPlayer;
  Entries scores_, achievements_;  // in the order first posted
  std::vector<Listing> boards_, achievement_list_;
  int sign_in_delay_ = 0;          // frames until a sign-in asked for completes
  View view_ = View::none;
  bool given_ = false;  // the open view shows given_rows_
  std::vector<Row> given_rows_;
};

}  // namespace mc
