// The build information dialog and the option strings editor, bound to the
// core's build form and grid model.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "GuiTestSupport.h"
#include "instrument/ErrorReporting.h"
#include "lodfile/BuildLodForm.h"
#include "lodfile/OptionGridModel.h"
#include "ui/CBuildInfoDlg.h"
#include "ui/CErrorDlg.h"
#include "ui/COptionEdit.h"
#include "ui/COptionGrid.h"
#include "ui/COptionStringsDlg.h"

namespace tavrel {
namespace {

using test::ChildOrder;
using test::RecordingQtPort;
using test::WhenModal;

void Type(QLineEdit* edit, const QString& text) {
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

QPushButton* Button(QWidget* dialog, int id) {
  return dialog->findChild<QPushButton*>(QString::number(id));
}

TEST(BuildInfoDialog, OrderEnablingChecksAndFileChoice) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString hex = dir.filePath("DSO.HEX");
  {
    QFile f(hex);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  RecordingQtPort port;
  BuildLodForm form;
  bool seen = false;
  WhenModal<CBuildInfoDlg>([&](CBuildInfoDlg* dlg) {
    seen = true;
    EXPECT_EQ(dlg->windowTitle(), "Tavrel - Build Information");
    EXPECT_EQ(HelpContext, 137);
    const char* order[] = {"1001", "1002", "1003", "1018", "1005", "1017", "1004", "1019", "1", "2"};
    for (std::size_t i = 1; i < std::size(order); ++i)
      EXPECT_LT(ChildOrder(dlg, order[i - 1]), ChildOrder(dlg, order[i])) << order[i];
    EXPECT_EQ(Button(dlg, 1018)->text(), "Select Lod File");
    EXPECT_EQ(Button(dlg, 1017)->text(), "Select HexFile");
    EXPECT_EQ(Button(dlg, 1019)->text(), "Define Option Strings");
    QPushButton* ok = Button(dlg, 1);
    EXPECT_FALSE(ok->isEnabled());

    Type(dlg->Edit(1001), "12G");
    Type(dlg->Edit(1002), "XQVM910DSO");
    Type(dlg->Edit(1003), "2.10.999");  // eight characters: the last is refused
    EXPECT_EQ(dlg->Edit(1003)->text(), "2.10.99");
    Type(dlg->Edit(1005), dir.filePath("OUT.LOD"));
    EXPECT_FALSE(ok->isEnabled());

    // The HEX file through its file dialog.
    WhenModal<QFileDialog>([&](QFileDialog* files) {
      EXPECT_EQ(files->nameFilters(), QStringList{"Hex firmware file (*.HEX)"});
      EXPECT_EQ(HelpContext, 0);
      files->selectFile(hex);
      QMetaObject::invokeMethod(files, "accept");
    });
    QTest::mouseClick(Button(dlg, 1017), Qt::LeftButton);
    EXPECT_EQ(HelpContext, 137);
    EXPECT_EQ(dlg->Edit(1004)->text(), hex);
    EXPECT_TRUE(ok->isEnabled());

    // OK runs the form's checks; a refused model ID keeps the dialog open.
    unsigned code = 0;
    WhenModal<CErrorDlg>([&](CErrorDlg* error) {
      code = error->ControlText(1003).toUInt();
      error->accept();
    });
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(code, 154u);
    EXPECT_TRUE(dlg->isVisible());

    WhenModal<CErrorDlg>([&](CErrorDlg* error) {
      code = error->ControlText(1003).toUInt();
      error->accept();
    });
    Type(dlg->Edit(1001), "x1F4");
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(code, 157u);  // the version "2.10.99"

    Type(dlg->Edit(1003), "2.10");
    QTest::keyClick(dlg, Qt::Key_F1);
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  EXPECT_TRUE(port.RunBuildDialog(form));
  EXPECT_TRUE(seen);
  EXPECT_EQ(port.helpTopics, std::vector<int>{137});
  EXPECT_EQ(form.ModelId(), 0x1F4);
  EXPECT_EQ(form.VersionMajor(), 2);
  EXPECT_EQ(form.VersionMinor(), 10);
  EXPECT_EQ(form.Nomenclature(), "XQVM910DSO");
  EXPECT_FALSE(form.OptionsDefined());
}

TEST(BuildInfoDialog, OptionStringsThroughTheEditorAndCancel) {
  RecordingQtPort port;
  BuildLodForm form;
  WhenModal<CBuildInfoDlg>([&](CBuildInfoDlg* dlg) {
    WhenModal<COptionStringsDlg>([&](COptionStringsDlg* editor) {
      EXPECT_EQ(HelpContext, 1190);
      QTest::keyClicks(editor->Grid()->Edit(), "Memory option");
      QTest::mouseClick(Button(editor, 1), Qt::LeftButton);
    });
    QTest::mouseClick(Button(dlg, 1019), Qt::LeftButton);
    EXPECT_EQ(HelpContext, 137);
    QTest::mouseClick(Button(dlg, 2), Qt::LeftButton);
  });
  EXPECT_FALSE(port.RunBuildDialog(form));
  EXPECT_TRUE(form.OptionsDefined());
  EXPECT_EQ(form.OptionStrings().GetOptionString(0), "Memory option");
}

class OptionEditor : public ::testing::Test {
 protected:
  // Runs the editor on the model; act does the user's part.
  bool Run(const std::function<void(COptionStringsDlg*, COptionGrid*, COptionEdit*)>& act) {
    model.OnCreate();
    HelpContext = 1190;
    WhenModal<COptionStringsDlg>([&](COptionStringsDlg* dlg) {
      QApplication::setActiveWindow(dlg);
      act(dlg, dlg->Grid(), dlg->Grid()->Edit());
    });
    COptionStringsDlg dialog(nullptr, model);
    return dialog.exec() == QDialog::Accepted;
  }

  RecordingQtPort port;
  OptionGridModel model;
};

TEST_F(OptionEditor, DownTenTimesScrollsOnceAndPageDownShowsTheLastBits) {
  Run([&](COptionStringsDlg* dlg, COptionGrid* grid, COptionEdit* edit) {
    EXPECT_EQ(dlg->windowTitle(), "Tavrel - Option Strings");
    EXPECT_EQ(dlg->size(), dlg->Units().Size(326, 200));
    EXPECT_EQ(grid->objectName(), "1234");
    EXPECT_EQ(edit->objectName(), "23456");
    EXPECT_EQ(edit->y(), model.EditTop(0));
    for (int i = 0; i < 9; ++i) QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(model.FirstVisibleRow(), 0);
    EXPECT_EQ(model.CurrentRow(), 9);
    QTest::keyClick(edit, Qt::Key_Down);  // the tenth scrolls
    EXPECT_EQ(model.FirstVisibleRow(), 1);
    EXPECT_EQ(model.EditedDescription(), 10);
    EXPECT_EQ(grid->ScrollBar()->value(), 1);

    grid->ScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(model.FirstVisibleRow(), 6);  // bits 6 to 15
    EXPECT_EQ(grid->ScrollBar()->value(), 6);
    EXPECT_EQ(model.EditedDescription(), 15);
    QTest::keyClick(edit, Qt::Key_Down);  // nothing below the last bit
    EXPECT_EQ(model.EditedDescription(), 15);
    QTest::keyClick(edit, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(model.EditedDescription(), 14);

    QTest::keyClick(dlg, Qt::Key_F1);
    QTest::mouseClick(dlg->findChild<QPushButton*>("1"), Qt::LeftButton);
  });
  EXPECT_EQ(port.helpTopics, std::vector<int>{1190});
}

TEST_F(OptionEditor, TypedTextStaysWhenAClickMovesOnAndWhenCancelled) {
  const bool ok = Run([&](COptionStringsDlg* dlg, COptionGrid* grid, COptionEdit* edit) {
    QTest::keyClicks(edit, "Bit zero");
    // A click on the third visible row.
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier,
                      QPoint(model.LabelColumnWidth() / 2, model.EditTop(2) + 2));
    EXPECT_EQ(model.CurrentRow(), 2);
    EXPECT_EQ(edit->y(), model.EditTop(2));
    EXPECT_TRUE(edit->text().isEmpty());
    QTest::keyClicks(edit, "Bit two");
    QTest::keyClick(edit, Qt::Key_Up);
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(edit->text(), "Bit zero");
    // A click on the header row does nothing.
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, QPoint(5, 2));
    EXPECT_EQ(model.CurrentRow(), 0);
    QTest::keyClick(dlg, Qt::Key_Escape);
  });
  EXPECT_FALSE(ok);
  EXPECT_EQ(model.GetOptionString(0), "Bit zero");
  EXPECT_EQ(model.GetOptionString(2), "Bit two");
  EXPECT_EQ(HelpContext, 0);
}

}  // namespace
}  // namespace tavrel
