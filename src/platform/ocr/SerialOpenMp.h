#pragma once

#include <cstdint>

namespace mosk {

// The OpenMP regions that the text recognition engine enters run on the calling thread, without
// libgomp (see SerialOpenMp.cpp). How many regions have run so, on any thread, since the
// program started. Any thread.
std::uint64_t serialOpenMpRegions();

}  // namespace mosk
