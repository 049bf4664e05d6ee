// A tip's panel fits its text: one that would run past the prefab's panel (a photo's path) widens
// it, and the pooled tip shown again with a short text is back at the prefab's width.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "screens/ScreenFixture.h"
#include "ui/PopupBoxManager.h"
#include "ui/PopupBoxTipUI.h"
#include "util/PoolManager.h"

namespace screentest {
namespace {

class TipWidthTest : public ScreenTest {
 protected:
  // The one tip on screen.
  PopupBoxTipUI* Shown() const {
    std::vector<PopupBoxTipUI*> tips = uiRoot->gameObject->GetComponentInParent<engine::Canvas>()
                                           ->gameObject->GetComponentsInChildren<PopupBoxTipUI>();
    std::erase_if(tips, [](const PopupBoxTipUI* tip) { return !tip->gameObject->ActiveInHierarchy(); });
    return tips.size() == 1 ? tips[0] : nullptr;
  }
  static float Width(const PopupBoxTipUI& tip) { return static_cast<engine::RectTransform*>(tip.transform)->SizeDelta().x; }
  static float TextWidth(const PopupBoxTipUI& tip) { return tip.GetChildElement<engine::Text>("lblText")->PreferredWidth(); }
};

TEST_F(TipWidthTest, ALongTipWidensItsPanelAndTheSameTipShownShortIsBackAtThePrefabsWidth) {
  StartGame();
  Run(3.0f);  // the game's own tips are gone
  const std::string path = "照片已保存到 /home/player/.local/share/crater/photos/crater-20261226-021100.png";
  const std::string texts[] = {"已暂停...", path, "已暂停..."};
  float prefabWidth = 0.0f;
  PopupBoxTipUI* first = nullptr;
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    PopupBoxManager::ShowTip(text);
    PopupBoxTipUI* tip = Shown();
    ASSERT_NE(tip, nullptr);
    if (!first) {
      first = tip;
      prefabWidth = Width(*tip);
      EXPECT_GT(prefabWidth, TextWidth(*tip));
    }
    EXPECT_EQ(tip, first) << "the pooled tip, shown again";
    EXPECT_GE(Width(*tip), TextWidth(*tip)) << "the text stays inside its panel";
    if (text == path) {
      EXPECT_GT(Width(*tip), prefabWidth);
    } else {
      EXPECT_EQ(Width(*tip), prefabWidth);
    }
    Run(3.0f);
    ASSERT_EQ(Shown(), nullptr);
  }
}

}  // namespace
}  // namespace screentest
