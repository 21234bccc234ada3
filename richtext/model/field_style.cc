/*
 * Holds the attributes, style names and input restrictions of a field, and a list that owns such
 * styles. AssignFromSource copies a style as a whole, while CloneStyle copies only what the
 * target's two mode sets select. The numeric range is kept in order by its two setters.
 */
#include "richtext/model/field_style.h"

#include <stdexcept>

namespace lumen {

void TXnFieldStyle::Clear() {
  FAccessKey = 0;
  FStyleClassName.clear();
  FStyleParaClass.clear();
  FStyleParaFormat = xnprfNone;
  FStyleTabId = 0;
  // -1 stands apart from 0, which is itself a valid HTML tab index.
  FTabIndex = -1;
  FTitle.clear();
  FId.clear();
  FRestrictType = xnrtAnything;
  FRestrictFieldName.clear();
  FRequired = false;
  FRestrictNumFrom = 0;
  FRestrictNumTo = 0;
}

void TXnFieldStyle::AssignFromSource(const TXnFieldStyle* Source) {
  if (!Source || Source == this) return;
  FStyleClassName = Source->FStyleClassName;
  FStyleTabId = Source->FStyleTabId;
  FStyleParaFormat = Source->FStyleParaFormat;
  FStyleParaClass = Source->FStyleParaClass;
  FId = Source->FId;
  FAccessKey = Source->FAccessKey;
  FTabIndex = Source->FTabIndex;
  FTitle = Source->FTitle;
  FRestrictType = Source->FRestrictType;
  FRequired = Source->FRequired;
  FRestrictFieldName = Source->FRestrictFieldName;
  // Through the setters, so the copy keeps from <= to whatever order the
  // source's values arrive in.
  FRestrictNumFrom = FRestrictNumTo = 0;
  // For a source of 5 to 9, this call lifts both ends from 0 to 5 and the next sets the upper one
  // to 9.
  SetRestrictNumFrom(Source->FRestrictNumFrom);
  SetRestrictNumTo(Source->FRestrictNumTo);
  FFieldQueryType = Source->FFieldQueryType;
  FFieldQuery = Source->FFieldQuery;
}

void TXnFieldStyle::CloneStyle(const TXnFieldStyle* Source) {
  if (!Source || Source == this) return;
  // The target's own sets decide, not the source's; with both empty nothing changes. Restrictions
  // and the query are not covered here.
  if (FCloneStyleMode.Contains(xncsAccessKey)) FAccessKey = Source->FAccessKey;
  if (FCloneStyleMode.Contains(xncsId)) FId = Source->FId;
  if (FCloneStyleMode.Contains(xncsTabIndex)) FTabIndex = Source->FTabIndex;
  if (FCloneStyleMode.Contains(xncsTitle)) FTitle = Source->FTitle;
  if (FCloneCssStyleMode.Contains(xncsClassName)) FStyleClassName = Source->FStyleClassName;
  if (FCloneCssStyleMode.Contains(xncsParaClass)) FStyleParaClass = Source->FStyleParaClass;
  if (FCloneCssStyleMode.Contains(xncsParaFormat)) FStyleParaFormat = Source->FStyleParaFormat;
  if (FCloneCssStyleMode.Contains(xncssTabId)) FStyleTabId = Source->FStyleTabId;
}

int TXnFieldStyle::GetStyleTabId() const {
  // The id counts only with both class names set; otherwise 0 is answered while the field keeps
  // its value, which IsSuchStyle and the copying methods use directly.
  return !FStyleClassName.empty() && !FStyleParaClass.empty() ? FStyleTabId : 0;
}

bool TXnFieldStyle::IsSuchStyle(const TXnFieldStyle& Source, bool bStyleTab, bool bClassName,
                                bool bParaClass, bool bParaFormat) const {
  // A flag that is off skips its comparison, so with all four off any style matches.
  return (!bStyleTab || FStyleTabId == Source.FStyleTabId) &&
         (!bClassName || FStyleClassName == Source.FStyleClassName) &&
         (!bParaClass || FStyleParaClass == Source.FStyleParaClass) &&
         (!bParaFormat || FStyleParaFormat == Source.FStyleParaFormat);
}

void TXnFieldStyle::SetRestrictNumFrom(int Value) {
  FRestrictNumFrom = Value;
  // The lower bound wins and pushes the upper one along: 5 to 10 with From set to 12 becomes 12 to
  // 12.
  if (FRestrictNumTo < Value) FRestrictNumTo = Value;
}

void TXnFieldStyle::SetRestrictNumTo(int Value) {
  // The upper bound yields instead: 5 to 10 with To set to 3 becomes 5 to 5.
  FRestrictNumTo = Value < FRestrictNumFrom ? FRestrictNumFrom : Value;
}

TXnFieldStyle& TXnFieldStyleList::Add() {
  // Each style is a heap object of its own, so the returned reference stays valid when later calls
  // to Add grow the list.
  items_.push_back(std::make_unique<TXnFieldStyle>());
  return *items_.back();
}

TXnFieldStyle& TXnFieldStyleList::GetItem(int Index) {
  if (Index < 0 || Index >= Count()) throw std::out_of_range("List index out of bounds");
  return *items_[static_cast<size_t>(Index)];
}

const TXnFieldStyle& TXnFieldStyleList::GetItem(int Index) const {
  if (Index < 0 || Index >= Count()) throw std::out_of_range("List index out of bounds");
  return *items_[static_cast<size_t>(Index)];
}

}  // namespace lumen
