// The collocate statistics object of the Colligate page. Until the engine's
// statistics unit is part of the build, an empty stand-in keeps the window's
// ownership of it in place.
#pragma once

#if __has_include("velmora/stat.h")
#include "velmora/stat.h"
#else
namespace velmora {
class TStat {};
}  // namespace velmora
#endif
