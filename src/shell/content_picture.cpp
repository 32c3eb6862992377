#include "shell/content_picture.h"

namespace zorv {

QPixmap LoadContentPicture(const ContentFolder &folder, std::string_view name) {
    QPixmap picture;
    BytesRead file = folder.ReadBytes(name);
    if (file.ok())
        picture.loadFromData(reinterpret_cast<const uchar *>(file.bytes.data()),
                             static_cast<uint>(file.bytes.size()));
    return picture;
}

} // namespace zorv
