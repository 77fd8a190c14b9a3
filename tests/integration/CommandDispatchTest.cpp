// Running the application's commands by identifier, as the front ends do:
// only what the level's menu holds and the enabling rules allow.
#include "CommandShortcuts.h"
#include <gtest/gtest.h>

#include "CommandWorld.h"
#include "engine/CommandDispatch.h"
#include "menus/MenuTable.h"

namespace tavrel {
namespace {

class Dispatcher : public test::CommandWorld {};

TEST_F(Dispatcher, RunsOnlyWhatIsEnabled) {
  Start();
  // Not in the standard level's menu, and no module highlighted.
  EXPECT_FALSE(RunCommand(app, ID_CHANGE_SERIAL));
  EXPECT_FALSE(RunCommand(app, ID_PASSWORD));
  EXPECT_FALSE(RunCommand(app, ID_CHECKSUM));
  EXPECT_FALSE(RunCommand(app, ID_APP_EXIT));  // the front end's own
  EXPECT_TRUE(port.Events().empty()) << port.Transcript();

  Select({2});
  EXPECT_TRUE(RunCommand(app, ID_CHECKSUM));
  EXPECT_EQ(Boxes().size(), 1u);

  app.m_nAccessLevel = 3;
  app.m_bPasswordAccepted = 1;
  test::BuildDialogScript cancel;
  cancel.pressOk = false;
  port.AnswerBuildDialog(cancel);
  EXPECT_TRUE(RunCommand(app, ID_BUILD_LOD_FILE));
  EXPECT_EQ(port.EventsOf("BuildDialog").size(), 1u);
}

}  // namespace
}  // namespace tavrel
