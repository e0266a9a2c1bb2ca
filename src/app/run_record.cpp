/*
 * Turns a RunRecord into compact bytes and back, with a checksum over all that comes before it.
 * Encoder and decoder walk the fields in the same order and each keep a pair of Axis states,
 * because a touch is stored relative to the one before it; a change to one side's order or state
 * must be made on the other. The decoder checks the checksum first, then reads through Reader with
 * a bound on each count, and hands out the record only when every byte has been used.
 */
#include "app/run_record.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/crc32.h"
#include "platform/input.h"

namespace mc {

namespace {

constexpr std::string_view kMagic = "MCRN";

// A double's bits and back (std::bit_cast is missing from the web build's library).
uint64_t bits_of(double v) {
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}
double double_of(uint64_t b) {
  double v;
  std::memcpy(&v, &b, sizeof v);
  return v;
}

// Header flag bits.
constexpr uint8_t kFlagAdHold = 1;
constexpr uint8_t kFlagTouchHeld = 2;
constexpr uint8_t kFlagTestKeys = 4;
constexpr uint8_t kFlagLesson = 8;
constexpr uint8_t kFlagLessonDue = 16;
// The decoder refuses a record with a bit outside this mask, so a new flag has to be added here
// too.
constexpr uint8_t kKnownFlags = kFlagAdHold | kFlagTouchHeld | kFlagTestKeys | kFlagLesson | kFlagLessonDue;
constexpr uint8_t kKeyBits = 0x0F;  // four keys

// An event's tag byte: the type in the low three bits; for touches, whether x and y are
// written whole (8 bytes), left out (the same as the last position), and whether the
// changes written are in quarter pixels rather than hundredths.
constexpr uint8_t kTypeMask = 0x07;
constexpr uint8_t kRawX = 0x08;
constexpr uint8_t kRawY = 0x10;
constexpr uint8_t kSameX = 0x20;
constexpr uint8_t kSameY = 0x40;
constexpr uint8_t kQuarters = 0x80;
// Three bits can also hold 6 and 7, which name no event; the decoder refuses types above this one,
// which is 5.
constexpr int kLastType = RunEvent::display;

// Touches land on a hundredth of a view pixel on the desktop and the web; such positions
// are written as the change from the last one in hundredths (in quarters when they allow),
// anything else whole.
constexpr double kGrid = 100;
constexpr int64_t kHundredthsPerQuarter = 25;
// In pixels. In hundredths this is 1e14, below 2^53, so whole hundredths stay exact in a double.
constexpr double kGridLimit = 1e12;

// Seven bits a byte, lowest first, the top bit meaning that more follow: 300 becomes AC 02.
void put_varint(std::string& out, uint64_t v) {
  while (v >= 0x80) {
    out.push_back(char(uint8_t(v) | 0x80));
    v >>= 7;
  }
  out.push_back(char(v));
}
// Folds the sign into the lowest bit so that small changes either way stay short as varints: 0,
// -1, 1, -2 become 0, 1, 2, 3. `v >> 63` is all ones for a negative value.
uint64_t zigzag(int64_t v) { return (uint64_t(v) << 1) ^ uint64_t(v >> 63); }
int64_t unzigzag(uint64_t v) { return int64_t(v >> 1) ^ -int64_t(v & 1); }

void put_u64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(char(uint8_t(v >> (8 * i))));
}

// The position in hundredths when it sits exactly on that grid.
bool on_grid(double v, int64_t& q) {
  if (!std::isfinite(v) || std::fabs(v) > kGridLimit) return false;
  // The decoder makes the same division, so only a value that survives it may go on the grid:
  // 12.34 gives 1234 and comes back as 12.34, while 1/3 gives 33, comes back as 0.33 and is
  // written whole.
  const double r = std::round(v * kGrid);
  if (r / kGrid != v) return false;
  q = int64_t(r);
  return true;
}

// One axis of the touch position, as the encoder and the decoder both follow it.
struct Axis {
  double last = 0;     // the last position
  // Moves only when a change is written. A whole position updates `last` alone, so the next change
  // still counts from the older grid position, on both sides.
  int64_t last_q = 0;  // the last position on the grid, in hundredths
};

enum class Put { same, raw, delta };

// `delta` is set only when the answer is Put::delta. An unchanged position is tested first, as it
// costs no bytes beyond the tag.
Put how_to_put(const Axis& a, double v, int64_t& delta) {
  if (bits_of(v) == bits_of(a.last)) return Put::same;
  int64_t q = 0;
  if (!on_grid(v, q)) return Put::raw;
  delta = q - a.last_q;
  return Put::delta;
}

// Writes one touch position (tag byte first).
void put_touch(std::string& out, uint8_t type, Axis& ax, Axis& ay, double x, double y) {
  int64_t dx = 0, dy = 0;
  const Put px = how_to_put(ax, x, dx), py = how_to_put(ay, y, dy);
  // One bit serves both axes, so both changes must divide by 25; an axis that writes no change
  // does not stand in the way. Changes of 50 and -25 are written as 2 and -1, but 50 and 10 both
  // stay in hundredths. With no change on either axis the bit is set and has no effect.
  const bool quarters = (px != Put::delta || dx % kHundredthsPerQuarter == 0) &&
                        (py != Put::delta || dy % kHundredthsPerQuarter == 0);
  out.push_back(char(type | (px == Put::raw ? kRawX : 0) | (py == Put::raw ? kRawY : 0) |
                     (px == Put::same ? kSameX : 0) | (py == Put::same ? kSameY : 0) |
                     (quarters ? kQuarters : 0)));
  auto put = [&](Axis& a, Put how, double v, int64_t d) {
    if (how == Put::raw) put_u64(out, bits_of(v));
    if (how == Put::delta) {
      put_varint(out, zigzag(quarters ? d / kHundredthsPerQuarter : d));
      // Moves by the full hundredths even when quarters were written, as the decoder multiplies
      // them back.
      a.last_q += d;
    }
    a.last = v;
  };
  put(ax, px, x, dx);
  put(ay, py, y, dy);
}

// A cursor over bytes it does not own, so they must outlive it. Reads return false when too few
// bytes are left, and at_ never passes the end. A failed varint may already have used some bytes,
// so the caller has to stop there.
class Reader {
 public:
  explicit Reader(std::string_view b) : b_(b) {}
  bool varint(uint64_t& v) {
    v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (at_ >= b_.size()) return false;
      const uint8_t c = uint8_t(b_[at_++]);
      // Nine bytes carry 63 bits, so the tenth has room for one more; a larger value would
      // overflow or run on to an eleventh byte.
      if (shift == 63 && c > 1) return false;
      v |= uint64_t(c & 0x7F) << shift;
      if (!(c & 0x80)) return true;
    }
    return false;
  }
  size_t left() const { return b_.size() - at_; }
  bool u8(uint8_t& v) {
    if (at_ >= b_.size()) return false;
    v = uint8_t(b_[at_++]);
    return true;
  }
  bool u64(uint64_t& v) {
    if (b_.size() - at_ < 8) return false;
    v = 0;
    for (int i = 0; i < 8; ++i) v |= uint64_t(uint8_t(b_[at_++])) << (8 * i);
    return true;
  }
  bool bytes(size_t n, std::string_view& v) {
    // Subtracting cannot wrap, as at_ is at most the size, whereas at_ + n could for a huge n.
    if (b_.size() - at_ < n) return false;
    v = b_.substr(at_, n);
    at_ += n;
    return true;
  }
  bool done() const { return at_ == b_.size(); }

 private:
  std::string_view b_;
  size_t at_ = 0;
};

// Reads one touch position written by put_touch; false when it is out of shape.
bool get_touch(Reader& in, uint8_t tag, Axis& ax, Axis& ay, double& x, double& y) {
  const bool quarters = tag & kQuarters;
  auto get = [&](Axis& a, bool raw, bool same, double& v) {
    if (raw && same) return false;
    if (same) {
      v = a.last;
      return true;
    }
    if (raw) {
      uint64_t bits;
      if (!in.u64(bits)) return false;
      v = double_of(bits);
      a.last = v;
      // Eight arbitrary bytes may spell an infinity or a NaN, which would pass into later
      // positions through `last`.
      return std::isfinite(v);
    }
    uint64_t z;
    if (!in.varint(z)) return false;
    const int64_t d = unzigzag(z);
    constexpr int64_t kLimit = int64_t(kGridLimit * kGrid);
    // Bounded before the multiplication: 2e14 times 25 is 5e15, well inside an int64_t. Twice the
    // limit is the longest step between two positions that are both in range.
    if (d > 2 * kLimit || d < -2 * kLimit) return false;
    const int64_t q = a.last_q + (quarters ? d * kHundredthsPerQuarter : d);
    if (q > kLimit || q < -kLimit) return false;
    a.last_q = q;
    v = a.last = double(q) / kGrid;
    return true;
  };
  return get(ax, tag & kRawX, tag & kSameX, x) && get(ay, tag & kRawY, tag & kSameY, y);
}

// Relies on the three touch types standing first in RunEvent::Type.
bool is_touch(RunEvent::Type t) { return t <= RunEvent::touch_up; }
bool is_key(RunEvent::Type t) { return t == RunEvent::key_down || t == RunEvent::key_up; }

}  // namespace

std::string encode_run_record(const RunRecord& r) {
  std::string out(kMagic);
  out.push_back(char(kRunRecordVersion));
  put_varint(out, r.build.size());
  out += r.build;
  put_varint(out, uint64_t(r.display_w));
  put_varint(out, uint64_t(r.display_h));
  put_varint(out, zigzag(r.cat));
  put_u64(out, r.seed);
  put_u64(out, bits_of(r.frame_rate));
  // lesson_due is written only together with lesson, since the decoder refuses it alone.
  const uint8_t flags = (r.ad_hold ? kFlagAdHold : 0) | (r.touch_held ? kFlagTouchHeld : 0) |
                        (r.test_keys ? kFlagTestKeys : 0) | (r.lesson ? kFlagLesson : 0) |
                        (r.lesson && r.lesson_due ? kFlagLessonDue : 0);
  out.push_back(char(flags));
  out.push_back(char(r.keys_held & kKeyBits));
  // The touch at the run's start is the first position, counted from 0, and the events carry on
  // from it with the same axes. Its tag has type 0, which the decoder insists on.
  Axis ax, ay;
  put_touch(out, 0, ax, ay, r.touch_x, r.touch_y);
  if (r.ad_hold) put_varint(out, uint64_t(r.ad_over));
  put_varint(out, uint64_t(r.frames));
  put_varint(out, zigzag(r.score));
  put_varint(out, zigzag(r.coins));
  // Events in frame groups: the frame's change from the last group's, the count, the events.
  size_t groups = 0;
  for (size_t i = 0; i < r.events.size(); ++i)
    if (i == 0 || r.events[i].frame != r.events[i - 1].frame) ++groups;
  put_varint(out, groups);
  int64_t last_frame = 0;
  for (size_t i = 0; i < r.events.size();) {
    size_t j = i;
    while (j < r.events.size() && r.events[j].frame == r.events[i].frame) ++j;
    // The frame's change, and in its lowest bit whether a count of more than one follows.
    const bool several = j - i > 1;
    // From frame 10 to a group of two events in frame 13 the change is 3, zigzag 6, shifted 12,
    // plus the low bit 13; the count 2 follows. A lone event needs no count.
    put_varint(out, (zigzag(r.events[i].frame - last_frame) << 1) | (several ? 1 : 0));
    last_frame = r.events[i].frame;
    if (several) put_varint(out, j - i);
    for (; i < j; ++i) {
      const RunEvent& e = r.events[i];
      if (is_touch(e.type)) {
        put_touch(out, uint8_t(e.type), ax, ay, e.x, e.y);
      } else if (is_key(e.type)) {
        out.push_back(char(e.type));
        put_varint(out, uint64_t(e.key));
      } else {
        out.push_back(char(e.type));
        put_varint(out, uint64_t(e.w));
        put_varint(out, uint64_t(e.h));
      }
    }
  }
  const uint32_t crc = crc32_update(0, out);
  for (int i = 0; i < 4; ++i) out.push_back(char(uint8_t(crc >> (8 * i))));
  return out;
}

std::string decode_run_record(std::string_view bytes, RunRecord& out) {
  if (bytes.size() > kMaxRunRecordBytes) return "record too large";
  // Magic, version and checksum make nine bytes, the least a record can have. The subtraction of 4
  // below depends on this test, and so does the version read, whose result is not checked.
  if (bytes.size() < kMagic.size() + 1 + 4) return "record truncated";
  if (bytes.substr(0, kMagic.size()) != kMagic) return "not a run record";
  const std::string_view body = bytes.substr(0, bytes.size() - 4);
  uint32_t stored = 0;
  for (int i = 0; i < 4; ++i) stored |= uint32_t(uint8_t(bytes[body.size() + size_t(i)])) << (8 * i);
  if (crc32_update(0, body) != stored) return "record damaged or truncated (checksum)";
  Reader in(body.substr(kMagic.size()));
  // Filled apart from `out`, which is assigned only after the last check, so a refusal leaves the
  // caller's record alone.
  RunRecord r;
  r.build.clear();
  uint8_t version = 0;
  in.u8(version);
  if (version != kRunRecordVersion) return "unknown record version";
  uint64_t n = 0, w = 0, h = 0, cat = 0, v = 0;
  std::string_view build;
  if (!in.varint(n) || n == 0 || n > kMaxBuildName || !in.bytes(n, build)) return "bad build name";
  r.build = std::string(build);
  if (!in.varint(w) || !in.varint(h) || w < 1 || h < 1 || w > kMaxDisplaySide || h > kMaxDisplaySide)
    return "bad display size";
  r.display_w = int(w);
  r.display_h = int(h);
  if (!in.varint(cat)) return "record truncated";
  r.cat = unzigzag(cat);
  uint8_t flags = 0, keys = 0, tag = 0;
  uint64_t rate = 0;
  if (!in.u64(r.seed) || !in.u64(rate) || !in.u8(flags) || !in.u8(keys)) return "record truncated";
  r.frame_rate = double_of(rate);
  // Written as a negated range so that NaN, which fails both comparisons, is refused too.
  if (!(r.frame_rate >= 1 && r.frame_rate <= 240)) return "bad frame rate";
  if ((flags & ~kKnownFlags) || (keys & ~kKeyBits) || !in.u8(tag)) return "unknown flags";
  r.ad_hold = flags & kFlagAdHold;
  r.touch_held = flags & kFlagTouchHeld;
  r.test_keys = flags & kFlagTestKeys;
  r.lesson = flags & kFlagLesson;
  r.lesson_due = flags & kFlagLessonDue;
  if (r.lesson_due && !r.lesson) return "unknown flags";
  r.keys_held = keys;
  if (tag & kTypeMask) return "unknown flags";
  Axis ax, ay;
  if (!get_touch(in, tag, ax, ay, r.touch_x, r.touch_y)) return "bad touch position";
  if (r.ad_hold) {
    // Zero passes: it is the value the recorder leaves when it never saw the hold end.
    if (!in.varint(v) || v > uint64_t(kMaxRunFrames)) return "bad interstitial frame";
    r.ad_over = int64_t(v);
  }
  if (!in.varint(v) || v < 1 || v > uint64_t(kMaxRunFrames)) return "bad run length";
  r.frames = int64_t(v);
  uint64_t score = 0, coins = 0;
  if (!in.varint(score) || !in.varint(coins)) return "record truncated";
  r.score = unzigzag(score);
  r.coins = unzigzag(coins);
  if (r.score < 0 || r.coins < 0) return "negative score or coins";
  uint64_t groups = 0;
  // Each group has a frame of its own, so there cannot be more groups than frames.
  if (!in.varint(groups) || groups > uint64_t(r.frames)) return "more input frames than the run has";
  // A group is at least two bytes (its head and one event's tag): room for that many events
  // at once, never more than the bytes could hold.
  r.events.reserve(size_t(std::min<uint64_t>(groups, in.left() / 2)));
  int64_t frame = 0;
  for (uint64_t g = 0; g < groups; ++g) {
    uint64_t head = 0, count = 1;
    if (!in.varint(head)) return "record truncated";
    const int64_t d = unzigzag(head >> 1);
    if (d <= 0) return "frames out of order";
    // Compared with the frames left instead of adding first, so a huge change cannot overflow
    // `frame`. Input in the game-over frame itself is still allowed.
    if (d > r.frames - frame) return "input after the game over";
    frame += d;
    // A written count of 1 is refused, as the encoder leaves the low bit clear for a single event.
    if ((head & 1) && (!in.varint(count) || count < 2)) return "record truncated";
    if (count > kMaxEventsPerFrame) return "too many events in one frame";
    for (uint64_t k = 0; k < count; ++k) {
      RunEvent e;
      e.frame = frame;
      if (!in.u8(tag)) return "record truncated";
      const int type = tag & kTypeMask;
      if (type > kLastType) return "unknown event";
      e.type = RunEvent::Type(type);
      if (is_touch(e.type)) {
        if (!get_touch(in, tag, ax, ay, e.x, e.y)) return "bad touch position";
      } else if (tag & ~kTypeMask) {
        return "unknown event";
      } else if (is_key(e.type)) {
        if (!in.varint(v) || v >= uint64_t(kKeyCount)) return "unknown key";
        e.key = int(v);
      } else {
        if (!in.varint(w) || !in.varint(h) || w < 1 || h < 1 || w > kMaxDisplaySide || h > kMaxDisplaySide)
          return "bad display size";
        e.w = int(w);
        e.h = int(h);
      }
      r.events.push_back(e);
    }
  }
  if (!in.done()) return "bytes after the record";
  out = std::move(r);
  return "";
}

std::string run_course_key(const RunRecord& r) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string key = r.build + ":";
  // Sixteen digits, highest first, with leading zeros kept: seed 255 gives fourteen zeros and
  // "ff". Only the build and the seed enter the key.
  for (int i = 60; i >= 0; i -= 4) key.push_back(kHex[(r.seed >> i) & 0xF]);
  return key;
}

}  // namespace mc
