#pragma once

#include <memory>
#include <string>

#include "editor/objects/builder/data_frame.h"

class QComboBox;

namespace lumen {

class TXnCssClassLists;

// A search box: the search-result template answering it, the text field's
// width, a text or picture button and its place beside the field, and the
// classes of field and button from the box's style set.
class TFrSearchForm final : public TXnDataFrame {
 public:
  TFrSearchForm(TDM& dm, QWidget* pane);
  ~TFrSearchForm() override;

  void AGetCssChoice();
  TXnCssClassLists& Css() const { return *css_; }
  QComboBox* Templates() const { return templates_; }

 protected:
  void AfterChange(int row) override;
  bool SizeRowsOf(int picture_row, int& width_row, int& height_row) const override;
  void AfterShow() override;
  std::string Status(const std::string& stored) const override;

 private:
  // Every search-result template by name, the stored one chosen (none
  // when it is gone; its id stays stored until another is chosen).
  void ASelectSearchTmpl();
  void TemplateChosen(int index);

  std::unique_ptr<TXnCssClassLists> css_;
  QComboBox* templates_;
};

const TXnFrameSpec& SearchFormSpec();

}  // namespace lumen
