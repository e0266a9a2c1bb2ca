// Sharing through the device's share sheet: the picture files, the one share operation every
// caller uses, the card frame of the cat card and the statistics card, the run picture
// composed from the run's last frame, and the notice shown when a share went through. The
// game shares pictures only; the text it hands over is empty.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "core/game.h"
#include "platform/services.h"

namespace mc {

// The run picture: first the run's last frame at one fifth of the view (written by the cat),
// then the composed picture at full view size.
inline constexpr std::string_view kRunPictureFile = "screenshot.png";
// The cat card and the statistics card.
inline constexpr std::string_view kCardPictureFile = "screenshotcat.png";

// Picture files live in the app's private storage, next to the saves.
std::filesystem::path picture_path(const Game& game, std::string_view file);

// The rectangle a tablet's share popover points at: half the caller's position and of its
// size, each to the nearest whole number.
struct ShareAnchor {
  int x = 0, y = 0, w = 0, h = 0;
};
ShareAnchor share_anchor(double x, double y, double width, double height);
// The caller's size that sets the anchor (`width`, `height` of the sharing screens).
inline constexpr double kShareAnchorWidth = 686;
inline constexpr double kShareAnchorHeight = 80;

// The one share operation: anchor, the text (empty but for an online player's statistics
// card), the picture file, launch. The launch's outcome is not awaited; the game-over screen
// asks for it (announce_finished_share).
void share_picture(World& w, const std::filesystem::path& file, const ShareAnchor& anchor,
                   const std::string& text = {});

// The logos every shared picture carries, placed from the picture's height: the game logo in
// the bottom-left corner, the partner logo (Furlow cats only) centred just above it.
void draw_game_logo(World& w, Draw& d, double picture_h);
void draw_partner_logo(World& w, Draw& d, double picture_h);

// A card's own content, drawn over the backdrop on a canvas of cw x ch.
using CardContent = std::function<void(Draw& d, double cw, double ch)>;

// The card frame: an opaque canvas of the backdrop's size, the backdrop, the game logo, then
// `content`; written over `file` (an older picture is removed first). False, and logged,
// when it cannot be written.
bool compose_card(World& w, const std::filesystem::path& file, const CardContent& content);

// The leaderboards screen's share: the statistics card (the frame with the screen's figures
// drawn by `content`) written as "screenshotcat.png" and shared with the anchor of a caller
// at (x, y), with the watch address of the player's best run as its text when the game
// services have one. Nothing is shared when the card cannot be written.
void share_statistics_card(World& w, const Game& game, double x, double y, const CardContent& content);

// The text an online player's shared figures carry: "Watch my best run: " and the watch
// address of their best verified run, once the game services know one; "" otherwise
// (offline, headless, no verified run yet).
std::string best_run_share_text(World& w);

// Composes the run picture over `file`: the last frame blown up to the view's size, the
// partner logo for a Furlow cat, the game logo. False (and logged) when the last frame
// cannot be read or the picture cannot be written.
bool compose_run_picture(World& w, const std::filesystem::path& file, bool furlow);

// The name the notice gives a share target: the game's own for the known numbers, the
// service's name for any other.
std::string share_activity_name(int activity, std::string_view reported_name);
// The message for a finished share, or "" when it did not go through or its target has no
// name at all (that one is logged).
std::string share_completion_notice(const ShareOutcome& outcome, DevLog& log);

// The game-over screen asks this every frame it is on: a share that has finished since
// (from any screen) is announced in a message box when it went through. A share that
// finishes while the screen is off waits in the service until the screen is on again.
void announce_finished_share(World& w);

}  // namespace mc
