#pragma once

#include "platform/component/Component.h"

#include <optional>

namespace platform::print {

// What the caller's screens supply to a print export beyond its arguments.
struct PrintContext {
  // The answer of the caller's print dialog (its `Execute`), asked before the call.
  bool print_dialog_confirmed = false;
  // The rural property whose address replaces the customer's; 0 for none.
  double rural_property_id = 0;
  // The first form number the user typed, when the caller asked for one.
  std::optional<double> first_form_number;
};

// An owner component that carries the caller's context to the export it calls.
class PrintContextOwner : public platform::component::Component {
 public:
  using Component::Component;
  PrintContext Contexto;
};

// The context of the owner or of the nearest of its owners that carries one; null when
// none does.
inline const PrintContext* ContextOf(const platform::component::Component* owner) {
  for (; owner; owner = owner->Owner())
    if (const auto* carrier = dynamic_cast<const PrintContextOwner*>(owner)) return &carrier->Contexto;
  return nullptr;
}

}
