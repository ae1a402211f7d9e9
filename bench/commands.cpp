// QueryFilesStatus on large status answers, beside the floor measured on the same bytes in the same
// run; and the command text of large selections.
//
// The answer is built as the client sends it (UTF-8, CR LF, the marker line). The measured pipeline is
// what the plug-in does with those bytes: decode, cut into lines as the session does, and parse and
// match each line as it is cut, against the same number of requested files. The floor only decodes and
// cuts into lines and fields, without keeping anything.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <map>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "Bench.h"
#include "BenchOs.h"
#include "commands/ChangeCommands.h"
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
  std::size_t wideCharacters = 0;     // of the decoded answer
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
  answer.wideCharacters = text.size();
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
// same buffer, so the floor never leaves the cache: it is what any reading of these bytes must pay.
// Lines and fields are found with the fastest searches at hand, so that the floor is not the runtime's
// searches.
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

// The floor read as the session reads: the same pieces, framing and line cutting as the whole row,
// and then only the fields of each line found, as the floor finds them. Between it and the row lies
// just the parse and the match.
class FieldFinder : public AnswerLineReceiver {
public:
  void TakeLines(const std::wstring_view* lines, std::size_t count) override {
    for (std::size_t i = 0; i < count; ++i) {
      for (std::size_t at = 0;; ++fields) {
        const std::size_t found = platform::FindText(lines[i], FieldSeparator, at);
        if (found == std::wstring_view::npos) {
          break;
        }
        at = found + FieldSeparator.size();
      }
    }
  }
  std::size_t fields = 0;
};

std::size_t SessionFloor(const std::string& bytes) {
  FieldFinder finder;
  AnswerLineCutter cutter(finder);
  (void)ReadAnswer(bytes, cutter);
  return finder.fields;
}

// The answer's lines as the session keeps them for a command whose reader asks for them all.
std::vector<std::wstring> AnswerLinesOf(const std::string& bytes) {
  AnswerLineCutter cutter;
  return ReadAnswer(bytes, cutter);
}

// The whole row of QueryFilesStatus: each line goes into the match as it is cut.
void MatchAnswer(const std::string& bytes, const std::vector<std::wstring>& requests,
                 std::vector<StatusFlags>& flags) {
  FilesStatusMatch match(requests);
  AnswerLineCutter cutter(match);
  (void)ReadAnswer(bytes, cutter);
  match.Result(flags);
}

// The straightforward reading, for orientation: a node-based map of lower-cased copies.
void PlainMatch(const std::vector<std::wstring>& lines, const std::vector<std::wstring>& files,
                std::vector<StatusFlags>& flagsOut) {
  auto lower = [](std::wstring text) {
    for (wchar_t& c : text) {
      c = static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(c)));
    }
    return text;
  };
  std::map<std::wstring, StatusFlags> map;
  for (const std::wstring& line : lines) {
    const auto [flags, path] = ParseStatusLine(line);
    if (!path.empty()) {
      map.try_emplace(lower(std::wstring(path)), flags);
    }
  }
  flagsOut.assign(files.size(), StatusFlags{});
  for (std::size_t i = 0; i < files.size(); ++i) {
    const auto found = map.find(lower(files[i]));
    if (found != map.end()) {
      flagsOut[i] = found->second;
    }
  }
}

// Per-line costs of one size, for the comparison of sizes at the end.
struct PerLine {
  double floor = 0;
  double pipeline = 0;
  double match = 0;
};

PerLine StatusBenchmark(std::size_t lineCount, int repetitions, bool withPlain) {
  const Answer answer = MakeAnswer(lineCount);
  const double lines = static_cast<double>(lineCount);
  const std::string size = std::to_string(lineCount);
  const double answerBytes = static_cast<double>(answer.wideCharacters * sizeof(wchar_t));

  // The three are measured in turn within each repetition, so that a machine that changes speed during
  // the run changes all of them alike and the ratios stay fair.
  std::vector<StatusFlags> flags;
  const std::vector<std::wstring> answerLines = AnswerLinesOf(answer.bytes);
  std::vector<double> floorSamples;
  std::vector<double> sessionFloorSamples;
  std::vector<double> pipelineSamples;
  std::vector<double> matchSamples;
  for (int i = 0; i < repetitions; ++i) {
    floorSamples.push_back(bench::MedianNs(1, [&] {
      static std::size_t sink = 0;
      sink += Floor(answer.bytes);
      bench::Consume(&sink);
    }));
    sessionFloorSamples.push_back(bench::MedianNs(1, [&] {
      static std::size_t sink = 0;
      sink += SessionFloor(answer.bytes);
      bench::Consume(&sink);
    }));
    pipelineSamples.push_back(bench::MedianNs(1, [&] {
      MatchAnswer(answer.bytes, answer.requests, flags);
      bench::Consume(flags.data());
    }));
    matchSamples.push_back(bench::MedianNs(1, [&] {
      whole_answer::MatchFilesStatus(answerLines, answer.requests, flags);
      bench::Consume(flags.data());
    }));
  }
  const double floorNs = bench::Median(floorSamples);
  const double sessionFloorNs = bench::Median(sessionFloorSamples);
  const double pipelineNs = bench::Median(pipelineSamples);
  const double matchNs = bench::Median(matchSamples);
  const std::size_t hits = static_cast<std::size_t>(
      std::count_if(flags.begin(), flags.end(), [](StatusFlags f) { return f != 0; }));

  // Peak heap of one pipeline run, and of the match alone, above what was live before.
  std::size_t baseline = liveBytes.load();
  ResetPeak();
  MatchAnswer(answer.bytes, answer.requests, flags);
  const std::size_t pipelinePeak = PeakAbove(baseline);
  baseline = liveBytes.load();
  ResetPeak();
  whole_answer::MatchFilesStatus(answerLines, answer.requests, flags);
  const std::size_t matchPeak = PeakAbove(baseline);

  bench::Report("floor: decode + lines + fields, " + size + " lines", floorNs);
  bench::Report("QueryFilesStatus decode + lines + parse + match, " + size + " lines", pipelineNs, floorNs);
  bench::Report("  parse + match of lines already cut, " + size + " lines", matchNs, floorNs);
  bench::Report("  floor read as the session reads (pieces, framing, lines cut, fields), " + size + " lines",
                sessionFloorNs, floorNs);
  std::printf("  QueryFilesStatus against the floor read as the session reads: %.2f x\n",
              pipelineNs / sessionFloorNs);
  if (withPlain) {
    const double plainNs = bench::MedianNs(std::max(1, repetitions / 4), [&] {
      PlainMatch(answerLines, answer.requests, flags);
      bench::Consume(flags.data());
    });
    bench::Report("  straightforward parse + match (node map, towlower), " + size + " lines", plainNs,
                  floorNs);
  }
  std::printf(
      "  %s lines: floor %.1f ns/line, QueryFilesStatus %.1f ns/line (match %.1f), %zu of %zu requests "
      "listed\n",
      size.c_str(), floorNs / lines, pipelineNs / lines, matchNs / lines, hits, answer.requests.size());
  std::printf(
      "  answer %zu wide characters = %.1f MB as wide text; peak heap above the inputs: pipeline %.1f MB "
      "(%.2f x answer), match alone %.1f MB (%.2f x answer)\n",
      answer.wideCharacters, answerBytes / 1e6, static_cast<double>(pipelinePeak) / 1e6,
      static_cast<double>(pipelinePeak) / answerBytes, static_cast<double>(matchPeak) / 1e6,
      static_cast<double>(matchPeak) / answerBytes);
  std::fflush(stdout);
  return PerLine{floorNs / lines, pipelineNs / lines, matchNs / lines};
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

// The whole query against the simulated client answering with a made-up status of `lineCount` lines:
// beside it, the same command sent and read without parsing, which is what the session costs.
void EndToEndBenchmark(const std::wstring& simulator, const std::wstring& directory, std::size_t lineCount,
                       int repetitions) {
  (void)bench::SetEnvironmentValue(L"TRCSIM_SYNTH_STATUS", std::to_wstring(lineCount));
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
  std::size_t answerCharacters = 0;
  {
    int code = -1;
    std::vector<std::wstring> lines;
    if (session.SendCommand(command).ok && session.ReadResponse(code, lines).ok) {
      for (const std::wstring& line : lines) {
        answerCharacters += line.size() + 2;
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
          std::vector<std::wstring> lines;
          if (!session.SendCommand(command).ok || !session.ReadResponse(code, lines).ok) {
            std::printf("read failed\n");
          }
          bench::Consume(lines.data());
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
  bench::ReportPaired("end to end: status sent and read, " + size + " lines", reads);
  bench::ReportPaired("end to end: QueryFilesStatus, " + size + " lines", queries, reads);
  bench::ReportShare("  of which parse and match beyond the read", bench::Remainder(queries, {reads}), reads);
  const double readNs = bench::Median(reads);
  const double queryNs = bench::Median(queries);
  const double answerBytes = static_cast<double>(answerCharacters * sizeof(wchar_t));
  std::printf("  %s lines through the client: read %.1f ns/line, QueryFilesStatus %.1f ns/line; "
              "peak heap %.1f MB, %.2f x the answer as wide text\n",
              size.c_str(), readNs / lines, queryNs / lines, static_cast<double>(peak) / 1e6,
              static_cast<double>(peak) / answerBytes);
  std::fflush(stdout);
}

} // namespace

int main(int /*argc*/, char** argv) {
  std::printf("wchar_t is %zu bytes\n", sizeof(wchar_t));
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
  const PerLine small = StatusBenchmark(10000, 31, true);
  StatusBenchmark(100000, 11, true);
  const PerLine large = StatusBenchmark(1000000, 5, false);
  std::printf("per line at 1,000,000 lines against 10,000: parse + match %.2f x (%.2f x in floors), "
              "with decode and lines %.2f x (%.2f x in floors)\n",
              large.match / small.match, (large.match / large.floor) / (small.match / small.floor),
              large.pipeline / small.pipeline,
              (large.pipeline / large.floor) / (small.pipeline / small.floor));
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
