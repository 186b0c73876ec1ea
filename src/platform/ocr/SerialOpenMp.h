#pragma once

#include <cstdint>

namespace mosk {

// The OpenMP regions that the text recognition engine enters run on the calling thread, without
// libgomp (see SerialOpenMp.cpp). How many regions have run so, on any thread, since the
// program started. Any thread.
std::uint64_t serialOpenMpRegions();

// Lets no OpenMP parallel region be active in the loaded libgomp (its max-active-levels to 0),
// so that a region that does not come here runs on a team of one too. The program does not link
// libgomp: call this once the engine, which loads it, is loaded. False if libgomp is not loaded.
bool allowNoActiveOpenMpRegions();

}  // namespace mosk
