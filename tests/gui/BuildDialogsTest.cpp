// The build information dialog and the option strings editor, bound to the
// core's build form and grid model.
#include <gtest/gtest.h>

#include <QFile>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "GuiTestSupport.h"
#include "forms/OptionGridModel.h"
#include "engine/BuildLodFile.h"
#include "forms/BuildLodForm.h"
#include "report/ErrorReporting.h"
#include "ui/CBuildInfoDlg.h"
#include "ui/CErrorDlg.h"
#include "ui/CErrorTextDlg.h"
#include "ui/COptionEdit.h"
#include "ui/COptionGrid.h"
#include "ui/COptionStringsDlg.h"

namespace tavrel {
namespace {

using test::ChildOrder;
using test::RecordingQtPort;
using test::WhenModal;

// Selecting all first makes the typed keys replace what the edit holds instead of adding to it.
// The keys go through QTest so that any limit the edit puts on typed input applies, as the version
// edit's refused eighth character shows.
void Type(QLineEdit* edit, const QString& text) {
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

// Finds the push button whose object name is the control id written in decimal, e.g. 1018 becomes
// "1018". It returns null when the dialog has no such child.
QPushButton* Button(QWidget* dialog, int id) {
  return dialog->findChild<QPushButton*>(QString::number(id));
}

TEST(BuildInfoDialog, OrderEnablingChecksAndFileChoice) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The HEX file has to exist for the file dialog to select it, but it may be empty because this
  // test never builds.
  const QString hex = dir.filePath("DSO.HEX");
  {
    // The inner scope closes the file before any dialog looks at it.
    QFile f(hex);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  RecordingQtPort port;
  BuildLodForm form;
  bool seen = false;
  // The handler is queued before RunBuildDialog at the end of the test because that call does not
  // return until the dialog closes. All the user's part therefore runs inside it.
  WhenModal<CBuildInfoDlg>([&](CBuildInfoDlg* dlg) {
    seen = true;
    EXPECT_EQ(dlg->windowTitle(), "Tavrel - Build Information");
    // HelpContext is global state. It is 137 while this dialog is up, 0 inside its file dialog,
    // and 137 again once that closes.
    EXPECT_EQ(HelpContext, 137);
    // The expected tab order by object name. The loop starts at 1 so each name is checked against
    // the one before it, which gives nine checks for ten names.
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
      // An input is opened, not saved over.
      EXPECT_EQ(files->acceptMode(), QFileDialog::AcceptOpen);
      EXPECT_EQ(HelpContext, 0);
      files->selectFile(hex);
      // Accepting through the meta-object call closes the file dialog with the selected file as
      // its result, as the user's Open would.
      QMetaObject::invokeMethod(files, "accept");
    });
    QTest::mouseClick(Button(dlg, 1017), Qt::LeftButton);
    // Closing the file dialog puts the build dialog's help context back.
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
    // The model ID "12G" is refused. The handler accepts the error, and the build dialog is still
    // shown for another try.
    EXPECT_EQ(code, 154u);
    EXPECT_TRUE(dlg->isVisible());

    // A new handler for the next error dialog, opened by the second OK.
    WhenModal<CErrorDlg>([&](CErrorDlg* error) {
      code = error->ControlText(1003).toUInt();
      error->accept();
    });
    // "x1F4" passes the model ID check and ends up as 0x1F4 (500) in the form. The version
    // "2.10.99" is refused next.
    Type(dlg->Edit(1001), "x1F4");
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(code, 157u);  // the version "2.10.99"

    // With "2.10" every check passes, so this OK closes the dialog and the form holds major 2 and
    // minor 10. The F1 before it is the single help request recorded in helpTopics.
    Type(dlg->Edit(1003), "2.10");
    QTest::keyClick(dlg, Qt::Key_F1);
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  // True because the dialog was closed with OK after the form's checks passed.
  EXPECT_TRUE(port.RunBuildDialog(form));
  EXPECT_TRUE(seen);
  EXPECT_EQ(port.helpTopics, std::vector<int>{137});
  EXPECT_EQ(form.ModelId(), 0x1F4);
  EXPECT_EQ(form.VersionMajor(), 2);
  EXPECT_EQ(form.VersionMinor(), 10);
  EXPECT_EQ(form.Nomenclature(), "XQVM910DSO");
  // The option strings editor was never opened here, so the form has no option strings.
  EXPECT_FALSE(form.OptionsDefined());
}

// The editor's OK stores the strings in the form at once. A Cancel of the build dialog afterwards
// still leaves them defined.
TEST(BuildInfoDialog, OptionStringsThroughTheEditorAndCancel) {
  RecordingQtPort port;
  BuildLodForm form;
  WhenModal<CBuildInfoDlg>([&](CBuildInfoDlg* dlg) {
    WhenModal<COptionStringsDlg>([&](COptionStringsDlg* editor) {
      // While the editor is open the help context is 1190, and it returns to 137 when the editor
      // closes.
      EXPECT_EQ(HelpContext, 1190);
      // At start the edit sits on the first row, so the text becomes option string 0.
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

// A build that fails opens the dialog again with everything entered, the
// option strings too; a typed name gets ".LOD" also after ".5"; the build
// that succeeds ends with a message naming the file.
TEST(BuildLodFile, AfterAFailureTheDialogOpensAgainWithEveryEntry) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString hex = dir.filePath("DSO.HEX");
  {
    QFile f(hex);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One line of content, so the build has input to read.
    f.write("S70504200000D6\r\n");
  }
  // The folder "missing" does not exist, so the first build cannot write its file. The name ends
  // in ".5", which tests that ".LOD" is still added after it.
  const QString unwritable = dir.filePath("missing/DSO-2.5");
  const QString good = dir.filePath("DSO-2.5");
  RecordingQtPort port;
  // Held through a shared pointer that each handler copies, so every handler writes into the same
  // record. This includes the handler registered from inside the error dialog's handler, which
  // runs after the first dialog's handler has returned.
  struct Seen {
    QString errorDetail, model, nomenclature, version, output, input, optionShown, message;
    int openings = 0;
  };
  auto seen = std::make_shared<Seen>();

  // The second opening records what the dialog was filled with and opens the editor to read option
  // 0. It leaves the editor with Escape so nothing changes, then gives a writable output path and
  // presses OK.
  auto second = [seen, good](CBuildInfoDlg* dlg) {
    ++seen->openings;
    seen->model = dlg->Edit(1001)->text();
    seen->nomenclature = dlg->Edit(1002)->text();
    seen->version = dlg->Edit(1003)->text();
    seen->output = dlg->Edit(1005)->text();
    seen->input = dlg->Edit(1004)->text();
    // OK is enabled at once, because every field came back filled.
    EXPECT_TRUE(Button(dlg, 1)->isEnabled());
    WhenModal<COptionStringsDlg>([seen](COptionStringsDlg* editor) {
      seen->optionShown = editor->Grid()->Edit()->text();
      QTest::keyClick(editor, Qt::Key_Escape);
    });
    QTest::mouseClick(Button(dlg, 1019), Qt::LeftButton);
    // Typed without ".LOD", which the dialog adds, as the file written at the end shows.
    Type(dlg->Edit(1005), good);
    WhenModal<QMessageBox>([seen](QMessageBox* box) {
      seen->message = box->windowTitle() + "|" + box->text();
      box->accept();
    });
    QTest::mouseClick(Button(dlg, 1), Qt::LeftButton);
  };
  WhenModal<CBuildInfoDlg>([&, seen, second](CBuildInfoDlg* dlg) {
    ++seen->openings;
    Type(dlg->Edit(1001), "x1F4");
    Type(dlg->Edit(1002), "XQVM910DSO");
    Type(dlg->Edit(1003), "2.5");
    Type(dlg->Edit(1005), unwritable);
    Type(dlg->Edit(1004), hex);
    WhenModal<COptionStringsDlg>([](COptionStringsDlg* editor) {
      QTest::keyClicks(editor->Grid()->Edit(), "Memory option");
      QTest::mouseClick(Button(editor, 1), Qt::LeftButton);
    });
    QTest::mouseClick(Button(dlg, 1019), Qt::LeftButton);
    // The error dialog's handler queues the handler for the reopened build dialog before
    // accepting. Accepting the error leads to the dialog opening again, so the handler must
    // already be in place.
    WhenModal<CErrorTextDlg>([seen, second](CErrorTextDlg* error) {
      // Control 1003 holds the number and control 1018 holds the detail text.
      seen->errorDetail = error->ControlText(1003) + " " + error->ControlText(1018);
      WhenModal<CBuildInfoDlg>(second);
      error->accept();
    });
    QTest::mouseClick(Button(dlg, 1), Qt::LeftButton);
  });
  // Runs the whole command: the first dialog, the failed build, the error, the second dialog, the
  // successful build and its message.
  BuildLodFileCommand();

  EXPECT_EQ(seen->openings, 2);
  // The detail is the full output name with ".LOD", a newline, and the system's text for the
  // missing folder.
  EXPECT_EQ(seen->errorDetail, "151 " + unwritable + ".LOD\nNo such file or directory");
  EXPECT_EQ(seen->model, "x1F4");
  EXPECT_EQ(seen->nomenclature, "XQVM910DSO");
  EXPECT_EQ(seen->version, "2.5");
  EXPECT_EQ(seen->output, unwritable + ".LOD");
  EXPECT_EQ(seen->input, hex);
  EXPECT_EQ(seen->optionShown, "Memory option");
  EXPECT_EQ(seen->message,
            "Tavrel|Build of LOD file complete.\n\nFile written: " + good + ".LOD");
  QFile built(good + ".LOD");
  ASSERT_TRUE(built.open(QIODevice::ReadOnly));
  const QByteArray text = built.readAll();
  // The written file holds the option string and the version as lines ending in CR LF.
  EXPECT_TRUE(text.contains("OPTION_BIT0:Memory option\r\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("FW_VERSION:2.5\r\n")) << text.toStdString();
}

// The name typed into the edit or the file dialog ends in ".LOD" whatever it
// ended in before; a name that has it keeps its own letter case.
TEST(BuildInfoDialog, TheOutputNameGetsLodAdded) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QDir(dir.path()).mkdir("in"));
  // Keeping the HEX in its own subfolder puts the typed output names in a different folder from
  // the input.
  const QString hex = dir.filePath("in/DSO.HEX");  // not where the names are typed
  {
    QFile f(hex);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  struct Case {
    const char* typed;
    const char* kept;
  };
  // Any name not ending in ".LOD" gets ".LOD" added, e.g. "DSO.HEX" becomes "DSO.HEX.LOD" and
  // "v1.LODX" becomes "v1.LODX.LOD". "dso.lod" is kept as typed, so the ending is matched without
  // regard to letter case.
  const Case cases[] = {
      {"DSO-2.5", "DSO-2.5.LOD"}, {"DSO", "DSO.LOD"},       {"DSO.LOD", "DSO.LOD"},
      {"dso.lod", "dso.lod"},     {"DSO.HEX", "DSO.HEX.LOD"}, {"v1.LODX", "v1.LODX.LOD"},
  };
  for (const Case& c : cases) {
    for (bool throughFileDialog : {false, true}) {
      SCOPED_TRACE(std::string(c.typed) + (throughFileDialog ? " (file dialog)" : " (edit)"));
      RecordingQtPort port;
      BuildLodForm form;
      WhenModal<CBuildInfoDlg>([&](CBuildInfoDlg* dlg) {
        Type(dlg->Edit(1001), "x1F4");
        Type(dlg->Edit(1002), "XQVM910DSO");
        Type(dlg->Edit(1003), "2.5");
        Type(dlg->Edit(1004), hex);
        if (throughFileDialog) {
          WhenModal<QFileDialog>([&](QFileDialog* files) {
            // Moves the file dialog to the temporary folder, so the typed name lands there and not
            // in the HEX's folder.
            files->setDirectory(dir.path());
            // The file dialog's own name edit, found by its object name, so the name is typed the
            // way a user would type it.
            auto* name = files->findChild<QLineEdit*>("fileNameEdit");
            // The dialog is made the active window and the edit is given focus so the key clicks
            // reach the edit.
            QApplication::setActiveWindow(files);
            name->setFocus();
            name->selectAll();
            QTest::keyClicks(name, c.typed);
            QMetaObject::invokeMethod(files, "accept");
          });
          QTest::mouseClick(Button(dlg, 1018), Qt::LeftButton);
        } else {
          Type(dlg->Edit(1005), dir.filePath(c.typed));
        }
        QTest::mouseClick(Button(dlg, 1), Qt::LeftButton);
      });
      ASSERT_TRUE(port.RunBuildDialog(form));
      // Only the file name is compared, which covers both ways of entering the name.
      EXPECT_EQ(QFileInfo(QString::fromStdString(form.OutputPath())).fileName(), c.kept);
    }
  }
}

class OptionEditor : public ::testing::Test {
 protected:
  // Runs the editor on the model; act does the user's part.
  bool Run(const std::function<void(COptionStringsDlg*, COptionGrid*, COptionEdit*)>& act) {
    model.OnCreate();
    HelpContext = 1190;
    WhenModal<COptionStringsDlg>([&](COptionStringsDlg* dlg) {
      // Makes the editor the active window so key clicks sent to the focus widget arrive.
      QApplication::setActiveWindow(dlg);
      act(dlg, dlg->Grid(), dlg->Grid()->Edit());
    });
    // Built on the fixture's model, so every edit lands in the model that the test reads
    // afterwards.
    COptionStringsDlg dialog(nullptr, model);
    return dialog.exec() == QDialog::Accepted;
  }

  RecordingQtPort port;
  OptionGridModel model;
};

TEST_F(OptionEditor, DownTenTimesScrollsOnceAndPageDownShowsTheLastBits) {
  Run([&](COptionStringsDlg* dlg, COptionGrid* grid, COptionEdit* edit) {
    EXPECT_EQ(dlg->windowTitle(), "Tavrel - Option Strings");
    // The size is given in the dialog's own units, and Units converts it to pixels.
    EXPECT_EQ(dlg->size(), dlg->Units().Size(326, 200));
    EXPECT_EQ(grid->objectName(), "1234");
    EXPECT_EQ(edit->objectName(), "23456");
    EXPECT_EQ(edit->y(), model.EditTop(0));
    // Ten rows are visible, so nine Downs move from row 0 to row 9 without scrolling.
    for (int i = 0; i < 9; ++i) QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(model.FirstVisibleRow(), 0);
    EXPECT_EQ(model.CurrentRow(), 9);
    QTest::keyClick(edit, Qt::Key_Down);  // the tenth scrolls
    EXPECT_EQ(model.FirstVisibleRow(), 1);
    EXPECT_EQ(model.EditedDescription(), 10);
    EXPECT_EQ(grid->ScrollBar()->value(), 1);

    // The page step moves the first visible row from 1 to 6, the last start that still fills ten
    // rows with 16 bits. The edited description goes to 15.
    grid->ScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(model.FirstVisibleRow(), 6);  // bits 6 to 15
    EXPECT_EQ(grid->ScrollBar()->value(), 6);
    EXPECT_EQ(model.EditedDescription(), 15);
    QTest::keyClick(edit, Qt::Key_Down);  // nothing below the last bit
    EXPECT_EQ(model.EditedDescription(), 15);
    // Shift+Tab inside the grid moves back one description.
    QTest::keyClick(edit, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(model.EditedDescription(), 14);

    // This F1 is the only help request, so helpTopics ends up holding 1190 alone.
    QTest::keyClick(dlg, Qt::Key_F1);
    QTest::mouseClick(dlg->findChild<QPushButton*>("1"), Qt::LeftButton);
  });
  EXPECT_EQ(port.helpTopics, std::vector<int>{1190});
}

TEST_F(OptionEditor, TypedTextStaysWhenAClickMovesOnAndWhenCancelled) {
  const bool ok = Run([&](COptionStringsDlg* dlg, COptionGrid* grid, COptionEdit* edit) {
    // Typed into row 0, where the edit starts.
    QTest::keyClicks(edit, "Bit zero");
    // A click on the third visible row.
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier,
                      QPoint(model.LabelColumnWidth() / 2, model.EditTop(2) + 2));
    EXPECT_EQ(model.CurrentRow(), 2);
    EXPECT_EQ(edit->y(), model.EditTop(2));
    // The edit moves to row 2 and shows that row's string, which is still empty.
    EXPECT_TRUE(edit->text().isEmpty());
    QTest::keyClicks(edit, "Bit two");
    // Two Ups return to row 0, which shows the text typed before the click.
    QTest::keyClick(edit, Qt::Key_Up);
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(edit->text(), "Bit zero");
    // A click on the header row does nothing.
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, QPoint(5, 2));
    EXPECT_EQ(model.CurrentRow(), 0);
    QTest::keyClick(dlg, Qt::Key_Escape);
  });
  // Escape cancels, yet the model keeps both typed strings. Dropping the edits on Cancel is the
  // form's behaviour, tested in the last test.
  EXPECT_FALSE(ok);
  EXPECT_EQ(model.GetOptionString(0), "Bit zero");
  EXPECT_EQ(model.GetOptionString(2), "Bit two");
  // Closing the editor resets the global help context to 0.
  EXPECT_EQ(HelpContext, 0);
}

// Tab and Shift+Tab move through the descriptions and leave the grid past
// its ends, for OK and Cancel; Page Down and Page Up scroll as the scroll
// bar's page actions do.
TEST_F(OptionEditor, TabLeavesTheGridAtItsEndsAndPageKeysScroll) {
  struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  };
  const Key down{Qt::Key_Down}, pageDown{Qt::Key_PageDown}, pageUp{Qt::Key_PageUp},
      tab{Qt::Key_Tab}, backTab{Qt::Key_Tab, Qt::ShiftModifier};
  struct Case {
    const char* name;
    std::vector<Key> keys;
    const char* focus;  // object name of the widget with the focus after them
    int description;    // the description being edited
    int firstVisible;
  };
  // Builds n copies of one key.
  auto times = [](int n, Key k) { return std::vector<Key>(static_cast<std::size_t>(n), k); };
  // Returns a followed by b. The first argument is taken by value so it can be extended and
  // returned.
  auto join = [](std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Case cases[] = {
      {"Tab on the last bit goes to OK", join({pageDown}, join(times(9, down), {tab})), "1", 15, 6},
      {"Tab on the bit before it stays", join({pageDown}, join(times(8, down), {tab})), "23456",
       15, 6},
      {"Shift+Tab on bit 0 goes to Cancel", {backTab}, "2", 0, 0},
      {"Tab from OK goes to Cancel", join(times(15, tab), {tab, tab}), "2", 15, 6},
      {"Tab from Cancel comes back", join(times(15, tab), {tab, tab, tab}), "23456", 15, 6},
      {"Page Down shows bits 6 to 15", {pageDown}, "23456", 6, 6},
      {"Page Up goes back to the top", join({pageDown}, join(times(3, down), {pageUp})), "23456",
       3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh model for each case, so every case starts on bit 0 with nothing scrolled.
    model = OptionGridModel();
    Run([&](COptionStringsDlg* dlg, COptionGrid*, COptionEdit*) {
      for (const Key& k : c.keys) {
        // Each key goes to whichever widget holds the focus at that moment, as a user's keys
        // would. A failed ASSERT only leaves the lambda.
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, k.key, k.modifiers);
      }
      QWidget* focus = QApplication::focusWidget();
      EXPECT_EQ(focus != nullptr ? focus->objectName() : QString(), c.focus);
      dlg->reject();
    });
    EXPECT_EQ(model.EditedDescription(), c.description);
    EXPECT_EQ(model.FirstVisibleRow(), c.firstVisible);
  }
}

// Cancel in the editor drops what was typed in it this time; what an
// earlier OK took stays.
TEST(BuildInfoDialog, TheEditorsCancelDropsItsEdits) {
  RecordingQtPort port;
  BuildLodForm form;
  QStringList shown;
  WhenModal<CBuildInfoDlg>([&](CBuildInfoDlg* dlg) {
    WhenModal<COptionStringsDlg>([&](COptionStringsDlg* editor) {
      QTest::keyClicks(editor->Grid()->Edit(), "Memory option");
      QTest::mouseClick(Button(editor, 1), Qt::LeftButton);
    });
    // The first opening ends with OK and stores "Memory option" as bit 0.
    QTest::mouseClick(Button(dlg, 1019), Qt::LeftButton);
    WhenModal<COptionStringsDlg>([&](COptionStringsDlg* editor) {
      COptionEdit* edit = editor->Grid()->Edit();
      edit->selectAll();
      QTest::keyClicks(edit, "Changed");
      QTest::keyClick(edit, Qt::Key_Down);
      QTest::keyClicks(edit, "New bit one");
      // The second opening changes bit 0, types into bit 1, then cancels.
      QTest::mouseClick(Button(editor, 2), Qt::LeftButton);
    });
    QTest::mouseClick(Button(dlg, 1019), Qt::LeftButton);
    WhenModal<COptionStringsDlg>([&](COptionStringsDlg* editor) {
      COptionEdit* edit = editor->Grid()->Edit();
      // The third opening shows what is kept. Bit 0 still holds the first OK's text and bit 1 is
      // empty, so the cancelled edits are gone.
      shown << edit->text();
      QTest::keyClick(edit, Qt::Key_Down);
      shown << edit->text();
      QTest::keyClick(editor, Qt::Key_Escape);
    });
    QTest::mouseClick(Button(dlg, 1019), Qt::LeftButton);
    QTest::mouseClick(Button(dlg, 2), Qt::LeftButton);
  });
  EXPECT_FALSE(port.RunBuildDialog(form));
  EXPECT_EQ(shown, (QStringList{"Memory option", ""}));
  EXPECT_TRUE(form.OptionsDefined());
  EXPECT_EQ(form.OptionStrings().GetOptionString(0), "Memory option");
  EXPECT_EQ(form.OptionStrings().GetOptionString(1), "");
}

}  // namespace
}  // namespace tavrel
