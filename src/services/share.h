// Sharing through the device's share sheet: the picture files, the one share operation every
// caller uses, the run picture composed from the run's last frame, and the notice shown when
// a share went through. The game shares pictures only; the text it hands over is empty.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "game/game.h"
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

// The one share operation: anchor, empty text, the picture file, launch. The launch's
// outcome is not awaited; completion comes back as a share event.
void share_picture(World& w, const std::filesystem::path& file, const ShareAnchor& anchor);

// Composes the run picture over `file`: the last frame blown up to the view's size, the
// partner logo for a Furlow cat, the game logo. False (and logged) when the last frame
// cannot be read or the picture cannot be written.
bool compose_run_picture(World& w, const std::filesystem::path& file, bool furlow);

// The share service's completion event: source "share", with "completed" (1 when the share
// went through), "activity" (the chosen target's number) and "activity_name" (the service's
// own name for it).
inline constexpr std::string_view kShareEventSource = "share";

// The name the notice gives a share target: the game's own for the known numbers, the
// service's name for any other.
std::string share_activity_name(int activity, std::string_view reported_name);
// The message for a share event, or "" when it is no completed share.
std::string share_completion_notice(const AsyncEvent& e);

}  // namespace mc
