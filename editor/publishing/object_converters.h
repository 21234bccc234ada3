#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/publishing/web_talking.h"
#include "foundation/blob_exchange.h"
#include "foundation/run.h"
#include "foundation/tag_utils.h"
#include "foundation/used_links.h"

namespace lumen {

// How one stored tag becomes one attribute of a numbered data tag.
enum class TXnNumberedKind : uint8_t {
  kInt,         // decimal; stored text parsed with `def`, left out when equal to `ignore`
  kFlag,        // "1" when the stored text is "true"
  kStr,         // written when not empty
  kStrRaw,      // as kStr, never HTML-escaped
  kClass,       // a class name; "--NoStyle--" counts as empty
  kHex,         // stored as hex text, written decoded
  kLines,       // multi-line text, every line followed by ";"
  kHexOut,      // written as the upper-case hex text of its bytes
};

struct TXnNumberedAttr {
  const char* tag;
  TXnNumberedKind kind;
  int def = 0;
  int ignore = 0;
};

// The numbered data tag of a family: element `data` whose attributes "1",
// "2", ... follow `attrs` in order, each left out when at its default. With
// `escape` the four HTML special characters of string values are written as
// entities (kStrRaw excepted). `tags` is only borrowed; its escape mode is
// off again when this returns, also on failure.
std::string NumberedDataTag(TXnTagUtils& tags, std::string_view stored,
                            const std::vector<TXnNumberedAttr>& attrs, bool escape);

// The attribute tables of the block-template families.
const std::vector<TXnNumberedAttr>& GalleryTmplAttrs();
const std::vector<TXnNumberedAttr>& SearchMachineTmplAttrs();
const std::vector<TXnNumberedAttr>& VirtPathTmplAttrs();
const std::vector<TXnNumberedAttr>& VotesTmplAttrs();
const std::vector<TXnNumberedAttr>& RegisterUserAttrs();

// The converters of the publishing families: each turns an object's stored
// data string (or bytes) into the form the page server stores, and sets the
// family's converter-filled upload fields. Every converter first passes the
// window's stop request on to its component (BreakUpload), so that a Stop
// pressed during a run ends the component's loop before the next object.
//
// A stored number that must be read strictly (a colour, an owner node) and
// is not a decimal number raises std::invalid_argument: the upload run ends.
// The runner, tag writer and chunked-storage component are borrowed and must
// outlive this object; they are shared with the rest of the editor, so the
// tag writer's escape mode is always off again when a converter returns.
class TXnObjectConverters {
 public:
  TXnObjectConverters(TXnRun& run, TXnTagUtils& tags, TXnBlobDataExchange& blob);
  TXnObjectConverters(const TXnObjectConverters&) = delete;
  TXnObjectConverters& operator=(const TXnObjectConverters&) = delete;

  // The window's Stop command.
  bool StopRequest = false;
  // The page server's path as the window knows it (without leading "/").
  std::string ServerPath;

  // Block templates.
  void GalleryTmplConvertUpload(TXnWebTalking& sender, std::string& data);
  void SearchMachineTmplConvertUpload(TXnWebTalking& sender, std::string& data);
  void SearchMachineFieldConvertUpload(TXnWebTalking& sender, std::string& data);
  void VirtPathTmplConvertUpload(TXnWebTalking& sender, std::string& data);
  void VotesTmplConvertUpload(TXnWebTalking& sender, std::string& data);
  void RegisterUserConvertUpload(TXnWebTalking& sender, std::string& data);

  // Other families.
  void BackConvertUpload(TXnWebTalking& sender, std::string& data);
  void MetaConvertUpload(TXnWebTalking& sender, std::string& data);
  void MiscConvertUpload(TXnWebTalking& sender, std::string& data);
  void LinksConvertUpload(TXnWebTalking& sender, std::string& data);
  void SiteStrucConvertUpload(TXnWebTalking& sender, std::string& data);
  void HtmlMenuConvertUpload(TXnWebTalking& sender, std::string& data);
  // Form actions and galleries: the inner text of the stored `data` element.
  void DataElementConvertUpload(TXnWebTalking& sender, std::string& data);
  // HTML menu templates, favicons, languages, pictures and files go as they
  // are stored.
  void UnchangedConvertUpload(TXnWebTalking& sender, std::string& data);
  // The file family's MIME type by the object's kind.
  void FlashSelectObjectType(TXnWebTalking& sender);
  // The file family's delete mode word by the object's kind.
  void FlashDeleteWebItem(TXnWebTalking& sender, int64_t id);
  void UsersConvertUpload(TXnWebTalking& sender, std::string& data);
  // Takes over visitor `id` from the page server into the local `users` row.
  void UsersSyncOutside(TXnWebTalking& sender, int64_t id);

 private:
  void TakeStop(TXnWebTalking& sender) const { sender.BreakUpload = StopRequest; }
  std::string Tag(std::string_view stored, std::string_view name);
  std::vector<std::vector<std::string>> Rows(const std::string& sql,
                                             std::initializer_list<std::string_view> fields);
  // "/" + server path + "/", or "/" without a path.
  std::string ServerRoot() const;

  TXnRun& run_;
  TXnTagUtils& tags_;
  TXnBlobDataExchange& blob_;
};

// The lines of a stored site structure or HTML menu, without empty ones.
std::vector<std::string> StoredEntryLines(std::string_view stored);

}  // namespace lumen
