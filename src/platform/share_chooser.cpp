/*
 * Carries one share from request to outcome and paints the panel it is chosen on. share_image
 * stores the picture and text and raises requested_; the next tick trades that flag for open_, so
 * at most one of the two is set between calls. While open_ is set, click and draw_over build the
 * same layout from the frame size, and a hit goes to choose or cancel. Both of those end in
 * close_with, which hands the outcome to LocalShare through finish. Files are touched only on the
 * way to a saved copy, and a failure there becomes a log line and a false return.
 */
#include "platform/share_chooser.h"

#include <algorithm>
#include <cstdlib>

#include "platform/datetime.h"
#include "platform/overlay_text.h"

namespace mc {

namespace {

constexpr const char* kPicturesVariable = "XDG_PICTURES_DIR";
constexpr const char* kHomeVariable = "HOME";
constexpr const char* kHomePictures = "Pictures";
// Copies are named by the moment they were saved, so that each share keeps its own.
constexpr std::string_view kCopyPrefix = "Meow Climb ";
constexpr std::string_view kPictureExtension = ".png";
constexpr int kMaxCopiesPerSecond = 100;  // " (2)" ... before giving up on a free name

// The sheet: a panel along the bottom of the frame image, a title, one row per target and
// a Cancel row set apart below them.
constexpr Color kPanel{34, 36, 52}, kBorder{236, 236, 236}, kText{255, 255, 255};
constexpr Color kTargetColour{70, 96, 170}, kCancelColour{178, 70, 70};
constexpr int kEdge = 4, kRowH = 11, kRowGap = 3, kTitleH = 11, kCancelGap = 5;
constexpr int kTextLineH = overlay::kGlyphH + 2;
constexpr size_t kMostTextLines = 3;
constexpr Color kTextColour{190, 196, 230};
constexpr std::string_view kTitle = "Share";
constexpr std::string_view kSharedTo = "Shared to ", kNotSaved = "The picture could not be saved";

// An absolute folder path with no ".." in it, or empty.
std::filesystem::path checked_folder(const char* text) {
  if (!text || !*text) return {};
  // Normalising works on the text alone, without looking at the disk, and runs before the check
  // for "..": "/home/a/../b" passes as "/home/b".
  const std::filesystem::path p = std::filesystem::path(text).lexically_normal();
  if (!p.is_absolute()) return {};
  for (const auto& part : p)
    if (part == "..") return {};
  return p;
}

// "2026-01-01T12:00:00" as a file name part: the colons some systems refuse become dashes.
std::string file_moment() {
  std::string s = format_datetime(local_now());
  std::replace(s.begin(), s.end(), ':', '-');
  // The full result reads "2026-01-01 12-00-00". It is no finer than a second, so two saves can
  // get the same stem.
  std::replace(s.begin(), s.end(), 'T', ' ');
  return s;
}

}  // namespace

ShareChooser::ShareChooser(DevLog& log, std::filesystem::path pictures)
    : LocalShare(log), pictures_(std::move(pictures)) {}

std::filesystem::path ShareChooser::pictures_folder(DevLog& log) {
  std::error_code ec;
  if (const std::filesystem::path xdg = checked_folder(std::getenv(kPicturesVariable)); !xdg.empty()) {
    if (std::filesystem::is_directory(xdg, ec)) return xdg;
    // Falls through to the home folder, as does a value that is not absolute. An unset variable
    // does so without a log line.
    log.write(std::string("share chooser: ") + kPicturesVariable + " is no folder; trying the home folder");
  } else if (std::getenv(kPicturesVariable)) {
    log.write(std::string("share chooser: ") + kPicturesVariable + " is not an absolute path; ignored");
  }
  const std::filesystem::path home = checked_folder(std::getenv(kHomeVariable));
  if (home.empty() || !std::filesystem::is_directory(home, ec)) {
    log.write("share chooser: no home folder; Save to Pictures will fail");
    return {};
  }
  // Made only when a picture is saved into it: the game writes nothing outside its save
  // folder unless the player asks.
  return home / kHomePictures;
}

void ShareChooser::share_image(const std::string& path, const std::string& text) {
  LocalShare::share_image(path, text);
  // Keeps picture_ and text_ fixed from the request until the sheet closes, so the player's choice
  // applies to the picture the sheet was opened for.
  if (requested_ || open_) {
    // A phone's sheet is modal; the game sees no touch while this one stands.
    log().write("share chooser: already choosing; this share is dropped");
    return;
  }
  picture_ = path;
  text_ = text;
  requested_ = true;
}

void ShareChooser::tick() {
  notice_.tick();
  if (!requested_) return;
  requested_ = false;
  open_ = true;
  notice_.clear();  // the sheet slides up over the last one's word
}

void ShareChooser::close_with(ShareOutcome outcome) {
  open_ = false;
  // Logged before finish, because the move may leave activity_name empty.
  log().write("share chooser: " + (outcome.completed ? "shared with " + outcome.activity_name : std::string("cancelled")));
  finish(std::move(outcome));
}

void ShareChooser::choose(const Target& target) {
  if (!open_) return;
  // The copy is made while the sheet is still open, since its result decides the outcome. A failed
  // copy reports not completed but still names the target. Targets without saves_picture do no
  // file work here.
  if (target.saves_picture && !save_to_pictures()) {
    close_with({false, target.activity, std::string(target.name)});
    notice_.say(kNotSaved);
    return;
  }
  close_with({true, target.activity, std::string(target.name)});
  notice_.say(target.saves_picture ? std::string("Saved to Pictures") : std::string(kSharedTo) + std::string(target.name));
}

void ShareChooser::cancel() {
  // A share that is requested but not yet open is not cancelled by this; its sheet still opens on
  // the next tick.
  if (open_) close_with({});
}

bool ShareChooser::save_to_pictures() {
  std::error_code ec;
  if (pictures_.empty()) {
    log().write("share chooser: no pictures folder to save into");
    return false;
  }
  // The game hands over its own picture files only; anything else is not copied anywhere.
  if (picture_.extension() != kPictureExtension || !std::filesystem::is_regular_file(picture_, ec)) {
    log().write("share chooser: " + picture_.filename().string() + " is no picture file; nothing saved");
    return false;
  }
  std::filesystem::create_directories(pictures_, ec);
  // The folder itself is tested rather than the error from creating it, so this one check covers a
  // folder that was already there and one just made.
  if (!std::filesystem::is_directory(pictures_, ec)) {
    log().write("share chooser: cannot make " + pictures_.string() + "; nothing saved");
    return false;
  }
  const std::string stem = std::string(kCopyPrefix) + file_moment();
  std::filesystem::path target = pictures_ / (stem + std::string(kPictureExtension));
  for (int n = 2; std::filesystem::exists(target, ec); ++n) {
    // The plain name is tried first, then " (2)" up to " (100)", which makes 100 names for one
    // second before giving up.
    if (n > kMaxCopiesPerSecond) {
      log().write("share chooser: no free name for the copy in " + pictures_.string());
      return false;
    }
    target = pictures_ / (stem + " (" + std::to_string(n) + ")" + std::string(kPictureExtension));
  }
  // With copy_options::none an existing file is an error and is not overwritten, even if it
  // appeared after the search for a free name.
  std::filesystem::copy_file(picture_, target, std::filesystem::copy_options::none, ec);
  if (ec) {
    log().write("share chooser: cannot copy into " + target.string() + ": " + ec.message());
    return false;
  }
  // Set only after a successful copy, so a failed save leaves the previous path in place.
  last_saved_ = target;
  log().write("share chooser: saved " + target.string());
  return true;
}

std::vector<std::string> ShareChooser::text_lines(int fw) const {
  // Four edges come off the width: one each side outside the sheet and one each side inside it.
  std::vector<std::string> lines = overlay::wrap(text_, size_t(overlay::chars_per_line(fw - 4 * kEdge)));
  // Longer text is cut without a mark, which bounds the sheet's height.
  if (lines.size() > kMostTextLines) lines.resize(kMostTextLines);
  return lines;
}

ShareChooser::Layout ShareChooser::layout(int fw, int fh, int text_lines) {
  Layout l;
  const int rows_h = int(kTargets.size()) * (kRowH + kRowGap);
  const int text_h = text_lines * kTextLineH;
  l.sheet.w = fw - 2 * kEdge;
  l.sheet.h = kTitleH + text_h + rows_h + kCancelGap + kRowH + kEdge;
  l.sheet.x = kEdge;
  // Measured up from the foot: with no text the sheet is 73 high, so in a frame 180 high it starts
  // at 103 and its targets at 114, 128 and 142.
  l.sheet.y = fh - kEdge - l.sheet.h;
  const int row_x = l.sheet.x + kEdge, row_w = l.sheet.w - 2 * kEdge;
  int y = l.sheet.y + kTitleH + text_h;
  for (Box& b : l.targets) {
    b = {row_x, y, row_w, kRowH};
    y += kRowH + kRowGap;
  }
  // The loop leaves y one kRowGap past the last target, so that gap is taken back to leave exactly
  // kCancelGap. In the same example y is 156 and Cancel starts at 158, 5 below the last target's
  // end at 153.
  l.cancel = {row_x, y + kCancelGap - kRowGap, row_w, kRowH};
  return l;
}

void ShareChooser::click(int px, int py, int fw, int fh) {
  if (!open_) return;
  // The line count must come from text_lines, as it does in draw_over; otherwise the boxes tested
  // would shift from the rows drawn. A click that hits no row leaves the sheet open.
  const Layout l = layout(fw, fh, int(text_lines(fw).size()));
  for (size_t i = 0; i < kTargets.size(); ++i) {
    if (l.targets[i].contains(px, py)) return choose(kTargets[i]);
  }
  if (l.cancel.contains(px, py)) cancel();
}

void ShareChooser::draw_over(Canvas& f) const {
  notice_.draw(f);
  if (!open_) return;
  const std::vector<std::string> lines = text_lines(f.w());
  const Layout l = layout(f.w(), f.h(), int(lines.size()));
  const Box& s = l.sheet;
  // A box one pixel larger on each side, painted first; the panel then covers all but a one-pixel
  // border.
  overlay::fill(f, overlay::Box{s.x - 1, s.y - 1, s.w + 2, s.h + 2}, kBorder);
  overlay::fill(f, s, kPanel);
  const int cx = s.x + s.w / 2;
  overlay::draw_text(f, cx, s.y + (kTitleH - overlay::kGlyphH) / 2, kTitle, kText);
  for (size_t i = 0; i < lines.size(); ++i)
    overlay::draw_text_at(f, s.x + kEdge, s.y + kTitleH + int(i) * kTextLineH, lines[i], kTextColour);
  auto row = [&](const Box& b, Color colour, std::string_view word) {
    overlay::fill(f, b, colour);
    overlay::draw_text(f, b.x + b.w / 2, b.y + (b.h - overlay::kGlyphH) / 2, word, kText);
  };
  for (size_t i = 0; i < kTargets.size(); ++i) row(l.targets[i], kTargetColour, kTargets[i].name);
  row(l.cancel, kCancelColour, "Cancel");
}

}  // namespace mc
