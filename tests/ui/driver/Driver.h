// Drives windows of the test's own process with real mouse and key input, and looks at what they show. A dialog runs on
// a thread of its own while the test plays the user:
//
//     driver::ModalRun run([] { return MyDialog().DoModal(); });
//     const HWND dialog = driver::WaitForDialog(IDC_NAME);
//     driver::Type(L"Hall");
//     driver::Click(dialog, IDC_OK);
//     EXPECT_EQ(run.Result(), IDOK);
//
// Each input function returns once the window has handled the input and painted. What cannot be done, such as finding a
// dialog, throws std::runtime_error, which fails the test.
#pragma once

#include <functional>
#include <future>
#include <string>
#include <vector>

#include "platform/Thread.h"
#include "platform/Windows.h"

namespace driver {

// Virtual-key codes.
using Keys = std::vector<int>;

// Runs a call that shows dialogs. If the test ends early, the destructor cancels them.
class ModalRun {
public:
    explicit ModalRun(std::function<int()> call);
    ~ModalRun();

    bool HasEnded() const { return !m_thread.IsRunning(); }
    // Waits for the call to return.
    int Result();

private:
    std::shared_future<int> m_result;
    platform::Thread m_thread;
};

// The visible, enabled dialog that has a control of this id, or null.
HWND FindDialog(int controlId);
// Waits for it and brings it to the front.
HWND WaitForDialog(int controlId);
HWND Control(HWND dialog, int id);

// For reading or changing what belongs to the window's thread.
void OnWindowThread(HWND window, const std::function<void()>& step);
// Waits until the window's thread has no input and no painting left to do.
void Settle(HWND window);

// Points are in the window's client coordinates.
void MoveMouse(HWND window, POINT point);
void Click(HWND window, POINT point, const Keys& held = {});
// Clicks the middle of a control.
void Click(HWND dialog, int controlId);
void Drag(HWND window, POINT from, POINT to);

// Presses the keys in order and releases them in reverse: Press({VK_CONTROL, 'V'}).
void Press(const Keys& keys);
void Type(const std::wstring& text);

// The middle of a cell of a report view, and of an item of its header in the header's coordinates.
POINT CellCenter(HWND list, int row, int column);
void ClickHeader(HWND list, int column);

std::wstring TextOf(HWND window);
std::wstring TextOf(HWND dialog, int controlId);
RECT ScreenRectOf(HWND window);
COLORREF PixelAt(HWND window, POINT point);
// How many pixels of an area have exactly this colour.
int CountPixels(HWND window, const RECT& area, COLORREF color);

// Saves the window as build/screenshots/<name>.png.
void Screenshot(HWND window, const std::string& name);

// The process's live GDI objects and windows, for finding leaks.
int CountGuiObjects();

}  // namespace driver
