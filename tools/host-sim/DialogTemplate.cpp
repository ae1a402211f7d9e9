/*
 * Reads dialog templates from two kinds of source, the little-endian bytes of a compiled template
 * or the text of a resource script, into the same DialogTemplate. The binary path moves one Reader
 * cursor through the fields in stored order, the dialog's first and then the controls', and stops
 * at the first field that does not fit. The script path collects the numeric #define lines first,
 * then takes the script line by line and keeps the open dialog as state between DIALOGEX and END.
 * Both paths store class names in lower case, and the check box tests depend on that.
 */
#include "DialogTemplate.h"

#include <cstring>
#include <cwctype>
#include <map>
#include <optional>

namespace hostsim {

// Searches in template order, so the first control wins when several share an id. The pointer goes
// into `controls` and lasts until that vector changes; nullptr means that no control has the id.
const ControlTemplate* DialogTemplate::Find(int controlId) const {
  for (const auto& control : controls) {
    if (control.id == controlId) {
      return &control;
    }
  }
  return nullptr;
}

// The low four bits hold one button kind, not separate flags, so they are compared as a number:
// 0x50010003 gives 3, a check box, while 0x50010004 gives 4, a radio button, which is left out.
bool IsCheckBox(const ControlTemplate& control) {
  const std::uint32_t kind = control.style & 0xF;
  return control.className == L"button" && (kind == 2 || kind == 3 || kind == 5 || kind == 6);
}

// Windows changes the state of these two kinds itself on a click; kinds 2 and 5 leave that to the
// dialog's code.
bool IsAutomaticCheckBox(const ControlTemplate& control) {
  const std::uint32_t kind = control.style & 0xF;
  return control.className == L"button" && (kind == 3 || kind == 6);
}

namespace {

// A compiled template can name a predefined class by number. An unlisted number is kept as text,
// so 0x86 becomes "#134".
std::wstring ClassOfOrdinal(unsigned int ordinal) {
  switch (ordinal) {
  case 0x80:
    return L"button";
  case 0x81:
    return L"edit";
  case 0x82:
    return L"static";
  case 0x83:
    return L"listbox";
  case 0x84:
    return L"scrollbar";
  case 0x85:
    return L"combobox";
  }
  return L"#" + std::to_wstring(ordinal);
}

std::wstring Lower(std::wstring text) {
  for (auto& c : text) {
    c = static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(c)));
  }
  return text;
}

// A cursor over the little-endian bytes of a binary template.
class Reader {
public:
  // The bytes are viewed, not copied, so their owner has to outlive the reader.
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  // The cursor moves after the bounds check, so a failed read leaves it and `value` as they were.
  // The low byte comes first: 0x34 0x12 gives 0x1234.
  bool Word(unsigned int& value) {
    if (at_ + 2 > bytes_.size()) {
      return false;
    }
    value = Byte(at_) | (Byte(at_ + 1) << 8);
    at_ += 2;
    return true;
  }
  bool Dword(std::uint32_t& value) {
    unsigned int low = 0;
    unsigned int high = 0;
    if (!Word(low) || !Word(high)) {
      return false;
    }
    value = static_cast<std::uint32_t>(low | (high << 16));
    return true;
  }
  bool Short(int& value) {
    unsigned int word = 0;
    if (!Word(word)) {
      return false;
    }
    // Reads the word as two's complement: 0xFFFF is 65535, less 65536 gives -1, while 0x7FFF stays
    // 32767.
    value = word >= 0x8000 ? static_cast<int>(word) - 0x10000 : static_cast<int>(word);
    return true;
  }
  bool ByteValue(unsigned int& value) {
    if (at_ + 1 > bytes_.size()) {
      return false;
    }
    value = Byte(at_++);
    return true;
  }
  // A zero-terminated UTF-16 text (characters of the basic plane only, as templates hold them).
  bool Text(std::wstring& text) {
    text.clear();
    for (unsigned int c = 0;;) {
      if (!Word(c)) {
        return false;
      }
      if (c == 0) {
        return true;
      }
      text += static_cast<wchar_t>(c);
    }
  }
  // A text or, after 0xFFFF, an ordinal.
  bool TextOrOrdinal(std::wstring& text, std::optional<unsigned int>& ordinal) {
    // Cleared first because a caller may pass the same optional twice; a number left from the
    // first text would otherwise look like the second one's.
    ordinal.reset();
    unsigned int first = 0;
    if (!Word(first)) {
      return false;
    }
    if (first == 0xFFFF) {
      unsigned int value = 0;
      if (!Word(value)) {
        return false;
      }
      ordinal = value;
      text.clear();
      return true;
    }
    // The word just read was a character, or the zero that ends an empty text, so the cursor goes
    // back for Text to read it again.
    at_ -= 2;
    return Text(text);
  }
  // Rounds up to a multiple of four, counted from the start of the bytes: 10 becomes 12, and 12
  // stays. This may step past the end, in which case the next read fails its bounds check.
  void AlignToDword() { at_ = (at_ + 3) & ~std::size_t{3}; }
  bool Skip(std::size_t count) {
    if (at_ + count > bytes_.size()) {
      return false;
    }
    at_ += count;
    return true;
  }

private:
  // Goes through unsigned char because plain char may be signed: 0xFF would then widen to
  // 0xFFFFFFFF and spoil the value that Word puts together.
  unsigned int Byte(std::size_t at) const { return static_cast<unsigned char>(bytes_[at]); }

  std::string_view bytes_;
  std::size_t at_ = 0;
};

// The dialog style bit that says font fields follow the title. The script parser sets it for a
// FONT line, so both sources mark a font in the same way.
constexpr std::uint32_t SetFontStyle = 0x40;

// The extended form puts a help id first, swaps the two styles and widens the control id to 32
// bits. After a failure `control` may be partly filled.
bool ParseControl(Reader& reader, bool extended, ControlTemplate& control) {
  // Controls start on a four-byte boundary, but the texts before them can end between two; without
  // this step the fields would be read shifted.
  reader.AlignToDword();
  std::uint32_t help = 0;
  if (extended && !reader.Dword(help)) {
    return false;
  }
  bool read = extended ? reader.Dword(control.exStyle) && reader.Dword(control.style)
                       : reader.Dword(control.style) && reader.Dword(control.exStyle);
  read = read && reader.Short(control.x) && reader.Short(control.y) && reader.Short(control.width) &&
         reader.Short(control.height);
  if (!read) {
    return false;
  }
  if (extended) {
    std::uint32_t id = 0;
    if (!reader.Dword(id)) {
      return false;
    }
    // 0xFFFFFFFF becomes -1, in step with the older form, where Short turns 0xFFFF into -1.
    control.id = static_cast<std::int32_t>(id);
  } else {
    int id = 0;
    if (!reader.Short(id)) {
      return false;
    }
    control.id = id;
  }
  std::wstring className;
  std::optional<unsigned int> classOrdinal;
  std::optional<unsigned int> textOrdinal;
  unsigned int extra = 0;
  if (!reader.TextOrOrdinal(className, classOrdinal) || !reader.TextOrOrdinal(control.text, textOrdinal) ||
      !reader.Word(extra) || !reader.Skip(extra)) {
    return false;
  }
  control.className = classOrdinal ? ClassOfOrdinal(*classOrdinal) : Lower(className);
  // A text given by number, such as 101 for an icon, is kept as "#101".
  if (textOrdinal) {
    control.text = L"#" + std::to_wstring(*textOrdinal);
  }
  return true;
}

} // namespace

// Fills `dialog` field by field, so after a false answer it may hold part of the template. Once a
// field fails, `read` stays false and the && chains skip the reads that follow.
bool ParseBinaryTemplate(std::string_view bytes, DialogTemplate& dialog, std::wstring& error) {
  Reader reader(bytes);
  unsigned int version = 0;
  unsigned int signature = 0;
  if (!reader.Word(version) || !reader.Word(signature)) {
    error = L"the template is too short";
    return false;
  }
  // An extended template starts with the words 1 and 0xFFFF. The older form has its style in that
  // place, which is why its branch starts again with a new reader.
  dialog.extended = version == 1 && signature == 0xFFFF;
  unsigned int count = 0;
  bool read = true;
  if (dialog.extended) {
    std::uint32_t help = 0;
    read = reader.Dword(help) && reader.Dword(dialog.exStyle) && reader.Dword(dialog.style);
  } else {
    reader = Reader(bytes);
    read = reader.Dword(dialog.style) && reader.Dword(dialog.exStyle);
  }
  read = read && reader.Word(count) && reader.Short(dialog.x) && reader.Short(dialog.y) &&
         reader.Short(dialog.width) && reader.Short(dialog.height);
  std::wstring menu;
  std::wstring windowClass;
  std::optional<unsigned int> ordinal;
  // The menu and the window class are read just to move past them; a zero word means none and
  // reads as an empty text.
  read = read && reader.TextOrOrdinal(menu, ordinal) && reader.TextOrOrdinal(windowClass, ordinal) &&
         reader.Text(dialog.title);
  // The font fields are present only with this style bit; reading them without it would use up the
  // first control's bytes. The extended form has weight, italic and character set between the size
  // and the name.
  if (read && (dialog.style & SetFontStyle) != 0) {
    unsigned int points = 0;
    unsigned int ignored = 0;
    read = reader.Word(points);
    if (dialog.extended) {
      read = read && reader.Word(ignored) && reader.ByteValue(ignored) && reader.ByteValue(ignored);
    }
    read = read && reader.Text(dialog.fontName);
    dialog.pointSize = points;
  }
  // `count` comes from a 16-bit word, so this makes at most 65535 entries. After a failed read the
  // remaining ones keep their defaults.
  dialog.controls.assign(count, ControlTemplate{});
  for (auto& control : dialog.controls) {
    read = read && ParseControl(reader, dialog.extended, control);
  }
  if (!read) {
    error = L"the template ends inside a field";
  }
  return read;
}

namespace {

// `text` holds a quoted text without its quotes, and `number` has a meaning for Number alone. A
// default token is End with an empty text, so comparing it with an expected mark such as a comma
// fails without a separate end check.
struct Token {
  enum class Kind { Name, Number, Text, Punctuation, End };
  Kind kind = Kind::End;
  std::wstring text;
  long long number = 0;
};

class ScriptTokens {
public:
  explicit ScriptTokens(std::wstring_view line) : line_(line) {}

  Token Next() {
    SkipBlanks();
    Token token;
    // The end of the line and a // comment both give End. The cursor does not move, so further
    // calls give End again.
    if (at_ >= line_.size() || (line_[at_] == L'/' && at_ + 1 < line_.size() && line_[at_ + 1] == L'/')) {
      return token;
    }
    const wchar_t c = line_[at_];
    if (c == L'"') {
      token.kind = Token::Kind::Text;
      for (++at_; at_ < line_.size(); ++at_) {
        // A doubled quote stands for one quote character. This test has to come before the closing
        // one, which would otherwise end the text at the first quote of the pair.
        if (line_[at_] == L'"' && at_ + 1 < line_.size() && line_[at_ + 1] == L'"') {
          token.text += L'"';
          ++at_;
        } else if (line_[at_] == L'"') {
          ++at_;
          break;
        } else {
          token.text += line_[at_];
        }
      }
      return token;
    }
    // A minus sign starts a number, so -1 is one token. Letters are taken in for hex digits and
    // the L suffix: 0x10L converts up to the L and gives 16. Base 0 also reads a leading 0 as
    // octal, so 010 gives 8.
    if (std::iswdigit(static_cast<std::wint_t>(c)) || c == L'-') {
      const std::size_t start = at_++;
      while (at_ < line_.size() && std::iswalnum(static_cast<std::wint_t>(line_[at_]))) {
        ++at_;
      }
      token.kind = Token::Kind::Number;
      token.text = std::wstring(line_.substr(start, at_ - start));
      token.number = std::wcstoll(token.text.c_str(), nullptr, 0);
      if (!token.text.empty() && (token.text.back() == L'L' || token.text.back() == L'l')) {
        token.text.pop_back();
      }
      return token;
    }
    if (std::iswalpha(static_cast<std::wint_t>(c)) || c == L'_') {
      const std::size_t start = at_;
      while (at_ < line_.size() &&
             (std::iswalnum(static_cast<std::wint_t>(line_[at_])) || line_[at_] == L'_')) {
        ++at_;
      }
      token.kind = Token::Kind::Name;
      token.text = std::wstring(line_.substr(start, at_ - start));
      return token;
    }
    token.kind = Token::Kind::Punctuation;
    token.text = std::wstring(1, c);
    ++at_;
    return token;
  }

private:
  void SkipBlanks() {
    while (at_ < line_.size() && (line_[at_] == L' ' || line_[at_] == L'\t' || line_[at_] == L'\r')) {
      ++at_;
    }
  }

  std::wstring_view line_;
  std::size_t at_ = 0;
};

// The system names that the templates use, beside the plug-in's own #define lines.
const std::map<std::wstring, long long>& SystemNames() {
  // Built on the first call. Value looks here after the #define lines, so a script's own
  // definition of one of these names wins.
  static const std::map<std::wstring, long long> names{
      {L"IDOK", 1},
      {L"IDCANCEL", 2},
      {L"WS_VISIBLE", 0x10000000},
      {L"WS_CHILD", 0x40000000},
      {L"WS_DISABLED", 0x08000000},
      {L"WS_TABSTOP", 0x00010000},
      {L"LANG_ENGLISH", 0x09},
      {L"SUBLANG_ENGLISH_UK", 0x02},
  };
  return names;
}

class ScriptParser {
public:
  // Keeps a #define whose value starts with a number and passes over one that has no value or
  // refers to another name. A later definition replaces an earlier one.
  bool AddDefines(const std::wstring& text) {
    ForEachLine(text, [&](std::wstring_view line) {
      ScriptTokens tokens(line);
      Token hash = tokens.Next();
      if (hash.text != L"#") {
        return;
      }
      if (tokens.Next().text != L"define") {
        return;
      }
      const Token name = tokens.Next();
      const Token value = tokens.Next();
      if (name.kind == Token::Kind::Name && value.kind == Token::Kind::Number) {
        defines_[name.text] = value.number;
      }
    });
    return true;
  }

  // After the first error the visitor still counts lines but parses no more, so the message names
  // the first bad line, counted from 1. Dialogs added before the error stay in `dialogs`.
  bool Parse(const std::wstring& script, std::vector<DialogTemplate>& dialogs, std::wstring& error) {
    bool ok = true;
    std::size_t lineNumber = 0;
    ForEachLine(script, [&](std::wstring_view line) {
      ++lineNumber;
      if (ok && !ParseLine(line, dialogs)) {
        error = L"line " + std::to_wstring(lineNumber) + L": " + error_;
        ok = false;
      }
    });
    if (ok && open_) {
      error = L"a DIALOGEX statement has no END";
      ok = false;
    }
    return ok;
  }

private:
  // Lines come without their \n; a \r stays and is skipped later as a blank. Because of the <=, an
  // empty text still gives one empty line.
  template <typename Visit> static void ForEachLine(const std::wstring& text, Visit&& visit) {
    std::size_t start = 0;
    while (start <= text.size()) {
      std::size_t end = text.find(L'\n', start);
      if (end == std::wstring::npos) {
        end = text.size();
      }
      visit(std::wstring_view(text).substr(start, end - start));
      start = end + 1;
    }
  }

  bool Value(const Token& token, long long& value) {
    if (token.kind == Token::Kind::Number) {
      value = token.number;
      return true;
    }
    if (token.kind != Token::Kind::Name) {
      error_ = L"a value is missing";
      return false;
    }
    if (const auto found = defines_.find(token.text); found != defines_.end()) {
      value = found->second;
      return true;
    }
    if (const auto found = SystemNames().find(token.text); found != SystemNames().end()) {
      value = found->second;
      return true;
    }
    error_ = L"unknown name " + token.text;
    return false;
  }

  // value ("|" value)*, where "NOT value" clears those bits from the whole.
  bool Style(ScriptTokens& tokens, Token& next, std::uint32_t base, std::uint32_t& style) {
    // On entry `next` is the first token of the expression, and on success the first one after it,
    // so the caller can check for a comma. Set and cleared bits stay apart until the end, so NOT
    // wins wherever it stands: base 0x50000000 with NOT WS_VISIBLE gives 0x40000000.
    std::uint32_t set = base;
    std::uint32_t cleared = 0;
    while (true) {
      bool negate = false;
      if (next.kind == Token::Kind::Name && next.text == L"NOT") {
        negate = true;
        next = tokens.Next();
      }
      long long value = 0;
      if (!Value(next, value)) {
        return false;
      }
      (negate ? cleared : set) |= static_cast<std::uint32_t>(value);
      next = tokens.Next();
      if (next.text != L"|") {
        break;
      }
      next = tokens.Next();
    }
    style = set & ~cleared;
    return true;
  }

  // Numbers separated by commas, as many as `values` holds.
  bool Numbers(ScriptTokens& tokens, Token& next, std::vector<long long>& values) {
    // Uses `next` as Style does. A vector of one element reads a single value and expects no
    // comma.
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i > 0) {
        if (next.text != L",") {
          error_ = L"a comma is missing";
          return false;
        }
        next = tokens.Next();
      }
      if (!Value(next, values[i])) {
        return false;
      }
      next = tokens.Next();
    }
    return true;
  }

  // LANGUAGE is handled first because it may stand outside a dialog. Outside one, a line counts if
  // its second token is DIALOGEX; inside one, the line goes to ParseDialogLine.
  bool ParseLine(std::wstring_view line, std::vector<DialogTemplate>& dialogs) {
    ScriptTokens tokens(line);
    Token first = tokens.Next();
    if (first.kind == Token::Kind::End || first.text == L"#") {
      return true;
    }
    if (first.text == L"LANGUAGE") {
      std::vector<long long> parts(2);
      Token next = tokens.Next();
      if (!Numbers(tokens, next, parts)) {
        return false;
      }
      // The sublanguage goes above the low ten bits: LANG_ENGLISH 9 and SUBLANG_ENGLISH_UK 2 give
      // (2 << 10) | 9 = 2057. The value holds for dialogs that start after this line.
      language_ = static_cast<unsigned int>((parts[1] << 10) | parts[0]);
      return true;
    }
    if (!open_) {
      Token second = tokens.Next();
      if (second.text != L"DIALOGEX") {
        return true; // another kind of resource
      }
      long long id = 0;
      std::vector<long long> box(4);
      Token next = tokens.Next();
      if (!Value(first, id) || !Numbers(tokens, next, box)) {
        return false;
      }
      dialogs.emplace_back();
      // Points into the caller's vector. It stays valid while the dialog is open, because another
      // one is added only after END has reset it.
      current_ = &dialogs.back();
      current_->id = static_cast<unsigned int>(id);
      current_->language = language_;
      current_->extended = true;
      current_->x = static_cast<int>(box[0]);
      current_->y = static_cast<int>(box[1]);
      current_->width = static_cast<int>(box[2]);
      current_->height = static_cast<int>(box[3]);
      open_ = true;
      return true;
    }
    return ParseDialogLine(first, tokens);
  }

  bool ParseDialogLine(const Token& first, ScriptTokens& tokens) {
    Token next = tokens.Next();
    if (first.text == L"STYLE") {
      return Style(tokens, next, 0, current_->style);
    }
    if (first.text == L"EXSTYLE") {
      return Style(tokens, next, 0, current_->exStyle);
    }
    if (first.text == L"CAPTION") {
      current_->title = next.text;
      current_->style |= 0x00C00000; // the compiler gives a dialog with a caption the caption style
      return true;
    }
    if (first.text == L"FONT") {
      long long points = 0;
      if (!Value(next, points)) {
        return false;
      }
      if (tokens.Next().text != L",") {
        error_ = L"a comma is missing";
        return false;
      }
      current_->pointSize = static_cast<unsigned int>(points);
      current_->fontName = tokens.Next().text;
      current_->style |= SetFontStyle;
      return true;
    }
    if (first.text == L"BEGIN") {
      return true;
    }
    if (first.text == L"END") {
      open_ = false;
      current_ = nullptr;
      return true;
    }
    if (first.text == L"CONTROL") {
      return ParseControlLine(tokens, next);
    }
    error_ = L"unknown statement " + first.text;
    return false;
  }

  // CONTROL "text", id, "class", style, x, y, width, height[, extended style]
  bool ParseControlLine(ScriptTokens& tokens, Token& next) {
    // Filled as a local object and added at the end, so a line that fails leaves no half-read
    // control in the dialog.
    ControlTemplate control;
    control.text = next.text;
    std::vector<long long> id(1);
    if (tokens.Next().text != L",") {
      error_ = L"a comma is missing";
      return false;
    }
    next = tokens.Next();
    if (!Numbers(tokens, next, id) || next.text != L",") {
      error_ = L"a comma is missing";
      return false;
    }
    control.id = static_cast<std::int32_t>(id[0]);
    next = tokens.Next();
    control.className = Lower(next.text);
    if (tokens.Next().text != L",") {
      error_ = L"a comma is missing";
      return false;
    }
    next = tokens.Next();
    // Like the resource compiler, every CONTROL is a visible child unless the script says otherwise.
    if (!Style(tokens, next, 0x50000000, control.style) || next.text != L",") {
      // Parse stops at the first failure, so error_ is still empty here unless Style has just set
      // it; that reason is then kept.
      error_ = error_.empty() ? L"a comma is missing" : error_;
      return false;
    }
    next = tokens.Next();
    std::vector<long long> box(4);
    if (!Numbers(tokens, next, box)) {
      return false;
    }
    control.x = static_cast<int>(box[0]);
    control.y = static_cast<int>(box[1]);
    control.width = static_cast<int>(box[2]);
    control.height = static_cast<int>(box[3]);
    if (next.text == L",") {
      next = tokens.Next();
      if (!Style(tokens, next, 0, control.exStyle)) {
        return false;
      }
    }
    current_->controls.push_back(std::move(control));
    return true;
  }

  std::map<std::wstring, long long> defines_;
  unsigned int language_ = 0;
  bool open_ = false;
  DialogTemplate* current_ = nullptr;
  std::wstring error_;
};

} // namespace

bool ParseResourceScript(const std::wstring& script, const std::vector<std::wstring>& headers,
                         std::vector<DialogTemplate>& dialogs, std::wstring& error) {
  // The script's definitions are collected before it is parsed, so a name may be used above its
  // #define. Dialogs are appended to what `dialogs` already holds.
  ScriptParser parser;
  for (const auto& header : headers) {
    parser.AddDefines(header);
  }
  parser.AddDefines(script);
  return parser.Parse(script, dialogs, error);
}

} // namespace hostsim
