#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "richtext/model/html_link.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QWidget;

namespace lumen {

class TCheckIniFile;
class TDM;
class TXnRun;
class TXnTreeWidgetAdapter;

// Link ids that are no site object: the two special targets; ids from -1 to
// -999 are languages (minus the language number).
inline constexpr int kXnLinkInContainer = -1000;
inline constexpr int kXnLinkInGallery = -1001;

// The link section of the property dialog (hyperlink and query field
// pages): a chooser of the linkable families ("Lang", "Special" and the
// root folders of pages, web links, pictures and web objects), their tree,
// link text, anchor, target and pop-up window, and an info line.
//
// `dm` and `ini` (may be null) must outlive it; the controls are children
// of `sheet`.
class TXnLinkSection {
 public:
  // The link kind of an object type ("weblinkhttp", "htmlpage", ...); a
  // web object type gives xnhltWebobj. (The link frames' kinds, with no
  // picture or web object, are the data module's StringToHyperLinkType.)
  static TXNHyperLinkType StringToHyperLinkType(std::string_view type);
  // The link kind of link id `id`: special, language, or by the object's
  // type (a web object stored as a path, "sst" "0003", is a web file).
  static TXNHyperLinkType LinIdToHyperLinkType(TXnRun& run, int id);
  // Target by chooser index: 1 to 4 are themselves, anything else none.
  static TXNHyperLinkTarget IntToHyperLinkTarget(int index);

  // `page` suffixes the section's tree name: the property dialog lives in
  // the main window, whose own link tree is the data module's "TVLinks".
  TXnLinkSection(TDM& dm, TCheckIniFile* ini, bool text_link, int page, QWidget& sheet);
  ~TXnLinkSection();

  // Fills the section chooser and shows the first section (or, with a link
  // id set, the link).
  void FillSections();
  void SectionChange();
  // The tree's selected node clicked.
  void TreeClicked();
  // Shows link id `id` in the info line and takes it when it is a target.
  void SetWebLinks(int id);
  void EnableLinkControls(bool text, bool params);
  // A stored link into the controls (id, kind, target, anchor, pop-up).
  void ShowLink(const TXnHtmlLink& link);
  // The controls into `link` (window features from the data module).
  void Commit(TXnHtmlLink& link) const;
  // Everything emptied, no section chosen.
  void Clear();
  // The target chooser's index as the commit takes it (none: "Default").
  int TargetIndex() const;

  // Whether the dialog inserts (the link text may be typed) and whether
  // the editor's selection holds text.
  bool Insert = true;
  bool HasSelectedText = false;
  int currentLinkId = 0;
  TXNHyperLinkType LType = xnhltNone;
  std::string LinType;  // the object type the tree lists
  // Runs when what OK depends on may have changed.
  std::function<void()> OnCheck;

  QComboBox* LinkControl = nullptr;
  QTreeWidget* Links = nullptr;
  QLineEdit* LinkText = nullptr;
  QLineEdit* AnchorLink = nullptr;
  QPushButton* AnchorList = nullptr;  // "Anchors List" of the linked page
  QComboBox* Target = nullptr;
  QLabel* TargetLabel = nullptr;
  QCheckBox* WinOut = nullptr;
  QPushButton* WinOutParams = nullptr;
  QLabel* Info = nullptr;
  QPushButton* ClearLink = nullptr;
  QPushButton* RestoreLink = nullptr;
  // The link restored by "Restore Link Parameters" (the item's), if any.
  TXnHtmlLink Stored;
  bool HasStored = false;

 private:
  void Check() const {
    if (OnCheck) OnCheck();
  }
  // The "linktext" and "link" of a web-link object's data string.
  void ReadWebLink(int id, std::string& text, std::string& address);
  void SetWinOutControl();
  void OpenWinOut();
  // The anchor chooser on the linked page: its choice goes into the anchor
  // field, which it empties when left without one.
  void OpenAnchorList();
  void Restore();

  TDM& dm_;
  TCheckIniFile* ini_;
  bool text_link_;
  std::unique_ptr<TXnTreeWidgetAdapter> adapter_;
};

}  // namespace lumen
