// The simulated controller's services and the simulator's options.
#include "services.h"
#include "sim_config.h"

#include <gtest/gtest.h>

using namespace gatewaysim;

namespace {

// Builds the code, a zero byte, a little-endian length, then the name and its zero. By default the
// length counts the name plus its zero; lengthField sets any other value, so tests can build
// inconsistent requests.
std::vector<std::uint8_t> FileRequest(std::uint8_t code, const std::string& name, int lengthField = -1)
{
    const std::size_t length = lengthField >= 0 ? static_cast<std::size_t>(lengthField) : name.size() + 1;
    std::vector<std::uint8_t> r;
    r.push_back(code);
    r.push_back(0);
    r.push_back(static_cast<std::uint8_t>(length));
    r.push_back(static_cast<std::uint8_t>(length >> 8));
    for (char ch : name)
        r.push_back(static_cast<std::uint8_t>(ch));
    r.push_back(0);
    return r;
}

// The one file name the read and information cases expect to be found; other names get status 1.
const std::string kHwIdent = "disk_sys\\project\\HWIdent.bin";

} // namespace

TEST(SimServices, FileServicesAnswerPerRequest)
{
    SimConfig config;
    std::string error;
    // Sets byte 20 of the served file, so the read case can find it at reply offset 6 + 20.
    ASSERT_TRUE(ParseOptions({ "--hwident-byte20", "0x40" }, config, error)) << error;
    std::vector<std::uint8_t> truncated = FileRequest(0x31, kHwIdent);
    // Dropping the final zero leaves the request one byte shorter than its length field claims.
    truncated.pop_back();
    std::vector<std::uint8_t> noZero = FileRequest(0x31, kHwIdent);
    // The length still matches, but the name has no terminating zero.
    noZero.back() = 'x';
    const struct {
        const char* what;
        bool loggedIn;
        std::vector<std::uint8_t> request;
        std::uint8_t status;
        std::size_t replySize;
    } cases[] = {
        { "read", true, FileRequest(0x31, kHwIdent), 0, 6 + 128 },
        { "information", true, FileRequest(0x34, kHwIdent), 0, 6 },
        { "other file", true, FileRequest(0x31, "disk_sys\\project\\other.bin"), 1, 6 },
        { "not logged in", false, FileRequest(0x31, kHwIdent), 3, 6 },
        { "length field beyond the request", true, FileRequest(0x31, kHwIdent, 200), 2, 6 },
        { "name cut short", true, truncated, 2, 6 },
        { "name without its zero", true, noZero, 2, 6 },
        { "zero length", true, { 0x31, 0, 0, 0 }, 2, 6 },
        { "header only", true, { 0x31, 0 }, 2, 6 },
        { "unknown service", true, { 0x99, 1, 2, 3 }, 0xFF, 6 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh controller for each case keeps the login state and earlier requests from
        // carrying over.
        Controller controller = MakeController(config, "RQ-CPU702");
        controller.loggedIn = c.loggedIn;
        const auto reply = HandleServiceRequest(controller, c.request);
        ASSERT_EQ(reply.size(), c.replySize);
        EXPECT_EQ(reply[0], c.status);
        // 134 is 6 + 128, the read case alone.
        if (c.replySize == 134) {
            EXPECT_EQ(reply[6 + 20], 0x40);
        }
    }
}

TEST(SimServices, LoginLogoutAndOperations)
{
    SimConfig config;
    Controller controller = MakeController(config, "X");
    // As the expectations show, 1 logs in, 2 logs out and 3 stops the controller; a result of 1 is
    // success and 0 is refusal.
    EXPECT_EQ(HandleSymbolOp(controller, 3), 0u) << "stop needs a login";
    EXPECT_EQ(HandleSymbolOp(controller, 1), 1u);
    EXPECT_EQ(HandleSymbolOp(controller, 3), 1u);
    EXPECT_FALSE(controller.running);
    EXPECT_EQ(HandleSymbolOp(controller, 6), 1u);
    EXPECT_EQ(HandleSymbolOp(controller, 2), 1u);
    EXPECT_FALSE(controller.loggedIn);

    // These two options make login and logout fail even on a fresh controller.
    config.refuseLogin = true;
    config.failLogout = true;
    Controller refusing = MakeController(config, "X");
    EXPECT_EQ(HandleSymbolOp(refusing, 1), 0u);
    EXPECT_EQ(HandleSymbolOp(refusing, 2), 0u);
}

TEST(SimOptions, DevicesAndErrors)
{
    gateway::wire::DeviceRecord device;
    std::string error;
    // The device text is a name followed by comma-separated key=value pairs. Flags accept hex, and
    // port and tcp each add one parameter, with ids 1000 and 1001 in that order.
    ASSERT_TRUE(ParseDevice("RQ-CPU601,flags=0x4,port=COM2,tcp=10.0.0.1", device, error)) << error;
    EXPECT_EQ(device.flags, 4u);
    ASSERT_EQ(device.parameters.size(), 2u);
    EXPECT_EQ(device.parameters[0].id, 1000u);
    EXPECT_EQ(device.parameters[0].type, 15u);
    EXPECT_EQ(device.parameters[1].id, 1001u);
    EXPECT_EQ(device.parameters[1].type, 10u);

    // Cases in order: an empty text, a missing name, non-numeric flags, an unknown key and an
    // empty value.
    for (const char* bad : { "", ",flags=4", "A,flags=x", "A,colour=red", "A,port=" }) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseDevice(bad, device, error));
    }
    // Each list must fail with a message: a missing value, a port above 65535, a byte above 255, a
    // negative delay, an unknown option, and files that cannot be read.
    const std::vector<std::vector<std::string>> badOptions = {
        { "--port" },
        { "--port", "70000" },
        { "--hwident-byte20", "256" },
        { "--slow-ms", "-1" },
        { "--frobnicate" },
        { "--hwident-file", "/nonexistent/HWIdent.bin" },
        { "--config", "/nonexistent/sim.conf" },
    };
    for (const auto& args : badOptions) {
        SCOPED_TRACE(args[0]);
        SimConfig config;
        error.clear();
        EXPECT_FALSE(ParseOptions(args, config, error));
        EXPECT_FALSE(error.empty());
    }
}

// The syntax is STEP:KIND, optionally followed by =MS and @N. The occurrence defaults to 1, and
// the step is the text before the first colon.
TEST(SimOptions, StepFaults)
{
    const struct {
        const char* text;
        StepFaultKind kind;
        unsigned delayMs;
        unsigned occurrence;
    } good[] = {
        { "login:mute", StepFaultKind::Mute, 0, 1 },
        { "0x31:wrong", StepFaultKind::Wrong, 0, 1 },
        { "0x5a:double@3", StepFaultKind::Double, 0, 3 },
        { "sysupdate:drop", StepFaultKind::Drop, 0, 1 },
        { "reset-origin:slow=750@2", StepFaultKind::Slow, 750, 2 },
    };
    for (const auto& row : good) {
        SCOPED_TRACE(row.text);
        StepFault fault;
        std::string error;
        ASSERT_TRUE(ParseStepFault(row.text, fault, error)) << error;
        EXPECT_EQ(fault.step, std::string(row.text).substr(0, std::string(row.text).find(':')));
        EXPECT_EQ(fault.kind, row.kind);
        EXPECT_EQ(fault.delayMs, row.delayMs);
        EXPECT_EQ(fault.occurrence, row.occurrence);
    }
    // Cases: no kind, no step, an empty kind, an unknown kind, slow without a time, mute with a
    // time, a non-numeric time, occurrence 0 and an empty occurrence.
    for (const char* bad : { "login", ":mute", "login:", "login:hum", "login:slow", "login:mute=5",
             "login:slow=x", "login:drop@0", "login:drop@" }) {
        SCOPED_TRACE(bad);
        StepFault fault;
        std::string error;
        EXPECT_FALSE(ParseStepFault(bad, fault, error));
        EXPECT_FALSE(error.empty());
    }
    // The older options are step faults that meet every request.
    SimConfig config;
    std::string error;
    ASSERT_TRUE(ParseOptions({ "--drop-at", "0x31", "--mute-at", "logout" }, config, error)) << error;
    // The older options are appended in command-line order.
    ASSERT_EQ(config.stepFaults.size(), 2u);
    EXPECT_EQ(config.stepFaults[0].kind, StepFaultKind::Drop);
    EXPECT_EQ(config.stepFaults[0].occurrence, 0u);
    EXPECT_EQ(config.stepFaults[1].kind, StepFaultKind::Mute);
    EXPECT_EQ(config.stepFaults[1].step, "logout");
}
