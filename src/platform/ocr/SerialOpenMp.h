#pragma once

#include <cstdint>

namespace mosk {

// The OpenMP regions that the text recognition engine enters run on the calling thread, without
// libgomp (see SerialOpenMp.cpp). How many regions have run so, on any thread, since the
// program started. Any thread.
std::uint64_t serialOpenMpRegions();

// Lets no OpenMP parallel region be active on the calling thread (libgomp keeps the setting per
// thread: its max-active-levels to 0), so that a region that does not come here runs on a team
// of one too. The program does not link libgomp: call this on the engine's thread once the
// engine, which loads libgomp, is loaded. False if libgomp is not loaded.
bool allowNoActiveOpenMpRegions();

}  // namespace mosk
