// The banner rule around popups: opening one hides the mediation banner and shows the rectangle banner,
// closing it does the opposite. Main thread only.
#pragma once

namespace mb {

void BannersForOpenPopup();
void BannersForClosedPopup();

}  // namespace mb
