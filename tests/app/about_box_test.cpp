// SPDX-License-Identifier: GPL-3.0-or-later
// The about window and the congratulation window, clicked where a user clicks: on whatever control
// lies at that point of the window.
#include "app/about_box.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QLabel>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include "content/access_texts.h"
#include "content/content_folder.h"
#include "shell/controls.h"
#include "app/gr_form.h"
#include "shell/mlabel.h"
#include "temp_dir.h"

namespace zorv {
namespace {

// Stands in for the desktop's handlers of the schemes it is registered for.
class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    std::vector<QUrl> opened;
  public slots:
    // Must stay a slot with this exact name: SetUp registers it as the string "Open", which Qt
    // looks up at run time, not at compile time.
    void Open(const QUrl &url) { opened.push_back(url); }
};

// Clicks the window at `at` (window coordinates), on the control that lies there.
void ClickAt(QWidget *window, QPoint at) {
    // childAt finds no child on bare background and gives null; the window itself then takes the
    // click.
    QWidget *target = window->childAt(at);
    if (!target)
        target = window;
    // mouseClick expects the point in the target's own coordinates, so it is mapped down from the
    // window. When the target is the window, the point stays as it is.
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window, at));
}

// geometry() is relative to the parent, so the result suits ClickAt only for a direct child of the
// window.
QPoint Centre(QWidget *w) {
    return w->geometry().center();
}

class AboutBoxTest : public ::testing::Test {
  protected:
    // "file" is caught as well, so that a local file opened by mistake would show up in the
    // catcher instead of reaching the desktop.
    void SetUp() override {
        for (const char *scheme : {"mailto", "https", "http", "file"})
            QDesktopServices::setUrlHandler(scheme, &catcher, "Open");
    }
    // The handlers are registered for the whole process, while the catcher dies with the fixture.
    // Without this, later tests would leave Qt calling a destroyed object.
    void TearDown() override {
        for (const char *scheme : {"mailto", "https", "http", "file"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    // A content folder with the shipped pictures and click, and these lines.
    ContentFolder Content(const std::string &about) {
        // copy_file throws when the target already exists, so a test can call Content only once
        // with the same folder.
        for (const char *name : {"AboutBack.bmp", "AboutIcon.png", "Reload.wav"})
            std::filesystem::copy_file(std::filesystem::path(ZORV_SOURCE_DIR "/data") / name, dir / name);
        dir.write("About.txt", about);
        return ContentFolder(dir.path());
    }

    test::TempDir dir;
    UrlCatcher catcher;
};

TEST_F(AboutBoxTest, TheBackgroundClosesTheLinksOpenTheTitleCopyrightAndIconDoNothing) {
    const ContentFolder content =
        Content("copyright=Copyright the ZORV-MTR project\r\n"
                "mail=zorv-mtr@example.org\r\nurl=https://example.org/zorv-mtr\r\n");
    TAboutBox box(content);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    EXPECT_EQ(box.size(), QSize(364, 214));
    EXPECT_EQ(box.Copyright->text(), "Copyright the ZORV-MTR project");
    ASSERT_NE(box.MailL, nullptr);
    ASSERT_NE(box.UrlL, nullptr);
    EXPECT_EQ(box.MailL->text(), "Mailto: zorv-mtr@example.org");
    EXPECT_EQ(box.UrlL->text(), "Url: https://example.org/zorv-mtr");
    EXPECT_EQ(box.MailL->y(), box.Copyright->y() + 25);
    EXPECT_EQ(box.UrlL->y(), box.Copyright->y() + 50);
    EXPECT_EQ(box.License->text(), "Free software: GNU GPL, version 3 or later");
    EXPECT_TRUE(box.License->isVisible());
    EXPECT_GT(box.License->y(), box.UrlL->y() + box.UrlL->height());
    EXPECT_LE(box.License->y() + box.License->height(), box.height());
    EXPECT_FALSE(box.Image2->pixmap().isNull());
    EXPECT_FALSE(box.Image1->pixmap().isNull());

    // The casts give the list one element type; labels of different classes would not deduce a
    // common one.
    for (QWidget *quiet : {static_cast<QWidget *>(box.Label2), static_cast<QWidget *>(box.Copyright),
                           static_cast<QWidget *>(box.Image1), static_cast<QWidget *>(box.License)}) {
        ClickAt(&box, Centre(quiet));
        EXPECT_TRUE(box.isVisible()) << quiet->objectName().toStdString();
    }
    EXPECT_TRUE(catcher.opened.empty());

    ClickAt(&box, Centre(box.MailL));
    ClickAt(&box, Centre(box.UrlL));
    // An assertion that ends the test, because the next lines index both entries.
    ASSERT_EQ(catcher.opened.size(), 2u);
    EXPECT_EQ(catcher.opened[0], QUrl("mailto:zorv-mtr@example.org"));
    EXPECT_EQ(catcher.opened[1], QUrl("https://example.org/zorv-mtr"));
    // Two link clicks give two sounds, so the four clicks on the quiet controls before them played
    // none.
    EXPECT_EQ(box.ClicksPlayed(), 2);
    EXPECT_TRUE(box.isVisible());

    // Near the lower left corner of the 364 by 214 window, clear of the centred links. It comes
    // last because it closes the box.
    ClickAt(&box, QPoint(4, 200)); // the background picture
    EXPECT_FALSE(box.isVisible());
}

TEST_F(AboutBoxTest, LinksAreCentredWhateverTheirLength) {
    for (const std::string mail : {"a@b.c", "a.rather.long.address.for.the.maintainers@example.org"}) {
        // A fresh folder for each address; the pictures are not copied, since only the links'
        // geometry is checked.
        test::TempDir folder;
        folder.write("About.txt", "mail=" + mail + "\nurl=https://example.org/" + mail + "\n");
        const ContentFolder content(folder.path());
        TAboutBox box(content);
        for (TMLabel *link : {box.MailL, box.UrlL}) {
            ASSERT_NE(link, nullptr);
            // 182 is half the window's width of 364. Integer halving can be off by one: a link 101
            // wide placed at 131 gives 131 + 50 = 181, which still passes.
            EXPECT_LE(std::abs(link->x() + link->width() / 2 - 182), 1) << mail;
            // Being centred is not enough: a link narrower than its size hint would cut off the
            // long address.
            EXPECT_GE(link->width(), link->sizeHint().width()) << mail;
        }
    }
}

// The lines come from a data file: a click never opens a local file or starts a program, an
// address left out of the file and the build gives no link, and a missing file gives an empty
// window that still closes.
TEST_F(AboutBoxTest, OnlyMailAndWebAddressesAreOpenedAndMissingLinesAreLeftOut) {
    {
        const ContentFolder content = Content("url=file:///etc/passwd\n");
        // The empty AboutText stands in for the build's own addresses, so a line left out of the
        // file is not filled in from there and MailL stays null.
        TAboutBox box(content, nullptr, AboutText{});
        EXPECT_EQ(box.MailL, nullptr);
        ASSERT_NE(box.UrlL, nullptr);
        // The link exists even for a file address, so the refusal has to happen in the click. The
        // handler is called directly because the box is never shown here.
        box.UrlLClick();
        EXPECT_TRUE(catcher.opened.empty());
    }
    test::TempDir empty;
    const ContentFolder none(empty.path());
    TAboutBox box(none, nullptr, AboutText{});
    EXPECT_EQ(box.MailL, nullptr);
    EXPECT_EQ(box.UrlL, nullptr);
    EXPECT_TRUE(box.Copyright->text().isEmpty());
    box.show();
    ClickAt(&box, QPoint(300, 200));
    EXPECT_FALSE(box.isVisible());
}

// The shipped content names no address: the window shows the package's own, the maintainer's
// address and the web address it was built with, never a placeholder.
TEST_F(AboutBoxTest, TheShippedWindowLinksToThePackagesOwnAddresses) {
    const AboutText build = TAboutBox::BuildAbout();
    ASSERT_NE(build.Mail.find(U'@'), Text::npos);
    // rfind with start position 0 can match only at the very beginning, which makes this a prefix
    // test.
    ASSERT_EQ(build.Url.rfind(U"https://", 0), 0u);
    // Reads the data folder in the source tree directly, without going through the fixture's
    // temporary copy.
    const ContentFolder shipped(ZORV_SOURCE_DIR "/data");
    TAboutBox box(shipped);
    ASSERT_NE(box.MailL, nullptr);
    ASSERT_NE(box.UrlL, nullptr);
    EXPECT_EQ(box.MailL->text(), "Mailto: " + QString::fromStdU32String(build.Mail));
    EXPECT_EQ(box.UrlL->text(), "Url: " + QString::fromStdU32String(build.Url));
    for (TMLabel *link : {box.MailL, box.UrlL})
        EXPECT_FALSE(link->text().contains("example.org")) << link->text().toStdString();
}

TEST(GrForm, ShowsTheCongratulationAndAClickAnywhereCloses) {
    TGrForm gr;
    EXPECT_EQ(gr.size(), QSize(389, 145));
    // The length covers the middle of the text, since the two checks below compare only its
    // beginning and end. Leading and trailing spaces count towards the 147.
    EXPECT_EQ(gr.Label1->text().size(), 147);
    EXPECT_TRUE(gr.Label1->text().startsWith("        ZORV  поздравляет Вас!       Вы изучили"));
    EXPECT_TRUE(gr.Label1->text().endsWith("над скоростью. "));
    EXPECT_EQ(gr.Label1->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_TRUE(gr.Label1->font().bold());
    // Two opposite corners and the middle of the 389 by 145 window, so a control that swallowed
    // the click at one of them would be noticed.
    for (QPoint at : {QPoint(2, 2), QPoint(194, 72), QPoint(386, 142)}) {
        // Each click closes the form, so it is shown again for the next point; the same object has
        // to survive being closed.
        gr.show();
        ASSERT_TRUE(gr.isVisible());
        ClickAt(&gr, at);
        EXPECT_FALSE(gr.isVisible()) << at.x() << "," << at.y();
    }
}

// Registers no URL handlers, unlike AboutBoxTest, so tests built on it should not click a link:
// the address would go to the real desktop.
class AboutBoxKeys : public ::testing::Test {
  protected:
    test::TempDir dir;
};

TEST_F(AboutBoxKeys, LinksAreNamedInTheGivenLanguageAndEscapeCloses) {
    dir.write("About.txt", "mail=zorv-mtr@example.org\nurl=https://example.org/zorv-mtr\n");
    const ContentFolder content(dir.path());
    TAboutBox box(content);
    ASSERT_NE(box.UrlL, nullptr);
    // The interface is fetched once and asked again after the language change, so the second name
    // check shows that the existing link was updated.
    QAccessibleInterface *url = QAccessible::queryAccessibleInterface(box.UrlL);
    EXPECT_EQ(url->role(), QAccessible::Link);
    EXPECT_EQ(url->text(QAccessible::Name), "Web page: https://example.org/zorv-mtr");
    // %1 marks where the address goes in the translated link name. AboutWindow names the window
    // itself and is checked separately below.
    AccessibleTexts german =
        ParseAccessibleTexts({U"<Access>", U"AboutWeb=Webseite: %1", U"AboutWindow=Über"});
    box.SetAccessibleTexts(&german);
    EXPECT_EQ(url->text(QAccessible::Name), "Webseite: https://example.org/zorv-mtr");
    EXPECT_EQ(box.accessibleName(), QString::fromUtf8("Über"));

    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QTest::keyClick(&box, Qt::Key_Escape);
    EXPECT_FALSE(box.isVisible());
}

} // namespace
} // namespace zorv

#include "about_box_test.moc"
