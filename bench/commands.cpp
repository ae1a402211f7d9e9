// QueryFilesStatus on large status answers, beside a plain competent implementation measured on the
// same bytes in the same rounds (the row's guard: at most 0.6 times its time); and the command text of
// large selections.
//
// The answer is built as the client sends it (UTF-8, CR LF, the marker line). The row is what the
// plug-in does with those bytes: read in the session's pieces, decoded, framed, cut into lines, and each
// line parsed and matched as it is cut, against as many requested files as the answer has lines. The
// plain implementation decodes the whole answer, splits it into lines and fields, keeps one
// std::unordered_map of views of the folded paths, and looks every requested file up in it.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <functional>
#include <new>
#include <random>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "Bench.h"
#include "HostOs.h"
#include "commands/ChangeCommands.h"
#include "commands/LetterCase.h"
#include "commands/StatusParsing.h"
#include "commands/StatusQuery.h"
#include "platform/path_style.h"
#include "platform/search.h"
#include "platform/text.h"
#include "shell/Protocol.h"
#include "shell/ShellSession.h"
#include "tests/common/WholeAnswer.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

// Live and peak heap bytes of this program, counted in the global allocation functions.
namespace {
std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};
constexpr std::size_t HeaderSize = alignof(std::max_align_t);

void* Allocate(std::size_t size) {
  void* block = std::malloc(size + HeaderSize);
  if (block == nullptr) {
    throw std::bad_alloc();
  }
  *static_cast<std::size_t*>(block) = size;
  const std::size_t live = liveBytes.fetch_add(size, std::memory_order_relaxed) + size;
  std::size_t peak = peakBytes.load(std::memory_order_relaxed);
  while (live > peak && !peakBytes.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
  }
  return static_cast<char*>(block) + HeaderSize;
}

void Release(void* pointer) {
  if (pointer == nullptr) {
    return;
  }
  void* block = static_cast<char*>(pointer) - HeaderSize;
  liveBytes.fetch_sub(*static_cast<std::size_t*>(block), std::memory_order_relaxed);
  std::free(block);
}
} // namespace

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* pointer) noexcept {
  Release(pointer);
}
void operator delete[](void* pointer) noexcept {
  Release(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
  Release(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
  Release(pointer);
}
void operator delete(void* pointer, const std::nothrow_t&) noexcept {
  Release(pointer);
}
void operator delete[](void* pointer, const std::nothrow_t&) noexcept {
  Release(pointer);
}

namespace {

// Peak heap bytes above what was live when the measured work started.
std::size_t PeakAbove(std::size_t baseline) {
  const std::size_t peak = peakBytes.load();
  return peak > baseline ? peak - baseline : 0;
}
void ResetPeak() {
  peakBytes.store(liveBytes.load());
}

// Folder and file names of an audio project, some with non-ASCII letters.
const std::vector<std::wstring> FolderNames = {
    L"Originals",   L"SFX",
    L"Voices",      L"Music",
    L"Ambience",    L"Weapons",
    L"Footsteps",   L"Creatures",
    L"Vehicles",    L"Interface",
    L"M\u00fasica", L"B\u00fchne",
    L"\u00c4rger",  L"\u65e5\u672c\u8a9e",
    L"English(US)", L"French(France)",
    L"Work Units",  L"Actor-Mixer Hierarchy",
    L"Dialogue",    L"Cinematics",
};
const std::vector<std::wstring> FileStems = {
    L"hit",         L"swing", L"step_grass",      L"step_stone",        L"roar", L"engine_loop",
    L"click",       L"theme", L"ambience_forest", L"Default Work Unit", L"line", L"expl\u00f6sion",
    L"d\u00e9part", L"wind",
};

struct Answer {
  std::string bytes;                  // as the client sends it, marker line included
  std::vector<std::wstring> requests; // as many files as lines, half of them listed in the answer
};

Answer MakeAnswer(std::size_t lineCount) {
  std::mt19937 random(static_cast<std::mt19937::result_type>(lineCount));
  auto pick = [&](const std::vector<std::wstring>& names) { return names[random() % names.size()]; };
  auto makePath = [&](std::size_t index) {
    std::wstring path = L"C:\\Users\\sound\\Projects\\Adventure";
    for (int depth = 0; depth < 4; ++depth) {
      path += L'\\';
      path += pick(FolderNames);
    }
    path += L'\\';
    path += pick(FileStems);
    path += L'_';
    path += std::to_wstring(index);
    path += (random() % 8 == 0) ? L".wwu" : L".wav";
    return path;
  };
  const wchar_t* codes[] = {L"CH", L"CO CH", L"CO", L"PR", L"AD", L"LD",
                            L"DE", L"IG PR", L"CL", L"DC", L"HC", L"MV"};

  std::wstring text;
  Answer answer;
  answer.requests.reserve(lineCount);
  for (std::size_t i = 0; i < lineCount; ++i) {
    const std::wstring code = codes[random() % std::size(codes)];
    const std::wstring path = makePath(i);
    text += code;
    text += FieldSeparator;
    text += path;
    text += FieldSeparator;
    text += L"cs:" + std::to_wstring(1000 + random() % 90000);
    if (code == L"MV") {
      text += FieldSeparator;
      text += path + L".moved";
    }
    text += L"\r\n";
    if (i % 2 == 0) {
      // The host writes the drive and the extension in its own letter case.
      std::wstring request = code == L"MV" ? path + L".moved" : path;
      request[0] = L'c';
      std::transform(request.end() - 4, request.end(), request.end() - 4, [](wchar_t c) {
        return static_cast<wchar_t>(std::towupper(static_cast<std::wint_t>(c)));
      });
      answer.requests.push_back(std::move(request));
    } else {
      answer.requests.push_back(makePath(lineCount + i)); // a controlled file that the answer does not list
    }
  }
  text += L"CommandResult 0\r\n";
  // The selection names the files in another order than the answer, but the plug-in builds its list
  // of them in that order: copied after the shuffle, the names lie in memory as a fresh list does.
  std::shuffle(answer.requests.begin(), answer.requests.end(), random);
  answer.requests = std::vector<std::wstring>(answer.requests.begin(), answer.requests.end());
  answer.bytes = platform::ToUtf8(text);
  return answer;
}

// The next CR LF in `bytes` from `from` on, or npos. Sixteen bytes a comparison where the processor
// has SSE2: some C runtimes search bytes one at a time, and the floor must not be held back by that.
std::size_t FindCrLf(std::string_view bytes, std::size_t from) {
  std::size_t i = from;
#if defined(__SSE2__) || defined(_M_X64)
  const __m128i cr = _mm_set1_epi8('\r');
  for (; i + 16 <= bytes.size(); i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i));
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, cr)));
    while (mask != 0) {
      const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(mask));
      if (at + 1 < bytes.size() && bytes[at + 1] == '\n') {
        return at;
      }
      mask &= mask - 1;
    }
  }
#endif
  return bytes.find("\r\n", i);
}

// The floor: decode every line and find its fields, keeping nothing. Each line is decoded into the
// same buffer, so the floor never leaves the cache: it is what any reading of these bytes must pay, and
// no reading that keeps anything gets there. Lines and fields are found with the fastest searches at
// hand, so that the floor is not the runtime's searches.
std::size_t Floor(const std::string& bytes) {
  const std::string_view all(bytes);
  std::wstring line;
  std::size_t fields = 0;
  std::size_t position = 0;
  while (position < all.size()) {
    std::size_t end = FindCrLf(all, position);
    if (end == std::string_view::npos) {
      end = all.size();
    }
    line.clear();
    platform::AppendFromUtf8(all.substr(position, end - position), line);
    for (std::size_t at = 0;; ++fields) {
      const std::size_t found = platform::FindText(line, FieldSeparator, at);
      if (found == std::wstring_view::npos) {
        break;
      }
      at = found + FieldSeparator.size();
    }
    position = end + 2;
  }
  return fields;
}

// The piece size the session decodes and cuts at; TRELLIC_PIECE_KB tries another.
std::size_t PieceBytes() {
  static const std::size_t bytes = [] {
    const char* value = std::getenv("TRELLIC_PIECE_KB");
    const int kilobytes = value == nullptr ? 0 : std::atoi(value);
    return kilobytes > 0 ? static_cast<std::size_t>(kilobytes) * 1024 : AnswerPieceBytes;
  }();
  return bytes;
}

// Reads `bytes` as the session does: reads of the session's size, decoded, framed and cut as they
// come, their lines handed to the cutter's receiver, without the marker line. Gives what the cutter
// kept (nothing when it hands its lines over).
std::vector<std::wstring> ReadAnswer(const std::string& bytes, AnswerLineCutter& cutter) {
  platform::Utf8Decoder decoder;
  AnswerStream stream;
  std::wstring text;
  for (std::size_t at = 0; at < bytes.size(); at += ShellSession::ReadBytes) {
    const auto end = FeedAnswerBytes(std::string_view(bytes).substr(at, ShellSession::ReadBytes), decoder,
                                     stream, cutter, text, PieceBytes());
    if (end) {
      return cutter.Finish(end->markerLineStart);
    }
  }
  return {};
}

// The whole row of QueryFilesStatus: each line goes into the match as it is cut.
void MatchAnswer(const std::string& bytes, const std::vector<std::wstring>& requests,
                 std::vector<StatusFlags>& flags) {
  FilesStatusMatch match(requests);
  AnswerLineCutter cutter(match);
  (void)ReadAnswer(bytes, cutter);
  match.Result(flags);
}

// The answer's lines as the session keeps them for a command whose reader asks for them all.
std::vector<std::wstring> AnswerLinesOf(const std::string& bytes) {
  AnswerLineCutter cutter;
  return ReadAnswer(bytes, cutter);
}

// The field of `line` that starts `skip` separators after `from`, or false when the line has fewer.
bool PlainField(std::wstring_view line, std::size_t from, int skip, std::size_t& start, std::size_t& end) {
  start = from;
  for (; skip > 0; --skip) {
    const std::size_t next = line.find(FieldSeparator, start);
    if (next == std::wstring_view::npos) {
      return false;
    }
    start = next + FieldSeparator.size();
  }
  end = std::min(line.find(FieldSeparator, start), line.size());
  return true;
}

// The plain reference of the whole row, as a competent programmer writes it without tuning: the answer
// decoded at once and split into lines and fields with the standard library's searches; each line's
// codes are those of the status code table found in its first field, and its path (field 1, field 3 of
// a moved item) is folded in place in the command layer's letter case and entered, as a view, into one
// std::unordered_map (the first line of a path wins); each requested file is folded into one buffer and
// looked up.
void PlainRow(const std::string& bytes, const std::vector<std::wstring>& files,
              std::vector<StatusFlags>& flagsOut) {
  std::wstring text = platform::FromUtf8(bytes);
  std::unordered_map<std::wstring_view, StatusFlags> byPath;
  byPath.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), L'\n')));
  for (std::size_t position = 0; position < text.size();) {
    const std::size_t lineEnd = std::min(text.find(L"\r\n", position), text.size());
    const std::size_t lineStart = position;
    position = lineEnd + 2;
    const std::wstring_view line(text.data() + lineStart, lineEnd - lineStart);
    if (line.starts_with(ResultMarker)) {
      break;
    }
    const std::size_t codesEnd = line.find(FieldSeparator);
    if (codesEnd == std::wstring_view::npos) {
      continue;
    }
    const std::wstring_view codes = line.substr(0, codesEnd);
    StatusFlags flags;
    for (const StatusCode& code : StatusCodes) {
      if (codes.find(code.code) != std::wstring_view::npos) {
        flags |= code.bit;
      }
    }
    const int skip = HasAny(flags, StatusFlags::Moved | StatusFlags::LocallyMoved) ? 2 : 0;
    std::size_t start = 0;
    std::size_t end = 0;
    if (!PlainField(line, codesEnd + FieldSeparator.size(), skip, start, end)) {
      continue;
    }
    wchar_t* path = text.data() + lineStart + start;
    std::transform(path, path + (end - start), path, FoldLetterCase);
    byPath.try_emplace(std::wstring_view(path, end - start), flags);
  }
  flagsOut.assign(files.size(), StatusFlags{});
  std::wstring folded;
  for (std::size_t i = 0; i < files.size(); ++i) {
    folded.assign(files[i]);
    std::transform(folded.begin(), folded.end(), folded.begin(), FoldLetterCase);
    if (const auto found = byPath.find(folded); found != byPath.end()) {
      flagsOut[i] = found->second;
    }
  }
}

// The row's guard against the plain implementation.
constexpr bench::Limit RowGuard{"guard", 0.6};

// Per-line costs of one size, for the comparison of sizes at the end.
struct PerLine {
  double plain = 0;
  double row = 0;
};

std::size_t PeakHeapOf(const std::function<void()>& body) {
  const std::size_t baseline = liveBytes.load();
  ResetPeak();
  body();
  return PeakAbove(baseline);
}

PerLine StatusBenchmark(std::size_t lineCount, int rounds) {
  const Answer answer = MakeAnswer(lineCount);
  const double lines = static_cast<double>(lineCount);
  const double answerBytes = static_cast<double>(answer.bytes.size());
  const std::vector<std::wstring> answerLines = AnswerLinesOf(answer.bytes);

  // All four in turn within each round, so that a machine that changes speed during the run changes
  // all of them alike and the ratios stay fair.
  std::vector<StatusFlags> rowFlags;
  std::vector<StatusFlags> plainFlags;
  std::vector<StatusFlags> matchFlags;
  const auto samples = bench::Interleaved(
      rounds,
      [&] {
        return bench::Timed([&] {
          PlainRow(answer.bytes, answer.requests, plainFlags);
          bench::Consume(plainFlags.data());
        });
      },
      [&] {
        return bench::Timed([&] {
          MatchAnswer(answer.bytes, answer.requests, rowFlags);
          bench::Consume(rowFlags.data());
        });
      },
      [&] {
        return bench::Timed([&] {
          whole_answer::MatchFilesStatus(answerLines, answer.requests, matchFlags);
          bench::Consume(matchFlags.data());
        });
      },
      [&] {
        return bench::Timed([&] {
          static std::size_t sink = 0;
          sink += Floor(answer.bytes);
          bench::Consume(&sink);
        });
      });
  if (plainFlags != rowFlags || matchFlags != rowFlags) {
    std::fprintf(stderr, "the plain implementation and the row disagree at %zu lines\n", lineCount);
    std::exit(1);
  }
  const auto& [plain, row, match, floor] = std::tie(samples[0], samples[1], samples[2], samples[3]);
  const std::size_t hits = static_cast<std::size_t>(
      std::count_if(rowFlags.begin(), rowFlags.end(), [](StatusFlags f) { return f != 0; }));

  // Peak heap of one run of each, above what was live before.
  const std::size_t rowPeak = PeakHeapOf([&] { MatchAnswer(answer.bytes, answer.requests, rowFlags); });
  const std::size_t plainPeak = PeakHeapOf([&] { PlainRow(answer.bytes, answer.requests, plainFlags); });

  std::printf("--- %zu lines, %.2f MB as the client sent them, %zu requested files (%zu of them listed), %d "
              "rounds\n",
              lineCount, answerBytes / 1e6, answer.requests.size(), hits, rounds);
  bench::ReportPaired("plain: decode, split, unordered_map of folded views, lookups", plain);
  bench::ReportPaired("the row: QueryFilesStatus's read, parse and match of the bytes", row, plain, RowGuard);
  bench::ReportPaired("  parse + match of lines already cut", match, plain);
  bench::ReportPaired("  floor: decode + lines + fields, nothing kept", floor, plain);
  std::printf("  per line, plain: %.1f ns\n", bench::Median(plain) / lines);
  std::printf("  per line, the row: %.1f ns\n", bench::Median(row) / lines);
  std::printf("  peak heap above the inputs, the row: %.1f MB, %.2f times the answer's bytes\n",
              static_cast<double>(rowPeak) / 1e6, static_cast<double>(rowPeak) / answerBytes);
  std::printf("  peak heap above the inputs, plain: %.1f MB, %.2f times the answer's bytes\n",
              static_cast<double>(plainPeak) / 1e6, static_cast<double>(plainPeak) / answerBytes);
  std::fflush(stdout);
  return PerLine{bench::Median(plain) / lines, bench::Median(row) / lines};
}

void FileListBenchmark() {
  double perFileAt2000 = 0;
  for (const std::size_t count : {std::size_t{2000}, std::size_t{20000}}) {
    std::vector<std::wstring> files;
    for (std::size_t i = 0; i < count; ++i) {
      files.push_back(L"C:\\Users\\sound\\Projects\\Adventure\\Originals\\SFX\\Weapons\\Sword\\hit_" +
                      std::to_wstring(i) + L".wav");
    }
    std::size_t length = 0;
    const double ns = bench::MedianNs(21, [&] {
      const CommandText text = AddCommandText(false, files);
      length = text.Text().size();
      bench::Consume(text.Text().data());
    });
    const double perFile = ns / static_cast<double>(count);
    if (count == 2000) {
      perFileAt2000 = perFile;
    }
    bench::Report(
        "add command text, " + std::to_string(count) + " files (" + std::to_string(length) + " chars)", ns);
    std::printf("  %.1f ns per file, %.2f x the per-file cost at 2000 files\n", perFile,
                perFile / perFileAt2000);
  }
}

// The simulated client is built beside this program.
std::wstring SimulatorBeside(const char* self, std::wstring& directory) {
  const std::wstring path = platform::FromUtf8(self);
  const std::size_t slash = path.find_last_of(L"/\\");
  directory = slash == std::wstring::npos ? L"." : path.substr(0, slash);
  const bool windows = path.size() > 4 && path.compare(path.size() - 4, 4, L".exe") == 0;
  return directory + (windows ? L"\\trc-sim.exe" : L"/trc-sim");
}

// A reader that keeps of the answer what QueryFilesStatus keeps beyond its match: nothing. It counts the
// lines it is handed, as they are cut.
class LineCounter : public AnswerLineReceiver {
public:
  void TakeLines(const std::wstring_view* /*lines*/, std::size_t count) override { lines += count; }
  std::size_t lines = 0;
};

// The whole query against the simulated client answering with a made-up status of `lineCount` lines:
// beside it, the same command sent and its answer read and cut into lines that are handed over and
// dropped, which is what the session costs.
void EndToEndBenchmark(const std::wstring& simulator, const std::wstring& directory, std::size_t lineCount,
                       int repetitions) {
  (void)hostsim::SetEnvironmentValue(L"TRCSIM_SYNTH_STATUS", std::to_wstring(lineCount));
  ShellSession session;
  session.Configure({simulator, directory, L""});
  if (const Outcome started = session.Restart(); !started.ok) {
    std::printf("end to end, %zu lines: the simulated client did not start: %s\n", lineCount,
                platform::ToUtf8(started.Text()).c_str());
    return;
  }
  const std::wstring root = directory + platform::PathSeparator + L"Project";
  std::vector<std::wstring> listed;
  std::vector<StatusFlags> listedFlags;
  if (!QueryChangedItems(session, root, listed, listedFlags).ok) {
    std::printf("end to end, %zu lines: no status\n", lineCount);
    return;
  }
  const std::wstring command = StatusCommandText(root).Text();
  // The answer's bytes as the client sent them: its lines and the marker line, in UTF-8.
  std::size_t answerBytes = platform::ToUtf8(std::wstring(ResultMarker) + L" 0\r\n").size();
  {
    int code = -1;
    std::vector<std::wstring> lines;
    if (session.SendCommand(command).ok && session.ReadResponse(code, lines).ok) {
      for (const std::wstring& line : lines) {
        answerBytes += platform::ToUtf8(line).size() + 2;
      }
    }
  }
  std::vector<std::wstring> requests;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    std::wstring request = listed[i];
    if (i % 2 == 0) {
      request[0] = static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(request[0])));
    } else {
      request += L".unlisted";
    }
    requests.push_back(std::move(request));
  }

  // The read alone and the whole query in turn, so that drift falls on both alike.
  std::vector<StatusFlags> flags;
  const auto samples = bench::Interleaved(
      repetitions,
      [&] {
        return bench::Timed([&] {
          int code = -1;
          LineCounter counter;
          if (!session.SendCommand(command).ok || !session.ReadResponse(code, counter).ok) {
            std::printf("read failed\n");
          }
          bench::Consume(&counter.lines);
        });
      },
      [&] {
        return bench::Timed([&] {
          if (!QueryFilesStatus(session, root, requests, flags).ok) {
            std::printf("query failed\n");
          }
        });
      });
  const std::vector<double>& reads = samples[0];
  const std::vector<double>& queries = samples[1];
  const std::size_t baseline = liveBytes.load();
  ResetPeak();
  (void)QueryFilesStatus(session, root, requests, flags);
  const std::size_t peak = PeakAbove(baseline);
  (void)session.Stop();

  const double lines = static_cast<double>(lineCount);
  const std::string size = std::to_string(lineCount);
  bench::ReportPaired("end to end: status sent, read and cut into lines, none kept, " + size + " lines",
                      reads);
  bench::ReportPaired("end to end: QueryFilesStatus, " + size + " lines", queries, reads);
  bench::ReportShare("  of which parse and match beyond the read", bench::Remainder(queries, {reads}), reads);
  std::printf("  per line through the client, the read: %.1f ns\n", bench::Median(reads) / lines);
  std::printf("  per line through the client, QueryFilesStatus: %.1f ns\n", bench::Median(queries) / lines);
  std::printf(
      "  peak heap of QueryFilesStatus %.1f MB, %.2f times the answer's %.1f MB as the client sent it\n",
      static_cast<double>(peak) / 1e6, static_cast<double>(peak) / static_cast<double>(answerBytes),
      static_cast<double>(answerBytes) / 1e6);
  std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
  const bool rowsOnly = argc > 1 && std::string_view(argv[1]) == "--rows-only";
  if (argc > 2 || (argc == 2 && !rowsOnly)) {
    std::fprintf(stderr, "usage: bench-commands [--rows-only]\n");
    return 2;
  }
  std::printf("wchar_t is %zu bytes\n", sizeof(wchar_t));
  // The measurements of a round follow each other: none pays for the pages that another gave back.
  if (!bench::KeepFreedMemory()) {
    std::fprintf(stderr, "failed: keep freed memory in the process\n");
    return 1;
  }
  {
    // The first runs of a program are slow (the processor's clock, the heap's first pages): warm up on
    // the smallest answer before anything is measured.
    const Answer warmUp = MakeAnswer(10000);
    std::vector<StatusFlags> flags;
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(500)) {
      bench::Consume(&warmUp);
      MatchAnswer(warmUp.bytes, warmUp.requests, flags);
      static std::size_t sink = 0;
      sink += Floor(warmUp.bytes);
    }
  }
  const PerLine small = StatusBenchmark(10000, 31);
  StatusBenchmark(100000, 11);
  const PerLine large = StatusBenchmark(1000000, 5);
  std::printf("per line at 1,000,000 lines against 10,000, the row: %.2f x\n", large.row / small.row);
  std::printf("per line at 1,000,000 lines against 10,000, plain: %.2f x\n", large.plain / small.plain);
  if (rowsOnly) {
    return 0;
  }
  FileListBenchmark();
  std::wstring directory;
  const std::wstring simulator = SimulatorBeside(argv[0], directory);
  EndToEndBenchmark(simulator, directory, 10000, 11);
  EndToEndBenchmark(simulator, directory, 100000, 5);
  EndToEndBenchmark(simulator, directory, 1000000, 3);
  std::printf("peak resident memory of the run: %.1f MB\n",
              static_cast<double>(bench::PeakMemoryBytes()) / 1e6);
  return 0;
}
