#pragma once

namespace lumen::db_internal {

// Start-up settings of the static MySQL client, made once before the client
// library starts. Defined in static_client.cc, which only programs linking the
// static client carry (CMakeLists.txt); elsewhere its address is null.
[[gnu::weak]] void PrepareStaticClient();

}  // namespace lumen::db_internal
