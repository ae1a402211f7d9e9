// A small benchmark harness: paired measurements interleaved in one loop, medians and ratios taken in
// the same run, durations in the unit that fits them, peak memory.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// Median of the given samples (nanoseconds).
double Median(std::vector<double> samples);

// The duration of one call in nanoseconds.
template <typename Call> double Timed(Call&& call) {
  const auto begin = std::chrono::steady_clock::now();
  std::forward<Call>(call)();
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::nano>(end - begin).count();
}

// Runs body `repetitions` times and returns the median duration of one run in nanoseconds.
template <typename Body> double MedianNs(int repetitions, Body&& body) {
  std::vector<double> samples;
  samples.reserve(static_cast<std::size_t>(repetitions));
  for (int i = 0; i < repetitions; ++i) {
    samples.push_back(Timed(body));
  }
  return Median(std::move(samples));
}

// Samples of several measurements taken in turn, one of each per round, so that the machine's drift
// falls on all of them alike. Each body returns the nanoseconds of what it timed (see Timed).
template <typename... Bodies> std::vector<std::vector<double>> Interleaved(int rounds, Bodies&&... bodies) {
  std::vector<std::vector<double>> samples(sizeof...(Bodies));
  for (auto& series : samples) {
    series.reserve(static_cast<std::size_t>(rounds));
  }
  for (int round = 0; round < rounds; ++round) {
    std::size_t i = 0;
    ((samples[i++].push_back(bodies())), ...);
  }
  return samples;
}

// The per-round differences `total - each part`, for the share of a measurement that remains once
// what was measured beside it in the same round is taken away.
std::vector<double> Remainder(const std::vector<double>& total,
                              const std::vector<std::vector<double>>& parts);

// Median of the per-round ratios of paired samples.
double PairedRatio(const std::vector<double>& samples, const std::vector<double>& reference);

// A duration in the unit that fits it: "850 ns", "12.3 us", "4.56 ms", "22.0 s".
std::string FormatDuration(double ns);

// Freed memory stays in the process for reuse instead of going back to the system at once, so that no
// measurement pays the page faults of what the one before it freed. False when the setting failed.
bool KeepFreedMemory();

// Peak resident memory of this process so far, in bytes (0 when the system does not tell).
std::size_t PeakMemoryBytes();

// One result line: name, median, and an optional ratio to a reference measured in the same run.
void Report(const std::string& name, double medianNs, double referenceNs = 0.0);

// The same for a single run, which is no median.
void ReportOneRun(const std::string& name, double ns, double referenceNs = 0.0);

// One result line of paired samples: their median and, when given, the median of the ratios to the
// reference samples of the same rounds.
void ReportPaired(const std::string& name, const std::vector<double>& samples,
                  const std::vector<double>& reference = {});

// A limit that a ratio of the same rounds must keep, and what the line calls it ("guard", "goal").
struct Limit {
  const char* kind;
  double atMost;
};

// The same line with its limit and whether this run kept it: "ratio 0.55x (guard: at most 0.60x, kept)".
void ReportPaired(const std::string& name, const std::vector<double>& samples,
                  const std::vector<double>& reference, Limit limit);

// What remains of `total` once `part` of the same rounds is taken away, as a share of `total`: the
// median of the rounds' own (total - part) / total, with its limit when given.
void ReportShareOf(const std::string& name, const std::vector<double>& total, const std::vector<double>& part,
                   std::optional<Limit> limit = std::nullopt);

// A share of a measurement (for instance a Remainder) as a multiple of a reference of the same rounds.
// Noise can make the share of a round negative; a median below zero is shown as none measurable.
void ReportShare(const std::string& name, const std::vector<double>& share,
                 const std::vector<double>& reference);

// Keeps the optimiser from dropping a value that a benchmark computes.
void Consume(const void* value);

} // namespace bench
