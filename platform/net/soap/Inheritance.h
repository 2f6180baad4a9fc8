#pragma once

// Member tables of data contracts that inherit: the base type's members come first, each
// written in the namespace of the type that declares it, then the type's own.

#include <array>
#include <cstddef>

#include "platform/net/soap/Contract.h"

namespace platform::net::soap {

template <std::size_t BaseCount, std::size_t OwnCount>
constexpr std::array<MemberInfo, BaseCount + OwnCount> Derive(const char* baseNs,
                                                               const std::array<MemberInfo, BaseCount>& base,
                                                               const std::array<MemberInfo, OwnCount>& own) {
  std::array<MemberInfo, BaseCount + OwnCount> members{};
  for (std::size_t i = 0; i < BaseCount; ++i) {
    members[i] = base[i];
    if (!members[i].ns) members[i].ns = baseNs;
  }
  for (std::size_t i = 0; i < OwnCount; ++i) members[BaseCount + i] = own[i];
  return members;
}

}  // namespace platform::net::soap
