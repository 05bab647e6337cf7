#pragma once

namespace qelvaro {

// The items of the overlay print, by index: the settings row keeps a tick and two offsets for
// each (SettingsCopy::overlayItemNames() gives their column stems), and the overlay print places
// one value at each.
inline constexpr int kOverlayItemCount = 23;

}  // namespace qelvaro
