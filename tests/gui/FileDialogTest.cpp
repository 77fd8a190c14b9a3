// The file dialog of the commands: filter conversion, the request's checks,
// and a real QFileDialog run through the port.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include "GuiTestSupport.h"
#include "ui/FileDialogs.h"

namespace tavrel {
namespace {

using test::RecordingQtPort;
using test::WhenModal;

// Tests three things: turning the string tables' pipe-separated filters into QFileDialog name
// filters, FileChoiceProblem's checks against a request's flags, and ChooseFile running a
// non-native QFileDialog through the port. The filter cases show that each description|patterns
// pair becomes one entry. A bare description such as "Images" gets its ";"-separated patterns
// appended in parentheses, while a description that already names them stays as written. An empty
// string, or a description with no patterns, yields no entry. The dialog tests type into the
// dialog's "fileNameEdit" field and accept through the dialog's accept slot.
TEST(QtNameFilters, FromTheStringTablesPipeSeparatedForm) {
  struct Case {
    const char* filter;
    QStringList expected;
  };
  const Case cases[] = {
      {"Archive File (*.LOD)|*.LOD||", {"Archive File (*.LOD)"}},
      {"Hex firmware file (*.HEX)|*.HEX||", {"Hex firmware file (*.HEX)"}},
      {"Images|*.LOD;*.HEX|All Files (*.*)|*.*||", {"Images (*.LOD *.HEX)", "All Files (*.*)"}},
      {"", {}},
      {"Dangling description only", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(QtNameFilters(FileFiltersFromTable(c.filter)), c.expected) << c.filter;
}

// Opening needs both the folder and the file to exist. Saving accepts a missing file but not a
// missing folder, and refuses an existing file it cannot write.
TEST(FileChoiceProblem, FollowsTheFlags) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString existing = dir.filePath("DSO.LOD");
  QFile file(existing);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const QString missingFile = dir.filePath("NONE.LOD");
  const QString missingDir = dir.filePath("NO/DSO.LOD");

  FileDialogRequest open;
  open.pathMustExist = open.fileMustExist = true;
  FileDialogRequest save;
  save.mode = FileDialogMode::Save;
  save.pathMustExist = save.mustBeWritable = true;

  EXPECT_FALSE(FileChoiceProblem(open, existing));
  EXPECT_TRUE(FileChoiceProblem(open, missingFile)->contains("File not found."));
  EXPECT_TRUE(FileChoiceProblem(open, missingDir)->contains("Path does not exist."));
  EXPECT_FALSE(FileChoiceProblem(save, missingFile));
  EXPECT_TRUE(FileChoiceProblem(save, missingDir)->contains("Path does not exist."));
  ASSERT_TRUE(QFile::setPermissions(existing, QFile::ReadOwner));
  // Permission bits do not stop root, so the read-only check runs only when the file really became
  // unwritable.
  if (!QFileInfo(existing).isWritable()) {  // root may write anyway
    EXPECT_TRUE(FileChoiceProblem(save, existing)->contains("read-only"));
  }
}

// Types into the name field as a user does (the dialog only takes typed text).
void TypeFileName(QFileDialog* dialog, const char* name) {
  auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
  // Key events reach the edit only once its window is active and the edit has focus.
  QApplication::setActiveWindow(dialog);
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, name);
}

// A load request for the "Archive File" filter that proposes DSO.LOD in the given folder and
// requires both the folder and the file to exist.
FileDialogRequest LoadRequest(const QString& folder) {
  FileDialogRequest r;
  r.mode = FileDialogMode::Open;
  r.title = "Load frame/slot: MF/Slot-4 from ...";
  r.initialDir = folder.toStdString();
  r.defaultName = "DSO.LOD";
  r.filters = {{"Archive File (*.LOD)", {"*.LOD"}}};
  r.defaultExt = "LOD";
  r.pathMustExist = r.fileMustExist = true;
  return r;
}

TEST(FileDialog, OffersTitleFolderNameAndFilterAndReturnsTheChoice) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const char* name : {"DSO.LOD", "other.lod"}) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  RecordingQtPort port;
  bool seen = false;
  WhenModal<QFileDialog>([&](QFileDialog* dlg) {
    seen = true;
    EXPECT_EQ(dlg->windowTitle(), "Load frame/slot: MF/Slot-4 from ...");
    EXPECT_TRUE(dlg->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(QDir(dlg->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
    EXPECT_EQ(dlg->nameFilters(), QStringList{"Archive File (*.LOD)"});
    EXPECT_EQ(dlg->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dlg->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dlg->findChild<QLineEdit*>("fileNameEdit")->text(), "DSO.LOD");
    TypeFileName(dlg, "other.lod");
    // Calls the accept slot by name, as pressing Open would, so the dialog applies its own checks
    // to the typed name.
    QMetaObject::invokeMethod(dlg, "accept");
  });
  const auto chosen = port.ChooseFile(LoadRequest(dir.path()));
  EXPECT_TRUE(seen);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(QFileInfo(QString::fromStdString(*chosen)).canonicalFilePath(),
            QFileInfo(dir.filePath("other.lod")).canonicalFilePath());
}

TEST(FileDialog, CancelGivesNothingAndAWildcardNameIsNotOffered) {
  QTemporaryDir dir;
  RecordingQtPort port;
  FileDialogRequest r = LoadRequest(dir.path());
  // A wildcard default name is not put into the name field, which stays empty.
  r.defaultName = "*.LOD";
  bool seen = false;
  WhenModal<QFileDialog>([&](QFileDialog* dlg) {
    seen = true;
    EXPECT_TRUE(dlg->findChild<QLineEdit*>("fileNameEdit")->text().isEmpty());
    // Rejecting the dialog makes ChooseFile return no value.
    dlg->reject();
  });
  EXPECT_FALSE(port.ChooseFile(r).has_value());
  EXPECT_TRUE(seen);
}

TEST(FileDialog, SaveAsksBeforeOverwritingAndAddsTheExtension) {
  QTemporaryDir dir;
  RecordingQtPort port;
  FileDialogRequest r;
  r.mode = FileDialogMode::Save;
  r.title = "Save slot: 4 as ...";
  r.initialDir = dir.path().toStdString();
  r.defaultName = "DSO.LOD";
  r.filters = {{"Archive File (*.LOD)", {"*.LOD"}}};
  r.defaultExt = "LOD";
  r.overwritePrompt = r.pathMustExist = r.mustBeWritable = true;
  WhenModal<QFileDialog>([&](QFileDialog* dlg) {
    EXPECT_EQ(dlg->acceptMode(), QFileDialog::AcceptSave);
    // overwritePrompt leaves Qt's overwrite confirmation on.
    EXPECT_FALSE(dlg->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(dlg->defaultSuffix(), "LOD");
    // The typed name has no extension, so defaultSuffix adds .LOD.
    TypeFileName(dlg, "ARCH4");
    QMetaObject::invokeMethod(dlg, "accept");
  });
  const auto chosen = port.ChooseFile(r);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(QFileInfo(QString::fromStdString(*chosen)).fileName(), "ARCH4.LOD");
}

}  // namespace
}  // namespace tavrel
