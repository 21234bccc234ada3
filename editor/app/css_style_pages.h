#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;

namespace lumen {

class TXnHtmlFontStyle;
class TXnImageControl;

// What a row of a declaration page edits, and with which control.
enum class TXnCssControl {
  kCombo,    // editable choice list
  kEdit,     // plain box
  kFlag,     // "Same for all" of the group the row belongs to
  kColor,    // web colour box with its colour button
  kPicture,  // picture id, "none" or nothing
  kFonts,    // the font families with the "Fonts List" button
  kDecor,    // one decoration check box
};
// The measure box beside a value.
enum class TXnCssUnits { kNone, kAll, kLineHeight, kSpacing, kPercentOnly };

// One row of a declaration page: caption, control, the words it offers
// ("|"-separated), the tag-form key it edits (the measure key is key + "m"),
// its measure box and the four-side group it belongs to (0 none; a group's
// flag row comes first, then its sides, the first side first).
struct TXnCssField {
  int page;
  const char* caption;
  TXnCssControl control;
  const char* offers;
  const char* key;
  TXnCssUnits units;
  int group;
};

// The nine declaration pages, row by row.
const std::vector<TXnCssField>& XnCssPageFields();
// "Current Item", "Type", ... "Band of the rolling": the ten page captions.
const std::vector<std::string>& XnCssPageCaptions();

// Builds pages 1 to 9 from the table onto a stack whose page 0 the caller
// has added, and moves values between their controls and a declaration
// record. Every control carries its key as object name (measure boxes
// key + "m", colour buttons key + "btn"). Owned by the stack's parent.
class TXnCssPages : public QObject {
 public:
  explicit TXnCssPages(QStackedWidget& stack);

  // The "get" step: every control of `page` from the record.
  void Get(int page, const TXnHtmlFontStyle& record);
  // The "set" step: every control of `page` into the record.
  void Set(int page, TXnHtmlFontStyle& record) const;
  // Why a value box of `page` can not be stored as it stands (the box
  // gets the focus), or "" when every one can.
  std::string Refusal(int page) const;
  // Set while the measured value checked last holds "[value]".
  bool PendingPlaceholder() const { return pending_; }
  // The font-list button was pressed: the families shown, to edit.
  std::function<bool(std::vector<std::string>&)> EditFonts;
  // "Add Image": the picture object chosen, from the one shown (-1 none);
  // without it the entry is disabled.
  std::function<int(int current)> PickPicture;
  // Loads picture object `id` into a control, to show it on its page.
  std::function<void(int id, TXnImageControl& control)> LoadPicture;

 private:
  struct Bound {
    const TXnCssField* field = nullptr;
    QWidget* value = nullptr;      // combo, line edit, check box, list or label
    QComboBox* measure = nullptr;
    QPushButton* button = nullptr;  // colour button
    std::string picture;            // picture value
  };

  QWidget* BuildPage(int page);
  void AddRow(QWidget* page, QGridLayout& grid, int row, Bound& b);
  std::string Text(const Bound& b) const;
  void SetText(Bound& b, const std::string& text);
  void MeasureRule(Bound& b);
  void ApplyGroup(int group);  // the "Same for all" coupling
  void ShowPicture(Bound& b);
  std::vector<Bound*> GroupOf(int group);
  Bound* Find(const char* key);

  std::vector<Bound> bound_;
  bool pending_ = false;
  bool filling_ = false;
};

}  // namespace lumen

