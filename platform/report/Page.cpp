/*
 * Searches a page's items for text; the pointers returned lead into the page's own items and hold
 * only while that vector is unchanged.
 */
#include "platform/report/Page.h"

namespace platform::report {

std::vector<const Item*> ReportPage::Texts() const {
  std::vector<const Item*> out;
  for (const Item& item : items) {
    if (item.kind == ItemKind::Text) out.push_back(&item);
  }
  return out;
}

const Item* ReportPage::FindText(const std::string& part) const {
  for (const Item* item : Texts()) {
    if (item->text.find(part) != std::string::npos) return item;
  }
  return nullptr;
}

}
