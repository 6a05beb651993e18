/*
 * Keeps the grid, the arrows and the row of number buttons in step with curPage. OnInit and
 * UpdateMaxPage take the page count from the grid and build the row, so the grid must know its
 * count first. A page change updates curPage, then the grid, then the highlight. pageNumberButtons
 * and firstPageNumber together say which page a button stands for, so they have to change
 * together.
 */
#include "soundboard/swipe_controller.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/notices.h"
#include "core/player_data.h"
#include "core/ui_sounds.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "soundboard/meme_grid_gen.h"

namespace mb {

void SwipeController::OnInit() {
  maxPage = memeGridGen->maxPage;
  _countClickPages_ForRate = 0;
  GeneratePageNumber();
  updateArrowButton();
}

void SwipeController::UpdateMaxPage() {
  maxPage = memeGridGen->maxPage;
  // Reset before the row is built, because GeneratePageNumber centres its window on curPage.
  curPage = 1;
  updateArrowButton();
  GeneratePageNumber();
}

// Pages turn only while there is a grid to show them.
void SwipeController::NextPage() {
  if (!memeGridGen || curPage >= maxPage) return;
  ++curPage;
  memeGridGen->NextPage();
  updateArrowButton();
}

void SwipeController::PrevPage() {
  if (!memeGridGen || curPage <= 1) return;
  --curPage;
  memeGridGen->PrevPage();
  updateArrowButton();
}

// An index outside 1 to maxPage is ignored. The current page is accepted again: it regenerates the
// grid and, unless locked, counts as a click.
void SwipeController::GoToPage(int pageIndex) {
  if (!memeGridGen || pageIndex <= 0 || pageIndex > maxPage) return;
  curPage = pageIndex;
  memeGridGen->curPage = pageIndex;
  if (!memeGridGen->CheckLockPage(pageIndex)) UpCountClickPages_ForRate();
  memeGridGen->GenarateGrid();
  updateArrowButton();
}

void SwipeController::updateArrowButton() {
  if (preButton) preButton->setInteractable(curPage > 1);
  if (nextButton) nextButton->setInteractable(curPage < maxPage);
  for (size_t j = 0; j < pageNumberButtons.size(); ++j) {
    auto* image = pageNumberButtons[j] ? pageNumberButtons[j]->object().get<ui::Image>() : nullptr;
    if (!image) continue;
    // With firstPageNumber 4 and curPage 6, the button at index 2 is the selected one.
    bool selected = curPage == firstPageNumber + static_cast<int>(j);
    image->setPicture(selected ? selectedPage : defaultPage);
    image->setColor(selected ? selectedPageTint : defaultPageTint);
  }
}

void SwipeController::UpCountClickPages_ForRate() {
  ++_countClickPages_ForRate;
  if (_countClickPages_ForRate % kClicksPerRatePrompt != 0) return;
  auto& gameData = PlayerData::Instance().gameData;
  if (gameData.isRate || gameData.isShowRate) return;
  _countClickPages_ForRate = 0;
  // Once set, this flag ends every later call at the check above, so the prompt is asked for once.
  gameData.isShowRate = true;
  core::notices().OnReviewFeedBackBtnClick();
}

void SwipeController::GeneratePageNumber() {
  if (!PageNumberParent) return;
  // Walks a copy of the child list, so that destroying children cannot disturb the loop.
  for (auto* child : std::vector<engine::SceneObject*>(PageNumberParent->children())) {
    child->setActive(false);
    child->destroy();
  }
  pageNumberButtons.clear();
  const int count = liveCount();
  // With 5 buttons, 20 pages and curPage 10 the row starts at 8 and shows 8 to 12; at curPage 20
  // the wanted start 18 is pulled back to 16.
  firstPageNumber = windowStart(curPage - count / 2);
  for (int i = 0; i < count; ++i) {
    auto& number = engine().instantiate(pageNumberTemplate, PageNumberParent);
    auto* button = number.get<ui::Button>();
    // A template without a button cannot fill any slot, so the copy is removed and the row ends
    // here.
    if (!button) {
      number.destroy();
      break;
    }
    bindPageNumber(button, firstPageNumber + i);
    pageNumberButtons.push_back(button);
  }
  updateArrowButton();
}

void SwipeController::ShowPageNumbers(int first) {
  // Clamped before the shift is taken, so a request beyond either end moves only as far as pages
  // exist, or not at all.
  first = windowStart(first);
  const int count = static_cast<int>(pageNumberButtons.size());
  const int shift = first - firstPageNumber;
  if (shift == 0 || count == 0) return;
  auto buttons = pageNumberButtons.begin();
  // The old and new windows share no page, so every button is rebound in place.
  if (std::abs(shift) >= count)
    for (int i = 0; i < count; ++i) bindPageNumber(buttons[i], first + i);
  else if (shift > 0) {
    // Going from pages 1-5 to 3-7 gives shift 2: the buttons of 1 and 2 move to the end and become
    // 6 and 7, while 3 to 5 keep their bindings.
    std::rotate(buttons, buttons + shift, pageNumberButtons.end());
    for (int i = count - shift; i < count; ++i) bindPageNumber(buttons[i], first + i);
  } else {
    // The mirror case: with shift -2 the last two buttons come to the front and take the two new
    // lowest pages.
    std::rotate(buttons, pageNumberButtons.end() + shift, pageNumberButtons.end());
    for (int i = 0; i < -shift; ++i) bindPageNumber(buttons[i], first + i);
  }
  // The row lays its buttons out in sibling order.
  for (ui::Button* button : pageNumberButtons)
    if (button) button->object().setAsLastSibling();
  // Must be set before updateArrowButton, which works out each button's page from it.
  firstPageNumber = first;
  updateArrowButton();
}

ui::Button* SwipeController::pageNumberButton(int page) const {
  const int index = page - firstPageNumber;
  if (index < 0 || index >= static_cast<int>(pageNumberButtons.size())) return nullptr;
  return pageNumberButtons[static_cast<size_t>(index)].get();
}

void SwipeController::bindPageNumber(ui::Button* button, int page) {
  if (!button) return;
  engine::SceneObject& number = button->object();
  number.setName("Page" + std::to_string(page));
  if (auto* label = number.getInChildren<ui::RichLabel>(true)) label->setText(std::to_string(page));
  // A reused button still carries the listener of its former page; left in place, one click would
  // open both pages.
  button->removeAllClickListeners();
  button->addClickListener(engine::whileAlive(this, [this, page] { OnPageNumberClick(page); }));
}

// The first page of a window of the live buttons' size that starts as near `first` as the pages allow.
int SwipeController::windowStart(int first) const {
  // With 20 pages and 5 live buttons the start is held between 1 and 16; with a button for every
  // page it can only be 1.
  return std::clamp(first, 1, std::max(1, maxPage - liveCount() + 1));
}

int SwipeController::liveCount() const { return pageNumberSlots > 0 ? std::min(pageNumberSlots, maxPage) : maxPage; }

void SwipeController::OnPageNumberClick(int page) {
  core::uiSounds().PlayClickSound();
  // The click sound has already played by now; a refused page leaves curPage and the grid as they
  // were.
  if (page > kPagesWithoutConnection && !core::reachableOrNotice()) return;
  GoToPage(page);
}

}  // namespace mb
