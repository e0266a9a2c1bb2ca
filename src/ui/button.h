// One button of a screen, made from a table row: its picture and frames, its areas, and the
// rule every button of the game follows. It shows its held frame while a held touch is
// inside its area and acts when the touch is lifted inside its release area (the area
// itself, or a larger square some back buttons have). A disabled button neither holds nor
// acts and shows its disabled frame.
//
// The look is a frame number the screen keeps in one of its own named fields (so that dumps
// list it as the screen names it); the button writes it. Several buttons may share one look
// field when they are cells of one picture (each cell's held frame then tells them apart).
#pragma once
#include <array>
#include <string_view>

#include "platform/draw.h"
#include "platform/input.h"
#include "platform/sprite.h"

namespace mc {

// A rectangle in room pixels with strict bounds: a touch exactly on an edge is outside.
struct HitRect {
  double l = 0, t = 0, r = 0, b = 0;
  bool contains(double x, double y) const { return x > l && x < r && y > t && y < b; }
};

// Frames 2 and 3 laid over the face at 30 % and 20 %: the usual overlays.
struct ButtonOverlay {
  int frame = -1;  // -1: none
  double alpha = 0;
};
inline constexpr std::array<ButtonOverlay, 2> kUsualOverlays = {{{2, 0.3}, {3, 0.2}}};
inline constexpr std::array<ButtonOverlay, 2> kNoOverlays = {};

// A button's table row.
struct ButtonRow {
  std::string_view sprite;
  int up = 0;         // frame while not held
  int held = 1;       // frame while a held touch is inside the area
  int disabled = 0;   // frame while disabled
  std::array<ButtonOverlay, 2> overlays = kUsualOverlays;
  // The release area's size from the button's top-left corner, when it is larger than the
  // drawn picture (0: the release area is the hit area).
  double release_w = 0, release_h = 0;
};

class Button {
 public:
  Button(const ButtonRow& row, int& look) : row_(&row), look_(&look) {}

  // Puts the picture's top-left at (x, y): the hit area is the drawn picture (five times
  // the native size), the release area the row's larger square when it has one.
  void place(double x, double y, const Sprite& s);
  // Gives the areas outright, for a button whose area is not its picture's.
  void set_areas(const HitRect& area, const HitRect& release);
  void set_area(const HitRect& area) { set_areas(area, area); }

  // --- the rule, step by step (a screen with its own conditions calls these) ---
  // A held touch at (tx, ty): the held frame inside the area, the up frame outside.
  void track(double tx, double ty);
  // Whether a touch lifted at (tx, ty) acts: inside the release area, button enabled.
  bool releases_at(double tx, double ty) const;
  // The touch is gone: back to the up frame.
  void let_go();

  // --- the rule for one frame ---
  // Follows this frame's touch; true on the frame a touch is lifted inside the release area.
  bool follow(const Input& in, double tx, double ty);

  void set_enabled(bool on);
  bool enabled() const { return enabled_; }
  bool held() const { return *look_ == row_->held && enabled_; }
  const HitRect& area() const { return area_; }
  const ButtonRow& row() const { return *row_; }

  // Draws the face in its look's frame (plus `frame_offset`, for a blinking face) at its
  // place, then the row's overlays.
  void draw(Draw& d, const Sprite& s, int frame_offset = 0) const { draw(d, s, s, frame_offset); }
  // The same with the overlays taken from another sprite, over the face's rectangle: faces
  // that change (a setting's on and off) under one button's overlays.
  void draw(Draw& d, const Sprite& face, const Sprite& overlays, int frame_offset = 0) const;

 private:
  const ButtonRow* row_;
  int* look_;
  bool enabled_ = true;
  double x_ = 0, y_ = 0, w_ = 0, h_ = 0;
  HitRect area_, release_;
};

}  // namespace mc
