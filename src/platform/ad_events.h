// The ad network's asynchronous events as they come in on the social channel: the source
// they carry, and the "type" texts, which are the network's name with an underscore, then
// one of the suffixes below. "value" is a truth value (1 or 0) for the load, show and reward
// events, and a number of coins for the offer wall's reward.
#pragma once
#include <string_view>

namespace mc {

inline constexpr std::string_view kAdEventSource = "ads";
inline constexpr std::string_view kAdEventPrefix = "adnetwork_";

// The suffixes the network sends.
namespace ad_event {
inline constexpr std::string_view reward = "reward";
inline constexpr std::string_view ad_loaded = "ad_loaded";
inline constexpr std::string_view ad_shown = "ad_shown";
inline constexpr std::string_view ad_hidden = "ad_hidden";
inline constexpr std::string_view ad_clicked = "ad_clicked";
inline constexpr std::string_view reward_loaded = "reward_loaded";
inline constexpr std::string_view reward_shown = "reward_shown";
inline constexpr std::string_view reward_hidden = "reward_hidden";
inline constexpr std::string_view reward_clicked = "reward_clicked";
inline constexpr std::string_view banner_loaded = "banner_loaded";
inline constexpr std::string_view banner_clicked = "banner_clicked";
inline constexpr std::string_view offer_reward = "offer_reward";
inline constexpr std::string_view offer_loaded = "offer_loaded";
inline constexpr std::string_view offer_closed = "offer_closed";
inline constexpr std::string_view offer_reward_error = "offer_reward_error";
}  // namespace ad_event

}  // namespace mc
