// The per-user cache folder, where the program keeps what it can always make
// again (the corpus counts of the Colligate runs).
#pragma once

#include <string>

namespace velmora {

// $XDG_CACHE_HOME/velmora when that is an absolute path, else
// $HOME/.cache/velmora; empty when neither is set. The folder is not made
// here.
std::string userCacheFolder();

// Where the Colligate runs keep the corpus counts of their file lists:
// userCacheFolder() + "/corpus-counts", or empty.
std::string corpusCountsCacheFolder();

}  // namespace velmora
