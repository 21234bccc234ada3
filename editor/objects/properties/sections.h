#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/objects/properties/value_list.h"
#include "richtext/model/field_events.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QsciScintilla;

namespace lumen {

class TDM;
class TXnFieldLang;
class TXnFieldStyle;

// The sections a property-dialog page shares with the others: CSS class
// (from the style set's "css" header), language and direction, HTML events
// edited as JavaScript, input restriction and pre-filled query. One object
// per page makes the sheets its flags (TXnPageSection) ask for in `tabs`
// and moves values between them and the working objects.
//
// `dm` must outlive this; the sheets are owned by `tabs`.
class TXnItemSections {
 public:
  TXnItemSections(TDM& dm, unsigned sections, int page, QTabWidget& tabs);

  // Every section emptied, the first event chosen with an empty handler.
  void Clear();
  // Shows what the working objects hold (a null one is left alone); the
  // class chooser offers the classes of style set `style_id`.
  void Load(const TXnFieldStyle* style, const TXnFieldLang* lang, const TXnFieldHtmlEvents* events, int style_id);
  // The CSS sheet refilled from style set `sid` (> 0 only): its name and
  // its class selectors; `selected` is chosen when offered.
  void FillCss(int sid, const std::string& selected);
  // Commits the sections into the working objects that are not null.
  void CommitStyle(TXnFieldStyle& style, int style_id) const;
  void CommitLang(TXnFieldLang& lang) const;
  // The edited handlers replace `events`' items.
  void CommitEvents(TXnFieldHtmlEvents& events) const;
  void CommitRestrict(TXnFieldStyle& style) const;
  void CommitQuery(TXnFieldStyle& style) const;

  // The event chooser switched: the handler typed so far stays with the
  // previous event, the chosen one is added when missing and shown.
  void EventChange();

  QComboBox* ClassBox = nullptr;
  QLineEdit* StyleName = nullptr;
  // "CSS Style Table ": runs OnGetTabCss (apply or edit the style set).
  QPushButton* GetTabCss = nullptr;
  std::function<void()> OnGetTabCss;
  // "Clear CSS Style Table": no style set, no classes.
  QPushButton* ClearTabCss = nullptr;
  QLineEdit* Title = nullptr;
  QLineEdit* Id = nullptr;
  QComboBox* LangBox = nullptr;
  QComboBox* DirectionBox = nullptr;
  QComboBox* EventBox = nullptr;
  QsciScintilla* Memo = nullptr;
  QLineEdit* RestrFieldName = nullptr;
  QCheckBox* RestrRequire = nullptr;
  QComboBox* RestrAccept = nullptr;
  QLineEdit* RestrFrom = nullptr;
  QLineEdit* RestrTo = nullptr;
  QComboBox* QueryType = nullptr;
  QLineEdit* QueryValue = nullptr;
  // The "Values List" sheet (null: the page has none).
  std::unique_ptr<TXnValueListSection> ValueList;

  // The handlers being edited (the page's scratch item's events).
  const TXnFieldHtmlEvents& Scratch() const { return scratch_; }
  TXNFieldEventType LastEditEvent() const { return last_event_; }

 private:
  void BuildCss(QTabWidget& tabs, int page);
  void BuildLang(QTabWidget& tabs, int page);
  void BuildEvents(QTabWidget& tabs, int page);
  void BuildRestrict(QTabWidget& tabs, int page);
  void BuildQuery(QTabWidget& tabs, int page);
  void MemoChanged();
  void ApplyAccept();
  void ApplyQueryType();
  TXnFieldHtmlEventItem* Find(TXNFieldEventType kind);

  TDM& dm_;
  TXnFieldHtmlEvents scratch_;
  TXNFieldEventType last_event_ = xnfetNone;
  bool showing_ = false;  // the program is setting the memo
};

// The event names a page offers: all fourteen, or the few its kind knows.
std::vector<std::string> XnPageEventNames(int page);

}  // namespace lumen
