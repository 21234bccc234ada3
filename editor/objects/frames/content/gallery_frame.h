#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/objects/builder/data_frame.h"

class QAction;
class QListWidget;
class QTreeWidget;

namespace lumen {

class TXnTreeWidgetAdapter;

// A gallery: an ordered list of text objects picked from the site's tree of
// text objects. The order is stored twice: as `data` ("12;57;3;") and as
// one "textgall" link per entry written in list order, from which the list
// is read back.
class TFrGallery final : public TXnDataFrame {
 public:
  TFrGallery(TDM& dm, QWidget* pane);
  ~TFrGallery() override;

  void Init() override;

  void AAddGalleryItem();
  void ADeleteGalleryItem();
  void AUpItem();
  void ADownItem();
  void AFirst();
  void ALast();

  QTreeWidget* Available() const { return available_; }
  QListWidget* Items() const { return items_; }
  QAction* Action(const std::string& name) const;
  // The entries' ids in list order.
  std::vector<int> Ids() const;

 protected:
  void AfterShow() override;
  void BeforeCollect() override;
  bool StageLinks() override;
  std::string Status(const std::string& stored) const override;

 private:
  void AvailableClick();
  void ListClick();
  void ButEnable(bool enabled);
  // Empties the list and adds each id whose text object still exists.
  void Rebuild(const std::vector<int>& ids);
  // The ids in list order, each followed by ";".
  std::string Packed() const;
  void Report();

  std::unique_ptr<TXnTreeWidgetAdapter> adapter_;
  QTreeWidget* available_;
  QListWidget* items_;
  std::vector<QAction*> actions_;
  bool initing_ = false;
};

const TXnFrameSpec& GalleryFrameSpec();

}  // namespace lumen
