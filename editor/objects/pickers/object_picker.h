#pragma once

#include <QTreeWidget>
#include <functional>
#include <memory>
#include <string>

namespace lumen {

class TDM;
class TXnTreeWidgetAdapter;

// A tree of the current site's objects of one kind that a frame picks a
// target from: filled once per status item through the data module,
// folders unfolded on demand. The status item is cleared when the picker
// goes, so the next frame reads the tree afresh.
class TXnObjectPicker final : public QTreeWidget {
 public:
  TXnObjectPicker(TDM& dm, std::string name, int status_item, std::string type);
  ~TXnObjectPicker() override;

  // Fills the top level unless it is filled already.
  void Fill();
  // The clicked node's object id and whether it is an object (not a
  // folder); only nodes below the top level are reported.
  std::function<void(int id, bool item)> OnPick;
  TXnTreeWidgetAdapter& Adapter() { return *adapter_; }

 private:
  void Clicked();

  TDM& dm_;
  int status_;
  std::string type_;
  std::unique_ptr<TXnTreeWidgetAdapter> adapter_;
};

}  // namespace lumen
