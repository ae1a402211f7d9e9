#include "Bench.h"

#include <algorithm>

namespace bench {

double Median(std::vector<double> samples) {
  if (samples.empty()) {
    return 0.0;
  }
  const auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
  std::nth_element(samples.begin(), middle, samples.end());
  return *middle;
}

void Report(const std::string& name, double medianNs, double referenceNs) {
  if (referenceNs > 0.0) {
    std::printf("%-60s median %12.1f us   ratio %6.2f\n", name.c_str(), medianNs / 1000.0,
                medianNs / referenceNs);
  } else {
    std::printf("%-60s median %12.1f us\n", name.c_str(), medianNs / 1000.0);
  }
  std::fflush(stdout);
}

namespace {
volatile const void* sink = nullptr;
}

void Consume(const void* value) { sink = value; }

} // namespace bench
