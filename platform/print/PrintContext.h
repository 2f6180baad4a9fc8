#pragma once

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

}
