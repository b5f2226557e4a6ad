#include "platform/win32/win32_progress_window.h"

#include <windows.h>
// winbase.h still defines Yield() away, a relic of 16-bit Windows.
#undef Yield

#include <algorithm>

namespace veltrane {

namespace {

constexpr wchar_t kWindowClass[] = L"VeltraneProgress";
constexpr wchar_t kFrameClass[] = L"VeltraneProgressFrame";
constexpr wchar_t kCaption[] = L"Veltrane Progress";

// The layout in twips (1440 to the inch), turned into pixels at the
// screen's real resolution.
constexpr int kTwipsPerInch = 1440;
constexpr int kClientWidth = 3744;
constexpr int kClientHeight = 252;
constexpr int kFrameWidth = 3732;
constexpr int kFrameHeight = 252;
constexpr int kLaidOutBarWidth = 12;

// Window events are handled at most this often during a scan, so that
// a long playlist is not read at the pace of the message queue.
constexpr unsigned long long kYieldIntervalMs = 15;

// The program's icon in its resources.
constexpr int kIconResource = 1;

HWND AsHwnd(WindowHandle handle) { return reinterpret_cast<HWND>(handle); }

Win32ProgressWindow* OwnerOf(HWND window) {
  return reinterpret_cast<Win32ProgressWindow*>(
      GetWindowLongPtrW(window, GWLP_USERDATA));
}

// Keeps the Win32ProgressWindow that CreateWindowExW was given.
void Remember(HWND window, LPARAM create_parameters) {
  auto* create = reinterpret_cast<CREATESTRUCTW*>(create_parameters);
  SetWindowLongPtrW(window, GWLP_USERDATA,
                    reinterpret_cast<LONG_PTR>(create->lpCreateParams));
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam,
                            LPARAM lparam) {
  switch (message) {
    case WM_NCCREATE:
      Remember(window, lparam);
      break;
    case WM_CLOSE:
      // Only the user closes the window this way; the program destroys it
      // outright. The run stops at its next song.
      if (Win32ProgressWindow* owner = OwnerOf(window)) owner->NoteClosed();
      break;
    case WM_DESTROY:
      if (Win32ProgressWindow* owner = OwnerOf(window)) owner->Forget();
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT CALLBACK FrameProc(HWND frame, UINT message, WPARAM wparam,
                           LPARAM lparam) {
  switch (message) {
    case WM_NCCREATE:
      Remember(frame, lparam);
      break;
    case WM_ERASEBKGND:
      return 1;  // the paint covers every pixel
    case WM_PAINT:
      if (Win32ProgressWindow* owner = OwnerOf(frame)) {
        owner->PaintFrame(reinterpret_cast<WindowHandle>(frame));
        return 0;
      }
      break;
  }
  return DefWindowProcW(frame, message, wparam, lparam);
}

bool RegisterClasses(HINSTANCE instance) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  if (GetClassInfoExW(instance, kWindowClass, &window_class)) return true;
  window_class.lpfnWndProc = WindowProc;
  window_class.hInstance = instance;
  window_class.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kIconResource));
  if (!window_class.hIcon)
    window_class.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  window_class.lpszClassName = kWindowClass;
  if (!RegisterClassExW(&window_class)) return false;

  WNDCLASSEXW frame_class{};
  frame_class.cbSize = sizeof(frame_class);
  frame_class.lpfnWndProc = FrameProc;
  frame_class.hInstance = instance;
  frame_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  frame_class.lpszClassName = kFrameClass;
  return RegisterClassExW(&frame_class) != 0;
}

}  // namespace

Win32ProgressWindow::~Win32ProgressWindow() {
  if (window_) DestroyWindow(AsHwnd(window_));
}

void Win32ProgressWindow::Show() {
  if (window_) {
    ShowWindow(AsHwnd(window_), SW_SHOWNORMAL);
    return;
  }
  HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!RegisterClasses(instance)) return;

  HDC screen = GetDC(nullptr);
  if (!screen) return;
  const int dpi_x = GetDeviceCaps(screen, LOGPIXELSX);
  const int dpi_y = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  auto across = [dpi_x](int twips) {
    return MulDiv(twips, dpi_x, kTwipsPerInch);
  };
  auto down = [dpi_y](int twips) {
    return MulDiv(twips, dpi_y, kTwipsPerInch);
  };

  // A fixed single border: no sizing frame, no minimise or maximise box.
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
  RECT outer{0, 0, across(kClientWidth), down(kClientHeight)};
  AdjustWindowRectEx(&outer, style, FALSE, 0);
  const int width = outer.right - outer.left;
  const int height = outer.bottom - outer.top;
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int left = work.left + (work.right - work.left - width) / 2;
  const int top = work.top + (work.bottom - work.top - height) / 2;

  HWND window =
      CreateWindowExW(0, kWindowClass, kCaption, style, left, top, width,
                      height, nullptr, nullptr, instance, this);
  if (!window) return;
  HWND frame = CreateWindowExW(
      WS_EX_CLIENTEDGE, kFrameClass, L"", WS_CHILD | WS_VISIBLE, 0, 0,
      across(kFrameWidth), down(kFrameHeight), window, nullptr, instance, this);
  if (!frame) {
    DestroyWindow(window);
    return;
  }
  window_ = reinterpret_cast<WindowHandle>(window);
  frame_ = reinterpret_cast<WindowHandle>(frame);
  RECT inner{};
  GetClientRect(frame, &inner);
  frame_width_ = inner.right;
  bar_width_ = std::min(across(kLaidOutBarWidth), frame_width_);

  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
}

void Win32ProgressWindow::ResetBar() { SetBarWidth(0); }

void Win32ProgressWindow::UpdateProgress(uint64_t bytes_read,
                                         uint64_t playlist_length) {
  if (!window_) return;
  // What lies beyond the frame (a last line without its line end counts
  // two bytes more than the file holds) is clipped, so it is never drawn.
  float width = playlist_length == 0
                    ? static_cast<float>(frame_width_)
                    : static_cast<float>(static_cast<double>(bytes_read) /
                                         static_cast<double>(playlist_length) *
                                         frame_width_);
  SetBarWidth(
      static_cast<int>(std::min(width, static_cast<float>(frame_width_))));
  if (GetTickCount64() - last_yield_ >= kYieldIntervalMs) Yield();
}

void Win32ProgressWindow::Yield() {
  if (!window_) return;
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // Leave the request for whoever runs the program's end.
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  last_yield_ = GetTickCount64();
}

void Win32ProgressWindow::SetBarWidth(int width) {
  if (width == bar_width_) return;
  bar_width_ = width;
  if (!frame_) return;
  // Painted at once, not at the next yield, so the bar is right even when
  // the events wait.
  InvalidateRect(AsHwnd(frame_), nullptr, FALSE);
  UpdateWindow(AsHwnd(frame_));
}

void Win32ProgressWindow::PaintFrame(WindowHandle frame_handle) {
  HWND frame = AsHwnd(frame_handle);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(frame, &paint);
  RECT inner{};
  GetClientRect(frame, &inner);
  RECT bar = inner;
  bar.right = std::min<LONG>(bar_width_, inner.right);
  RECT rest = inner;
  rest.left = bar.right;
  FillRect(dc, &bar, GetSysColorBrush(COLOR_HIGHLIGHT));
  FillRect(dc, &rest, GetSysColorBrush(COLOR_WINDOW));
  EndPaint(frame, &paint);
}

}  // namespace veltrane
