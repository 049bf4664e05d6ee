// A label: UTF-8 text in the UI font, sized in canvas units, aligned in its rect, wrapped at the
// rect's width. Glyphs are rasterised at the size they cover on screen (font size times the
// canvas scale) and the layout is cached until the text, its settings or its rect change.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/LineBreaker.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class Text : public Graphic, public ILayoutElement {
 public:
  enum class HorizontalWrap { Wrap, Overflow };
  enum class VerticalWrap { Truncate, Overflow };

  Text();

  std::string text;                                     // UTF-8; default empty
  int fontSize = 14;                                    // em size in canvas units
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrap horizontalOverflow = HorizontalWrap::Wrap;    // Wrap: break lines at the rect's width
  VerticalWrap verticalOverflow = VerticalWrap::Truncate;      // Truncate: drop lines below the rect
  float lineSpacing = 1.0f;                             // multiple of the font's line height
  std::shared_ptr<Font> font;                           // none: Font::Default()
  // color defaults to dark grey (0.196, 0.196, 0.196, 1)

  // Width of the widest line without wrapping, canvas units.
  float PreferredWidth();
  // Height of all lines wrapped at the current rect width, canvas units.
  float PreferredHeight();

  struct PlacedGlyph {
    Rect local;             // in the label's local space
    glm::ivec4 atlasRect;   // x, y, width, height in atlas pixels
  };
  // The current layout: the glyphs drawn, and how many lines they are on.
  const std::vector<PlacedGlyph>& GetGlyphs();
  int LineCount();

  void Populate(UiDrawList& list, const UiNodeState& state) override;
  float PreferredSize(int axis) override { return axis == 0 ? PreferredWidth() : PreferredHeight(); }

 private:
  struct LayoutKey {
    std::string text;
    int fontSize = 0;
    int pixelSize = 0;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrap horizontalOverflow = HorizontalWrap::Wrap;
    VerticalWrap verticalOverflow = VerticalWrap::Truncate;
    float lineSpacing = 0.0f;
    glm::vec2 rectSize{0.0f};
    const Font* font = nullptr;
    std::uint32_t generation = 0;
    bool operator==(const LayoutKey&) const = default;
  };
  Font* ResolveFont();
  int PixelSize() const;
  // Fills `key` with what the layout depends on now, reusing its storage.
  void FillCurrentKey(LayoutKey& key);
  void EnsureLayout();
  void Layout(Font& f, const LayoutKey& key, const Rect& r);

  std::vector<PlacedGlyph> glyphs;
  // Working storage of Layout and PreferredWidth, kept, so a label whose text changes (a meter)
  // allocates nothing once its glyphs are known.
  std::u32string codepoints;
  std::vector<TextLine> lines;
  int lineCount = 0;
  float wrappedHeight = 0.0f;
  bool hasLayout = false;
  LayoutKey layoutKey;
  LayoutKey currentKey;  // refilled at every check, so an unchanged long text costs no copy
  bool hasPreferredWidth = false;
  LayoutKey preferredWidthKey;
  float preferredWidth = 0.0f;
};

}  // namespace engine
