// Planet selection: one row per planet of the table. Choosing another planet than the current one
// covers the screen with the loading view, closes this view, switches the planet and lifts the
// cover once the new surface is ready.
#pragma once

#include <memory>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/HeavenlyBodyData.h"
#include "screens/UIItemHeavenlyBody.h"
#include "ui/UIMultiplexList.h"
#include "ui/UIView.h"

class UIHeavenlyBodyView : public UIView<UIHeavenlyBodyView> {
 public:
  using HeavenlyBodyList = UIMultiplexList<UIItemHeavenlyBody, std::shared_ptr<HeavenlyBodyData>>;

  engine::Ref<engine::Button> btnClose;
  engine::Ref<engine::RectTransform> content;

  void InitView() override;
  HeavenlyBodyList* List() const { return _multiplexList.get(); }

 protected:
  void OnOpen() override;

 private:
  void OnSelectChange(int index);
  // Makes the content as wide as its row of planets, so the scroll view can reach every one.
  void FitContent();
  static int CurrentHeavenlyBodyId();

  std::unique_ptr<HeavenlyBodyList> _multiplexList;
};
