#include <gtest/gtest.h>

#include "platform/SupportLibrary.h"

namespace tavrel {
namespace {

TEST(VtlIsaVilk, AnswerOfTheLibraryOrZeroWhenAbsent) {
  EXPECT_EQ(VtlIsaVilk(TAVREL_FAKE_VILK), 1);
  EXPECT_EQ(VtlIsaVilk(""), 0);                           // no library configured
  EXPECT_EQ(VtlIsaVilk("/nonexistent/libvxiqmr.so"), 0);  // does not load
  EXPECT_EQ(VtlIsaVilk(TAVREL_FAKE_VISA), 0);             // lacks the function
}

}  // namespace
}  // namespace tavrel
