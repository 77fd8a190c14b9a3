// The core's worker thread and the port that carries the core's calls to the
// GUI thread: an exception comes back to the thread that made the call, a
// job is never started from within another one's wait, and the wait for a
// job outlives a request to quit.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <stdexcept>
#include <thread>

#include "ScriptedPort.h"
#include "ui/CoreThread.h"
#include "ui/GuiThreadCall.h"
#include "ui/GuiThreadPort.h"

namespace tavrel {
namespace {

TEST(CoreThread, RunsTheJobOnTheWorkerAndThrowsItsExceptionToTheCaller) {
  CoreThread core;
  std::thread::id ranOn;
  EXPECT_TRUE(core.Run([&] { ranOn = std::this_thread::get_id(); }));
  EXPECT_NE(ranOn, std::this_thread::get_id());
  EXPECT_FALSE(core.Busy());

  bool thrown = false;
  try {
    (void)core.Run([] { throw std::runtime_error("module gone"); });
  } catch (const std::runtime_error& e) {
    thrown = std::string(e.what()) == "module gone";
  }
  EXPECT_TRUE(thrown);
  EXPECT_FALSE(core.Busy());
  // The worker goes on with the next job.
  EXPECT_TRUE(core.Run([&] { ranOn = std::this_thread::get_id(); }));
  EXPECT_NE(ranOn, std::this_thread::get_id());
}

TEST(CoreThread, RefusesAJobStartedFromTheWaitForAnother) {
  CoreThread core;
  bool busyDuringJob = false;
  bool nestedAccepted = true;
  bool nestedRan = false;
  bool jobOnWorkerRanAtOnce = false;
  EXPECT_TRUE(core.Run([&] {
    // From the GUI thread's loop, while this job is in hand.
    CallOnGuiThread([&] {
      busyDuringJob = core.Busy();
      nestedAccepted = core.Run([&] { nestedRan = true; });
    });
    // A job that runs a job: the inner one runs at once, on the worker.
    jobOnWorkerRanAtOnce = core.Run([] {});
  }));
  EXPECT_TRUE(busyDuringJob);
  EXPECT_FALSE(nestedAccepted);
  EXPECT_FALSE(nestedRan);
  EXPECT_TRUE(jobOnWorkerRanAtOnce);
  EXPECT_FALSE(core.Busy());
}

TEST(CoreThread, AShutdownRequestedDuringAJobStillWaitsForTheJob) {
  // As in the program: the job runs from the application's event loop, and
  // the loop is told to end while the job is in hand.
  bool finished = false;
  bool accepted = false;
  {
    CoreThread core;
    QEventLoop loop;
    QTimer::singleShot(0, [&] {
      accepted = core.Run([&] {
        CallOnGuiThread([] { QCoreApplication::exit(0); });
        // The GUI thread still carries out the job's calls after that.
        CallOnGuiThread([] {});
        finished = true;
      });
    });
    loop.exec();
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(core.Busy());
  }  // the worker ends with nothing left to do
  EXPECT_TRUE(finished);
}

// A port whose calls throw, or say on which thread they ran.
class ThrowingPort : public test::ScriptedPort {
 public:
  void ShowErrorDialog(const ErrorDialogContent& content) override {
    ranOn = std::this_thread::get_id();
    throw std::runtime_error(content.title);
  }
  Answer AskYesNoDialog(const std::string&) override {
    ranOn = std::this_thread::get_id();
    throw std::logic_error("no answer");
  }
  bool TakesKeystrokes() override {
    ranOn = std::this_thread::get_id();
    return true;
  }
  std::thread::id ranOn;
};

TEST(GuiThreadPort, CarriesEachCallToTheGuiThreadAndItsExceptionBack) {
  ThrowingPort target;
  GuiThreadPort gate(target, target);
  CoreThread core;
  const std::thread::id gui = std::this_thread::get_id();
  std::string caughtOnWorker;
  std::thread::id caughtOn;
  bool logicCaught = false;
  bool takesOnWorker = true;
  EXPECT_TRUE(core.Run([&] {
    try {
      ErrorDialogContent content;
      content.title = "Tavrel - Error";
      gate.ShowErrorDialog(content);
    } catch (const std::runtime_error& e) {
      caughtOnWorker = e.what();
      caughtOn = std::this_thread::get_id();
    }
    try {
      (void)gate.AskYesNoDialog("Continue?");
    } catch (const std::logic_error&) {
      logicCaught = true;
    }
    // On the worker nothing is pumped, so a wait is one sleep.
    takesOnWorker = gate.TakesKeystrokes();
  }));
  EXPECT_EQ(target.ranOn, gui);
  EXPECT_EQ(caughtOnWorker, "Tavrel - Error");
  EXPECT_NE(caughtOn, gui);
  EXPECT_TRUE(logicCaught);
  EXPECT_FALSE(takesOnWorker);
  // On the GUI thread the calls go straight through.
  EXPECT_TRUE(gate.TakesKeystrokes());
}

}  // namespace
}  // namespace tavrel
