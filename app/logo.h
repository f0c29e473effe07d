// The program's mark, drawn rather than shipped as an image: the About
// page's logo and the window icon.
#pragma once

#include <QPixmap>

namespace velmora {

QPixmap velmoraLogo(int height);

}  // namespace velmora
