#pragma once
// Pictures of the content folder for the windows.
#include <QPixmap>
#include <string_view>

#include "content/content_folder.h"

namespace zorv {

// The picture `name` of `folder`, read as bytes through the folder and decoded from them, so a
// folder whose path is no UTF-8 serves its pictures like any other (a path handed to Qt as a
// QString would lose such bytes). A null pixmap when the file is missing, unusable or no picture.
QPixmap LoadContentPicture(const ContentFolder &folder, std::string_view name);

} // namespace zorv
