#pragma once

// The editable document in a fake window, on the fixed-metrics surface.

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "richtext/layout/testing/layout_fixture.h"
#include "richtext/tools/edit/data.h"

namespace lumen::edit_testing {

struct WindowHolder {
  layout_testing::FakeWindow window;
};

class EditData : private WindowHolder, public TXNEditXNData {
 public:
  explicit EditData(TXNRStyle* sheet) : TXNEditXNData(&window, sheet) {}
  layout_testing::FakeWindow& Window() { return window; }
};

using EditDoc = layout_testing::DocT<EditData>;

inline std::string Xnf(TXNEditXNData& d) {
  std::string s;
  d.SaveXNFToStream(s, clWhite, nullptr, nullptr, false);
  return s;
}

// A box with named properties, as a table publishes its own: Width and
// Height size it, Color does not, and setting Broken always fails. It logs
// the names it sets and counts its property brackets.
class Box : public TXNRectItemInfo, public TXNIntPropertyObject {
 public:
  explicit Box(TCustomXNData* XNData) : TXNRectItemInfo(XNData) { FStyleNo = -200; }
  TXNItemClass ItemClass() const override { return &XnItemClassOf<Box>; }
  int GetWidth() const override { return Width; }
  int GetHeight() const override { return Height; }
  int GetIntProperty(std::string_view Name) const override {
    return FindIntProperty<Box>(kProps, Name).Get(*this);
  }
  void SetIntProperty(std::string_view Name, int Value) override {
    FindIntProperty<Box>(kProps, Name).Set(*this, Value);
    log.push_back(std::string(Name));
  }
  void BeforeUndoChangeProperty() override { ++before; }
  void AfterUndoChangeProperty() override { ++after; }

  int Width = 20, Height = 10, Color = 0;
  int before = 0, after = 0;
  std::vector<std::string> log;

  std::string Values() const {
    return std::to_string(Width) + "x" + std::to_string(Height) + " c" + std::to_string(Color);
  }

 private:
  // Defined after the class: its accessors need the class complete.
  static const std::array<TXNIntProperty<Box>, 4> kProps;
};

inline const std::array<TXNIntProperty<Box>, 4> Box::kProps{{
    {"Width", [](const Box& b) { return b.Width; }, [](Box& b, int v) { b.Width = v; }},
    {"Height", [](const Box& b) { return b.Height; }, [](Box& b, int v) { b.Height = v; }},
    {"Color", [](const Box& b) { return b.Color; }, [](Box& b, int v) { b.Color = v; }},
    {"Broken", [](const Box&) { return 0; }, [](Box&, int) { throw std::runtime_error("refused"); }},
}};

// The XNF and what it may not carry: item flags (page breaks on markers),
// paragraph and style numbers, text classes, the boxes' properties.
inline std::string State(TXNEditXNData& d) {
  std::string s = Xnf(d);
  for (int i = 0; i < d.GetItemCount(); ++i)
    s += " [" + std::to_string(d.GetItemOptions(i).Bits()) + " " + std::to_string(d.GetItemPara(i)) + " " +
         std::to_string(d.GetItemStyle(i)) + " " + d.GetItemFieldStyle(i).FStyleClassName + "]";
  for (int i = 0; i < d.GetItemCount(); ++i)
    if (auto* box = dynamic_cast<const Box*>(d.GetItem(i))) s += " box " + box->Values();
  return s;
}

// A box starting a paragraph at the end of the document.
inline Box* AddBox(TXNEditXNData& d) {
  auto b = std::make_unique<Box>(&d);
  b->FItemParaState = xnipsStart;
  return static_cast<Box*>(d.AddItem("", std::move(b)));
}

// A new text item, not yet in the document.
inline std::unique_ptr<TCustomXNItemInfo> NewText(TXNEditXNData& d, int style, bool joins,
                                                  const TXnFieldStyle& fs = {}) {
  auto item = std::make_unique<TXNTextItemInfo>(&d);
  item->FStyleNo = style;
  item->FFieldStyle = fs;
  if (joins) item->FItemOptions.Include(xnioSameAsPrev);
  return item;
}

}  // namespace lumen::edit_testing
