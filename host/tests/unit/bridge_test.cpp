/*
 * Checks the path of a page's call through the bridge: the message is parsed, the caller's window
 * and origin are checked, the named command runs, and its result or error text comes back through
 * a Reply. Handlers either return a value at once or keep the Reply and answer later. Failures
 * reach the caller as a rejected Reply, not as an exception out of the dispatch.
 */
#include "lib/bridge.hpp"

#include <gtest/gtest.h>

namespace tv {
namespace {

using nlohmann::json;

// `called` tells a rejection from no answer yet, since `ok` is false in both.
struct Answer {
  bool called = false;
  bool ok = false;
  json value;
};

// The Reply holds a reference to `a`, so the Answer must live until the Reply has been answered or
// dropped.
Reply capture(Answer& a) {
  return Reply([&a](bool ok, const json& v) {
    a.called = true;
    a.ok = ok;
    a.value = v;
  });
}

Bridge make_bridge() {
  Bridge b(default_allowed_origins("tunevara://localhost", "tunevara.app"));
  b.add("get_app_version", [](const json&) { return json("0.1.0"); });
  b.add("echo", [](const json& args) { return json(arg_string(args, "text")); });
  // The return type is spelled out because a lambda that only throws would be deduced as void.
  b.add("boom", [](const json&) -> json { throw std::runtime_error("panne"); });
  return b;
}

TEST(Bridge, AnswersKnownCommands) {
  const auto b = make_bridge();
  Answer a;
  b.dispatch_message(R"({"cmd":"get_app_version","args":{}})", {"main", "tunevara://localhost"}, capture(a));
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(a.value, "0.1.0");
}

TEST(Bridge, PermissionRule) {
  const auto b = make_bridge();
  struct Case {
    CallContext ctx;
    bool allowed;
  };
  // Both the window label and the whole origin must match. The domain gives three https origins:
  // bare, www and app. Another subdomain, plain http or the domain used as a prefix of a longer
  // host is refused.
  const Case cases[] = {
      {{"main", "tunevara://localhost"}, true},
      {{"main", "https://tunevara.app"}, true},
      {{"main", "https://www.tunevara.app"}, true},
      {{"main", "https://app.tunevara.app"}, true},
      {{"main", "http://tunevara.app"}, false},
      {{"main", "https://evil.tunevara.app"}, false},
      {{"main", "https://tunevara.app.evil.com"}, false},
      {{"main", "https://challenges.cloudflare.com"}, false},
      {{"main", ""}, false},
      {{"other", "tunevara://localhost"}, false},
  };
  for (const auto& c : cases) {
    Answer a;
    b.dispatch("get_app_version", json::object(), c.ctx, capture(a));
    EXPECT_EQ(a.ok, c.allowed) << c.ctx.window_label << " " << c.ctx.origin;
    if (!c.allowed) {
      EXPECT_NE(a.value.get<std::string>().find("refusée"), std::string::npos);
    }
  }
  // Host case, the default https port and the path don't count, so this address compares equal to
  // an allowed origin.
  EXPECT_EQ(origin_of("https://APP.tunevara.app:443/x?y"), "https://app.tunevara.app");
  EXPECT_EQ(origin_of("tunevara://localhost/library"), "tunevara://localhost");
}

TEST(Bridge, ErrorsAreStringsAndTheBridgeKeepsWorking) {
  const auto b = make_bridge();
  const CallContext ctx{"main", "tunevara://localhost"};
  // "boom" has no args and still runs, while "echo" tells an absent text from one of the wrong
  // type. A command name that isn't a string gets the same answer as text that isn't JSON.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"cmd":"nope"})", "Commande inconnue : nope"},
      {R"({"cmd":"boom"})", "panne"},
      {R"({"cmd":"echo","args":{}})", "Argument manquant : text"},
      {R"({"cmd":"echo","args":{"text":5}})", "Argument invalide (texte attendu) : text"},
      {R"(not json)", "Message du pont invalide"},
      {R"({"cmd":42})", "Message du pont invalide"},
  };
  for (const auto& [message, error] : cases) {
    Answer a;
    b.dispatch_message(message, ctx, capture(a));
    EXPECT_TRUE(a.called);
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.value, error) << message;
  }
  Answer a;
  b.dispatch_message(R"({"cmd":"echo","args":{"text":"salut"}})", ctx, capture(a));
  EXPECT_EQ(a.value, "salut");
}

TEST(Bridge, AsyncRepliesAnswerOnceAndDroppedRepliesReject) {
  Bridge b({"tunevara://localhost"});
  std::shared_ptr<Reply> later;
  // Moving the Reply to shared storage keeps it alive after the handler returns. `later` is
  // destroyed after `a`, so it must be answered within the test.
  b.add_async("slow", [&](const json&, const CallContext&, Reply r) { later = std::make_shared<Reply>(std::move(r)); });
  b.add_async("forgets", [](const json&, const CallContext&, Reply) {});
  Answer a;
  b.dispatch("slow", json::object(), {"main", "tunevara://localhost"}, capture(a));
  EXPECT_FALSE(a.called);
  later->resolve(1);
  // The second answer is ignored and the value stays 1.
  later->resolve(2);
  EXPECT_EQ(a.value, 1);
  Answer dropped;
  // The handler lets its Reply go unanswered, and its destruction rejects the call before dispatch
  // returns.
  b.dispatch("forgets", json::object(), {"main", "tunevara://localhost"}, capture(dropped));
  EXPECT_TRUE(dropped.called);
  EXPECT_FALSE(dropped.ok);
  EXPECT_TRUE(dropped.value.is_null());  // the receiver words it as "no answer"
}

}  // namespace
}  // namespace tv
