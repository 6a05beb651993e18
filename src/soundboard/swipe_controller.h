// SwipeController: the pager of the soundboard grid: the two arrows and a row of page number buttons.
// It keeps its own copy of the current page and page count and moves the grid. Pages above 5 opened
// from the number row need a connection; every fourth number click on an open page may open the
// rating prompt (once per run). The arrows neither check the connection nor count.
// A long row need not have a button per page: with pageNumberSlots set, only that many buttons live,
// showing a window of consecutive pages that the row moves along as it scrolls (ShowPageNumbers).
// Main thread only.
#pragma once

#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/picture.h"

namespace mb {

class MemeGridGen;

class SwipeController : public engine::Component {
 public:
  static constexpr int kPagesWithoutConnection = 5;
  static constexpr int kClicksPerRatePrompt = 4;

  engine::Ref<MemeGridGen> memeGridGen;
  int maxPage = 0;
  int curPage = 1;
  engine::Ref<ui::Button> preButton;
  engine::Ref<ui::Button> nextButton;
  engine::Ref<engine::SceneObject> PageNumberParent;
  engine::Template pageNumberTemplate;  // a button with a rich-text label among its children
  ui::PictureRef defaultPage, selectedPage;
  Color defaultPageTint = Color::rgb(0x3b2766), selectedPageTint = Color::rgb(0xffd400);
  // The live page number buttons in page order: index 0 shows page firstPageNumber.
  std::vector<engine::Ref<ui::Button>> pageNumberButtons;
  int firstPageNumber = 1;
  // How many page number buttons live at once; 0: one for every page.
  int pageNumberSlots = 0;
  int _countClickPages_ForRate = 0;

  void OnInit();
  void UpdateMaxPage();
  void NextPage();
  void PrevPage();
  void GoToPage(int pageIndex);
  void updateArrowButton();
  void UpCountClickPages_ForRate();
  void GeneratePageNumber();
  void OnPageNumberClick(int page);
  // Moves the window of live buttons to start at `first` (kept within the pages). Buttons whose page
  // stays in the window keep it; only those that fall out are bound to the pages that come in.
  void ShowPageNumbers(int first);
  // The live button of a page; null when the page has none now.
  ui::Button* pageNumberButton(int page) const;

 private:
  void bindPageNumber(ui::Button* button, int page);
  int windowStart(int first) const;
  int liveCount() const;
};

}  // namespace mb
