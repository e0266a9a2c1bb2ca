#include "cats/cat_card.h"

#include <cmath>

#include "cats/catalogue.h"
#include "platform/canvas.h"
#include "platform/draw.h"
#include "text/text.h"

namespace mc {

namespace {

constexpr std::string_view kSprBackdrop = "spr_bck_1";
constexpr std::string_view kSprLogo = "spr_logo";
constexpr std::string_view kSprPartnerLogo = "spr_furlow_logo";
constexpr double kLogoScale = 3;
constexpr double kLogoMargin = 15;     // from the card's left and bottom edges
constexpr double kPartnerLogoGap = 20;  // between the partner logo and the game logo
constexpr int kCatFrame = 4;            // mid-bounce: the cat looks its best
constexpr double kCatLift = 85;         // the cat's top stands this far above the centre
constexpr double kNameTop = 59;
constexpr double kNameCharWidth = 40;  // names are centred by counting characters
constexpr double kNamePad = 5;

}  // namespace

bool compose_cat_card(World& w, const std::filesystem::path& file, const CatCard& card) {
  std::error_code ec;
  std::filesystem::remove(file, ec);
  const Sprite& backdrop = w.sprites.get(kSprBackdrop);
  const double cw = backdrop.w * kArtScale, ch = backdrop.h * kArtScale;
  Canvas picture{int(cw), int(ch)};
  Draw d(DrawTarget{&picture, 0, 0, 1.0});
  d.make_opaque();  // the saved file has no transparent pixels
  d.sprite_stretched(backdrop, 0, 0, 0, cw, ch);

  const Sprite& logo = w.sprites.get(kSprLogo);
  d.sprite_stretched(logo, 0, kLogoMargin, ch - kLogoScale * logo.h - kLogoMargin,
                     kLogoScale * logo.w, kLogoScale * logo.h);

  const Sprite& cat = w.sprites.get(cat_sprite_name(card.sprite));
  d.sprite_stretched(cat, kCatFrame, cw / 2, ch / 2 - kCatLift, cat.w * kArtScale, cat.h * kArtScale);
  if (is_furlow_catselect(card.sprite)) {
    const Sprite& partner = w.sprites.get(kSprPartnerLogo);
    const double left = std::floor(kLogoMargin + kLogoScale / 2 * logo.w - kLogoScale / 2 * partner.w);
    const double top = ch - kLogoScale * logo.h - kPartnerLogoGap - partner.h;
    d.sprite_stretched(partner, 0, left, top, kLogoScale * partner.w, kLogoScale * partner.h);
  }
  const double name_x = std::floor(cw / 2 - (double(card.name.size()) * kNameCharWidth + kNamePad) / 2);
  text_bubble(d, name_x, kNameTop - card.yscale, card.name, w.sprites.get(kSprFontBubble));

  if (!picture.save_png(file.string())) {
    w.log.write("share: cannot write " + file.filename().string());
    return false;
  }
  return true;
}

}  // namespace mc
