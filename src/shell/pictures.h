// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pictures of the content folder, sharp on screens of any density. Where the screen has more than
// one device pixel to a pixel and the folder holds the picture twice as large ("KA@2x.bmp" beside
// "KA.bmp"), the large one is used, at its half size in pixels; otherwise the picture itself.
//
//   LoadContentPicture(folder, name)        for the screens the program runs on
//   LoadContentPicture(folder, name, ratio) for a screen of that device pixel ratio
//   HighDensityName("KA.bmp")               "KA@2x.bmp"
//
// A picture that is missing or cannot be read gives a null pixmap.
#include <QPixmap>
#include <string>

namespace zorv {

class ContentFolder;

std::string HighDensityName(const std::string &name);
QPixmap LoadContentPicture(const ContentFolder &folder, const std::string &name);
QPixmap LoadContentPicture(const ContentFolder &folder, const std::string &name, qreal devicePixelRatio);

} // namespace zorv
