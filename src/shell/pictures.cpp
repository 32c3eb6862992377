// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/pictures.h"

#include <QGuiApplication>

#include "content/content_folder.h"

namespace zorv {
namespace {

// Read as bytes through the folder and decoded from them: a folder whose path is no UTF-8 would
// not survive a QString.
QPixmap ReadPicture(const ContentFolder &folder, const std::string &name) {
    QPixmap picture;
    BytesRead file = folder.ReadBytes(name);
    if (file.ok())
        picture.loadFromData(reinterpret_cast<const uchar *>(file.bytes.data()), static_cast<uint>(file.bytes.size()));
    return picture;
}

} // namespace

std::string HighDensityName(const std::string &name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name + "@2x" : name.substr(0, dot) + "@2x" + name.substr(dot);
}

QPixmap LoadContentPicture(const ContentFolder &folder, const std::string &name) {
    // The highest ratio of the screens: a window moved to the denser screen stays sharp.
    return LoadContentPicture(folder, name, qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
}

QPixmap LoadContentPicture(const ContentFolder &folder, const std::string &name, qreal devicePixelRatio) {
    if (devicePixelRatio > 1.0)
        if (QPixmap large = ReadPicture(folder, HighDensityName(name)); !large.isNull()) {
            large.setDevicePixelRatio(2.0);
            return large;
        }
    return ReadPicture(folder, name);
}

} // namespace zorv
