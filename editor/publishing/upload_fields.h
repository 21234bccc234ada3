#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/publishing/form_body.h"

namespace lumen {

// Where an upload field's value comes from.
enum TXnHtpStrItemType : uint8_t {
  xnhsitNone = 0,    // InItemData
  xnhsitBlobIndex,   // the part number
  xnhsitBlobString,  // the part's text; empty past the parts at hand
  xnhsitIsID,        // InItemData, set to the object id before each upload
  xnhsitIsVers,      // InItemData, set to the object version
  xnhsitIsName,      // InItemData, set to the object name
};

// One form field of an upload request.
struct TXnHtmlInItem {
  std::string InItemName;
  std::string InItemData;
  TXnHtpStrItemType StrItemType = xnhsitNone;
  bool HttpEnc = false;  // form-encode the value
};

// The upload fields of one family in sending order. Each source type other
// than xnhsitNone is held by at most one field: giving a field a type takes
// that type away from every other field.
class TXnHtmlInCollection {
 public:
  // Appends a field and returns its index.
  size_t Add(std::string_view name, TXnHtpStrItemType type = xnhsitNone,
             bool http_enc = false, std::string_view data = {});
  void SetItemType(size_t index, TXnHtpStrItemType type);
  const TXnHtmlInItem& Item(size_t index) const { return items_.at(index); }
  // Mutable access to name, data and encoding; change the type through
  // SetItemType.
  std::string& ItemData(size_t index) { return items_.at(index).InItemData; }
  size_t Count() const { return items_.size(); }

  // Store the object's id, version and name in the first field of type
  // xnhsitIsID, xnhsitIsVers and xnhsitIsName (nothing when there is none).
  void SetForeignKey(int64_t id);
  void SetVersion(int64_t version);
  void SetInName(std::string_view name);
  // The data of the first xnhsitIsID field; "0" when there is none.
  std::string GetForeignKey() const;
  // The data of the first xnhsitIsName field; empty when there is none.
  std::string GetInName() const;

  // Appends every field, in order, for part `part` (1-based) of `parts`.
  void AppendTo(FormBody& body, size_t part, const std::vector<std::string_view>& parts) const;

 private:
  TXnHtmlInItem* FirstOfType(TXnHtpStrItemType type);
  const TXnHtmlInItem* FirstOfType(TXnHtpStrItemType type) const;

  std::vector<TXnHtmlInItem> items_;
};

}  // namespace lumen
