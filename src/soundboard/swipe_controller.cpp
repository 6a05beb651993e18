#include "soundboard/swipe_controller.h"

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
  curPage = 1;
  updateArrowButton();
  GeneratePageNumber();
}

void SwipeController::NextPage() {
  if (curPage >= maxPage) return;
  ++curPage;
  memeGridGen->NextPage();
  updateArrowButton();
}

void SwipeController::PrevPage() {
  if (curPage <= 1) return;
  --curPage;
  memeGridGen->PrevPage();
  updateArrowButton();
}

void SwipeController::GoToPage(int pageIndex) {
  if (pageIndex <= 0 || pageIndex > maxPage) return;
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
    auto* image = pageNumberButtons[j]->object().get<ui::Image>();
    if (!image) continue;
    bool selected = curPage == static_cast<int>(j) + 1;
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
  gameData.isShowRate = true;
  core::notices().OnReviewFeedBackBtnClick();
}

void SwipeController::GeneratePageNumber() {
  if (!PageNumberParent) return;
  for (auto* child : std::vector<engine::SceneObject*>(PageNumberParent->children())) {
    child->setActive(false);
    child->destroy();
  }
  pageNumberButtons.clear();
  for (int p = 1; p <= maxPage; ++p) {
    auto& number = engine().instantiate(pageNumberTemplate, PageNumberParent);
    number.setName("Page" + std::to_string(p));
    if (auto* label = number.getInChildren<ui::RichLabel>(true)) label->setText(std::to_string(p));
    auto* button = number.get<ui::Button>();
    if (!button) continue;
    button->addClickListener([this, p] { OnPageNumberClick(p); });
    pageNumberButtons.push_back(button);
  }
  updateArrowButton();
}

void SwipeController::OnPageNumberClick(int page) {
  core::uiSounds().PlayClickSound();
  if (page > kPagesWithoutConnection && !core::reachableOrNotice()) return;
  GoToPage(page);
}

}  // namespace mb
