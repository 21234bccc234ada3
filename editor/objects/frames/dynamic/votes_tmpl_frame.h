#pragma once

#include <array>
#include <memory>
#include <string>

#include "editor/objects/builder/data_frame.h"

class QLabel;
class QTabWidget;

namespace lumen {

class TXnCssClassLists;
class TXnObjectPicker;

// A poll template: how visitors choose, the classes of its parts, how the
// results are drawn, how often one visitor may vote, the page shown after
// a vote and the mail link notified. The table binds the 21 tags; the code
// adds the style set with its four class lists and the two trees.
class TFrVotesTmpl final : public TXnDataFrame {
 public:
  TFrVotesTmpl(TDM& dm, QWidget* pane);
  ~TFrVotesTmpl() override;

  void AGetCss();
  TXnCssClassLists& Css() const { return *css_; }
  // 0: the result page, 1: the mail link.
  TXnObjectPicker* Picker(int which) const { return targets_[static_cast<size_t>(which)].tree; }
  QLabel* Panel(int which) const { return targets_[static_cast<size_t>(which)].panel; }
  QTabWidget* Tabs() const { return tabs_; }

 protected:
  void AfterShow() override;

 private:
  struct Target {
    int row;
    TXnObjectPicker* tree;
    QLabel* panel;
  };
  void ShowTarget(int which);

  std::unique_ptr<TXnCssClassLists> css_;
  std::array<Target, 2> targets_{};
  QTabWidget* tabs_;
};

const TXnFrameSpec& VotesTmplSpec();

}  // namespace lumen
