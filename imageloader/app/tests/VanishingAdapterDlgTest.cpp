// The download dialog with a USB serial adapter that is pulled out in the middle of a download
// and plugged in again, all in one dialog: a real dialog offscreen, the hardware check through a
// real gateway-sim, a real rq700-sim behind COM1, which is set to the adapter's path. The log
// list tells the failed data step; a download while the adapter is away cannot connect; the
// returned adapter takes the next download.
#include "DialogDriver.h"
#include "DownloadDlgFixture.h"

#include <testsupport/OpenDescriptors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

namespace fs = std::filesystem;

class VanishingAdapterDialog : public DownloadDialogE2E {
protected:
    std::string Adapter() const { return (m_dir.Path() / "ttyUSB0").string(); }

    // Plugs the adapter in: a boot loader answers behind its path, which COM1 names.
    bool PlugIn(std::vector<std::string> args)
    {
        m_sim.Stop();
        args.insert(args.end(), { "--link", Adapter() });
        if (!StartSim(args))
            return false;
        ::setenv("CORVANE_COM1", Adapter().c_str(), 1);
        return true;
    }

    // The log lines that the next "Download to PLC" adds after the hardware check, from the
    // serial download's first line "Connecting to target. Please reboot target now!" (106) on.
    Ids Download(HWND dialog)
    {
        const std::size_t before = LogIds(dialog).size();
        DownloadToPlc(dialog);
        const Ids all = LogIds(dialog);
        const auto added = all.begin() + static_cast<std::ptrdiff_t>(std::min(before, all.size()));
        return Ids(std::find(added, all.end(), 106u), all.end());
    }
};

TEST_F(VanishingAdapterDialog, APulledAdapterFailsTheDataStepAndTheReturnedOneTakesTheNextDownload)
{
    REQUIRE_SIM();
    ASSERT_TRUE(PlugIn({ "--fault", "block:6:drop", "--flash-ms", "0" }));
    const auto device = testsupport::CharacterDevice(Adapter());
    ASSERT_TRUE(device);
    const auto raw = RawImageBytes(200000);
    const std::string path = m_dir.Write("os.nb0", raw);

    RunDialog([&](HWND dialog) {
        Open(dialog, path);
        EXPECT_EQ(Download(dialog), (Ids{ 106, 109, 129, 111, 128 }));
        EXPECT_FALSE(fs::exists(fs::symlink_status(Adapter()))) << "the adapter's device is gone";
        EXPECT_EQ(testsupport::DescriptorsOpenOn(*device), 0) << "the dialog still holds the gone device";
        EXPECT_TRUE(ControlEnabled(dialog, IDC_DOWNLOAD_PLC));

        // While the adapter is away the port does not open.
        EXPECT_EQ(Download(dialog), (Ids{ 106, 110, 128 }));

        ASSERT_TRUE(PlugIn({ "--store", (m_dir.Path() / "flashed.bin").string(), "--flash-ms", "0" }));
        EXPECT_EQ(Download(dialog), kDownloadDone);
    });
    m_sim.Stop();
    EXPECT_EQ(m_sim.Report().at("check"), "passed");
    EXPECT_EQ(ReadFileBytes(m_dir.Path() / "flashed.bin"), raw);
}

} // namespace
