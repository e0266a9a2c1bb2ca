// The one list of the game's object kinds, the way a table of kinds lists every thinker.
//
// Every kind a class declares (`static constexpr std::string_view kName`) has a row here. Code that can name the class looks kinds up by class
// (`find_first<T>()`, `p->kind() == &T::kName`); code that cannot looks the kind up here by
// name, and only registered names resolve. A test reads the sources and checks both.
#pragma once
#include <span>
#include <string_view>

#include "platform/instance.h"

namespace mc {

class World;

struct KindRow {
  std::string_view name;
  Kind kind;  // &T::kName of its class
};

// Every registered kind, in no particular order.
std::span<const KindRow> registered_kinds();

// The kind registered under `name`, or null for an unregistered name.
Kind kind_named(std::string_view name);

// Whether an instance of the kind is in the room and switched on; false for a null kind.
bool exists_kind(const World& w, Kind k);

}  // namespace mc
