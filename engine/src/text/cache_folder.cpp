/*
 * Picks the folder for cached files from the environment, XDG_CACHE_HOME before HOME, with an
 * empty string when neither is usable.
 */
#include "velmora/cache_folder.h"

#include <cstdlib>

namespace velmora {

std::string userCacheFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache != nullptr && cache[0] == '/') {
    return std::string(cache) + "/velmora";
  }
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') {
    return std::string(home) + "/.cache/velmora";
  }
  return {};
}

std::string corpusCountsCacheFolder() {
  const std::string folder = userCacheFolder();
  // An empty base stays empty instead of becoming a folder at the root.
  return folder.empty() ? folder : folder + "/corpus-counts";
}

}  // namespace velmora
