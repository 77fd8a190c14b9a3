// The Options menu: its two switches start as the settings file says, are
// saved there when the user changes them, and are what the commands read.
#include <gtest/gtest.h>

#include <QStatusBar>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "GuiTestSupport.h"
#include "SampleDevices.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "ui/OptionsMenu.h"
#include "platform/Settings.h"
#include "ui/CMainFrame.h"
#include "ui/GuiThreadCall.h"
#include "ui/OptionsMenu.h"

namespace tavrel {
namespace {

using test::RecordingQtPort;
using test::SampleSource;

QMenu* OptionsMenu(QMenuBar* bar) {
  for (QAction* top : bar->actions())
    if (top->text() == QStringLiteral("&Options")) return top->menu();
  return nullptr;
}

QAction* Item(QMenu* menu, const char* text) {
  for (QAction* a : menu->actions())
    if (a->text() == QString::fromLatin1(text)) return a;
  return nullptr;
}

Settings Saved(const std::string& path) {
  std::ostringstream warnings;
  Settings s = LoadSettings(path, warnings);
  EXPECT_EQ(warnings.str(), "");
  return s;
}

class OptionsMenuTest : public ::testing::Test {
 protected:
  // Writes the settings file first unless text is none.
  void Open(const std::optional<std::string>& text) {
    if (text) std::ofstream(path_) << *text;
    CurrentSettings() = Saved(path_);
    CurrentWriteChecks() = WriteChecks{};
    frame_ = std::make_unique<CMainFrame>(sample_.Source());
    ASSERT_TRUE(frame_->SetMenuForLevel(0));
    menu_ = OptionsMenu(frame_->menuBar());
    ASSERT_NE(menu_, nullptr);
    verify_ = Item(menu_, kVerifyAfterWritingText);
    restore_ = Item(menu_, kRestoreOnFailureText);
    ASSERT_NE(verify_, nullptr);
    ASSERT_NE(restore_, nullptr);
  }
  void TearDown() override {
    frame_.reset();
    CurrentSettings() = Settings{};
    CurrentWriteChecks() = WriteChecks{};
  }

  test::TempDir dir_;
  std::string path_ = dir_ / "tavrel.conf";
  test::ScopedEnv config_{"TAVREL_CONFIG", path_.c_str()};
  RecordingQtPort port_;
  SampleSource sample_;
  std::unique_ptr<CMainFrame> frame_;
  QMenu* menu_ = nullptr;
  QAction* verify_ = nullptr;
  QAction* restore_ = nullptr;
};

TEST_F(OptionsMenuTest, BothSwitchesAreOffByDefault) {
  Open("");
  EXPECT_TRUE(verify_->isCheckable());
  EXPECT_TRUE(restore_->isCheckable());
  EXPECT_FALSE(verify_->isChecked());
  EXPECT_FALSE(restore_->isChecked());
  EXPECT_FALSE(CurrentWriteChecks().verify);
  EXPECT_FALSE(CurrentWriteChecks().restoreOnFailure);
  EXPECT_FALSE(CurrentWriteChecks().dryRun);
  // Between View and Help.
  const QList<QAction*> menus = frame_->menuBar()->actions();
  ASSERT_GE(menus.size(), 3);
  EXPECT_EQ(menus[menus.size() - 2]->menu(), menu_);
  EXPECT_EQ(menus.last()->text(), QStringLiteral("&Help"));
}

TEST_F(OptionsMenuTest, SwitchesHaveMnemonicsAndStatusBarPrompts) {
  Open("");
  EXPECT_EQ(verify_->text(), "&Verify after writing");
  EXPECT_EQ(restore_->text(), "&Restore the archive when a load fails");
  verify_->showStatusText(frame_.get());
  EXPECT_EQ(frame_->StatusBar()->currentMessage(),
            "Read each module back after writing and compare it with what was sent");
  restore_->showStatusText(frame_.get());
  EXPECT_EQ(frame_->StatusBar()->currentMessage(),
            "Write the archive back into a module whose load failed");
}

TEST_F(OptionsMenuTest, SwitchesFollowTheSettingsFileAndAreSavedInIt) {
  struct Step {
    const char* name;
    bool onVerify;  // the item triggered: verify, else restore
    bool verify, restore;  // afterwards: checked, in force and saved
  };
  Open("firmware_dir = /tmp\nverify_after_write = true\n");
  EXPECT_TRUE(verify_->isChecked());
  EXPECT_FALSE(restore_->isChecked());
  EXPECT_TRUE(CurrentWriteChecks().verify);
  const Step steps[] = {
      {"restore on", false, true, true},
      {"verify off", true, false, true},
      {"restore off", false, false, false},
      {"verify on", true, true, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    (s.onVerify ? verify_ : restore_)->trigger();
    EXPECT_EQ(verify_->isChecked(), s.verify);
    EXPECT_EQ(restore_->isChecked(), s.restore);
    EXPECT_EQ(CurrentWriteChecks().verify, s.verify);
    EXPECT_EQ(CurrentWriteChecks().restoreOnFailure, s.restore);
    const Settings saved = Saved(path_);
    EXPECT_EQ(saved.verifyAfterWrite, s.verify);
    EXPECT_EQ(saved.restoreOnFailure, s.restore);
    EXPECT_EQ(saved.firmwareDir, "/tmp");  // the other lines stay
  }

  // The next start shows what was saved.
  frame_.reset();
  Open(std::nullopt);
  EXPECT_TRUE(verify_->isChecked());
  EXPECT_FALSE(restore_->isChecked());
}

// The switches are the core's while it runs a job (start-up, a command,
// shutdown): a toggle then is undone, and the next job sees no change.
TEST_F(OptionsMenuTest, ASwitchDoesNotChangeWhileTheCoreRunsAJob) {
  Open("");
  bool verifyInJob = true;
  ASSERT_TRUE(port_.RunOnCore([&] {
    CallOnGuiThread([&] { verify_->trigger(); });
    verifyInJob = CurrentWriteChecks().verify;
  }));
  EXPECT_FALSE(verifyInJob);
  EXPECT_FALSE(verify_->isChecked());
  EXPECT_FALSE(CurrentWriteChecks().verify);
  EXPECT_FALSE(Saved(path_).verifyAfterWrite);
  // Between jobs it changes as before.
  verify_->trigger();
  EXPECT_TRUE(verify_->isChecked());
  EXPECT_TRUE(CurrentWriteChecks().verify);
}

}  // namespace
}  // namespace tavrel
