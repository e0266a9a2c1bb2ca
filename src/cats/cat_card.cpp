#include "cats/cat_card.h"

#include <cmath>

#include "core/catalogue.h"
#include "platform/draw.h"
#include "services/share.h"
#include "text/text.h"

namespace mc {

namespace {

constexpr int kCatFrame = 4;            // mid-bounce: the cat looks its best
constexpr double kCatLift = 85;         // the cat's top stands this far above the centre
constexpr double kNameTop = 59;         // a one-line name; a two-line one is lifted by yscale

}  // namespace

double cat_card_name_left(double card_w, const std::string& name) {
  return std::floor(card_w / 2 - centring_width(TextRoutine::text_bubble, name.size()) / 2);
}

double cat_card_name_top(const CatCard& card) { return kNameTop - card.yscale; }

bool compose_cat_card(World& w, const std::filesystem::path& file, const CatCard& card) {
  return compose_card(w, file, [&](Draw& d, double cw, double ch) {
    const Sprite& cat = w.sprites.get(cat_sprite_name(card.sprite));
    d.sprite_stretched(cat, kCatFrame, cw / 2, ch / 2 - kCatLift, cat.w * kArtScale, cat.h * kArtScale);
    if (is_furlow_catselect(card.sprite)) draw_partner_logo(w, d, ch);
    text_bubble(d, cat_card_name_left(cw, card.name), cat_card_name_top(card), card.name,
                w.sprites.get(kSprFontBubble));
  });
}

}  // namespace mc
