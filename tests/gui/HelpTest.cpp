// The help file and its viewer.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <QListWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <fstream>
#include <set>

#include "GuiTestSupport.h"
#include "report/HelpTopics.h"
#include "ui/HelpFile.h"
#include "ui/HelpSearchDlg.h"
#include "ui/HelpViewer.h"

namespace tavrel {
namespace {

using test::WhenModal;

// Three topic markers cut the sample; the plain comment "not a topic" starts no topic, so "still
// 1060" belongs to 1060, and the closing body tags after the last topic must not end up in topic
// 2030.
const char kSample[] =
    "<html><body>\n"
    "<!-- topic 1000: Contents -->\n<h1>Contents</h1><p><a href=\"#1060\">Using</a></p>\n"
    "<!-- topic 1060: Using Tavrel -->\n<h1>Using Tavrel</h1><p>Select modules &amp; load.</p>\n"
    "<!-- not a topic -->\n<p>still 1060</p>\n"
    "<!-- topic 2030: File errors -->\n<h1>File errors</h1><p>Codes 150 to 159.</p>\n"
    "</body></html>\n";

TEST(HelpFileParse, CutsTopicsAtMarkers) {
  HelpFile file;
  file.Parse(kSample);
  ASSERT_EQ(file.Topics().size(), 3u);
  EXPECT_EQ(file.Topics()[1].number, 1060);
  EXPECT_EQ(file.Topics()[1].title, "Using Tavrel");
  EXPECT_NE(file.Topics()[1].html.find("still 1060"), std::string::npos);
  EXPECT_EQ(file.Topics()[2].html.find("</body>"), std::string::npos);
  EXPECT_EQ(file.Find(2030)->title, "File errors");
  EXPECT_EQ(file.Find(1234), nullptr);

  // An empty query matches every topic.
  EXPECT_EQ(file.Search("").size(), 3u);
  // Matching ignores case and needs every word: "select" and "load" both occur only in topic 1060.
  ASSERT_EQ(file.Search("SELECT load").size(), 1u);
  EXPECT_EQ(file.Search("select load")[0]->number, 1060);
  EXPECT_EQ(file.Search("& load").size(), 1u);  // entities count as their text
  EXPECT_TRUE(file.Search("href").empty());     // tags do not
  // Each tag becomes one space and entities are decoded: "<b>" gives " ", "a" stays, "</b>" gives
  // " ", "&lt;b&gt;" gives "<b>", so the result is " a <b>".
  EXPECT_EQ(HtmlToPlainText("<b>a</b>&lt;b&gt;"), " a <b>");

  // Parse replaces the earlier three topics; a marker without a colon, or one whose number does
  // not fit, starts no topic, so this text yields none.
  file.Parse("<!-- topic 12 no colon -->x<!-- topic 99999999999: Long -->y");
  EXPECT_EQ(file.Topics().size(), 0u);
}

// The help file shipped for the start directory.
HelpFile ShippedHelp() {
  HelpFile file;
  // EXPECT rather than ASSERT lets the function still return; a load failure then shows up again
  // as missing topics in the callers.
  EXPECT_TRUE(file.Load(TAVREL_HELP_SOURCE)) << TAVREL_HELP_SOURCE;
  return file;
}

TEST(ShippedHelpFile, HasEveryTopicTheProgramOpens) {
  const HelpFile file = ShippedHelp();
  // Every topic the program can open must exist, have a title and say more than 80 characters of
  // plain text.
  for (int topic : HelpTopicsInUse()) {
    const HelpTopicText* t = file.Find(topic);
    ASSERT_NE(t, nullptr) << "missing topic " << topic;
    EXPECT_FALSE(t->title.empty()) << topic;
    EXPECT_GT(HtmlToPlainText(t->html).size(), 80u) << "topic " << topic << " says too little";
  }
}

TEST(ShippedHelpFile, LinksLeadToTopicsAndNumbersAreUnique) {
  const HelpFile file = ShippedHelp();
  std::set<int> numbers;
  // insert reports false in .second when the number was already seen, i.e. a duplicate topic
  // number.
  for (const auto& t : file.Topics()) EXPECT_TRUE(numbers.insert(t.number).second) << t.number;
  // Links are in-page anchors "#number"; each captured number must name a topic in the same file.
  const QRegularExpression link(QStringLiteral("href=\"#([0-9]+)\""));
  for (const auto& t : file.Topics()) {
    for (const auto& match : link.globalMatch(QString::fromStdString(t.html)))
      EXPECT_NE(file.Find(match.captured(1).toInt()), nullptr)
          << "topic " << t.number << " links to " << match.captured(1).toStdString();
  }
  // The contents reach every other topic.
  for (const auto& t : file.Topics()) {
    if (t.number == kHelpTopicContents) continue;
    // The closing quote in the searched text keeps "#10" from matching inside "#1060", so each
    // topic needs its own exact link in the contents.
    EXPECT_NE(file.Find(kHelpTopicContents)->html.find("#" + std::to_string(t.number) + "\""),
              std::string::npos)
        << "contents do not list " << t.number;
  }
}

// Writes kSample to tavrel.hlp in a fresh temporary folder before each test; the folder and file
// go away when the fixture is destroyed.
class Viewer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath("tavrel.hlp").toStdString();
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before any viewer reads it.
    std::ofstream(path) << kSample;
  }
  QTemporaryDir dir;
  std::string path;
};

TEST_F(Viewer, OpensTopicsFollowsLinksAndGoesBack) {
  HelpViewer viewer(path);
  viewer.ShowTopic(1000);
  EXPECT_TRUE(viewer.isVisible());
  EXPECT_EQ(viewer.CurrentTopic(), 1000);
  EXPECT_TRUE(viewer.Browser()->toPlainText().contains("Contents"));
  // Emitting anchorClicked stands for a click on the link; Back then returns to the topic shown
  // before.
  emit viewer.Browser()->anchorClicked(QUrl("#1060"));
  EXPECT_EQ(viewer.CurrentTopic(), 1060);
  EXPECT_TRUE(viewer.Browser()->toPlainText().contains("Select modules & load."));
  viewer.Back();
  EXPECT_EQ(viewer.CurrentTopic(), 1000);
  // An unknown number is reported inside the browser text rather than leaving the previous topic.
  viewer.ShowTopic(4242);
  EXPECT_TRUE(viewer.Browser()->toPlainText().contains("has no topic 4242"));
}

TEST_F(Viewer, MissingFileIsSaidInTheViewer) {
  HelpViewer viewer(dir.filePath("none.hlp").toStdString());
  viewer.ShowTopic(1060);
  EXPECT_TRUE(viewer.Browser()->toPlainText().contains("cannot be read"));
}

TEST_F(Viewer, SearchListsTopicsNarrowsByWordsAndDisplaysThePick) {
  HelpViewer viewer(path);
  bool seen = false;
  // Must be armed before ShowSearch, which runs the dialog modally and returns only after it
  // closes; "codes" appears only in topic 2030, and the double-click is what picks it.
  WhenModal<HelpSearchDlg>([&](HelpSearchDlg* search) {
    seen = true;
    EXPECT_EQ(search->TopicList()->count(), 3);
    search->Words()->setText("codes");
    ASSERT_EQ(search->TopicList()->count(), 1);
    EXPECT_EQ(search->TopicList()->item(0)->text(), "File errors");
    search->TopicList()->setCurrentRow(0);
    emit search->TopicList()->itemDoubleClicked(search->TopicList()->item(0));
  });
  viewer.ShowSearch();
  EXPECT_TRUE(seen);
  EXPECT_EQ(viewer.CurrentTopic(), 2030);
}

// A left click on the widget sent to its window as the window system sends
// clicks (QTest's widget clicks would pass any modality).
void ClickThroughWindow(QWidget* widget) {
  QWidget* top = widget->window();
  const QPoint at = widget->mapTo(top, widget->rect().center());
  // Sending the click to the top-level QWindow at the mapped point lets Qt's modality checks
  // filter it, which a click sent straight to the widget would skip.
  QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
  test::Settle();
}

// Help opened from a dialog takes input and leaves the dialog usable: the
// viewer is the dialog's transient window, not a second modal one.
TEST_F(Viewer, OpenedFromAModalDialogNeitherBlocks) {
  HelpViewer viewer(path);
  QDialog dialog;
  auto* inDialog = new QPushButton(QStringLiteral("Press"), &dialog);
  int dialogPresses = 0;
  QObject::connect(inDialog, &QPushButton::clicked, [&] { ++dialogPresses; });
  QWidget bystander;  // an ordinary window, which the dialog does block
  auto* outside = new QPushButton(QStringLiteral("Press"), &bystander);
  int outsidePresses = 0;
  QObject::connect(outside, &QPushButton::clicked, [&] { ++outsidePresses; });
  bystander.show();
  struct Seen {
    bool transient = false, dialogStillModal = false;
    Qt::WindowModality modality = Qt::ApplicationModal;
    int topicAfterClick = 0;
  } seen;
  // The zero-delay timer fires inside dialog.exec(), so everything here happens while the dialog
  // is the active modal window.
  QTimer::singleShot(0, &dialog, [&] {
    viewer.ShowTopic(2030);
    test::Settle();
    seen.transient = viewer.windowHandle() != nullptr &&
                     viewer.windowHandle()->transientParent() == dialog.windowHandle();
    seen.modality = viewer.windowModality();
    seen.dialogStillModal = QApplication::activeModalWidget() == &dialog;
    // Clicks as the window system delivers them, which modality filters.
    ClickThroughWindow(viewer.findChild<QPushButton*>(QString(), Qt::FindDirectChildrenOnly));
    // The viewer's first direct button child is expected to lead to the contents topic, which
    // shows that the click reached the viewer.
    seen.topicAfterClick = viewer.CurrentTopic();  // Contents
    ClickThroughWindow(inDialog);
    // The bystander is blocked by the modal dialog, so this click must not press its button.
    ClickThroughWindow(outside);
    viewer.close();
    dialog.accept();
  });
  dialog.exec();
  EXPECT_TRUE(seen.transient);
  EXPECT_EQ(seen.modality, Qt::NonModal);
  EXPECT_TRUE(seen.dialogStillModal) << "the help viewer took the dialog's input";
  EXPECT_EQ(seen.topicAfterClick, kHelpTopicContents) << "the viewer took no input";
  EXPECT_EQ(dialogPresses, 1) << "the dialog took no input beside the viewer";
  EXPECT_EQ(outsidePresses, 0) << "a click through a modal dialog cannot tell blocked windows";
  viewer.ShowTopic(1060);  // later, with no dialog: an ordinary window
  EXPECT_EQ(viewer.windowModality(), Qt::NonModal);
}

TEST_F(Viewer, EscClosesAndPageKeysScroll) {
  // Two hundred paragraphs make the topic taller than the view so the scroll bar has room;
  // rewriting the fixture's file replaces kSample for this test.
  std::string longTopic = "<html><body>\n<!-- topic 1300: Long -->\n<h1>Long</h1>\n";
  for (int i = 0; i < 200; ++i) longTopic += "<p>Line " + std::to_string(i) + "</p>\n";
  std::ofstream(path) << longTopic << "<!-- topic 1000: Contents -->\n<p>Short</p>\n</body></html>\n";
  HelpViewer viewer(path);
  viewer.ShowTopic(1300);
  test::Settle();
  QScrollBar* bar = viewer.Browser()->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  // The browser must hold focus for the page keys to scroll it.
  EXPECT_EQ(QApplication::focusWidget(), viewer.Browser());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
  const int down = bar->value();
  EXPECT_GT(down, 0);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
  EXPECT_LT(bar->value(), down);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_FALSE(viewer.isVisible());
  viewer.ShowTopic(1000);
  // Escape pressed on one of the viewer's buttons hides it as well.
  QTest::keyClick(viewer.findChild<QPushButton*>(), Qt::Key_Escape);  // from a button too
  EXPECT_FALSE(viewer.isVisible());
}

}  // namespace
}  // namespace tavrel
