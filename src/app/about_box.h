// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The about window: the product title over its shadow, the copyright line and two links, on a
// background picture. Shown modally; a click on the background or Escape closes it, a click on a
// link (or Space or Enter on the link the Tab key reached) opens the link with the desktop's
// handler and leaves the window open.
#include <QDialog>

#include "content/about_text.h"
#include "content/access_texts.h"
#include "shell/click_sound.h"

class QLabel;

namespace zorv {

class ContentFolder;
class TImage;
class TMLabel;

class TAboutBox : public QDialog {
    Q_OBJECT
  public:
    static constexpr int LinkStep = 25; // the links stand 25 and 50 pixels below the copyright line

    // The lines and the pictures come from the content folder; the addresses its "About.txt" leaves
    // out are `builtIn`'s.
    explicit TAboutBox(const ContentFolder &content, QWidget *parent = nullptr, AboutText builtIn = BuildAbout());
    // The package's own addresses, set when it is built like its maintainer (cmake -DZORV_MAINTAINER
    // and -DZORV_WEB_URL): the maintainer's e-mail address and the project's web page.
    static AboutText BuildAbout();
    ~TAboutBox() override;

    void FormCreate();
    void MailLClick();
    void UrlLClick();
    void Image2Click();

    const AboutText &Lines() const { return about_; }
    // What screen readers say for the window and its links, in the course's language; English
    // until the main window gives its texts, which must outlive this window.
    void SetAccessibleTexts(const AccessibleTexts *texts);
    // How many click sounds the links have started.
    int ClicksPlayed() const { return clickSound_.Started(); }

    // Controls, by form name.
    TImage *Image2 = nullptr; // the background picture, stretched to the window
    TImage *Image1 = nullptr; // the small picture, a Morse key
    QLabel *Label1 = nullptr; // the title's blue shadow
    QLabel *Label2 = nullptr; // the title in white
    QLabel *Copyright = nullptr;
    QLabel *License = nullptr; // the program's licence, below the links
    TMLabel *MailL = nullptr; // the e-mail link, created at FormCreate
    TMLabel *UrlL = nullptr;  // the web link, created at FormCreate

  private:
    TMLabel *CreateLink(const QString &name, int top, const QString &text, AccessKey spoken, const Text &address);
    void Open(const QString &url);
    const AccessibleTexts &Spoken() const;

    const ContentFolder &content_;
    AboutText builtIn_; // the package's addresses, which the content's lines may replace
    AboutText about_;
    ClickSound clickSound_;
    const AccessibleTexts *accessTexts_ = nullptr;
};

} // namespace zorv
