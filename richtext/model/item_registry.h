#pragma once

#include <memory>

#include "richtext/model/item_info.h"

namespace lumen {

// The item factory: a new item of the kind of StyleNo (text for 0 and
// above, the fixed kinds, then the registered classes), with its style
// number set; null for a style number without a kind.
std::unique_ptr<TCustomXNItemInfo> CreateVellumItem(int StyleNo, TCustomXNData* XNData);

// Registers a further item class for a style number below -9. Registering
// the same class again is accepted; another class for a registered number,
// or a number of -9 or above, raises EXnVellumError "Can't register Vellum
// item type - this StyleNo is already registered" and changes nothing.
void RegisterVellumItemClass(int StyleNo, TXNItemClass ItemClass);
// Removes a registration (for tests and unloading units); nothing when
// absent.
void UnregisterVellumItemClass(int StyleNo);

// A new item of Source's class with Source's values.
std::unique_ptr<TCustomXNItemInfo> XN_DuplicateItem(const TCustomXNItemInfo& Source,
                                                    TCustomXNData* XNData);

}  // namespace lumen
