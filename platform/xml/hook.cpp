// The XML DOM's failure hook for tests: the rules that make a chosen call
// fail (or kill the process), the count of every kind of call, and the
// switch to named temporary files. The DOM calls only XmlTestFails and
// XmlTestAnyRule (xml/tree.h), which cost an increment and a test while no
// rule stands.
#include "platform/xmldom.h"

#include "platform/base/utf8.h"
#include "platform/xml/tree.h"

#include <csignal>
#include <string>
#include <vector>

namespace {

struct FailRule {
  XmlCall call;
  bool anyName;
  std::string name;
  int nth;
  int count;
  XmlFailAction action;
  int seen;
};

struct HookState {
  std::vector<FailRule> rules;
  bool namedFiles = false;
};

HookState& Hook()
{
  static HookState state;
  return state;
}

}  // namespace

XmlHookFastState xmlHookFast = {};

bool XmlTestRulesFail(XmlCall call, const char* name)
{
  HookState& hook = Hook();
  bool fail = false;
  for (FailRule& rule : hook.rules) {
    if (rule.call != call || (!rule.anyName && (name == nullptr || rule.name != name))) continue;
    ++rule.seen;
    if (rule.seen >= rule.nth && (rule.count == 0 || rule.seen < rule.nth + rule.count)) {
      if (rule.action == XML_FAIL_KILL) std::raise(SIGKILL);
      fail = true;
    }
  }
  return fail;
}

void XmlFailCallForTest(XmlCall call, int nth, const WCHAR* name, int count, XmlFailAction action)
{
  FailRule rule{call, name == nullptr, std::string(), nth < 1 ? 1 : nth, count < 0 ? 1 : count, action, 0};
  if (name != nullptr) xmlutf8::AppendUtf8(name, nullptr, &rule.name);
  Hook().rules.push_back(std::move(rule));
  xmlHookFast.anyRule = true;
}

int XmlCallCountForTest(XmlCall call) { return call >= 0 && call < XML_CALL_COUNT ? xmlHookFast.counts[call] : 0; }

bool XmlTestWantsNamedFiles() { return Hook().namedFiles; }

void XmlUseNamedTemporaryFilesForTest(bool named) { Hook().namedFiles = named; }

void XmlResetForTest()
{
  HookState& hook = Hook();
  hook.namedFiles = false;
  hook.rules.clear();
  xmlHookFast.anyRule = false;
  for (int& count : xmlHookFast.counts)
    count = 0;
}
