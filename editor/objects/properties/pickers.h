#pragma once

#include <QDialog>
#include <memory>
#include <string>

#include "editor/ui/qt_window_geometry.h"

class QLabel;
class QPushButton;

namespace lumen {

class TDM;
class TXnObjectPicker;

// Picks an image map (an object of kind "htmmiscmap") for a picture of the
// property dialog. GetResult: the map's id, -1 after a click on a folder, 0
// while nothing was clicked; the caller uses it only when above 0, however
// the window was closed. "Not Use Image Map" closes it with no map (0) and
// MapRemoved true: the picture then loses its map. One window per use;
// `dm` must outlive it.
class TFImageMapChoice final : public QDialog {
 public:
  explicit TFImageMapChoice(TDM& dm, QWidget* parent = nullptr);
  ~TFImageMapChoice() override;

  int GetResult() const { return MapId; }
  TXnObjectPicker* Tree() const { return tree_; }
  QLabel* SelectedPanel() const { return selected_; }
  QPushButton* DoneButton() const { return done_; }
  QPushButton* NoMapButton() const { return no_map_; }
  bool MapRemoved() const { return removed_; }

  int MapId = 0;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void Picked(int id, bool item);

  TDM& dm_;
  TXnObjectPicker* tree_;
  QLabel* selected_;
  QPushButton* done_;
  QPushButton* no_map_;
  bool removed_ = false;
  TXnDialogPosition position_;
};

// Picks a Flash object (kind "webobjflash"). "OK" is enabled only while an
// object, not a folder, is chosen; GetFlashId gives its id and name after
// OK (0 and "" after Cancel). One window per use; `dm` must outlive it.
class TFShockwaveFlash final : public QDialog {
 public:
  explicit TFShockwaveFlash(TDM& dm, QWidget* parent = nullptr);
  ~TFShockwaveFlash() override;

  void GetFlashId(int& id, std::string& name) const {
    id = idsel;
    name = StrSel;
  }
  TXnObjectPicker* Tree() const { return tree_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void Picked(int id, bool item);

  TDM& dm_;
  int idsel = 0;
  std::string StrSel;
  TXnObjectPicker* tree_;
  QPushButton* ok_;
  QPushButton* cancel_;
  TXnDialogPosition position_;
};

}  // namespace lumen
