// A small benchmark harness: medians of repeated runs, ratios taken in the same run, peak memory.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

// Median of the given samples (nanoseconds).
double Median(std::vector<double> samples);

// Runs body `repetitions` times and returns the median duration of one run in nanoseconds.
template <typename Body> double MedianNs(int repetitions, Body&& body) {
  std::vector<double> samples;
  samples.reserve(static_cast<std::size_t>(repetitions));
  for (int i = 0; i < repetitions; ++i) {
    const auto begin = std::chrono::steady_clock::now();
    body();
    const auto end = std::chrono::steady_clock::now();
    samples.push_back(std::chrono::duration<double, std::nano>(end - begin).count());
  }
  return Median(std::move(samples));
}

// Peak resident memory of this process so far, in bytes (0 when the system does not tell).
std::size_t PeakMemoryBytes();

// One result line: name, median, and an optional ratio to a reference measured in the same run.
void Report(const std::string& name, double medianNs, double referenceNs = 0.0);

// Keeps the optimiser from dropping a value that a benchmark computes.
void Consume(const void* value);

} // namespace bench
