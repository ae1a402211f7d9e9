// The host stand-in's dialogs on Windows: the real dialog made by the system's dialog manager from the
// plug-in's template, a modal loop around it, the template read back from the resources, and pictures.
#if defined(_WIN32)

#include <windows.h>

#include <commctrl.h>

#include <map>
#include <vector>

#include "DialogRunner.h"
#include "HostOs.h"
#include "PictureFile.h"

namespace hostsim {

namespace {

// The dialog being created: the first messages arrive before the window can carry anything.
thread_local class RealDialog* creatingDialog = nullptr;
// The dialog whose click may have opened the system's file-open dialog.
thread_local RealDialog* pickingDialog = nullptr;

// The reported length only sizes the buffer, with one more place for the terminator. The count
// that was really copied decides the result, and a window without text gives an empty string.
std::wstring WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::vector<wchar_t> buffer(static_cast<std::size_t>(length < 0 ? 0 : length) + 1, L'\0');
  const int copied = GetWindowTextW(window, buffer.data(), static_cast<int>(buffer.size()));
  return std::wstring(buffer.data(), static_cast<std::size_t>(copied < 0 ? 0 : copied));
}

// The control's own visibility, whether or not its dialog is on the screen.
bool IsShown(HWND control) {
  // The style bit is read because IsWindowVisible also asks the parents, and would call every
  // control of an unshown dialog hidden.
  return (static_cast<std::uint32_t>(GetWindowLongW(control, GWL_STYLE)) & VisibleStyle) != 0;
}

// Must run right after the call that failed, before another system call replaces the thread's
// error code.
std::wstring LastErrorText() {
  return L"system error " + std::to_wstring(GetLastError());
}

// A 24-bit bottom-up bitmap file of the pixels (bottom-up BGR rows padded to 4 bytes), or a PNG file
// when the name ends in .png.
bool WriteBitmapFile(const std::wstring& path, int width, int height,
                     const std::vector<unsigned char>& pixels) {
  // Rounds a row up to a multiple of 4 bytes: 5 pixels take 15 bytes and are stored in 16.
  // SaveWindowPicture computes the same size for its buffer, so the two must change together.
  const std::uint32_t rowSize = static_cast<std::uint32_t>((width * 3 + 3) & ~3);
  // The ending is compared exactly, so .PNG in capitals gives a bitmap file, as does a name that
  // is nothing but .png.
  if (path.size() > 4 && path.compare(path.size() - 4, 4, L".png") == 0) {
    std::vector<unsigned char> rgb;
    rgb.reserve(static_cast<std::size_t>(width) * 3 * static_cast<std::size_t>(height));
    // PNG rows run from the top down without padding, so the last stored row goes first and each
    // row starts at a multiple of rowSize.
    for (int row = height - 1; row >= 0; --row) {
      const unsigned char* pixel = pixels.data() + static_cast<std::size_t>(row) * rowSize;
      for (int column = 0; column < width; ++column, pixel += 3) {
        // The stored order is blue, green, red, and PNG wants red first.
        rgb.insert(rgb.end(), {pixel[2], pixel[1], pixel[0]});
      }
    }
    return WriteWholeFile(
        path, EncodePng(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), rgb));
  }
  const std::uint32_t imageSize = rowSize * static_cast<std::uint32_t>(height);
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  file.bfType = 0x4D42;
  // The pixels follow the two headers directly, as 24-bit images need no colour table. For 5 by 2
  // pixels that is 14 + 40 bytes of headers and 32 of pixels, 86 in all.
  file.bfOffBits = sizeof(file) + sizeof(info);
  file.bfSize = file.bfOffBits + imageSize;
  info.biSize = sizeof(info);
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  info.biSizeImage = imageSize;
  std::string bytes(reinterpret_cast<const char*>(&file), sizeof(file));
  bytes.append(reinterpret_cast<const char*>(&info), sizeof(info));
  bytes.append(reinterpret_cast<const char*>(pixels.data()), pixels.size());
  return WriteWholeFile(path, bytes);
}

} // namespace

bool SaveWindowPicture(HWND window, const std::wstring& path, std::wstring& error) {
  // As the window looks to its user: in front and active, its title bar drawn so, even when something
  // else took the activation meanwhile (a program the dialog started).
  SetForegroundWindow(window);
  SetActiveWindow(window);
  SendMessageW(window, WM_NCACTIVATE, TRUE, 0);
  RedrawWindow(window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  RECT frame{};
  GetWindowRect(window, &frame);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  if (width <= 0 || height <= 0) {
    error = L"the window has no size";
    return false;
  }
  const HDC screen = GetDC(nullptr);
  const HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ previous = SelectObject(memory, bitmap);
  // The window's own surface, frame included: it holds what was painted even before the screen shows it.
  const HDC windowDc = GetWindowDC(window);
  BitBlt(memory, 0, 0, width, height, windowDc, 0, 0, SRCCOPY);
  ReleaseDC(window, windowDc);
  GdiFlush();
  const std::size_t size = static_cast<std::size_t>((width * 3 + 3) & ~3) * static_cast<std::size_t>(height);
  std::vector<unsigned char> pixels(static_cast<const unsigned char*>(bits),
                                    static_cast<const unsigned char*>(bits) + size);
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (!WriteBitmapFile(path, width, height, pixels)) {
    error = L"cannot write " + path;
    return false;
  }
  return true;
}

namespace {

class RealDialog final : public DialogWindow {
public:
  RealDialog(AK::Wwise::ISourceControlDialogBase& dialog, const DialogTemplate& dialogTemplate,
             DialogUser& user)
      : dialog_(dialog), template_(dialogTemplate), user_(user) {}

  long long Run(DialogView& finalView) {
    UINT templateId = 0;
    dialog_.GetDialog(templateId);
    creatingDialog = this;
    window_ = CreateDialogParamW(dialog_.GetResourceHandle(), MAKEINTRESOURCEW(templateId), nullptr,
                                 &RealDialog::DialogProcedure, 0);
    creatingDialog = nullptr;
    if (window_ == nullptr) {
      user_.ReportError(L"the dialog could not be created: " + LastErrorText());
      return CancelResult;
    }
    if (user_.afterInit) {
      user_.afterInit(*this);
    }
    // A dialog on the screen costs seconds when it goes under a display without a window manager (the
    // system waits for one to take the window back), so it is shown only when it is to be seen.
    if (user_.TakesPictures() || EnvironmentValue(L"HOSTSIM_SHOW_DIALOGS") == L"1") {
      ShowWindow(window_, SW_SHOW);
      UpdateWindow(window_);
    }
    Loop();
    finalView = View();
    DestroyWindow(window_);
    window_ = nullptr;
    return result_;
  }

  // --- DialogWindow ---
  bool HasControl(int id) const override { return GetDlgItem(window_, id) != nullptr; }
  bool IsControlEnabled(int id) const override {
    const HWND control = GetDlgItem(window_, id);
    return control != nullptr && IsWindowEnabled(control) && IsShown(control);
  }
  bool IsControlChecked(int id) const override { return IsDlgButtonChecked(window_, id) == BST_CHECKED; }
  bool Type(int id, const std::wstring& text, std::wstring& error) override {
    const HWND control = GetDlgItem(window_, id);
    const ControlTemplate* source = template_.Find(id);
    if (control == nullptr || source == nullptr || source->className != L"edit") {
      error = L"no edit control";
      return false;
    }
    const auto style = static_cast<std::uint32_t>(GetWindowLongW(control, GWL_STYLE));
    if (!IsWindowEnabled(control) || !IsShown(control) || (style & ReadOnlyEditStyle) != 0) {
      error = L"the field takes no input";
      return false;
    }
    SetFocus(control);
    SendMessageW(control, EM_SETSEL, 0, -1);
    // Typed text, unlike a text set by the program, stops at the field's limit.
    SendMessageW(control, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
    return true;
  }
  // A click may open the system's file-open dialog, whose own modal loop runs inside the click; a timer
  // of the thread answers it there.
  void Click(int id) override {
    pickingDialog = this;
    const UINT_PTR watch = SetTimer(nullptr, 0, PickerWatchMs, &RealDialog::WatchForPicker);
    SendMessageW(GetDlgItem(window_, id), BM_CLICK, 0, 0);
    KillTimer(nullptr, watch);
    pickingDialog = nullptr;
  }
  void CloseBox() override { SendMessageW(window_, WM_CLOSE, 0, 0); }
  DialogView View() const override {
    DialogView view;
    const HWND focus = GetFocus();
    for (const ControlTemplate& source : template_.controls) {
      const HWND control = GetDlgItem(window_, source.id);
      if (source.id == -1 || control == nullptr) {
        continue;
      }
      ControlView shown;
      shown.id = source.id;
      shown.className = source.className;
      shown.text = WindowText(control);
      shown.enabled = IsWindowEnabled(control) != FALSE;
      shown.visible = IsShown(control);
      // A placeholder that the host filled shows what its list shows, one name per line.
      if (const auto list = lists_.find(source.id); list != lists_.end()) {
        shown.text = ListText(list->second);
        shown.visible = IsShown(list->second);
      }
      shown.focused = focus == control;
      if (IsCheckBox(source)) {
        shown.checked = IsDlgButtonChecked(window_, source.id) == BST_CHECKED;
      }
      if (source.className == L"edit") {
        DWORD start = 0;
        DWORD end = 0;
        SendMessageW(control, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        shown.selection = std::make_pair(static_cast<std::size_t>(start), static_cast<std::size_t>(end));
        shown.limit = static_cast<unsigned long long>(
            static_cast<std::uint32_t>(SendMessageW(control, EM_GETLIMITTEXT, 0, 0)));
      }
      view.push_back(std::move(shown));
    }
    return view;
  }
  bool SavePicture(const std::wstring& path, std::wstring& error) override;
  bool MayTick() const override { return true; }
  // The host puts a list of its own where the plug-in's placeholder stands, in its rectangle, so that
  // any number of names can be scrolled through; the placeholder goes out of sight.
  void ShowFileNames(int id, const std::vector<std::wstring>& names) override {
    const HWND placeholder = GetDlgItem(window_, id);
    if (placeholder == nullptr) {
      return;
    }
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    RECT box{};
    GetWindowRect(placeholder, &box);
    MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&box), 2);
    const HWND list = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                                      WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_NOCOLUMNHEADER |
                                          LVS_NOSORTHEADER,
                                      box.left, box.top, box.right - box.left, box.bottom - box.top, window_,
                                      nullptr, GetModuleHandleW(nullptr), nullptr);
    if (list == nullptr) {
      user_.ReportError(L"the host's file list could not be made: " + LastErrorText());
      return;
    }
    SendMessageW(list, WM_SETFONT, static_cast<WPARAM>(SendMessageW(window_, WM_GETFONT, 0, 0)), FALSE);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    RECT inside{};
    GetClientRect(list, &inside);
    column.cx = inside.right - GetSystemMetrics(SM_CXVSCROLL);
    SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    for (std::size_t i = 0; i < names.size(); ++i) {
      LVITEMW item{};
      item.mask = LVIF_TEXT;
      item.iItem = static_cast<int>(i);
      item.pszText = const_cast<wchar_t*>(names[i].c_str());
      SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    // In the tab order where the placeholder was.
    SetWindowPos(list, placeholder, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ShowWindow(placeholder, SW_HIDE);
    lists_[id] = list;
  }

private:
  static constexpr long long CancelResult = IDCANCEL;

  static std::wstring ListText(HWND list) {
    std::wstring text;
    const auto count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      std::vector<wchar_t> buffer(1024, L'\0');
      LVITEMW item{};
      item.iSubItem = 0;
      item.pszText = buffer.data();
      item.cchTextMax = static_cast<int>(buffer.size());
      SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
      text += (i == 0 ? L"" : L"\r\n") + std::wstring(buffer.data());
    }
    return text;
  }
  static constexpr UINT PickerWatchMs = 100;

  // The file-open dialog is a window of this thread owned by the dialog. The user closes it: the
  // system's dialog takes no path from the script.
  static void CALLBACK WatchForPicker(HWND, UINT, UINT_PTR, DWORD) {
    // Empty when no click is in progress; there is then no owner whose windows could be searched.
    RealDialog* self = pickingDialog;
    if (self == nullptr) {
      return;
    }
    struct Search {
      HWND owner;
      HWND found;
    } search{self->window_, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM into) -> BOOL {
          auto* wanted = reinterpret_cast<Search*>(into);
          // Looks for a visible window owned directly by the dialog and stops at the first one.
          if (window != wanted->owner && IsWindowVisible(window) &&
              GetWindow(window, GW_OWNER) == wanted->owner) {
            wanted->found = window;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    // The picker may still be there at the next tick, 100 ms later. Remembering its window keeps
    // it from being answered twice and from using up an answer meant for a later picker.
    if (search.found == nullptr || self->answeredPicker_ == search.found) {
      return;
    }
    self->answeredPicker_ = search.found;
    std::wstring answer;
    if (self->user_.pickAnswers != nullptr && !self->user_.pickAnswers->empty()) {
      answer = self->user_.pickAnswers->front();
      self->user_.pickAnswers->pop_front();
    }
    // The window does not tell whether files or folders are being picked, so that part is left
    // open.
    self->user_.PrintPick(WindowText(search.found), std::nullopt, answer);
    if (!answer.empty()) {
      self->user_.ReportError(L"the system's file-open dialog takes no path from the script; it is closed");
    }
    // Posted, so that the picker closes from its own message loop after this timer callback has
    // returned.
    PostMessageW(search.found, WM_CLOSE, 0, 0);
  }

  static INT_PTR CALLBACK DialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The user slot of the window is empty until the first message, which takes the object from
    // creatingDialog and stores it. Later messages find it in the slot, long after creatingDialog
    // has been cleared.
    auto* self = reinterpret_cast<RealDialog*>(GetWindowLongPtrW(window, DWLP_USER));
    if (self == nullptr) {
      self = creatingDialog;
      if (self == nullptr) {
        return FALSE;
      }
      // Set here and not only from the result of the creation, because the dialog's handlers
      // already run while the window is being created.
      self->window_ = window;
      SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
    }
    return self->Handle(window, message, wParam, lParam);
  }

  // The plug-in's dialog sees each message first, and the defaults below apply only to what it
  // leaves unhandled. WM_INITDIALOG is the exception: its return value tells the system whether to
  // set the focus, so the handled flag is not used for it.
  INT_PTR Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    const bool handled = dialog_.WindowProc(window, message, wParam, lParam, result);
    if (message == WM_INITDIALOG) {
      // A dialog that put the focus somewhere keeps it; otherwise the system chooses.
      const HWND focus = GetFocus();
      return focus != nullptr && IsChild(window, focus) ? FALSE : TRUE;
    }
    if (handled) {
      return TRUE;
    }
    const int control = LOWORD(wParam);
    if (message == WM_COMMAND && HIWORD(wParam) == 0 && (control == IDOK || control == IDCANCEL)) {
      // Only marks the end. Loop stops at its next turn, and the window stays alive until Run has
      // read its final view.
      ended_ = true;
      result_ = control;
      return TRUE;
    }
    // An unhandled WM_CLOSE also leaves here; the dialog manager turns it into an IDCANCEL
    // command, which comes back to this method and ends the dialog.
    return FALSE;
  }

  void Loop() {
    bool closeSent = false;
    while (!ended_) {
      MSG message;
      // Waiting messages are handled before the user is asked, so each action meets a dialog that
      // has dealt with the one before.
      if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // Only timers of the dialog window itself count. The picker watch has no window, and a
        // control's timer carries the control's handle.
        const bool tick = message.message == WM_TIMER && message.hwnd == window_;
        // Handles the dialog keys, such as Tab and Enter, and dispatches the message itself when
        // it returns true; dispatching again would deliver it twice.
        if (!IsDialogMessageW(window_, &message)) {
          TranslateMessage(&message);
          DispatchMessageW(&message);
        }
        // Counted after the dispatch, so the timer's handler has run by the time the user sees the
        // new count.
        ticks_ += tick ? 1 : 0;
        continue;
      }
      switch (user_.Advance(*this, ticks_)) {
      case DialogUser::Next::Acted:
        continue;
      case DialogUser::Next::WaitForTick:
        // Sleeps until a message arrives, for 100 ms at most, so waiting does not keep the
        // processor busy.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        continue;
      case DialogUser::Next::Done:
        break;
      }
      // The first Done posts a close request, which the next turns of the loop deliver before the
      // user is asked again. If the dialog is still open at the next Done, it is ended with
      // Cancel.
      if (!closeSent) {
        closeSent = true;
        PostMessageW(window_, WM_CLOSE, 0, 0);
        continue;
      }
      user_.ReportError(L"the dialog stayed open after the planned actions; ended with Cancel");
      ended_ = true;
      result_ = CancelResult;
    }
  }

  AK::Wwise::ISourceControlDialogBase& dialog_;
  const DialogTemplate& template_;
  DialogUser& user_;
  HWND window_ = nullptr;
  HWND answeredPicker_ = nullptr;
  std::map<int, HWND> lists_; // the host's lists, by the id of the placeholder they stand for
  bool ended_ = false;
  long long result_ = CancelResult;
  unsigned long long ticks_ = 0;
};

bool RealDialog::SavePicture(const std::wstring& path, std::wstring& error) {
  return SaveWindowPicture(window_, path, error);
}

} // namespace

// Nothing to remember here: this build reads its templates from the module's resources.
void UseTemplateScript(const std::wstring&) {}

HINSTANCE ModuleOfAddress(const void* address) {
  HMODULE module = nullptr;
  // The address is read as a place inside the module, not as a name. The reference count stays as
  // it is, so the caller must not free the module.
  const auto flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
  if (GetModuleHandleExW(flags, static_cast<LPCWSTR>(address), &module) == 0) {
    return nullptr;
  }
  return module;
}

// The system's picker is closed by WatchForPicker and is never given a path, so planned answers
// cannot be used as picks.
bool PicksFromScript() {
  return false;
}

// Without a display the system cannot make even the simplest window.
bool ScreenAvailable() {
  // A popup of one pixel without the visible style, so nothing flashes up while probing.
  const HWND probe =
      CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  if (probe == nullptr) {
    return false;
  }
  DestroyWindow(probe);
  return true;
}

bool LoadDialogTemplate(HINSTANCE resources, unsigned int templateId, DialogTemplate& dialog,
                        std::wstring& error) {
  const auto* name = MAKEINTRESOURCEW(templateId);
  WORD language = 0;
  // Takes the first language the system lists and stops there. If none is listed, language stays 0
  // and the lookup goes on with that.
  auto firstLanguage = [](HMODULE, LPCWSTR, LPCWSTR, WORD found, LONG_PTR into) -> BOOL {
    *reinterpret_cast<WORD*>(into) = found;
    return FALSE;
  };
  EnumResourceLanguagesW(resources, MAKEINTRESOURCEW(5), name, firstLanguage,
                         reinterpret_cast<LONG_PTR>(&language));
  const HRSRC found = FindResourceExW(resources, MAKEINTRESOURCEW(5), name, language);
  // Each step runs only if the one before it succeeded, so a single check of bytes covers all
  // three.
  const HGLOBAL loaded = found == nullptr ? nullptr : LoadResource(resources, found);
  const void* bytes = loaded == nullptr ? nullptr : LockResource(loaded);
  if (bytes == nullptr) {
    error = L"no template " + std::to_wstring(templateId) + L" in the module's resources: " + LastErrorText();
    return false;
  }
  // A view straight into the module's resource memory, valid while the module stays loaded; there
  // is nothing to free.
  const std::string_view data(static_cast<const char*>(bytes), SizeofResource(resources, found));
  if (!ParseBinaryTemplate(data, dialog, error)) {
    return false;
  }
  // The binary template holds neither its own id nor its language, so both are filled in from the
  // lookup.
  dialog.id = templateId;
  dialog.language = language;
  return true;
}

long long RunModalDialog(AK::Wwise::ISourceControlDialogBase& dialog, const DialogTemplate& dialogTemplate,
                         DialogUser& user, DialogView& finalView) {
  // The window object refers to the template, the dialog and the user without copying them; all
  // three belong to the caller and outlive this call.
  RealDialog window(dialog, dialogTemplate, user);
  return window.Run(finalView);
}

} // namespace hostsim

#endif
