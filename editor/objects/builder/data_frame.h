#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "editor/core/binding/data_frame_manager.h"
#include "editor/core/module/edit_frame.h"
#include "editor/objects/builder/frame_builder.h"

class QAction;
class QFormLayout;
class QLineEdit;
class QTabWidget;
class QVBoxLayout;

namespace lumen {

class TDM;

// What makes one table-driven frame: its name, the object it edits, its
// unsaved-change item and the rows of its data string.
struct TXnFrameSpec {
  std::string Name;          // object name of the frame ("FrHtmlLink")
  std::string HeaderName;    // object name of the name field ("LEheader")
  std::string HeaderCaption; // its label ("Name")
  int ModifIndex = -1;       // item of the data module's unsaved-change register
  std::vector<TXnFrameField> Fields;
};

// An editing frame whose stored tags are bound to controls by a table: the
// builder makes the controls, a TXnDataFrameManager loads and saves the
// object. Init shows the table's defaults, so a new object saved at once
// stores them; a loaded object saved unchanged writes nothing.
//
// Subclasses add only their exceptions: Validate (refuse a save with a
// "Warning!"), BeforeCollect (adjust controls before the values are taken)
// Status (the row's `sst`) and the change hooks. `dm` must outlive the frame; `pane` owns it.
class TXnDataFrame : public QWidget, public TXnEditFrame {
 public:
  TXnDataFrame(TDM& dm, QWidget* pane, TXnFrameSpec spec);
  ~TXnDataFrame() override;

  void Init() override;
  void SetObjectId(int id) override;
  void AGetDataFromBase() override;
  void ASaveToBase() override;

  TXnDataFrameManager& Manager() { return manager_; }
  TXnFieldControls& Fields() { return fields_; }
  const TXnFieldControls& Fields() const { return fields_; }
  QLineEdit* Header() const { return header_; }
  QAction* SaveAction() const { return save_; }
  int ObjectId() const { return id_; }
  // The last load met a database failure: saving is off until a load works.
  bool LoadFailed() const { return load_failed_; }
  bool ReadFailed() const override { return load_failed_; }
  void SetReadFailed(bool failed) override;
  // The tabs of rows that name a page (in the order the table first names
  // them), below the form; null when no row does.
  QTabWidget* Tabs() const { return tabs_; }

 protected:
  // False refuses the save; the frame has told the user why.
  virtual bool Validate();
  virtual void BeforeCollect() {}
  // Writes the object's new links aside (under their staged labels) right
  // before a save that switches them in with the data string (the
  // manager's Links); false when a write failed.
  virtual bool StageLinks() { return true; }
  // The `sst` a save writes for the data string about to be stored.
  virtual std::string Status(const std::string& stored) const;
  // After the user changed a row, and after values were shown (Init, load).
  virtual void AfterChange(int /*row*/) {}
  virtual void AfterShow() {}
  // The rows that "Actual Size" of picture row `picture_row` sets; false
  // when it has none.
  virtual bool SizeRowsOf(int /*picture_row*/, int& /*width_row*/, int& /*height_row*/) const { return false; }
  // A "Warning!" box, then the focus on `row`'s control.
  void Warn(const std::string& text, int row);
  // Where a subclass adds controls of its own, below the table's.
  QVBoxLayout& Body() { return *body_; }
  QFormLayout& Form() { return *form_; }
  QFormLayout& PageForm(const std::string& page);
  TDM& DM() { return dm_; }
  // True while values are put into the controls by the program.
  bool Filling() const { return filling_; }
  // A row's control changed: its value goes to the manager.
  void Record(int row);
  // The stored form last handed to `row` by a load, else its default: what
  // a control that cannot show every value (a list) was meant to show.
  const std::string& LoadedText(int row) const { return loaded_[static_cast<size_t>(row)]; }
  // A picture row's new picture sets (and reports) its size rows to its own
  // size within 1..100; no picture sets 1 x 1.
  void TakePictureSize(int picture_row, int width_row, int height_row);

 private:
  void HeaderEdited();
  void ShowDefaults();

  TDM& dm_;
  TXnFrameSpec spec_;
  TXnDataFrameManager manager_;
  TXnFieldControls fields_;
  QLineEdit* header_;
  QAction* save_;
  QVBoxLayout* body_;
  QFormLayout* form_;
  QTabWidget* tabs_ = nullptr;
  std::vector<std::pair<std::string, QFormLayout*>> pages_;
  int id_ = 0;
  bool filling_ = false;
  bool load_failed_ = false;
  std::vector<std::string> loaded_;
};

}  // namespace lumen
