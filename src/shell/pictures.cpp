#include "shell/pictures.h"

#include <QGuiApplication>

#include "content/content_folder.h"

namespace zorv {

std::string HighDensityName(const std::string &name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name + "@2x" : name.substr(0, dot) + "@2x" + name.substr(dot);
}

QPixmap LoadContentPicture(const ContentFolder &folder, const std::string &name) {
    // The highest ratio of the screens: a window moved to the denser screen stays sharp.
    return LoadContentPicture(folder, name, qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
}

QPixmap LoadContentPicture(const ContentFolder &folder, const std::string &name, qreal devicePixelRatio) {
    QPixmap picture;
    if (devicePixelRatio > 1.0)
        if (auto large = folder.Find(HighDensityName(name));
            large && picture.load(QString::fromStdString(large->string()))) {
            picture.setDevicePixelRatio(2.0);
            return picture;
        }
    if (auto path = folder.Find(name))
        picture.load(QString::fromStdString(path->string()));
    return picture;
}

} // namespace zorv
