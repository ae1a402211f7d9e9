// The splitting of a command line into the arguments that the POSIX build launches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/process.h"

namespace {

// Compares the whole argument list for each line, so a missing or extra argument fails too.
// Backslashes are special only before a quote: three before one give a backslash and a literal
// quote, two give a backslash and end the quoted part. The program name has its own rule, where a
// backslash escapes nothing, so "C:\dir\"x becomes C:\dir\x. An empty line still yields one empty
// argument.
TEST(SplitCommandLine, FollowsTheWindowsRuntimeRules) {
  struct Case {
    std::wstring line;
    std::vector<std::wstring> arguments;
  };
  const Case cases[] = {
      {LR"("C:\Program Files\trc.exe" shell --encoding=UTF-8 --commfile=C:\T\scm1.tmp )",
       {LR"(C:\Program Files\trc.exe)", L"shell", L"--encoding=UTF-8", LR"(--commfile=C:\T\scm1.tmp)"}},
      {LR"("/opt/my tools/trc" shell --commfile=/tmp/a b/scm1 )",
       {L"/opt/my tools/trc", L"shell", L"--commfile=/tmp/a", L"b/scm1"}},
      {LR"x("merge" -s="C:\T\diff1.tmp" -dn="a b.wav (workspace)")x",
       {L"merge", LR"(-s=C:\T\diff1.tmp)", L"-dn=a b.wav (workspace)"}},
      {LR"(p a\\\"b "c\\" d\e)", {L"p", LR"(a\"b)", LR"(c\)", LR"(d\e)"}},
      {LR"(p "say ""hi""" "")", {L"p", LR"(say "hi")", L""}},
      {LR"("C:\dir\"x y)", {LR"(C:\dir\x)", L"y"}},
      {L"p\t a \t", {L"p", L"a"}},
      {L"", {L""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::SplitCommandLine(c.line), c.arguments) << "case " << (&c - cases);
  }
}

} // namespace
