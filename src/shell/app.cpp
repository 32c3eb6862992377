#include "shell/app.h"

#include <QApplication>
#include <QStandardPaths>

#include "shell/about_box.h"
#include "shell/gr_form.h"
#include "textwindow/mem_form.h"
#include "training/main_form.h"

namespace zorv {

int RunApplication(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("zorv-mtr");
    QApplication::setApplicationDisplayName("ZORV-MTR 2.2");
    auto config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).toStdString();
    auto content = (QApplication::applicationDirPath() + "/data").toStdString();
    TAForm form(std::filesystem::path(config) / "CWK.dat", content);
    TMemForm mem(form.State(), &form);
    TAboutBox about(&form);
    TGrForm gr(&form);
    form.show();
    return app.exec();
}

} // namespace zorv
