// A dialog template as the host reads it: the dialog's style, title, font and size, and every control
// in template order. Read from a module's resources (Windows) or from the resource script (headless).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hostsim {

struct ControlTemplate {
  std::int32_t id = 0;
  std::wstring className; // "button", "edit", "static", ... in lower case
  std::wstring text;
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct DialogTemplate {
  unsigned int id = 0;
  unsigned int language = 0; // the resource's language id, 2057 for English (United Kingdom)
  bool extended = false;     // the template has the extended form
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  std::wstring title;
  std::wstring fontName;
  unsigned int pointSize = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  std::vector<ControlTemplate> controls;

  [[nodiscard]] const ControlTemplate* Find(int controlId) const;
};

// The system's window and control styles that the host stand-in looks at.
inline constexpr std::uint32_t VisibleStyle = 0x10000000;
inline constexpr std::uint32_t DisabledStyle = 0x08000000;
inline constexpr std::uint32_t ReadOnlyEditStyle = 0x0800;
inline constexpr std::uint32_t MultiLineEditStyle = 0x0004;

// A check box by its button style (the low four bits): check box, automatic, three-state or automatic
// three-state.
[[nodiscard]] bool IsCheckBox(const ControlTemplate& control);
[[nodiscard]] bool IsAutomaticCheckBox(const ControlTemplate& control);

// The binary template as the resource holds it (DLGTEMPLATEEX, or the older DLGTEMPLATE); false with
// error set when the bytes are not a whole template.
bool ParseBinaryTemplate(std::string_view bytes, DialogTemplate& dialog, std::wstring& error);

// Every DIALOGEX statement of a resource script; names are resolved through the #define lines of the
// script and of `headers` (the texts of the headers it includes) and the few system names it uses.
bool ParseResourceScript(const std::wstring& script, const std::vector<std::wstring>& headers,
                         std::vector<DialogTemplate>& dialogs, std::wstring& error);

} // namespace hostsim
