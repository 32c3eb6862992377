// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/about_box.h"

#include <QDesktopServices>
#include <QScreen>
#include <QStyle>
#include <QUrl>

#include "content/code_page.h"
#include "content/content_folder.h"
#include "shell/accessible.h"
#include "shell/controls.h"
#include "shell/mlabel.h"
#include "shell/qt_text.h"
#include "shell/pictures.h"

namespace zorv {
namespace {

const auto Q = ToQString;

// Sizes are in pixels, like the fixed geometry, so the text keeps its proportion to the window at
// any font DPI. The style hint lets Qt pick another serif face where the named one is missing.
QFont TitleFont(int pixels, bool italic) {
    QFont f("Times New Roman");
    f.setStyleHint(QFont::Serif);
    f.setPixelSize(pixels);
    f.setBold(true);
    f.setItalic(italic);
    return f;
}

void SetTextColor(QLabel *label, const QColor &color) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}

} // namespace

AboutText TAboutBox::BuildAbout() { return {{}, Utf8Decode(ZORV_ABOUT_MAIL), Utf8Decode(ZORV_ABOUT_URL)}; }

TAboutBox::TAboutBox(const ContentFolder &content, QWidget *parent, AboutText builtIn)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), content_(content), builtIn_(std::move(builtIn)) {
    setObjectName("AboutBox");
    setWindowTitle("About ZORV-MTR");
    setFixedSize(364, 214);
    setModal(true);
    QFont base("MS Sans Serif");
    base.setStyleHint(QFont::SansSerif);
    base.setPixelSize(11);
    setFont(base);
    if (QScreen *s = screen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), s->availableGeometry()));

    // Siblings stack in order of creation, so the background comes first and everything made
    // later, the links included, lies above it.
    Image2 = new TImage(this);
    Image2->setObjectName("Image2");
    Image2->setGeometry(rect());
    Image2->setScaledContents(true);
    connect(Image2, &TImage::Click, this, &TAboutBox::Image2Click);

    Image1 = new TImage(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(32, 32, 33, 33);
    Image1->setScaledContents(true);

    const QString title = " ZORV-MTR 2.2";
    Label1 = new QLabel(title, this);
    Label1->setObjectName("Label1");
    Label1->setFont(TitleFont(35, true));
    Label1->setGeometry(66, 24, 249, 41);
    SetTextColor(Label1, Qt::blue);

    Label2 = new QLabel(title, this);
    Label2->setObjectName("Label2");
    Label2->setFont(TitleFont(35, true));
    Label2->move(64, 24);
    Label2->adjustSize();
    // The same top and height as the shadow keep both texts on one baseline, leaving only the
    // shift of 2 pixels (66 against 64).
    Label2->resize(Label2->width(), 41);
    SetTextColor(Label2, Qt::white);

    Copyright = new QLabel(this);
    Copyright->setObjectName("Copyright");
    Copyright->setFont(TitleFont(16, false));
    Copyright->setAlignment(Qt::AlignCenter);
    // Across the window, so that a distributor's line of any length stays whole and centred.
    Copyright->setGeometry(0, 88, width(), 19);
    SetTextColor(Copyright, Qt::white);

    // The licence belongs to the program, not to the distributor's lines: it is always shown.
    License = new QLabel("Free software: GNU GPL, version 3 or later", this);
    License->setObjectName("License");
    License->setFont(TitleFont(12, false));
    License->setAlignment(Qt::AlignCenter);
    // One step below the second link: 88 + 3 * 25 = 163, so it ends at 179 of the window's 214
    // pixels.
    License->setGeometry(0, Copyright->y() + 3 * LinkStep, width(), 16);
    SetTextColor(License, Qt::white);

    for (auto [image, name] : {std::pair{Image2, "AboutBack.bmp"}, std::pair{Image1, "AboutIcon.png"}})
        image->setPixmap(LoadContentPicture(content_, name));

    // Must precede the accessible texts, which announce new names for the links created here.
    FormCreate();
    SetAccessibleTexts(nullptr);
}

TAboutBox::~TAboutBox() {
    // The sound is a member of this window, so the pointer to it is withdrawn before the members
    // are destroyed.
    TMLabel::SetClickSound(nullptr, {});
}

void TAboutBox::FormCreate() {
    // 1. Behind the picture.
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(208, 112, 0));
    setPalette(p);
    setAutoFillBackground(true);

    const LinesRead lines = content_.ReadLines(AboutFileName);
    // An unreadable file gives the built-in lines whole; a readable one is parsed with them as
    // defaults.
    about_ = lines.ok() ? ParseAboutText(lines.lines, builtIn_) : builtIn_;
    Copyright->setText(Q(about_.Copyright));
    if (auto click = content_.Find("Reload.wav"))
        TMLabel::SetClickSound(&clickSound_, *click);

    // 2., 3. The links, centred below the copyright line; one without an address is left out.
    if (!about_.Mail.empty()) {
        MailL = CreateLink("MailL", Copyright->y() + LinkStep, "Mailto: " + Q(about_.Mail), AccessKey::AboutMail,
                           about_.Mail);
        connect(MailL, &TMLabel::Click, this, &TAboutBox::MailLClick);
    }
    if (!about_.Url.empty()) {
        UrlL = CreateLink("UrlL", Copyright->y() + 2 * LinkStep, "Url: " + Q(about_.Url), AccessKey::AboutWeb,
                          about_.Url);
        connect(UrlL, &TMLabel::Click, this, &TAboutBox::UrlLClick);
    }
}

TMLabel *TAboutBox::CreateLink(const QString &name, int top, const QString &text, AccessKey spoken,
                               const Text &address) {
    auto *link = new TMLabel(this);
    link->setObjectName(name);
    link->setFont(Copyright->font());
    SetTextColor(link, Qt::yellow);
    link->setText(text);
    link->adjustSize();
    // Needs the width adjustSize has just set: a link 200 pixels wide starts at 182 - 100 = 82.
    link->move(width() / 2 - link->width() / 2, top);
    link->setCursor(Qt::PointingHandCursor);
    AccessibleFacts facts;
    facts.role = QAccessible::Link;
    // Worked out when asked for, so a later change of texts reaches existing links; the address is
    // captured by value and outlasts the call.
    facts.name = [this, spoken, address] { return Q(Fill(Spoken()[spoken], address)); };
    facts.press = [link] { emit link->Click(); };
    SetAccessibleFacts(link, std::move(facts));
    return link;
}

const AccessibleTexts &TAboutBox::Spoken() const {
    static const AccessibleTexts english;
    return accessTexts_ ? *accessTexts_ : english;
}

// Null selects English. The window's name is stored as a string and must be set again, while the
// links compute theirs and need only a change notice.
void TAboutBox::SetAccessibleTexts(const AccessibleTexts *texts) {
    accessTexts_ = texts;
    setAccessibleName(Q(Spoken()[AccessKey::AboutWindow]));
    // Either link is null when its address was empty.
    for (TMLabel *link : {MailL, UrlL})
        if (link)
            AccessibleNameChanged(link);
}

void TAboutBox::MailLClick() {
    Open("mailto:" + Q(about_.Mail));
}

void TAboutBox::UrlLClick() {
    Open(Q(about_.Url));
}

// The click sounds, then the desktop opens the address; an address it cannot open is ignored.
// Only e-mail and web addresses are opened: the line comes from a data file, and a click on it must
// never start a program or open a local file.
void TAboutBox::Open(const QString &address) {
    if (auto click = content_.Find("Reload.wav"))
        clickSound_.Play(*click);
    // A bare host name gains the http scheme here and passes the check below, while an absolute
    // path becomes a file URL and is refused.
    const QUrl url = QUrl::fromUserInput(address);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == "mailto" || scheme == "http" || scheme == "https"))
        QDesktopServices::openUrl(url);
}

void TAboutBox::Image2Click() {
    close();
}

} // namespace zorv
