// SwipeController: the pager of the soundboard grid: the two arrows and a row of page number buttons.
// It keeps its own copy of the current page and page count and moves the grid. Pages above 5 opened
// from the number row need a connection; every fourth number click on an open page may open the
// rating prompt (once per run). The arrows neither check the connection nor count.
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
  std::vector<engine::Ref<ui::Button>> pageNumberButtons;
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
};

}  // namespace mb
