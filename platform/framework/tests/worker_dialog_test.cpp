// A worker thread reporting to a running dialog with synchronous sends, as the image loader's
// workers do: the sends are served by the modal loop and by a nested wait loop of the dialog,
// and the kept thread object's exit code tells the dialog when the worker has ended.
#include "test_dialogs.h"

#include <platform/base.h>
#include <platform/framework.h>
#include <platform/handles.h>
#include <platform/ui/testing.h>

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

using namespace testdialogs;

namespace {

// <platform/process.h> cannot be included beside <platform/ui.h> yet (both define SW_*).
constexpr DWORD kCreateSuspended = 4;
constexpr int kNormalPriority = 0;

const UINT kStateChange = RegisterWindowMessageA("WM_PRIVATE_STATE_CHANGE");

struct WorkerInput {
    HWND dialog = nullptr;
    HANDLE go = nullptr;
    HANDLE finish = nullptr;
};

// Once told to go, reports states 4, 5, 6 and 7, then waits until it is told to finish.
UINT ReportingWorker(void* parameter)
{
    auto* input = static_cast<WorkerInput*>(parameter);
    WaitForSingleObject(input->go, INFINITE);
    for (WPARAM state : { 4, 5, 6, 7 })
        SendMessageA(input->dialog, kStateChange, state, 0);
    WaitForSingleObject(input->finish, INFINITE);
    return 5;
}

class WorkerDialog : public CDialog {
public:
    WorkerDialog()
        : CDialog(kMainDialog)
    {
    }
    ~WorkerDialog() override
    {
        CloseHandle(input.go);
        CloseHandle(input.finish);
    }

    WorkerInput input{ nullptr, CreateEventA(nullptr, TRUE, FALSE, nullptr),
        CreateEventA(nullptr, TRUE, FALSE, nullptr) };
    CWinThread* worker = nullptr;
    std::vector<WPARAM> states;
    std::vector<DWORD> exitCodes;
    bool nestedWaitDone = false;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        input.dialog = m_hWnd;
        worker = AfxBeginThread(&ReportingWorker, &input, kNormalPriority, 0, kCreateSuspended);
        if (!worker)
            return TRUE;
        worker->m_bAutoDelete = FALSE;
        worker->ResumeThread();
        return TRUE;
    }

    // The action button waits for the worker's reports as the abort command does: every send
    // must be served inside this loop or both threads would wait for ever.
    BOOL OnCommand(UINT id, UINT code) override
    {
        if (id != static_cast<UINT>(kActionButton))
            return CDialog::OnCommand(id, code);
        SetEvent(input.go);
        MSG msg;
        while (states.size() < 4 && GetMessageA(&msg, nullptr, 0, 0)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        nestedWaitDone = states.size() == 4;
        SetTimer(1, 20, nullptr);
        return TRUE;
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kStateChange) {
            states.push_back(wParam);
            return 0;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }

    void OnTimer(UINT_PTR id) override
    {
        if (id != 1 || !worker)
            return;
        DWORD code = 0;
        worker->GetExitCode(&code);
        exitCodes.push_back(code);
        if (states.size() == 4)
            SetEvent(input.finish);
        if (code != STILL_ACTIVE) {
            KillTimer(1);
            delete worker;
            worker = nullptr;
            EndDialog(IDOK);
        }
    }
};

} // namespace

TEST(WorkerDialog, SendsFromAWorkerAreServedAlsoInsideANestedWaitAndTheExitCodeFollows)
{
    EnsureUiThread();
    Register();
    SetTimeScale(0.1);
    ScriptedUser user;
    WorkerDialog dialog;
    user.AnswerDialog(
        kMainDialog, DialogAnswer::RunAndAct([](HWND hwnd) { UserClick(GetDlgItem(hwnd, kActionButton)); }));
    const INT_PTR result = dialog.DoModal();
    SetTimeScale(1.0);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.states, (std::vector<WPARAM>{ 4, 5, 6, 7 }));
    EXPECT_TRUE(dialog.nestedWaitDone);
    ASSERT_GE(dialog.exitCodes.size(), 2u);
    EXPECT_EQ(dialog.exitCodes.front(), STILL_ACTIVE);
    EXPECT_EQ(dialog.exitCodes.back(), 5u);
    EXPECT_EQ(dialog.worker, nullptr);
}
