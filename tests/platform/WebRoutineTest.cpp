/*
 * Runs a coroutine that waits on a web request and checks that stepping the engine's frames
 * resumes it, with status and body copied into component fields that the test polls.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/web/WebRequest.h"
#include "tests/support/DevServerFixture.h"
#include "tests/support/EngineStepping.h"

using namespace platform;

namespace {
class Caller : public Component {
    PLATFORM_COMPONENT(Caller)
public:
    std::string reply;
    long code = 0;
    static Routine<> Fetch(Caller* self, std::string url) {
        auto request = WebRequest::Get(url);
        co_await request;
        self->code = request->ResponseCode();
        self->reply = request->Text();
    }
};

class WebRoutineTest : public testsupport::DevServerFixture {};
}  // namespace

TEST_F(WebRoutineTest, ARoutineWaitingOnARequestResumesThroughTheFrameLoop) {
    Engine engine;
    temp_.Write("content/hello.txt", "merhaba");
    auto* caller = GameObject::Create("caller")->AddComponent<Caller>();
    caller->StartRoutine(Caller::Fetch(caller, Server().ContentUrl() + "hello.txt"));
    // The routine sets reply straight after code without suspending between them, so once code is
    // nonzero the text is there too.
    ASSERT_TRUE(testsupport::StepUntil(engine, [&] { return caller->code != 0; }));
    EXPECT_EQ(caller->code, 200);
    EXPECT_EQ(caller->reply, "merhaba");
}
