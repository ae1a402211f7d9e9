// Windows build: the file view as a list-view control in report mode, its small image list made from the
// icons the plug-in handed over, shown on the screen long enough to be pictured.
#if defined(_WIN32)

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "DialogRunner.h"
#include "FileView.h"

namespace hostsim {

namespace {

constexpr wchar_t FrameClass[] = L"HostSimFileView";

// Empties the queue without blocking and returns when nothing is waiting.
void PumpMessages() {
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

HWND MakeFrame(const std::wstring& title) {
  static const bool registered = [] {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = FrameClass;
    return RegisterClassW(&windowClass) != 0;
  }();
  if (!registered) {
    return nullptr;
  }
  // No icon in the title bar: the host stand-in has none of its own, and the system's default would
  // not be the authoring tool's.
  return CreateWindowExW(WS_EX_DLGMODALFRAME, FrameClass, title.c_str(),
                         WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 40, 40, 640, 200, nullptr, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

void AddColumn(HWND list, int index, const wchar_t* heading) {
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT | LVCF_SUBITEM;
  // The structure's field is not const because it also serves for reading text back; on insertion
  // the control just reads it.
  column.pszText = const_cast<wchar_t*>(heading);
  column.iSubItem = index;
  SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
}

// The row has to exist already, so its item is inserted first.
void SetCell(HWND list, int row, int column, const std::wstring& text) {
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = const_cast<wchar_t*>(text.c_str());
  SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// Adds a fully transparent 16 x 16 image to the list; its index.
int BlankImage(HIMAGELIST images) {
  const HDC screen = GetDC(nullptr);
  const HBITMAP colour = CreateCompatibleBitmap(screen, 16, 16);
  ReleaseDC(nullptr, screen);
  std::vector<unsigned char> ones(16 * 2 * 16, 0xFF); // a 1-bit mask, every pixel transparent
  const HBITMAP mask = CreateBitmap(16, 16, 1, 1, ones.data());
  const int index = ImageList_Add(images, colour, mask);
  DeleteObject(colour);
  DeleteObject(mask);
  return index;
}

} // namespace

bool SaveFileViewPicture(const std::wstring& title, const std::vector<FileViewRow>& rows,
                         const std::wstring& path, std::wstring& error) {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  const HWND frame = MakeFrame(title);
  if (frame == nullptr) {
    error = L"cannot make the file view's window";
    return false;
  }
  // The list shares the image list, which goes with the frame below.
  const HWND list = CreateWindowExW(
      0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHAREIMAGELISTS | LVS_NOSORTHEADER, 0, 0,
      600, 160, frame, nullptr, GetModuleHandleW(nullptr), nullptr);
  SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  const HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 6, 0);
  SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
  AddColumn(list, 0, L"Name");
  AddColumn(list, 1, L"Status");
  AddColumn(list, 2, L"Owner");

  // A file without an overlay icon gets an empty image, so that every name starts in the same column.
  const int blank = BlankImage(images);
  std::vector<HICON> icons; // one image per distinct icon, at its index in the image list after the blank
  for (std::size_t row = 0; row < rows.size(); ++row) {
    int image = blank;
    if (rows[row].icon != nullptr) {
      const auto known = std::find(icons.begin(), icons.end(), rows[row].icon);
      if (known == icons.end()) {
        icons.push_back(rows[row].icon);
        ImageList_AddIcon(images, rows[row].icon);
      }
      image =
          blank + 1 + static_cast<int>(std::find(icons.begin(), icons.end(), rows[row].icon) - icons.begin());
    }
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = static_cast<int>(row);
    item.iImage = image;
    item.pszText = const_cast<wchar_t*>(rows[row].name.c_str());
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    SetCell(list, static_cast<int>(row), 1, rows[row].status);
    SetCell(list, static_cast<int>(row), 2, rows[row].owner);
  }
  int width = 4;
  for (int column = 0; column < 3; ++column) {
    SendMessageW(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), LVSCW_AUTOSIZE_USEHEADER);
    width += static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
  }
  // Room for the header and every row, without scroll bars.
  RECT header{};
  GetWindowRect(reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0)), &header);
  RECT item{};
  item.left = LVIR_BOUNDS;
  SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
  const int rowHeight = rows.empty() ? 0 : item.bottom - item.top;
  const int height = (header.bottom - header.top) + rowHeight * static_cast<int>(rows.size()) + 4;
  SetWindowPos(list, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOMOVE);
  RECT outer{0, 0, width, height};
  AdjustWindowRectEx(&outer, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_DLGMODALFRAME);
  SetWindowPos(frame, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOZORDER | SWP_NOMOVE);
  ShowWindow(frame, SW_SHOWNORMAL);
  UpdateWindow(frame);
  // The system paints the list as its messages arrive; let them all arrive before the picture.
  for (int round = 0; round < 20; ++round) {
    PumpMessages();
    Sleep(10);
  }
  const bool saved = SaveWindowPicture(frame, path, error);
  DestroyWindow(frame);
  ImageList_Destroy(images);
  PumpMessages();
  return saved;
}

} // namespace hostsim

#endif
